/*
 * Turns run-time error numbers into short phrases by searching a constant table from the top.
 */
#include "platform/dos/run_error_meaning.h"

#include <array>

#include "platform/dos/runtime_error.h"

namespace wire {

namespace {

struct Meaning {
  int code;
  std::string_view words;
};

// The size is written out, so an added row needs it raised or the code does not compile.
constexpr std::array<Meaning, 13> kMeanings = {{
    {kErrorFileNotFound, "file not found"},
    {kErrorPathNotFound, "path not found"},
    {kErrorTooManyOpenFiles, "too many open files"},
    {kErrorAccessDenied, "access denied"},
    {kErrorInvalidHandle, "invalid file handle"},
    {kErrorNotEnoughMemory, "not enough memory"},
    {kErrorDriveNotReady, "drive not ready"},
    {kErrorUnknownMedia, "unknown media"},
    {kErrorReadFault, "read fault"},
    {kErrorOutOfMemory, "out of memory"},
    {kErrorFloatOverflow, "a number too large (floating-point overflow)"},
    {kErrorRangeCheck, "a point too far from the screen (beyond 32-bit screen positions)"},
    {kErrorListFull, "more than 16380 points or lines"},
}};

}  // namespace

// The returned view refers to a string literal, so it stays valid for the whole run and needs no
// copy.
std::string_view RunErrorMeaning(int code) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.code == code) return meaning.words;
  }
  return {};
}

}  // namespace wire
