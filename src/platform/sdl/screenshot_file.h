#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/machine/page.h"

namespace wire {

// Saves `page`, the page shown in frame `frame`, in `folder` as the 640 x 350 palette PNG that
// `sbtool render --frame N` writes for it, named wiredemo-frame-N.png (wiredemo-frame-N-2.png
// and on when that name is taken: a file is never replaced). A folder that is `models_dir`, or
// none at all, is refused: the demo never writes among its models. Returns the one line that
// tells the user where the picture went, or why it did not.
std::string SaveScreenshot(const Page& page, std::int64_t frame,
                           const std::filesystem::path& folder,
                           const std::filesystem::path& models_dir);

}  // namespace wire
