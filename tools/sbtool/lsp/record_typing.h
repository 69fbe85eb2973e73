#pragma once

#include "sbtool/lsp/lsp_document.h"

namespace sbtool {

// The help with columns as an author types a record (no other format needs it).

// The protocol's completion items at `position`, in a record's first word: the two keywords,
// and a Point record with the next free point number, written in its columns as `fmt` does.
LspDocument::Json Completion(const LspDocument& document, TextPosition position);

// The protocol's TextEdits after a blank typed at the end of a record's line (`position`
// just after it): the record's fields so far put in their columns as `fmt` writes them, and
// the blank after them, where the next field begins. None elsewhere, or for a record `fmt`
// cannot write yet.
LspDocument::Json OnTypeFormatting(const LspDocument& document, TextPosition position);

}  // namespace sbtool
