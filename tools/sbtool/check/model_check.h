#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/dos/file_error.h"
#include "sbtool/check/checked_file.h"
#include "sbtool/check/finding.h"
#include "sbtool/check/model_index.h"

namespace sbtool {

// What `sbtool check` found in one model file.
struct CheckResult {
  enum class Status { kChecked, kMissing, kNotRegularFile, kUnreadable, kTooLarge };

  Status status = Status::kChecked;
  wire::FileError error;          // for kUnreadable: the run-time error the demo would end with
  std::vector<Finding> findings;  // in line and column order
  std::size_t points = 0;         // as the demo loads them
  std::size_t lines = 0;
  ModelIndex index;                   // the records as the loader joins them
  SeverityCounts not_shown;           // beyond `max_shown`
  std::int32_t fmt_refuses_line = 0;  // the first record `sbtool fmt` cannot write (0: none)
};

// Reads the model file at `path` by the loader's rules, up to where the loader stops, and
// explains every quirk that makes it load differently from how it reads; at most
// `max_shown` warnings and notes are kept (0: all). "-" reads standard input.
CheckResult CheckModelFile(const std::filesystem::path& path, std::size_t max_shown = 0);

// Checks `bytes` as the model file `file_name` (which sets the box it is drawn in), without
// any file: for a text that an editor holds. `max_shown` as above.
CheckResult CheckModelText(std::string_view bytes, std::string_view file_name,
                           std::size_t max_shown = 0);

// Standard input, checked as the file `name` (as CheckModelTextAs): kTooLarge past the most
// that is read from it.
CheckResult CheckStandardInput(const std::filesystem::path& name, std::size_t max_shown = 0);

// The same for a file's content already read, such as an editor's unsaved buffer: `path`
// decides the box and gets the file name's checks (empty: none, and the big box).
CheckResult CheckModelTextAs(std::string_view bytes, const std::filesystem::path& path,
                             std::size_t max_shown = 0);

}  // namespace sbtool
