#pragma once

#include <cstdint>
#include <new>
#include <string>

namespace wire {

// Run-time error numbers the program can end with.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorDriveNotReady = 152;
inline constexpr int kErrorUnknownMedia = 157;
inline constexpr int kErrorReadFault = 161;
inline constexpr int kErrorOutOfMemory = 203;
inline constexpr int kErrorFloatOverflow = 205;
inline constexpr int kErrorRangeCheck = 207;
inline constexpr int kErrorListFull = 214;

// A place that can raise a run-time error, printed as its code location SSSS:OOOO: the high
// half names the unit, the low half the site inside it. Each layer names its own sites in
// namespace error_site, beside the code that raises them (the platform's file sites in
// platform/dos/file_error.h, the model's in model/model_error_sites.h). The values are fixed so
// that a report means the same place in every build.
enum class ErrorSite : std::uint32_t {};

// A run-time error, thrown where it happens (`throw RunError(code, site)`) and caught only at
// the program's edge (AtProgramEdge), which reports it and ends with its number. It holds two
// numbers and nothing else, so that it can still be thrown when memory has run out.
class RunError {
 public:
  // Made only to be thrown: one made and dropped would be an error that nobody hears of.
  [[nodiscard]] constexpr RunError(int code, ErrorSite site) noexcept : code_(code), site_(site) {}

  int code() const { return code_; }
  ErrorSite site() const { return site_; }

 private:
  int code_;
  ErrorSite site_;
};

// "Runtime error NNN at SSSS:OOOO." without the line end.
std::string FormatRunError(const RunError& error);

// Writes the report and CR LF to descriptor `fd`, after whatever stdio still buffers, without
// allocating (the report is also what running out of memory ends with), and returns the
// error's number, the exit code. Nothing else is done: the display stays as it is, as the
// report promises. The exit code is the same whether or not the report could be written.
int ReportRunError(const RunError& error, int fd);

// A program's edge, the only place that catches a run-time error: returns what `body` returns,
// or, when it throws a run-time error, reports it on `fd` and returns its number. Memory that
// runs out where no site of its own names it is error 203 at `out_of_memory_site`.
template <typename Body>
int AtProgramEdge(int fd, ErrorSite out_of_memory_site, Body&& body) {
  try {
    return body();
  } catch (const RunError& error) {
    return ReportRunError(error, fd);
  } catch (const std::bad_alloc&) {
    return ReportRunError(RunError(kErrorOutOfMemory, out_of_memory_site), fd);
  }
}

}  // namespace wire
