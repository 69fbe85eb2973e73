#include "sbtool/cli/command_edge.h"

#include <cstdlib>
#include <exception>

namespace sbtool {
namespace {

[[noreturn]] void ReportOrAbort() {
  try {
    if (const std::exception_ptr failure = std::current_exception())
      std::rethrow_exception(failure);
  } catch (const wire::RunError& error) {
    std::_Exit(wire::ReportRunError(error, STDERR_FILENO));
  } catch (const std::bad_alloc&) {
    std::_Exit(wire::ReportRunError(wire::RunError(wire::kErrorOutOfMemory, error_site::kNoWayOut),
                                    STDERR_FILENO));
  } catch (...) {
  }
  // Anything else is a fault of the program: the usual message and abort.
  __gnu_cxx::__verbose_terminate_handler();
  std::abort();
}

}  // namespace

void ReportRunErrorsOnTerminate() {
  std::set_terminate(ReportOrAbort);
}

}  // namespace sbtool
