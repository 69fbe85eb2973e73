// check and fmt read a record's fields with one reader: for any record, what check says of
// its fields and what fmt writes of it agree.
#include "sbtool/check/field_diagnosis.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "sbtool/format/record_format.h"

namespace wire {
namespace {

wire::TextLine LineOf(const std::string& text) {
  wire::TextLine line;
  line.number = 1;
  line.text = text;
  line.length = text.size();
  return line;
}

// Records as hands write them: words and slips, separated by blanks and tabs, or none.
std::string RandomRecord(std::mt19937& random) {
  static constexpr std::array<const char*, 16> kWords = {
      "1", "-50",  "1.5", "80,5", "1O",  "1.0xyz", "1234",  "-12.34567",
      ".", "1E39", "x",   "0",    "999", "$1F",    "2.5E2", "100"};
  static constexpr std::array<const char*, 5> kGaps = {" ", "  ", "       ", "\t", ""};
  std::string text = random() % 2 == 0 ? "Point" : "Line";
  const std::size_t words = random() % 6;
  for (std::size_t i = 0; i < words; ++i) {
    // A letter right after the keyword would make the line no record ("Linex").
    text += kGaps[random() % (i == 0 ? kGaps.size() - 1 : kGaps.size())];
    text += kWords[random() % kWords.size()];
  }
  return text;
}

TEST(FieldDiagnosisTest, CheckAndFmtAgreeOnEveryRecord) {
  std::mt19937 random(29);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomRecord(random);
    SCOPED_TRACE(text);
    const std::optional<sbtool::FormattedRecord> formatted = sbtool::FormatRecord(text);
    ASSERT_TRUE(formatted);
    const std::optional<sbtool::FieldDiagnosis> diagnosis = sbtool::DiagnoseFields(LineOf(text));
    // fmt refuses exactly the records that check says it cannot write.
    EXPECT_EQ(formatted->Failed(), diagnosis && diagnosis->fmt_refuses);
    if (formatted->Failed()) continue;
    if (!diagnosis) {
      // Nothing said: fmt's record loads as the author's does.
      EXPECT_EQ(sbtool::LoadsAs(formatted->text), sbtool::LoadsAs(text));
      continue;
    }
    // Said: the record loads otherwise than fmt writes it, and the fix is fmt's record.
    EXPECT_NE(sbtool::LoadsAs(formatted->text), sbtool::LoadsAs(text));
    ASSERT_EQ(diagnosis->finding.fixes.size(), 1u);
    EXPECT_EQ(diagnosis->finding.fixes[0].edits[0].replacement, formatted->text);
    EXPECT_EQ(diagnosis->finding.fixes[0].applicability, sbtool::Applicability::kCertain);
  }
}

}  // namespace
}  // namespace wire
