#include "platform/sdl/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/image/indexed_image.h"
#include "platform/image/png_encoding.h"

namespace wire {

namespace {

// After this many names taken, the folder is full of pictures of this frame: give up.
constexpr int kMostNamesTried = 1000;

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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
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
    // O_EXCL: a name taken meanwhile, by anyone, is never written over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Failure(frame, path, std::strerror(errno));
    int error = 0;
    const bool encoded = EncodePng(ImageOfPage(page), [fd, &error](std::string_view bytes) {
      if (WriteAll(fd, bytes)) return true;
      error = errno;
      return false;
    });
    if (::close(fd) != 0 && encoded && error == 0) error = errno;
    if (encoded && error == 0) {
      return "wiredemo: frame " + std::to_string(frame) + " saved as " + path.string() + "\n";
    }
    // The file is our own, made just now: a picture cut short is no picture.
    ::unlink(path.c_str());
    return Failure(frame, path, error != 0 ? std::strerror(error) : "cannot encode a PNG");
  }
  return Failure(frame, folder, "every name for this frame is taken");
}

}  // namespace wire
