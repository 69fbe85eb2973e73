/*
 * Keeps one constant table that ties a format's name, extension and help text to the function that
 * writes it. Lookups by name or extension return a pointer into the table, through which
 * RunRenderJob calls the writer; the list functions join names from the same rows. The table lives
 * for the whole run, so those pointers stay valid.
 */
#include "sbtool/render/render_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "sbtool/render/render_job.h"

namespace sbtool {
namespace {

// The first row doubles as RenderJob's default format, and row order is the order of names in
// messages.
constexpr std::array kFormats = {
    RenderFormat{"png", ".png", "one frame, pixel for pixel", false, WritePngFrame},
    RenderFormat{"gif", ".gif", "an animation of the first frames", true, WriteGifAnimation},
    RenderFormat{"svg", ".svg", "one frame as vector lines", false, WriteSvgFrame},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Texts of different length never match; the casts keep tolower defined for bytes above 127.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Joined(const std::vector<std::string_view>& names, std::string_view conjunction,
                   std::string_view prefix) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names and "or", i = 1 adds a comma and i = 2 the conjunction: "png, gif or svg".
    // A single name gets neither.
    if (i > 0 && i + 1 == names.size()) {
      list += ' ';
      list += conjunction;
      list += ' ';
    } else if (i > 0) {
      list += ", ";
    }
    list += prefix;
    list += names[i];
  }
  return list;
}

}  // namespace

std::span<const RenderFormat> RenderFormats() {
  return kFormats;
}

const RenderFormat* FormatNamed(std::string_view name) {
  const auto found = std::ranges::find_if(
      kFormats, [name](const RenderFormat& format) { return SameIgnoringCase(format.name, name); });
  return found == kFormats.end() ? nullptr : &*found;
}

const RenderFormat* FormatOfOutput(const std::filesystem::path& output) {
  // Only the last dot counts: "a.b.PNG" gives ".PNG", while "-" gives an empty string, which
  // matches no row.
  const std::string extension = output.extension().string();
  const auto found = std::ranges::find_if(kFormats, [&extension](const RenderFormat& format) {
    return SameIgnoringCase(format.extension, extension);
  });
  return found == kFormats.end() ? nullptr : &*found;
}

std::string FormatList(std::string_view conjunction, std::string_view prefix) {
  std::vector<std::string_view> names;
  for (const RenderFormat& format : kFormats) names.push_back(format.name);
  return Joined(names, conjunction, prefix);
}

std::string FormatListWhere(bool animated, std::string_view conjunction, std::string_view prefix) {
  std::vector<std::string_view> names;
  for (const RenderFormat& format : kFormats)
    if (format.animated == animated) names.push_back(format.name);
  return Joined(names, conjunction, prefix);
}

}  // namespace sbtool
