/*
 * Checks the table of output formats from three sides: lookup by name or file extension, the lists
 * of names put into sentences, and the hand-written completion script and man page. The last test
 * builds the text it expects from the table itself, so the order of the formats matters there too.
 */
#include "sbtool/render/render_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sbtool/text/message.h"

namespace sbtool {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(SOURCE_DIR) / "data";

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that can't be opened gives an empty string, so the searches in it fail as ordinary
  // expectations.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

TEST(RenderFormatTest, EachFormatIsFoundByItsNameAndExtensionInAnyCase) {
  for (const RenderFormat& format : RenderFormats()) {
    // Addresses are compared, so a lookup must return the table's own entry, not a copy.
    EXPECT_EQ(FormatNamed(format.name), &format);
    EXPECT_EQ(FormatNamed(Upper(format.name)), &format);
    // The dot in the directory name must not be taken for the start of the extension.
    EXPECT_EQ(FormatOfOutput("dir.x/out" + std::string(format.extension)), &format);
    EXPECT_EQ(FormatOfOutput("OUT" + Upper(format.extension)), &format);
    EXPECT_NE(format.write, nullptr) << format.name;
  }
  EXPECT_EQ(FormatNamed("bmp"), nullptr);
  EXPECT_EQ(FormatOfOutput("out.png.txt"), nullptr);
  EXPECT_EQ(FormatOfOutput("png"), nullptr);
}

TEST(RenderFormatTest, ListsReadAsSentences) {
  EXPECT_EQ(FormatList("or"), "png, gif or svg");
  EXPECT_EQ(FormatList("or", "."), ".png, .gif or .svg");
  // Two names take no comma, and a single one no conjunction.
  EXPECT_EQ(FormatListWhere(false, "and"), "png and svg");
  EXPECT_EQ(FormatListWhere(true, "and"), "gif");
}

// The completion script and the man page are written by hand: a format added to the table
// and not to them fails here.
TEST(RenderFormatTest, CompletionAndManPageNameEveryFormat) {
  std::string words, pattern, upper_pattern, man_choice;
  for (const RenderFormat& format : RenderFormats()) {
    const std::string_view suffix = format.extension.substr(1);
    const bool first = words.empty();
    words += Message({first ? "" : " ", format.name});
    pattern += Message({first ? "" : "|", suffix});
    // Each suffix brings its own leading bar, so this joins straight onto pattern:
    // png|gif|svg|PNG|GIF|SVG.
    upper_pattern += Message({"|", Upper(suffix)});
    man_choice += Message({first ? "*" : "|*", format.name, "*"});
  }
  const std::string completion = Contents(kData / "completion" / "sbtool");
  EXPECT_NE(completion.find(Message({"compgen -W '", words, "'"})), std::string::npos) << words;
  EXPECT_NE(completion.find(Message({"_filedir '@(", pattern, upper_pattern, ")'"})),
            std::string::npos);
  const std::string man = Contents(kData / "man" / "sbtool.1.scd");
  EXPECT_NE(man.find(Message({"*--format* ", man_choice})), std::string::npos) << man_choice;
  for (const RenderFormat& format : RenderFormats())
    EXPECT_NE(man.find(Message({"- _OUT_", format.extension, ": "})), std::string::npos)
        << format.extension;
}

}  // namespace
}  // namespace sbtool
