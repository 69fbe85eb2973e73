#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model_loader.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

// How far from its origin each bundled model may reach. The two big ones share a 400 x 300 box
// at full size (150 pixels from the centre to the top and bottom edges); the two small ones
// are drawn at half size in 150 x 120 boxes, and StarWars's box is centred only 44 pixels from
// the screen's right edge.
struct BundledModel {
  std::string name;
  double radius_limit = 0;
};

void PrintTo(const BundledModel& model, std::ostream* os) {
  *os << model.name;
}

const std::vector<BundledModel> kBundled = {
    {"ThreeD", 140}, {"Crystal", 140}, {"AirPlane", 110}, {"StarWars", 88}};

std::vector<std::string> RecordsOf(const std::string& name) {
  std::ifstream in(fs::path(MODELS_DIR) / (name + ".SB"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  EXPECT_FALSE(text.empty()) << name;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name << ": the last line has its end";
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

class BundledModelTest : public testing::TestWithParam<BundledModel> {};

bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Blanks, then a number made of `characters` that ends in the field's last column.
bool RightAligned(std::string_view field, std::string_view characters) {
  const std::size_t start = field.find_first_not_of(' ');
  return start != std::string_view::npos &&
         field.find_first_not_of(characters, start) == std::string_view::npos &&
         std::isdigit(static_cast<unsigned char>(field.back()));
}

// "Point", 5 blanks, the number right-aligned in 3 columns, each coordinate right-aligned in
// 10 (7 characters at most).
bool ExactPoint(std::string_view line) {
  if (line.size() != 43 || !Blank(line.substr(5, 5))) return false;
  if (!RightAligned(line.substr(10, 3), "-0123456789")) return false;
  for (std::size_t field = 13; field < 43; field += 10) {
    if (!Blank(line.substr(field, 3)) || !RightAligned(line.substr(field + 3, 7), "-.0123456789")) {
      return false;
    }
  }
  return true;
}

// "Line", 7 blanks, 3 columns, 6 blanks, 3 columns.
bool ExactLine(std::string_view line) {
  return line.size() == 23 && Blank(line.substr(4, 7)) &&
         RightAligned(line.substr(11, 3), "0123456789") && Blank(line.substr(14, 6)) &&
         RightAligned(line.substr(20, 3), "0123456789");
}

// The exact layout, CR LF line ends and nothing else in between; every line joins two
// different points defined above it, and no point or edge is there twice.
TEST_P(BundledModelTest, RecordsUseTheExactColumnsAndCrLf) {
  std::set<int> defined;
  std::set<std::pair<int, int>> edges;
  for (const std::string& line : RecordsOf(GetParam().name)) {
    EXPECT_EQ(line.find_first_of("\r\n\t\x1A"), std::string::npos) << line;
    if (line.starts_with("Point")) {
      ASSERT_TRUE(ExactPoint(line)) << line;
      EXPECT_TRUE(defined.insert(std::stoi(line.substr(10, 3))).second) << "duplicate: " << line;
    } else if (line.starts_with("Line")) {
      ASSERT_TRUE(ExactLine(line)) << line;
      const int from = std::stoi(line.substr(11, 3));
      const int to = std::stoi(line.substr(20, 3));
      EXPECT_TRUE(defined.contains(from) && defined.contains(to)) << "not above: " << line;
      EXPECT_NE(from, to) << line;
      EXPECT_TRUE(edges.insert(std::minmax(from, to)).second) << "duplicate: " << line;
    }
  }
  EXPECT_FALSE(edges.empty());
}

// Every point within the limit stays inside the model's box at any angle.
TEST_P(BundledModelTest, LoadsWhollyAndStaysWithinItsRadius) {
  WireModel model;
  LoadModel(model, MODELS_DIR, GetParam().name);
  int records = 0;
  for (const std::string& line : RecordsOf(GetParam().name)) records += line.starts_with("Point");
  EXPECT_EQ(static_cast<int>(model.Points.Count()), records);
  for (const ModelPoint& p : model.Points) {
    EXPECT_LE(std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z), GetParam().radius_limit)
        << "point " << p.Number;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, BundledModelTest, testing::ValuesIn(kBundled),
                         [](const testing::TestParamInfo<BundledModel>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace wire
