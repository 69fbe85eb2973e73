#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Reads one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The environment of this process.
std::optional<std::string> ProcessEnvironment(std::string_view name);

// Where the user keeps pictures, as the desktop's user directories say: XDG_PICTURES_DIR from
// the environment, else from user-dirs.dirs in XDG_CONFIG_HOME (or ~/.config), when that names
// an existing directory; else the home folder. Empty when there is no home folder either.
std::filesystem::path PicturesFolder(const EnvironmentLookup& env);

}  // namespace wire
