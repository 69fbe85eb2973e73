/*
 * Checks how a frame is saved as a PNG: the name it gets, the folders that are refused and what
 * happens when the write fails. SaveScreenshot returns its message for success and failure alike,
 * so the tests compare the whole text and then look at what is in the folder. The expected picture
 * is made by encoding the same page directly.
 */
#include "platform/sdl/screenshot_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

#include "platform/image/indexed_image.h"
#include "platform/image/png_encoding.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

Page StripedPage() {
  Page page{};
  // Each colour runs for 641 pixels, one more than a row of 640, so the bands shift from row to
  // row: pixel 640, the first of the second row, is still colour 0 and pixel 641 is colour 1.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i / 641 % 16);
  return page;
}

std::string PngOf(const Page& page) {
  std::string bytes;
  EncodePng(ImageOfPage(page), [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  return bytes;
}

TEST(ScreenshotFileTest, SavesThePngUnderTheNextFreeNameAndLeavesOthersAlone) {
  test::TempDir pictures;
  test::TempDir models;
  pictures.Write("wiredemo-frame-5.png", "someone's own");
  const Page page = StripedPage();
  // The plain name is taken by the file written above, so the number 2 is added to it.
  const fs::path second = pictures.path() / "wiredemo-frame-5-2.png";
  EXPECT_EQ(SaveScreenshot(page, 5, pictures.path(), models.path()),
            "wiredemo: frame 5 saved as " + second.string() + "\n");
  EXPECT_EQ(test::ReadBytes(pictures.path() / "wiredemo-frame-5.png"), "someone's own");
  EXPECT_TRUE(test::ReadBytes(second) == PngOf(page));
  EXPECT_EQ(
      SaveScreenshot(page, 6, pictures.path(), models.path()),
      "wiredemo: frame 6 saved as " + (pictures.path() / "wiredemo-frame-6.png").string() + "\n");
}

TEST(ScreenshotFileTest, RefusesTheModelsFolderAndNoFolder) {
  test::TempDir models;
  EXPECT_EQ(SaveScreenshot(Page{}, 3, models.path(), models.path()),
            "wiredemo: cannot save frame 3: " + models.path().string() +
                ": the pictures folder holds the models; set XDG_PICTURES_DIR\n");
  EXPECT_EQ(SaveScreenshot(Page{}, 3, "", models.path()),
            "wiredemo: cannot save frame 3: no pictures folder (set XDG_PICTURES_DIR or HOME)\n");
  // Neither refusal may leave a file behind, not even an empty one.
  EXPECT_TRUE(fs::is_empty(models.path()));
}

// A write that fails part of the way (the file size limit, as a full disk would) leaves no
// picture cut short behind, and says so.
TEST(ScreenshotFileTest, AFailedWriteLeavesNoFile) {
  test::TempDir pictures;
  test::TempDir models;
  // The size limit and the ignored signal hold for a whole process, so they are set in a child and
  // cannot affect other tests. Without SIG_IGN the child would be killed before it could report
  // the error.
  const test::ProcessResult result = test::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::fputs(SaveScreenshot(StripedPage(), 9, pictures.path(), models.path()).c_str(), stdout);
  });
  const fs::path file = pictures.path() / "wiredemo-frame-9.png";
  EXPECT_EQ(result.out, "wiredemo: cannot save frame 9: " + file.string() + ": File too large\n");
  EXPECT_TRUE(fs::is_empty(pictures.path()));
}

}  // namespace
}  // namespace wire
