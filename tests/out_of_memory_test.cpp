// Running out of memory ends the program with run-time error 203 and its report (the demo's on
// standard output, sbtool's on standard error). Each case runs in a child whose address space
// is limited and then filled, so the allocation under test is the one that fails, and the
// report has no memory left to use; sbtool runs under limits of every size in a range.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "demo/scene.h"
#include "model/model_error_sites.h"
#include "model/model_loader.h"
#include "model/wire_model.h"
#include "platform/dos/address_space.h"
#include "test_support.h"

namespace wire {
namespace {

// Limits the address space to a little above what the process uses now, takes all of it, and
// gives back `spare_bytes`: the next allocations get that much and no more.
void ExhaustMemoryBut(std::size_t spare_bytes) {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages <= 0) std::_Exit(100);
  constexpr rlim_t kHeadroom = rlim_t{16} << 20;
  const auto page_size = static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
  const rlimit limit{static_cast<rlim_t>(pages) * page_size + kHeadroom, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(101);
  void* spare = std::malloc(spare_bytes);
  if (spare_bytes > 0 && spare == nullptr) std::_Exit(102);
  // Large blocks first, then ever smaller ones, then every small size on its own (the
  // allocator keeps freed small blocks by exact size), until not even the smallest fits. They
  // are never freed.
  void* taken = nullptr;
  const auto take_all = [&taken](std::size_t size) {
    while (void* block = std::malloc(size)) {
      *static_cast<void**>(block) = taken;
      taken = block;
    }
  };
  for (std::size_t size = std::size_t{1} << 20; size > 1024; size /= 4) take_all(size);
  for (std::size_t size = 1024; size >= 16; size -= 8) take_all(size);
  // The blocks are used as far as the compiler can tell, so it cannot leave them out.
  asm volatile("" : : "g"(taken) : "memory");
  std::free(spare);
}

class OutOfMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!kAddressSpaceLimitable) {
      GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory at start, so no "
                      "address-space limit can be set under it";
    }
  }

  // The run of `body` after memory is exhausted but for `spare_bytes`, in a child.
  static test::ProcessResult RunOutOfMemory(std::size_t spare_bytes,
                                            const std::function<void()>& prepare,
                                            const std::function<void()>& body) {
    return test::RunInChild([&] {
      prepare();
      ExhaustMemoryBut(spare_bytes);
      body();
    });
  }
};

// Lists take memory in blocks, so the appending goes on until one needs a new block. The
// first point, before memory runs out, also makes the index of numbers.
TEST_F(OutOfMemoryTest, AddingAPointEndsWith203) {
  WireModel model;
  const test::ProcessResult result = RunOutOfMemory(
      0, [&] { model.Points.Append(1, 0.0, 0.0, 0.0); },
      [&] {
        for (int i = 0; i < 1000; ++i) model.Points.Append(1, 0.0, 0.0, 0.0);
      });
  EXPECT_EQ(result.exit_code, 203) << "-1: ended by a signal (abort)";
  EXPECT_EQ(result.out, "Runtime error 203 at 0001:0010.\r\n");
}

TEST_F(OutOfMemoryTest, AddingALineEndsWith203) {
  WireModel model;
  const test::ProcessResult result = RunOutOfMemory(
      0, [&] { model.Points.Append(1, 0.0, 0.0, 0.0); },
      [&] {
        ModelPoint* p = &model.Points.Last();
        for (int i = 0; i < 1000; ++i) model.Lines.Append(error_site::kLineAppend, p, p);
      });
  EXPECT_EQ(result.exit_code, 203) << "-1: ended by a signal (abort)";
  EXPECT_EQ(result.out, "Runtime error 203 at 0001:0020.\r\n");
}

// Enough is left to find the file (the directory listing takes 32 KiB) but not for the
// reader's 64 KiB buffer.
TEST_F(OutOfMemoryTest, NoRoomForTheReadersBufferEndsWith203) {
  const test::TempDir dir;
  dir.Write("Cube.SB", "Point       1\r\n");
  WireModel model;
  const test::ProcessResult result = RunOutOfMemory(
      48 << 10, [] {}, [&] { LoadModel(model, dir.path(), "Cube"); });
  EXPECT_EQ(result.exit_code, 203) << "-1: ended by a signal (abort)";
  EXPECT_EQ(result.out, "Runtime error 203 at 0002:0010.\r\n");
}

// Looking for the model files needs memory of its own, for the directory listing.
TEST_F(OutOfMemoryTest, NoRoomToLookForTheModelFilesEndsWith203) {
  const test::TempDir dir;
  dir.Write("ThreeD.SB", "Point       1\r\n");
  const test::ProcessResult result = RunOutOfMemory(
      0, [] {}, [&] { const Scene scene(dir.path()); });
  EXPECT_EQ(result.exit_code, 203) << "-1: ended by a signal (abort)";
  EXPECT_EQ(result.out, "Runtime error 203 at 0005:0010.\r\n");
}

