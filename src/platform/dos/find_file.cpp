#include "platform/dos/find_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace wire {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every entry of `dir` whose name equals `name` ignoring ASCII case, in byte order.
std::vector<std::string> CaseInsensitiveMatches(const std::filesystem::path& dir,
                                                std::string_view name) {
  std::vector<std::string> matches;
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return matches;
  while (const dirent* entry = ::readdir(stream)) {
    if (EqualIgnoringAsciiCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  ::closedir(stream);
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string FindFile(const std::filesystem::path& dir, std::string_view name) {
  // A name with a path in it is not a name in this directory.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return {};
  if (IsRegularFile(dir / name)) return std::string(name);
  for (const std::string& match : CaseInsensitiveMatches(dir, name)) {
    if (IsRegularFile(dir / match)) return match;
  }
  return {};
}

}  // namespace wire
