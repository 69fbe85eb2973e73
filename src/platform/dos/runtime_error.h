#pragma once

#include <cstdint>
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
// platform/file_error.h, the model's in model/model_error_sites.h). The values are fixed so
// that a report means the same place in every build.
enum class ErrorSite : std::uint32_t {};

// "Runtime error NNN at SSSS:OOOO." without the line end.
std::string FormatRunError(int code, ErrorSite site);

// Writes the report and CR LF to standard output and ends the process with `code`.
// Nothing is cleaned up first: the display stays as it is, as the report promises.
[[noreturn]] void RunError(int code, ErrorSite site);

}  // namespace wire
