/*
 * Writes new content over a file through AtomicOutput, and tells from the wording of a refusal
 * whether the same rewrite with `force` would get past it.
 */
#include "sbtool/io/in_place_rewrite.h"

#include "sbtool/io/atomic_output.h"

namespace sbtool {

InPlaceRewrite RewriteInPlace(const std::filesystem::path& file, std::string_view bytes,
                              bool force) {
  AtomicOutput out(file, {}, STDOUT_FILENO,
                   force ? AtomicOutput::Sharing::kMayBreak : AtomicOutput::Sharing::kKeep);
  out.Write(bytes);
  InPlaceRewrite rewrite{out.Commit()};
  // AtomicOutput begins each refusal that Sharing::kMayBreak lifts so.
  rewrite.force_would_write = !force && rewrite.status.error.starts_with("will not replace");
  return rewrite;
}

}  // namespace sbtool
