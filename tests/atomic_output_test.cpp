/*
 * Drives AtomicOutput with real files, links, a pipe and open descriptors, then looks at the disk
 * itself to see what came out. The tests follow one path: construct with a target, Write, then
 * Commit, or let the object go out of scope without it. They pin down when bytes become visible,
 * what is left behind after a failure, and which error is reported.
 */
#include "platform/files/atomic_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Keeps the permission, set-id and sticky bits and drops the file type: a regular file's 0100640
// gives 0640. A failed stat leaves the zeroed struct, so the result is 0, which matches no mode
// expected here.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Counts direct entries only, and a dangling link counts as one, so a leftover temporary file
// shows up as one too many.
std::size_t EntryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

TEST(AtomicOutputTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const TempDir dir;
  const fs::path kept = dir.Write("kept.png", "old");
  ::chmod(kept.c_str(), 0640);
  // The umask belongs to the whole process, so the old one is kept and put back after the loop.
  // With 022, a file asked for with 0666 gets 0644, which differs from the 0640 of the replaced
  // file.
  const mode_t mask = ::umask(022);
  for (const fs::path& target : {kept, dir.path() / "new.png"}) {
    AtomicOutput out(target);
    out.Write("new bytes");
    ASSERT_TRUE(out.Commit().ok()) << target;
    EXPECT_EQ(Contents(target), "new bytes");
  }
  ::umask(mask);
  EXPECT_EQ(ModeOf(kept), 0640u);
  EXPECT_EQ(ModeOf(dir.path() / "new.png"), 0644u);
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(AtomicOutputTest, NothingChangesUntilCommitAndAnAbandonedOutputLeavesNoTrace) {
  const TempDir dir;
  const fs::path target = dir.Write("out.gif", "old");
  {
    AtomicOutput out(target);
    out.Write("buffered");
    EXPECT_EQ(EntryCount(dir.path()), 1u) << "no temporary file before bytes leave the buffer";
    // More than the buffer holds, so that bytes reach the temporary file.
    out.Write(std::string(200'000, 'x'));
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntryCount(dir.path()), 2u) << "the temporary file sits beside the target";
  }
  // The scope has ended without a Commit, so these checks see what the destructor leaves.
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(AtomicOutputTest, ADanglingLinkIsFollowedToTheFileItNames) {
  const TempDir dir;
  // The link's text is relative, so it resolves against the link's own folder, not the working
  // directory. Nothing named made.png exists yet.
  fs::create_symlink("made.png", dir.path() / "link.png");
  AtomicOutput out(dir.path() / "link.png");
  out.Write("made");
  ASSERT_TRUE(out.Commit().ok());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
  EXPECT_EQ(Contents(dir.path() / "made.png"), "made");
}

// A name taken is never written over, whoever takes it and when: a file or a link there
// before, or one that appears while the output is written.
TEST(AtomicOutputTest, NeverReplacingLeavesWhatIsAtTheNameAndSaysSo) {
  const TempDir dir;
  const fs::path file = dir.Write("taken.png", "old");
  const fs::path link = dir.path() / "link.png";
  fs::create_symlink(dir.path() / "nowhere.png", link);
  for (const fs::path& target : {file, link}) {
    AtomicOutput out(target, {}, -1, AtomicOutput::Sharing::kNeverReplace);
    out.Write("new");
    EXPECT_FALSE(out.Commit().ok()) << target;
    EXPECT_EQ(out.error_number(), EEXIST) << target;
  }
  EXPECT_EQ(Contents(file), "old");
  // Writing through the dangling link would have created this file.
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere.png"));

  const fs::path late = dir.path() / "late.png";
  // The name is free when the output is constructed and taken only after 102,400 bytes are
  // written, so the refusal has to come from Commit.
  AtomicOutput out(late, {}, -1, AtomicOutput::Sharing::kNeverReplace);
  out.Write(std::string(100 * 1024, 'x'));  // past the buffer: the temporary file exists
  dir.Write("late.png", "theirs");
  EXPECT_FALSE(out.Commit().ok());
  EXPECT_EQ(out.error_number(), EEXIST);
  EXPECT_EQ(Contents(late), "theirs");
  // The three are taken.png, link.png and late.png. `out` is still alive here, so the failed
  // Commit itself must have removed the temporary file.
  EXPECT_EQ(EntryCount(dir.path()), 3u) << "the temporary file is gone";
}

TEST(AtomicOutputTest, FailuresNameTheTargetAndWhy) {
  const TempDir dir;
  dir.Write("in.SB", "model");
  fs::create_directory(dir.path() / "taken.png");
  struct Case {
    fs::path target;
    std::string error;
  };
  const fs::path input = dir.path() / "in.SB";
  for (const Case& c : {
           Case{dir.path() / "none" / "a.png", "cannot write " +
                                                   (dir.path() / "none" / "a.png").string() +
                                                   ": No such file or directory"},
           Case{dir.path() / "taken.png",
                "cannot write " + (dir.path() / "taken.png").string() + ": Is a directory"},
           Case{input, "will not write " + input.string() + ": it is also an input (" +
                           input.string() + ")"},
       }) {
    AtomicOutput out(c.target, {&input, 1});
    // One byte would fit in the buffer, yet Write already fails, and Commit afterwards still gives
    // the full reason.
    EXPECT_FALSE(out.Write("x"));
    EXPECT_EQ(out.Commit().error, c.error);
  }
  EXPECT_EQ(Contents(input), "model");
}

TEST(AtomicOutputTest, StandardOutputIsTheDescriptorItIsGiven) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    AtomicOutput out(wire::kStandardStream, {}, fds[1]);
    EXPECT_EQ(out.name(), "standard output");
    out.Write("data");
    EXPECT_TRUE(out.Commit().ok());
  }
  ::close(fds[1]);
  // Zeroed and longer than the four bytes expected, so the text read is terminated for the
  // std::string below.
  char bytes[8] = {};
  EXPECT_EQ(::read(fds[0], bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "data");
  ::close(fds[0]);
}

// A held stream gets nothing before Commit, however much is written, and nothing at all when
// the output is given up: the descriptor here is a file, so that its size tells.
TEST(AtomicOutputTest, AHeldStreamGetsTheWholeOutputAtCommitOrNothing) {
  const TempDir dir;
  const std::string bytes(200 * 1024, 'g');
  for (const bool commit : {false, true}) {
    const fs::path stream = dir.Write(commit ? "committed" : "abandoned", "");
    const int fd = ::open(stream.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    {
      AtomicOutput out(wire::kStandardStream, {}, fd);
      out.HoldUntilCommit();
      EXPECT_TRUE(out.Write(bytes));
      EXPECT_TRUE(out.Write(bytes));
      EXPECT_EQ(fs::file_size(stream), 0u);
      if (commit) {
        EXPECT_TRUE(out.Commit().ok());
      }
    }
    ::close(fd);
    // Read after the output is destroyed, so the abandoned round also covers its destructor. The
    // committed round expects both writes in order, 409,600 bytes.
    EXPECT_EQ(Contents(stream), commit ? bytes + bytes : "") << commit;
  }
}

}  // namespace
}  // namespace wire
