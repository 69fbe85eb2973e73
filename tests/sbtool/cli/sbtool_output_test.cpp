// sbtool's output under failure: full disks, devices that refuse writes, signals, and an output
// that names an input. Whatever happens, a user's existing file survives and a failure is never
// reported as success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::Command;
using test::CommandResult;
using test::TempDir;

// Stands in for an image from an earlier run. It is no valid PNG or GIF, so no successful render
// could produce the same bytes.
const std::string kOld = "the user's earlier file";

// A file that cannot be opened reads as an empty string, which differs from kOld, so a deleted
// file fails the checks as a changed one does.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Sorted because a directory is listed in no fixed order. Comparing the full list also catches
// stray files whose names the test does not know.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A model of many points, whose JSON dump is far longer than a few KiB.
std::string ManyPoints(int count) {
  // Each record is 45 bytes with its CR LF, so a count of 2000 gives 90,000 bytes. All of them
  // define point 1.
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "Point       1    1.2345    2.3456    3.4567\r\n";
  return bytes;
}

// Writes once to a plain file and once through a link, for each format, and each time the disk
// fills up partway. Both runs share a directory, so the checks after the inner loop cover what the
// two left behind.
TEST(SbtoolOutputTest, AFailedRenderLeavesTheOldFileAndTheLinkToIt) {
  for (const std::string extension : {".png", ".gif"}) {
    const TempDir dir;
    const std::string out = "out" + extension, old = "old" + extension, link = "link" + extension;
    dir.Write(out, kOld);
    dir.Write(old, kOld);
    // The target is relative and so is looked up beside the link, in the temporary directory.
    fs::create_symlink(old, dir.path() / link);
    for (const std::string& output : {out, link}) {
      Command render =
          test::SbtoolCommand({"render", "--dir", MODELS_DIR, "-o", output}, dir.path());
      if (extension == ".gif") render.argv.insert(render.argv.end(), {"--frames", "2"});
      // Either image holds more than this: the limit stands for a disk that fills up.
      render.file_size_limit_bytes = 2048;
      const CommandResult run = test::Run(render);
      // The process has to notice the failed write and exit with 2 by itself, not be ended by a
      // signal for passing the limit.
      EXPECT_EQ(run.exit_code, 2) << output;
      EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    }
    // EXPECT_TRUE around the comparison keeps the bytes of an image out of the failure message.
    EXPECT_TRUE(Contents(dir.path() / out) == kOld) << out;
    // Renaming a finished file onto the link's own name would turn the link into a plain file and
    // leave its target behind.
    EXPECT_TRUE(fs::is_symlink(dir.path() / link));
    EXPECT_TRUE(Contents(dir.path() / old) == kOld) << old;
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{link, old, out}))
        << "no temporary file is left";
  }
}

TEST(SbtoolOutputTest, ALinkToADeviceThatRefusesWritesStaysALink) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const TempDir dir;
  for (const std::string name : {"full.png", "full.gif"}) {
    // Every write to /dev/full fails for want of space. The link must not be replaced by a regular
    // file, which would make the render seem to succeed.
    fs::create_symlink("/dev/full", dir.path() / name);
    const CommandResult run =
        test::Run(test::SbtoolCommand({"render", "--dir", MODELS_DIR, "-o", name}, dir.path()));
    EXPECT_EQ(run.exit_code, 2) << name;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
  }
}

TEST(SbtoolOutputTest, StandardOutputThatCannotBeWrittenIsAnError) {
  const TempDir dir;
  dir.Write("Many.SB", ManyPoints(2000));
  // Both commands print an amount of JSON that grows with the number of records, so the output
  // outgrows the limit set below.
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "Many.SB"},
      {"check", "--format=json", "Many.SB"},
  };
  for (const std::vector<std::string>& args : commands) {
    // On the device the very first write to reach it fails.
    Command full = test::SbtoolCommand(args, dir.path());
    full.stdout_path = "/dev/full";
    const CommandResult to_device = test::Run(full);
    EXPECT_EQ(to_device.exit_code, 2) << args[0];
    EXPECT_NE(to_device.err.find("cannot write standard output: No space left on device"),
              std::string::npos)
        << to_device.err;

    Command disk = test::SbtoolCommand(args, dir.path());
    disk.stdout_path = dir.path() / "out.json";
    // Here the first 12 KiB are accepted and a later write fails, so a command that looked only at
    // its first write would report success for a truncated file.
    disk.file_size_limit_bytes = 12 * 1024;
    const CommandResult to_disk = test::Run(disk);
    EXPECT_EQ(to_disk.exit_code, 2) << args[0];
    EXPECT_NE(to_disk.err.find("cannot write standard output: File too large"), std::string::npos)
        << to_disk.err;
  }
}

