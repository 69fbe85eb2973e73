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

// Each place that can raise a run-time error has its own code location, printed as
// SSSS:OOOO: the high half names the unit, the low half the site inside it. The values
// are fixed so that a report means the same place in every build.
enum class ErrorSite : std::uint32_t {
  kPointAppend = 0x0001'0010,
  kLineAppend = 0x0001'0020,
  kIndexAlloc = 0x0001'0030,
  kFileOpen = 0x0002'0010,
  kFileRead = 0x0002'0020,
  kFileEof = 0x0002'0030,
  kFileClose = 0x0002'0040,
  kProjectRound = 0x0003'0010,
  kProjectOverflow = 0x0003'0020,
  kTurnOverflow = 0x0004'0010,
};

// "Runtime error NNN at SSSS:OOOO." without the line end.
std::string FormatRunError(int code, ErrorSite site);

// Writes the report and CR LF to standard output and ends the process with `code`.
// Nothing is cleaned up first: the display stays as it is, as the report promises.
[[noreturn]] void RunError(int code, ErrorSite site);

}  // namespace wire
