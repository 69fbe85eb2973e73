#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/write_status.h"

namespace sbtool {

struct RenderJob;

// One kind of file `sbtool render` writes. The table of them is the one list of formats: the
// names --format takes, the extensions -o recognises, the help and error texts, the dispatch.
struct RenderFormat {
  std::string_view name;       // --format's value, in lower case
  std::string_view extension;  // the output's, lower case, with the dot
  std::string_view help;       // what the file holds, for -o's help
  // Frames 1 to --frames (with --timing); otherwise the one picture after --frame frames.
  bool animated = false;
  // Draws what `job` asks for and writes it.
  wire::WriteStatus (*write)(const RenderJob& job) = nullptr;
};

std::span<const RenderFormat> RenderFormats();

// The format of that name, or of an output file with that extension, in any case; null when
// none.
const RenderFormat* FormatNamed(std::string_view name);
const RenderFormat* FormatOfOutput(const std::filesystem::path& output);

// The formats' names as a sentence lists them: "png, gif or svg" for the conjunction "or";
// `prefix` goes before each name. The second form lists those whose `animated` is as given.
std::string FormatList(std::string_view conjunction, std::string_view prefix = "");
std::string FormatListWhere(bool animated, std::string_view conjunction,
                            std::string_view prefix = "");

}  // namespace sbtool
