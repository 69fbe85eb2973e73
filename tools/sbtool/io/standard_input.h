#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/dos/file_error.h"

namespace sbtool {

// Whether a command's FILE argument names standard input ("-").
bool IsStandardInput(const std::filesystem::path& file);

// The most bytes any command reads from standard input. A model at the lists' limits in
// `fmt`'s columns (16380 points of 45 bytes and 16380 lines of 25, CR LF included) takes
// 1.1 MiB, and with every line at the 255 characters the loader reads, 8.4 MiB; past 16 MiB
// a stream (/dev/zero, a wrong pipe) is not a model, and reading stops there, in constant
// memory, instead of holding all of it.
inline constexpr std::size_t kMaxStandardInputBytes = std::size_t{16} << 20;

// What reading standard input came to.
struct StandardInputStatus {
  wire::FileError error;   // a failed read: the run-time error the demo would end with
  bool too_large = false;  // more than kMaxStandardInputBytes came; reading stopped there

  bool ok() const { return !error.Failed() && !too_large; }
};

// Reads standard input to its end into `bytes`, or up to where it fails or passes the limit.
StandardInputStatus ReadStandardInput(std::string& bytes);

// "- reads standard input (at most 16 MiB)", for the help of a FILE that may be "-".
std::string StandardInputHelp();

// "standard input holds more than 16 MiB, the most sbtool reads from it; ...": why a command
// refused standard input that was too large.
std::string StandardInputTooLargeText();

}  // namespace sbtool
