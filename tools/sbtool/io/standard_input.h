#pragma once

#include <filesystem>
#include <string>

#include "platform/dos/file_error.h"

namespace sbtool {

// Whether a command's FILE argument names standard input ("-").
bool IsStandardInput(const std::filesystem::path& file);

// Reads standard input to its end into `bytes`. A failure is returned as the run-time error
// the demo would end with for a file that fails so (reading stops at it).
wire::FileError ReadStandardInput(std::string& bytes);

}  // namespace sbtool
