#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/format/record_format.h"

namespace sbtool {

// A FormatMessage about one line of the file (from 1).
struct FileFormatMessage {
  std::int32_t line = 1;
  FormatMessage message;
};

struct FormattedFile {
  std::string text;
  std::vector<FileFormatMessage> messages;  // in line and column order

  bool Failed() const;
};

// The model file `bytes` with every record's fields in their columns and every line ended
// with CR LF; other lines keep their text, and a Ctrl-Z and what follows it stay as they are.
// A record that cannot be written (an error of `messages`) keeps its text, so that an editor
// can format the rest; a tool that writes files writes nothing when Failed().
FormattedFile FormatModelText(std::string_view bytes);

}  // namespace sbtool
