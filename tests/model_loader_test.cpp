#include "model/model_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "read_fault.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FIXTURES_DIR) / "loader";

// A model as "number:x,y,z ... | from-to ..." with the line ends as indexes into Points.
std::string Describe(const WireModel& model) {
  std::ostringstream out;
  std::vector<const ModelPoint*> points;
  for (const ModelPoint& p : model.Points) {
    out << p.Number << ':' << p.X << ',' << p.Y << ',' << p.Z << ' ';
    points.push_back(&p);
  }
  out << '|';
  const auto index = [&points](const ModelPoint* p) {
    return std::find(points.begin(), points.end(), p) - points.begin();
  };
  for (const ModelLine& line : model.Lines) out << ' ' << index(line.From) << '-' << index(line.To);
  return out.str();
}

std::string LoadFixture(const std::string& name) {
  WireModel model;
  EXPECT_TRUE(LoadModelFile(model, kFixtures / name)) << name;
  return Describe(model);
}

struct FixtureCase {
  const char* file;
  const char* model;
};

class LoaderFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(LoaderFixtureTest, LoadsByTheRecordRules) {
  EXPECT_EQ(LoadFixture(GetParam().file), GetParam().model);
}

constexpr const char* kTriangle = "1:1.5,0,0 2:0,-2.25,0 3:0,0,100 | 0-1 1-2 2-0";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoaderFixtureTest,
    testing::Values(
        // Every kind of line end reads the same.
        FixtureCase{"triangle_crlf.SB", kTriangle}, FixtureCase{"triangle_cr.SB", kTriangle},
        FixtureCase{"triangle_lf.SB", kTriangle}, FixtureCase{"triangle_mixed.SB", kTriangle},
        // The text before a Ctrl-Z is a record; nothing after it is read.
        FixtureCase{"ctrl_z.SB", "1:1,0,0 2:2,0,0 |"},
        // A 300-character line loads from its first 255; the next line is intact.
        FixtureCase{"long_line.SB", "1:1,2,3 2:4,0,0 | 0-1"},
        // "Points ..." is a Point record (number 0); "point" and "LINE" are skipped; "Lines"
        // joins point 0 to itself.
        FixtureCase{"keywords.SB", "0:0,0,0 1:1,0,0 | 1-0 0-0"},
        // A Line before every Point is dropped; a forward reference joins the last point
        // read; of two points 1 the first wins; an undefined 9 joins the last point; a
        // left-aligned number reads 0; a wide coordinate loses its sign and first digit.
        FixtureCase{"quirks.SB",
                    "1:1,0,0 2:2,0,0 1:3,0,0 0:7,0,0 5:0,0,0 6:2.34567,1,2 | 0-0 0-2 1-5"}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
      std::string name = info.param.file;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST(LoaderTest, AMissingFileOrEmptyNameLeavesTheModelAsItWas) {
  const test::TempDir dir;
  fs::create_directory(dir.path() / "Dir.SB");
  ASSERT_EQ(::mkfifo((dir.path() / "Fifo.SB").c_str(), 0600), 0);
  WireModel model;
  model.Points.Append(7, 1, 2, 3);
  for (const char* name : {"", "Missing", "Dir", "Fifo", "!!"}) {
    LoadModel(model, dir.path(), name);
    EXPECT_EQ(Describe(model), "7:1,2,3 |") << name;
  }
  EXPECT_FALSE(LoadModelFile(model, dir.path() / "Fifo.SB")) << "a FIFO found after all";
  EXPECT_EQ(Describe(model), "7:1,2,3 |");
}

TEST(LoaderTest, LoadFindsTheFileByTheNameRuleAndReplacesTheOldModel) {
  const test::TempDir dir;
  fs::copy_file(kFixtures / "triangle_crlf.SB", dir.path() / "TRIANGLE.SB");
  dir.Write("Other.SB", "Point      1\r\n");
  const test::ScopedCurrentDir here(dir.path());
  WireModel model(0, 0, 10, 10);
  LoadModel(model, ".", "Tri-angle, the first");
  EXPECT_EQ(Describe(model), kTriangle) << "found ignoring case, from its first 8 letters";
  model.SetAngles(1, 2, 3);
  LoadModel(model, ".", "Other");
  EXPECT_EQ(Describe(model), "1:0,0,0 |");
  EXPECT_EQ(model.AngleZ, 3);
}

TEST(LoaderTest, AnEmptyFileOrOneWithoutRecordsGivesAnEmptyModel) {
  const test::TempDir dir;
  for (const char* bytes : {"", "\x1A", "A comment\r\n\r\n   Point\r\n"}) {
    WireModel model;
    model.Points.Append(7, 1, 2, 3);
    ASSERT_TRUE(LoadModelFile(model, dir.Write("Empty.SB", bytes)));
    EXPECT_EQ(Describe(model), "|") << bytes;
  }
}

// Root reads every file, so the load runs in a child that gives up root first.
TEST(LoaderTest, AFileItMayNotReadEndsWithRunTimeError5) {
  const test::TempDir dir;
  const auto path = dir.Write("Locked.SB", "Point       1\r\n");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const test::ProcessResult result = test::RunInChild([&] {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    WireModel model;
    LoadModel(model, dir.path(), "locked");
    ::_exit(101);
  });
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.out, "Runtime error 005 at 0002:0010.\r\n");
}

// The system fails a read of the model file: the load ends with the report of the error the
// failure maps to and keeps no partial model. The file is larger than the reader's 64 KiB
// buffer, so the second read is half-way through it.
TEST(LoaderTest, AReadFailureEndsWithItsRunTimeErrorAndKeepsNothing) {
  struct Case {
    const char* what;
    int failing_read;
    int error_number;
    int exit_code;
    const char* report_start;
  };
  std::string records;
  while (records.size() < 100 * 1024) records += "Point       1\r\n";
  const test::TempDir dir;
  dir.Write("Big.SB", records);
  for (const Case& c :
       {Case{"half-way: a device read fault", 2, EIO, 161, "Runtime error 161 at 0002:"},
        Case{"at the start", 1, EIO, 161, "Runtime error 161 at 0002:"},
        Case{"half-way: the drive not ready", 2, ENOMEDIUM, 152, "Runtime error 152 at 0002:"}}) {
    const test::ProcessResult result = test::RunInChild([&] {
      WireModel model;
      if (!test::FailReadsFrom(c.failing_read, 64 * 1024, c.error_number)) ::_exit(77);
      LoadModel(model, dir.path(), "Big");
      std::printf("loaded %zu points", model.Points.Count());
    });
    if (result.exit_code == 77) GTEST_SKIP() << "this system lets no filter fail a read";
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
    EXPECT_TRUE(result.out.starts_with(c.report_start)) << c.what << ": " << result.out;
  }
}

}  // namespace
}  // namespace wire