// A model as large as the lists allow: 16380 points and 16380 lines.
std::string FullModel() {
  std::string text;
  for (int i = 0; i < 16380; ++i) text += test::PointRecord(i % 999 + 1, i % 100, i / 200, 0);
  for (int i = 0; i < 16380; ++i) text += test::LineRecord(i % 999 + 1, (i + 1) % 999 + 1);
  return text;
}

// A strip of 4000 triangles' worth of mesh, more than import keeps without simplifying.
std::string Mesh() {
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += "v " + std::to_string(i % 64) + ' ' + std::to_string(i / 64 % 64) + ' ' +
            std::to_string(i % 7) + '\n';
  for (int i = 1; i + 2 <= 4000; ++i)
    text +=
        "f " + std::to_string(i) + ' ' + std::to_string(i + 1) + ' ' + std::to_string(i + 2) + '\n';
  return text;
}

// "Runtime error 203 at SSSS:OOOO." and CR LF, whatever the site.
bool IsOutOfMemoryReport(std::string_view text) {
  constexpr std::string_view kStart = "Runtime error 203 at ";
  constexpr std::string_view kEnd = ".\r\n";
  if (text.size() != kStart.size() + 9 + kEnd.size() || !text.starts_with(kStart) ||
      !text.ends_with(kEnd))
    return false;
  const std::string_view site = text.substr(kStart.size(), 9);
  for (std::size_t i = 0; i < site.size(); ++i) {
    const char c = site[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return true;
}

std::set<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
  std::set<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.insert(entry.path());
  return files;
}

struct SbtoolCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const SbtoolCase& c, std::ostream* os) {
  *os << c.name;
}

class SbtoolOutOfMemoryTest : public OutOfMemoryTest,
                              public testing::WithParamInterface<SbtoolCase> {};

// Each command on a full model, under address-space limits from the least that sbtool starts
// with upward, 1 MiB apart: memory runs out at a different place in each run. Every run ends
// done, or with the 203 report alone on standard error, exit 203, nothing on standard output
// and no file left behind; never with an abort.
TEST_P(SbtoolOutOfMemoryTest, EndsWith203WhereverMemoryRunsOut) {
  const test::TempDir dir;
  dir.Write("Big.SB", FullModel());
  dir.Write("strip.obj", Mesh());
  const auto run = [&](const std::vector<std::string>& args, std::size_t limit_mib) {
    test::Command command;
    command.argv = {SBTOOL_EXE};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.dir = dir.path();
    command.address_space_limit_bytes = limit_mib << 20;
    return test::Run(command);
  };
  // Below this, the program's libraries do not fit.
  std::size_t floor_mib = 8;
  while (floor_mib < 256 && run({"--version"}, floor_mib).exit_code != 0) ++floor_mib;
  ASSERT_LT(floor_mib, 256u);

  const std::set<std::filesystem::path> inputs = FilesIn(dir.path());
  int out_of_memory = 0;
  for (std::size_t limit_mib = floor_mib; limit_mib < floor_mib + 40; ++limit_mib) {
    const test::CommandResult result = run(GetParam().args, limit_mib);
    if (result.exit_code != 203) {
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1)
          << limit_mib << " MiB: exit " << result.exit_code << ", signal " << result.signal << ": "
          << result.err;
      continue;
    }
    ++out_of_memory;
    EXPECT_TRUE(IsOutOfMemoryReport(result.err)) << limit_mib << " MiB: " << result.err;
    EXPECT_EQ(result.out, "") << limit_mib << " MiB";
    EXPECT_EQ(FilesIn(dir.path()), inputs) << limit_mib << " MiB";
  }
  EXPECT_GT(out_of_memory, 0) << "never ran out of memory: the range tests nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SbtoolOutOfMemoryTest,
    testing::Values(
        SbtoolCase{"Dump", {"dump", "Big.SB"}},
        // Every diagnostic kept: the default few take too little memory to run out.
        SbtoolCase{"Check", {"check", "--max-diagnostics=0", "Big.SB"}},
        SbtoolCase{"CheckSarif", {"check", "--max-diagnostics=0", "--format=sarif", "Big.SB"}},
        SbtoolCase{"RenderGif", {"render", "Big.SB", "--frames", "3", "-o", "big.gif"}},
        SbtoolCase{"Fmt", {"fmt", "Big.SB"}},
        SbtoolCase{"Import", {"import", "strip.obj", "--max-points", "1099", "-o", "STRIP.SB"}}),
    [](const testing::TestParamInfo<SbtoolCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wire
