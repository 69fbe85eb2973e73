/*
 * Chooses an existing folder for pictures by trying sources in turn: the environment variable, the
 * user-dirs.dirs entry, then the home folder. Each candidate must be a directory, or the next is
 * tried; an empty path means none was found. The environment comes in as a lookup function, and
 * ProcessEnvironment is the one that reads the real process.
 */
#include "platform/sdl/pictures_folder.h"

#include <cstdlib>
#include <fstream>

namespace wire {

namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";

// A value of user-dirs.dirs: "$HOME/Pictures" or an absolute path, in double quotes.
std::optional<std::filesystem::path> UserDirsValue(std::string_view value,
                                                   const std::filesystem::path& home) {
  // The size test rejects a lone quote, which would pass as both front and back.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome)) {
    if (home.empty()) return std::nullopt;
    // Joined as strings because the rest starts with a slash, and the path operator `/` would then
    // drop `home`: /home/u and /Pictures give /home/u/Pictures.
    return home.string() + std::string(value.substr(kHome.size()));
  }
  if (!value.starts_with('/')) return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> FromUserDirs(const EnvironmentLookup& env,
                                                  const std::filesystem::path& home) {
  std::filesystem::path config;
  if (const auto config_home = env("XDG_CONFIG_HOME");
      config_home && config_home->starts_with('/')) {
    config = *config_home;
  } else if (!home.empty()) {
    config = home / ".config";
  } else {
    return std::nullopt;
  }
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    const std::string_view text = line;
    // Requiring "=" right after the key rules out longer names that begin with it.
    if (!text.starts_with(kPicturesKey) || text.substr(kPicturesKey.size(), 1) != "=") continue;
    return UserDirsValue(text.substr(kPicturesKey.size() + 1), home);
  }
  return std::nullopt;
}

bool IsDirectory(const std::filesystem::path& path) {
  // With an error code, a path that cannot be examined counts as no directory instead of throwing.
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  // The copy supplies the terminating null that a string_view need not have.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::filesystem::path PicturesFolder(const EnvironmentLookup& env) {
  const std::filesystem::path home = env("HOME").value_or("");
  if (const auto named = env(kPicturesKey);
      named && named->starts_with('/') && IsDirectory(*named)) {
    return *named;
  }
  if (const auto listed = FromUserDirs(env, home); listed && IsDirectory(*listed)) return *listed;
  if (!home.empty() && home.is_absolute() && IsDirectory(home)) return home;
  return {};
}

}  // namespace wire
