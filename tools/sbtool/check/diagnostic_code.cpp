/*
 * Keeps the one table of the checker's diagnostics, each with its id, severity, title, explanation
 * and a pair of examples, the faulty form before the mended one. A DiagnosticCode is used directly
 * as an index into that table, and a check at compile time holds the table's order to the
 * enumerators' values. Text such as "SB040" goes the other way, through a search that yields the
 * code, which InfoOf then turns into the full entry. The table is constant and lives as long as
 * the program, so the references, spans and string views given out here stay valid and need no
 * copying.
 */
#include "sbtool/check/diagnostic_code.h"

#include <algorithm>
#include <array>

#include "platform/dos/find_file.h"
#include "sbtool/check/finding.h"

namespace sbtool {
namespace {

using C = DiagnosticCode;
using S = Severity;

// The examples are records in their exact columns.
constexpr std::array kCodes = {
    CodeInfo{C::kNameCase, "SB001", S::kWarning, "file name found only by ignoring case",
             "The demo asks for its model files by exact name (ThreeD.SB). A file whose name "
             "differs only in case is found as long as no file has the exact name and no other "
             "file that matches ignoring case comes first in byte order.",
             "file name: Cube.sb", "file name: Cube.SB"},
    CodeInfo{C::kNameShadowed, "SB002", S::kWarning, "another file is found instead",
             "Asking for this file's name, the demo finds another file that matches it "
             "ignoring case and comes first, so this file is never loaded.",
             "files: CUBE.SB and Cube.sb", "files: Cube.SB only"},
    CodeInfo{C::kNameNeverLoaded, "SB003", S::kWarning, "no model name gives this file name",
             "A model file is named with at most 8 ASCII letters and digits and \".SB\": the "
             "demo drops every other character of a model name and keeps the first 8, so a "
             "longer name, or one with other characters, is never asked for.",
             "file name: my_model.sb", "file name: MyModel.SB"},
    CodeInfo{C::kLongLine, "SB010", S::kWarning, "line longer than 255 characters",
             "Only the first 255 characters of a line are read; the rest of the line is "
             "skipped. Every field lies in the first 43 columns, so only text beyond them is "
             "lost.",
             "Point       1         0         0         0   (300 characters of comment)",
             "Point       1         0         0         0   (a shorter comment)"},
    CodeInfo{C::kLfLineEnd, "SB011", S::kWarning, "line ends with LF alone",
             "Model files end their lines with CR LF. A file saved with LF alone loads the same "
             "here, but not by the format's own rule, where only CR ends a line.",
             "Point       1         0         0         0<LF>",
             "Point       1         0         0         0<CR><LF>"},
    CodeInfo{C::kCtrlZ, "SB012", S::kWarning, "Ctrl-Z ends the file early",
             "A Ctrl-Z character ends the file: nothing after it is read, even text on later "
             "lines.",
             "Point       1         0         0         0<Ctrl-Z>\nPoint       2        10    "
             "     0         0",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0"},
    CodeInfo{C::kKeywordPrefix, "SB020", S::kWarning, "a word that begins with a keyword",
             "Any line whose first five characters are \"Point\" is a Point record, and any "
             "whose first four are \"Line\" a Line record: a comment that begins with such a "
             "word defines a point numbered 0 at the origin, or a line.",
             "Points of the wing", "; points of the wing"},
    CodeInfo{C::kKeywordCase, "SB021", S::kWarning, "keyword in the wrong case",
             "Keywords are matched with their case: a line that begins \"point\" or \"LINE\" is "
             "skipped, and the Lines that name its point join another one (they are noted with "
             "it). Its fix is a guess, never applied by `sbtool check --fix`: a lower-case "
             "keyword may be how the author turned the record off.",
             "point       1         0         0         0",
             "Point       1         0         0         0"},
    CodeInfo{C::kKeywordHidden, "SB022", S::kWarning, "something stands before the keyword",
             "A keyword must begin in column 1. A UTF-8 byte order mark (which some editors "
             "write at the start of a file), a blank or a tab before it makes the loader skip "
             "the record, and later lines lose the points it would have defined.",
             " Point       1         0         0         0",
             "Point       1         0         0         0"},
    CodeInfo{C::kKeywordNear, "SB023", S::kWarning, "a word a slip away from a keyword",
             "A line that begins with a word one slip away from \"Point\" or \"Line\" (two, "
             "such as \"Pnt\", before a whole record) and goes on with numbers was meant as a "
             "record, but the loader skips it: later lines lose the point it would have "
             "defined. The fix is a guess, never applied by `sbtool check --fix`.",
             "Pont       1         0         0         0",
             "Point       1         0         0         0"},
    CodeInfo{C::kNumberReadsZero, "SB030", S::kWarning, "a word that is no number",
             "A field that is not a valid number reads as 0, silently: a letter, a second "
             "decimal point, a value out of range. No tool can tell what was meant, so `sbtool "
             "fmt` writes nothing for the file until the word is mended; the message says what "
             "the record loads as meanwhile.",
             "Point       1     1.0xyz         0         0",
             "Point       1       1.0         0         0"},
    CodeInfo{C::kNumberTooWide, "SB031", S::kWarning, "a number too wide for its field",
             "A point number has 3 columns, a coordinate 7: a wider number is cut by the loader, "
             "and `sbtool fmt` writes nothing for the file when no number that fits comes near "
             "enough to it (a coordinate is rounded when the point moves by less than 0.01).",
             "Point    1234         0         0         0",
             "Point     234         0         0         0"},
    CodeInfo{C::kTextNotRead, "SB032", S::kWarning, "text between fields (no longer given)",
             "The columns between fields are not read. A record with text there is out of its "
             "columns, and gets SB034, which says what the record loads as.",
             "Point       1    12     0         0         0",
             "Point       1        12         0         0"},
    CodeInfo{C::kRunsPast, "SB033", S::kWarning, "a number past its field (no longer given)",
             "A number that continues past its field's last column is cut there. Such a record "
             "is out of its columns, and gets SB034, which names the field.",
             "Line         1        23", "Line         1       23"},
    CodeInfo{C::kOutOfColumns, "SB034", S::kWarning, "a record's fields out of their columns",
             "Each field is read from its own columns, numbers right-aligned (they must end in "
             "the field's last column: 13 for a point number, 23, 33 and 43 for X, Y and Z, 14 "
             "and 23 in a Line). A record written with its fields elsewhere, or after a tab, "
             "loads other numbers than it shows: the message names the field its author meant, "
             "read as `sbtool fmt` reads the words, and what the record loads as. `sbtool fmt` "
             "writes every field where the loader reads it, and `sbtool check --fix` applies "
             "the same change.",
             "Point 1 1.5 0 0", "Point       1       1.5         0         0"},
    CodeInfo{C::kNumberSlip, "SB035", S::kWarning, "a number with a slip of the keyboard",
             "A number written with a comma for its decimal point, or with the letter O for a "
             "zero, is no number to the loader, and `sbtool fmt` writes nothing for the file "
             "until it is mended. The comma's fix is certain; the letter O's a guess.",
             "Point       1      80,5        1O         0",
             "Point       1      80.5        10         0"},
    CodeInfo{C::kCannotFormat, "SB036", S::kWarning,
             "a field `sbtool fmt` cannot write (no longer given)",
             "`sbtool fmt` names a record it cannot write with the code `sbtool check` gives "
             "it: SB030 for a word that is no number, SB031 for a number too wide, SB035 for a "
             "slip. Nothing is written for that file.",
             "Point 1 123456.78 0 0", "Point       1    123457         0         0"},
    CodeInfo{C::kDuplicatePoint, "SB040", S::kWarning, "a point number defined twice",
             "Point numbers need not be unique, but a Line finds the first point of a number: "
             "the second one is joined by no line that names it.",
             "Point       1         0         0         0\nPoint       1        10         0   "
             "      0",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0"},
    CodeInfo{C::kUndefinedEnd, "SB041", S::kWarning, "a line to a point not defined above it",
             "A Line joins the points of its numbers as defined above it in the file. A number "
             "defined further down, or nowhere, joins the last point read before the line "
             "instead.",
             "Point       1         0         0         0\nLine         1        2\nPoint      "
             " 2        10         0         0",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0\nLine         1        2"},
    CodeInfo{C::kLineBeforePoints, "SB042", S::kWarning, "a line before the first point",
             "A Line before the first Point of the file has no point to join and is dropped.",
             "Line         1        2\nPoint       1         0         0         0",
             "Point       1         0         0         0\nLine         1        2"},
    CodeInfo{C::kUnusedPoint, "SB043", S::kNote, "a point that no line uses",
             "A point that no Line joins is never drawn; it still counts towards the model's "
             "radius, so it can move the model in its box. Often a Line is missing.",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0\nPoint       3        20         0         0\nLine         1        2",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0\nPoint       3        20         0         0\nLine         1        2\n"
             "Line         2        3"},
    CodeInfo{C::kSelfLine, "SB044", S::kWarning, "a line from a point to itself",
             "A Line whose two ends are the same point draws a single dot, which is seldom "
             "what was meant.",
             "Point       1         0         0         0\nLine         1        1",
             "Point       1         0         0         0\nPoint       2        10         0   "
             "      0\nLine         1        2"},
    CodeInfo{C::kDuplicateEdge, "SB045", S::kWarning, "the same line twice",
             "A Line that joins the same two points as an earlier one, in either direction, "
             "draws nothing new and costs the demo a line of its 16380.",
             "Line         1        2\nLine         2        1", "Line         1        2"},
    CodeInfo{C::kListFull, "SB050", S::kError, "more than 16380 points or lines",
             "A model holds at most 16380 points and 16380 lines: the demo ends with run-time "
             "error 214 when it reads one more.",
             "(16381 Point records)", "(at most 16380 Point records; split the model)"},
    CodeInfo{C::kBeyondScreenRange, "SB051", S::kError, "a point beyond the screen's range",
             "A turning point reaches every screen position at its distance from the origin "
             "(times the scale) from the centre of its box. Beyond the 32-bit range the demo "
             "ends with run-time error 207 when it draws the point there. The box and scale "
             "come from the file name: the scene's own for its four models, the big middle "
             "box at scale 1 for any other name.",
             "Point       2       3E9         0         0",
             "Point       2       300         0         0"},
    CodeInfo{C::kBeyondRealRange, "SB052", S::kError, "a point beyond the range of reals",
             "A point whose distance from the origin, or that distance times the scale, "
             "exceeds the range of reals (about 1.7E38) can make a sum in the projection "
             "overflow: the demo ends with run-time error 205.",
             "Point       2    1.7E38    1.7E38         0",
             "Point       2       170       170         0"},
    CodeInfo{C::kReach, "SB060", S::kNote, "a model that leaves its box",
             "A model tumbles about the centre of its box: its farthest point (its radius, "
             "times the box's scale) reaches that far in every direction. When that is more "
             "than the box's half width or half height, the model sticks out of the box while "
             "it turns.",
             "Point       1       300         0         0   (in the big box, 400 x 300)",
             "Point       1       140         0         0"},
    CodeInfo{C::kUnreadable, "SB090", S::kError, "a file that cannot be read",
             "The file does not exist, is not a regular file (the demo treats a directory or a "
             "device as missing) or cannot be read; the demo then ends with the run-time error "
             "named.",
             "sbtool check Missing.SB", "sbtool check Present.SB"},
};

// InfoOf indexes the table by code.
constexpr bool InCodeOrder() {
  // Each entry's code must equal its position, counted from 0, which rules out gaps, swaps and
  // repeats among the entries. The position is not the number in the id: SB010 stands at index 3
  // and SB030 at index 10. The table's size is deduced from its entries, so this loop covers a new
  // entry without a count to update.
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    if (static_cast<std::size_t>(kCodes[i].code) != i) return false;
  return true;
}
// Stops the build when an entry is out of place, before InfoOf could return the wrong text.
// Entries marked "no longer given" hold their positions too: with SB032 taken out alone,
// kRunsPast, whose value is 13, would stand at index 12 and the check would fail. A new enumerator
// therefore needs its entry at the matching place in the table, and one that is removed has to
// leave both the enumeration and the table. The check looks at codes only; ids, severities and
// texts are up to whoever edits the entry.
static_assert(InCodeOrder());

}  // namespace

// The word for a severity, as a view of a string literal that the caller may keep without copying.
// The switch names its cases and has no default, so compilers that warn about unhandled
// enumerators can point here when a severity is added.
std::string_view NameOf(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  // Reached only by a value that none of the cases names, which an enumeration can hold through a
  // cast. Without this return such a value would run off the end of the function, which is
  // undefined behaviour; with it, the value reads as a note.
  return "note";
}

// Only kCertain earns the word that invites a tool to apply a suggestion unasked. The test is for
// that one value rather than for its opposite, so a further level added to Applicability would
// come out as "maybe-incorrect" until it is given a word of its own here.
std::string_view NameOf(Applicability applicability) {
  return applicability == Applicability::kCertain ? "machine-applicable" : "maybe-incorrect";
}

// Finds the entry in constant time by using the code's value as the index, which works because of
// the order asserted above: kNumberReadsZero has the value 10, and kCodes[10] is the SB030 entry.
// The index is not checked at run time, so the code has to be a declared enumerator that has an
// entry; a number cast to DiagnosticCode from elsewhere does not qualify. Text from a user goes
// through CodeOfId first, which can answer that there is no such code. The result refers to the
// table itself, not to a copy.
const CodeInfo& InfoOf(DiagnosticCode code) {
  return kCodes[static_cast<std::size_t>(code)];
}

// The way in for an id that comes as text. Case is ignored, so "sb040" finds kDuplicatePoint just
// as "SB040" does, while an id the table lacks, such as "SB999", gives nothing instead of a
// default. Ids marked "no longer given" are still found, so their explanations can still be looked
// up.
std::optional<DiagnosticCode> CodeOfId(std::string_view id) {
  // A walk from the front, since ids have gaps and cannot serve as an index. The first match wins:
  // the ids are all different now, but the compile-time check does not compare them, so a new
  // entry that reused an id would stay hidden behind the earlier one.
  const auto found = std::find_if(kCodes.begin(), kCodes.end(), [id](const CodeInfo& info) {
    return wire::EqualIgnoringAsciiCase(info.id, id);
  });
  // The end iterator refers to no entry, so this test has to come before found is dereferenced.
  if (found == kCodes.end()) return std::nullopt;
  return found->code;
}

// A read-only view over the whole table, for callers that go through every code. The entries come
// in the enumerators' order, which is also ascending order of id as the table stands, so a listing
// needs no sorting. Codes that are no longer given are among them, told apart only by the words in
// their titles; a caller that wants just the live ones has to filter.
std::span<const CodeInfo> AllCodes() {
  // The array converts to a span that carries its length, so the view grows with the table by
  // itself.
  return kCodes;
}

}  // namespace sbtool
