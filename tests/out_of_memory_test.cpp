// Running out of memory ends the program with run-time error 203 and its report on standard
// output. Each case runs in a child whose address space is limited and then filled, so the
// allocation under test is the one that fails, and the report has no memory left to use.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "demo/scene.h"
#include "model/model_error_sites.h"
#include "model/model_loader.h"
#include "model/wire_model.h"
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define WIRE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIRE_UNDER_ASAN 1
#endif
#endif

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
#ifdef WIRE_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory at start, so no "
                    "address-space limit can be set under it";
#endif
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

TEST_F(OutOfMemoryTest, AddingAPointEndsWith203) {
  WireModel model;
  const test::ProcessResult result = RunOutOfMemory(
      0, [] {}, [&] { model.Points.Append(1, 0.0, 0.0, 0.0); });
  EXPECT_EQ(result.exit_code, 203) << "-1: ended by a signal (abort)";
  EXPECT_EQ(result.out, "Runtime error 203 at 0001:0010.\r\n");
}

TEST_F(OutOfMemoryTest, AddingALineEndsWith203) {
  WireModel model;
  const test::ProcessResult result = RunOutOfMemory(
      0, [&] { model.Points.Append(1, 0.0, 0.0, 0.0); },
      [&] {
        ModelPoint* p = &model.Points.Last();
        model.Lines.Append(error_site::kLineAppend, p, p);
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

}  // namespace
}  // namespace wire
