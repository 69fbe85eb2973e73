#include "sbtool/report_to_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace sbtool {

ReportToStandardError::ReportToStandardError() {
  std::fflush(stdout);
  data_fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  // Without a copy (no descriptors left), the data and the report share standard output.
  if (data_fd_ < 0) {
    data_fd_ = STDOUT_FILENO;
    return;
  }
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

ReportToStandardError::~ReportToStandardError() {
  if (data_fd_ == STDOUT_FILENO) return;
  std::fflush(stdout);
  ::dup2(data_fd_, STDOUT_FILENO);
  ::close(data_fd_);
}

}  // namespace sbtool
