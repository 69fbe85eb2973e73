#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/write_status.h"

namespace sbtool {

// How `fmt -i` and `check --fix` rewrite a model file, the one way both do: atomically (an
// interrupted run keeps the original), and, unless `force`, refusing a file whose rewriting
// would quietly stop sharing what it shares: one with other hard links, another owner or group,
// or a read-only one (which the superuser could write). The file is its own input on purpose.
struct InPlaceRewrite {
  wire::WriteStatus status;
  // The refusal is one that `force` overcomes: the caller tells the author so.
  bool force_would_write = false;
};
InPlaceRewrite RewriteInPlace(const std::filesystem::path& file, std::string_view bytes,
                              bool force);

// What a command tells the author after such a refusal.
inline constexpr std::string_view kForceHint = "--force rewrites it all the same";

}  // namespace sbtool
