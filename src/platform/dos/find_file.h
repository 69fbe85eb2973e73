#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wire {

// The name under which `dir` holds the regular file `name` (a symbolic link is followed):
// `name` itself when that entry exists, else the first entry in byte order that equals it
// ignoring ASCII case. Empty when there is none; only `dir` is searched.
std::string FindFile(const std::filesystem::path& dir, std::string_view name);

// Whether two names are equal ignoring the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace wire
