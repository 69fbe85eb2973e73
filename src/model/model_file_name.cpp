/*
 * Builds the file name for a model's name and tests whether a file name has that form, with one
 * stem limit and extension for both.
 */
#include "model/model_file_name.h"

#include <algorithm>

namespace wire {
namespace {

constexpr std::size_t kMaxStem = 8;
constexpr std::string_view kExtension = ".SB";

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string ModelFileName(std::string_view name) {
  std::string file_name;
  for (const char c : name) {
    // The limit counts kept characters only: "my-model 123" gives "mymodel1.SB".
    if (file_name.size() < kMaxStem && IsAsciiLetterOrDigit(c)) file_name += c;
  }
  file_name += kExtension;
  return file_name;
}

bool IsModelFileName(std::string_view file_name) {
  if (!file_name.ends_with(kExtension)) return false;
  const std::string_view stem = file_name.substr(0, file_name.size() - kExtension.size());
  // An empty stem passes, since a name without letters or digits gives just ".SB".
  return stem.size() <= kMaxStem && std::all_of(stem.begin(), stem.end(), IsAsciiLetterOrDigit);
}

}  // namespace wire
