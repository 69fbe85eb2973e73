/*
 * Replaces a file's content through a single AtomicOutput commit, and uses the start of the error
 * text to tell a refusal that force would lift from other failures.
 */
#include "sbtool/cli/in_place_rewrite.h"

#include "platform/files/atomic_output.h"

namespace sbtool {

InPlaceRewrite RewriteInPlace(const std::filesystem::path& file, std::string_view bytes,
                              bool force) {
  wire::AtomicOutput out(
      file, {}, STDOUT_FILENO,
      force ? wire::AtomicOutput::Sharing::kMayBreak : wire::AtomicOutput::Sharing::kKeep);
  out.Write(bytes);
  InPlaceRewrite rewrite{out.Commit()};
  // AtomicOutput begins each refusal that Sharing::kMayBreak lifts so.
  rewrite.force_would_write = !force && rewrite.status.error.starts_with("will not replace");
  return rewrite;
}

}  // namespace sbtool
