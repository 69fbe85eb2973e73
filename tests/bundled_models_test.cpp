#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// The exact layout: "Point", 5 blanks, the number right-aligned in 3 columns and each
// coordinate right-aligned in 10 (7 characters at most); "Line", 7 blanks, 3 columns, 6
// blanks, 3 columns; CR LF line ends and nothing else in between.
TEST_P(BundledModelTest, RecordsUseTheExactColumnsAndCrLf) {
  static const std::regex kPoint(R"(Point {5}[ \-0-9]{2}[0-9]( {3}[ \-0-9.]{6}[0-9]){3})");
  static const std::regex kLine(R"(Line {7}[ 0-9]{2}[0-9] {6}[ 0-9]{2}[0-9])");
  std::set<int> defined;
  std::set<std::pair<int, int>> edges;
  for (const std::string& line : RecordsOf(GetParam().name)) {
    EXPECT_EQ(line.find_first_of("\r\n\t\x1A"), std::string::npos) << line;
    if (line.starts_with("Point")) {
      ASSERT_TRUE(std::regex_match(line, kPoint)) << line;
      EXPECT_TRUE(defined.insert(std::stoi(line.substr(10, 3))).second) << "duplicate: " << line;
    } else if (line.starts_with("Line")) {
      ASSERT_TRUE(std::regex_match(line, kLine)) << line;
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
