/*
 * Turns a shown page into a PNG on disk and the outcome into one line of text for the caller to
 * print. The folder is checked first, then numbered names are tried in turn, with the page encoded
 * afresh into a new atomic output for each. A name counts as taken only when the output reports
 * so, with no separate look beforehand that another process could overtake.
 */
#include "platform/sdl/screenshot_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files/atomic_output.h"
#include "platform/image/indexed_image.h"
#include "platform/image/png_encoding.h"

namespace wire {

namespace {

// After this many names taken, the folder is full of pictures of this frame: give up.
constexpr int kMostNamesTried = 1000;

// Frame 42 gives wiredemo-frame-42.png on attempt 1 and wiredemo-frame-42-3.png on attempt 3.
std::string NameFor(std::int64_t frame, int attempt) {
  std::string name = "wiredemo-frame-";
  name += std::to_string(frame);
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".png";
  return name;
}

// "wiredemo: cannot save frame N: " and the reason, as one line.
std::string Failure(std::int64_t frame, std::string_view reason) {
  std::string line = "wiredemo: cannot save frame ";
  line += std::to_string(frame);
  line += ": ";
  line += reason;
  line += '\n';
  return line;
}

std::string Failure(std::int64_t frame, const std::filesystem::path& path,
                    std::string_view reason) {
  std::string text = path.string();
  text += ": ";
  text += reason;
  return Failure(frame, text);
}

// Compares what the paths lead to, not their spelling, so a symbolic link to the models matches
// too. An error, such as a missing directory, counts as different.
bool SameDirectory(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::string SaveScreenshot(const Page& page, std::int64_t frame,
                           const std::filesystem::path& folder,
                           const std::filesystem::path& models_dir) {
  if (folder.empty()) return Failure(frame, "no pictures folder (set XDG_PICTURES_DIR or HOME)");
  if (SameDirectory(folder, models_dir)) {
    return Failure(frame, folder, "the pictures folder holds the models; set XDG_PICTURES_DIR");
  }
  for (int attempt = 1; attempt <= kMostNamesTried; ++attempt) {
    const std::filesystem::path path = folder / NameFor(frame, attempt);
    // A name taken, before or meanwhile, by anyone, is never written over.
    AtomicOutput out(path, {}, -1, AtomicOutput::Sharing::kNeverReplace);
    const bool encoded =
        EncodePng(ImageOfPage(page), [&out](std::string_view bytes) { return out.Write(bytes); });
    // A failed write keeps its own error; only an encoder failure is recorded here.
    if (!encoded && out.ok()) out.Fail("cannot encode a PNG");
    const WriteStatus status = out.Commit();
    if (status.ok()) {
      return "wiredemo: frame " + std::to_string(frame) + " saved as " + path.string() + "\n";
    }
    // Only a taken name is worth another attempt; other errors end the save at once.
    if (out.error_number() == EEXIST) continue;
    return Failure(
        frame, path,
        out.error_number() != 0 ? std::strerror(out.error_number()) : "cannot encode a PNG");
  }
  return Failure(frame, folder, "every name for this frame is taken");
}

}  // namespace wire