TEST(SbtoolOutputTest, AnInterruptedGifRenderLeavesTheOldFileAndNoTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TempDir dir;
    dir.Write("demo.gif", kOld);
    // A thousand frames keep the render busy long enough for the signal to arrive in the middle of
    // its work.
    test::RunningCommand render(test::SbtoolCommand(
        {"render", "--dir", MODELS_DIR, "--frames", "1000", "-o", "demo.gif"}, dir.path()));
    // Wait until the animation is being written: the temporary file beside the old one holds
    // some of it (or the old one has changed, which the checks below report).
    const auto being_written = [&] {
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::error_code ignored;
        if (entry.path().filename() != "demo.gif" && entry.file_size(ignored) > 0) return true;
      }
      return Contents(dir.path() / "demo.gif") != kOld;
    };
    // The deadline keeps the test from hanging if nothing is ever written. The signal is then sent
    // all the same, and the checks below decide.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!being_written() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(render.pid(), signal);
    // The directory is looked at only after the process has ended, so its cleanup cannot race with
    // the checks.
    const CommandResult run = render.Wait();
    // The process must end by the signal itself rather than with an exit code of its own, so that
    // a shell or script that started it can tell an interruption from a failure.
    EXPECT_EQ(run.signal, signal) << "ends as the signal asks: " << run.exit_code;
    EXPECT_TRUE(Contents(dir.path() / "demo.gif") == kOld) << strsignal(signal);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"demo.gif"}) << strsignal(signal);
  }
}

TEST(SbtoolOutputTest, AnOutputThatIsAnInputIsRefused) {
  const TempDir dir;
  // A model stored under the name m.gif, so that one path can be both the model to read and an
  // output whose extension `render` accepts.
  const std::string model =
      "Point       1        10         0         0\r\n"
      "Point       2         0        10         0\r\n"
      "Line         1        2\r\n";
  dir.Write("m.gif", model);
  fs::create_symlink("m.gif", dir.path() / "link.gif");
  fs::create_directory(dir.path() / "scene");
  // Copies the models, so that a render which does overwrite its input spoils the copy and not the
  // shared one.
  for (const std::string name : {"ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"})
    fs::copy_file(fs::path(MODELS_DIR) / name, dir.path() / "scene" / name);
  fs::create_symlink("scene/Crystal.SB", dir.path() / "crystal.png");
  // Only the first command repeats the same text for input and output. The others reach one file
  // by two paths: through a link as output, through a link as input, and through a link to a file
  // that `--dir` reads without its being named on the command line. Comparing the path strings
  // would let these three pass.
  const std::vector<std::vector<std::string>> commands = {
      {"render", "m.gif", "--frames", "3", "-o", "m.gif"},
      {"render", "m.gif", "--frames", "3", "-o", "link.gif"},
      {"render", "link.gif", "--frames", "3", "-o", "./m.gif"},
      {"render", "--dir", "scene", "-o", "crystal.png"},
  };
  for (const std::vector<std::string>& args : commands) {
    const CommandResult run = test::Run(test::SbtoolCommand(args, dir.path()));
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(args);
    EXPECT_NE(run.err.find("is also an input"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(Contents(dir.path() / "m.gif") == model);
  EXPECT_TRUE(Contents(dir.path() / "scene" / "Crystal.SB") ==
              Contents(fs::path(MODELS_DIR) / "Crystal.SB"));
  // A refused command leaves no temporary file either.
  EXPECT_EQ(Entries(dir.path()),
            (std::vector<std::string>{"crystal.png", "link.gif", "m.gif", "scene"}));
}

}  // namespace
}  // namespace wire
