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

// Standard input copied to a file that has no name, for readers that open a path: path()
// names it as long as the object lives, and nothing is left behind however the program ends.
class StandardInputFile {
 public:
  StandardInputFile();
  ~StandardInputFile();
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace sbtool
