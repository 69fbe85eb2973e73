#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/model_record.h"
#include "platform/dos/text_reader.h"
#include "sbtool/check/finding.h"

namespace sbtool {

// The one diagnostic about the fields of a Point or Line record, when what it loads as differs
// from what its author wrote. The author's words are read as `fmt` reads them (one reader for
// both tools), so the field named is the one the author meant, and the message says what the
// record loads as. `fmt_refuses` tells that `fmt` cannot write the record (a word that is no
// number, or a number too wide for its field); a slip that is mended ("80,5") has a fix even
// so, others none.
struct FieldDiagnosis {
  Finding finding;
  bool fmt_refuses = false;
};

// Nothing when the record loads as written. `line` begins with its keyword.
std::optional<FieldDiagnosis> DiagnoseFields(const wire::TextLine& line);

// "point 5 at (0, 0, 0)" or "a line from point 1 to point 2": the record `text` as the loader
// reads its fields.
std::string LoadsAs(std::string_view text);

}  // namespace sbtool
