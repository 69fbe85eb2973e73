// `fmt -i` and `check --fix` rewrite a model file the one way: neither quietly breaks a hard
// link, rewrites a read-only file as the superuser, or hands another user's file to its writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

constexpr char kLoose[] = "Point 1 1 2 3\nPoint 2 5 5 5\nLine 1 2\n";
constexpr char kFormatted[] =
    "Point       1         1         2         3\r\n"
    "Point       2         5         5         5\r\n"
    "Line         1        2\r\n";

struct Writer {
  std::string name;
  std::vector<std::string> args;  // before the file
  std::string said;               // before the refusal
};

class SbtoolRewriteTest : public testing::TestWithParam<Writer> {
 protected:
  test::CommandResult Rewrite(const fs::path& dir, const std::string& file,
                              const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(file);
    return test::Sbtool(args, dir);
  }
};

TEST_P(SbtoolRewriteTest, LeavesAReadOnlyOrHardLinkedFileAloneWithoutForce) {
  // Given files whose rewriting by a rename would go unnoticed: one nobody may write (which
  // the superuser running the tests could), and one with a second hard link.
  const test::TempDir dir;
  const fs::path read_only = dir.Write("Locked.SB", kLoose);
  fs::permissions(read_only,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path linked = dir.Write("Linked.SB", kLoose);
  fs::create_hard_link(linked, dir.path() / "Other.SB");
  struct Case {
    const char* file;
    std::string refusal;
  };
  for (const Case& c : {Case{"Locked.SB", "will not replace Locked.SB: it is read-only"},
                        Case{"Linked.SB", "will not replace Linked.SB: it has 2 hard links"}}) {
    SCOPED_TRACE(c.file);
    const test::CommandResult refused = Rewrite(dir.path(), c.file);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find(GetParam().said + c.refusal), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force rewrites it all the same"), std::string::npos)
        << refused.err;
    EXPECT_EQ(test::ReadBytes(dir.path() / c.file), kLoose);
    // Asked to, it rewrites the file; the other link keeps the old text.
    const test::CommandResult forced = Rewrite(dir.path(), c.file, {"--force"});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(test::ReadBytes(dir.path() / c.file), kFormatted);
  }
  EXPECT_EQ(test::ReadBytes(dir.path() / "Other.SB"), kLoose);
  struct stat other {};
  ASSERT_EQ(::stat((dir.path() / "Other.SB").c_str(), &other), 0);
  EXPECT_EQ(other.st_nlink, 1u);
}

TEST_P(SbtoolRewriteTest, DoesNotQuietlyGiveAnotherUsersFileToItsWriter) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs the superuser";
  // Given a shared folder and a file of the superuser's that anyone may write, when another
  // user rewrites it, then it stays the superuser's file, in the superuser's group, unchanged.
  const test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path file = dir.Write("Shared.SB", kLoose);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
  test::Command command;
  command.argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                  SBTOOL_EXE};
  command.argv.insert(command.argv.end(), GetParam().args.begin(), GetParam().args.end());
  command.argv.push_back("Shared.SB");
  command.dir = dir.path();
  const test::CommandResult refused = test::Run(command);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(
      refused.err.find(GetParam().said + "will not replace Shared.SB: it belongs to another user"),
      std::string::npos)
      << refused.err;
  EXPECT_EQ(test::ReadBytes(file), kLoose);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_gid, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SbtoolRewriteTest,
    testing::Values(Writer{"FmtInPlace", {"fmt", "-i"}, "sbtool fmt: "},
                    Writer{"CheckFix", {"check", "--fix"}, "error: cannot apply the fixes: "}),
    [](const testing::TestParamInfo<Writer>& info) { return info.param.name; });

}  // namespace
}  // namespace wire
