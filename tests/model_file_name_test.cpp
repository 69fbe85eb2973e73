/*
 * Checks the file name that ModelFileName makes from a model's name, and that IsModelFileName
 * accepts those results but refuses names the rule cannot give.
 */
#include "model/model_file_name.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace wire {
namespace {

TEST(ModelFileNameTest, KeepsTheFirstEightLettersAndDigitsInTheirCase) {
  // Dropped characters do not count towards the eight, so "Air Plane!" keeps all of AirPlane. A
  // name with nothing to keep gives a bare .SB, which still counts as valid.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"StarWars", "StarWars.SB"},
      {"ThreeD", "ThreeD.SB"},
      {"Air Plane!", "AirPlane.SB"},
      {"ABCDEFGHIJ", "ABCDEFGH.SB"},
      {"a-b_c.d9", "abcd9.SB"},
      {"\xC3\xA4x", "x.SB"},
      {"---", ".SB"},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_EQ(ModelFileName(name), file) << name;
    EXPECT_TRUE(IsModelFileName(file)) << file;
  }
}

TEST(ModelFileNameTest, RecognisesOnlyNamesTheRuleCanGive) {
  for (const std::string_view name :
       {"ThreeD.sb", "ABCDEFGHI.SB", "Air Plane.SB", "ThreeD", "ThreeD.SB.bak", "a_b.SB"})
    EXPECT_FALSE(IsModelFileName(name)) << name;
}

}  // namespace
}  // namespace wire
