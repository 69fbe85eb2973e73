#pragma once

namespace sbtool {

// The platform writes the run-time error report to descriptor 1, as the demo must. sbtool's
// standard output carries only what was asked for, so while this lives descriptor 1 is standard
// error (a report lands there, and nothing partial is left in the data) and data_fd() is the
// real standard output. Made by a command before it loads or draws anything.
class ReportToStandardError {
 public:
  ReportToStandardError();
  ~ReportToStandardError();
  ReportToStandardError(const ReportToStandardError&) = delete;
  ReportToStandardError& operator=(const ReportToStandardError&) = delete;

  // Where the command's data goes.
  int data_fd() const { return data_fd_; }

 private:
  int data_fd_ = -1;
};

}  // namespace sbtool
