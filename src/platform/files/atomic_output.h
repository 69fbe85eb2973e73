#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/standard_stream.h"
#include "platform/files/write_status.h"

namespace wire {

// One output of a command, written so that it never lies and never destroys:
//
// - A file is written to a temporary file beside it (".NAME.XXXXXX", in the same directory, so
//   the rename cannot cross file systems), flushed to the disk and renamed over NAME only by
//   Commit. Until then NAME is untouched; a failure, an early return (the destructor) or
//   SIGINT, SIGTERM or SIGHUP removes the temporary file and leaves NAME as it was. A symbolic
//   link is followed: the file it points to is replaced and the link stays. A replaced file
//   keeps its permission bits; a new one gets 0666 less the umask.
// - "-" (kStandardStream) is standard output, and an existing device or FIFO (/dev/stdout, a named
// pipe) is
//   written in place: there is no file to keep, but a failed write is still an error.
// - A target that is the same file (device and inode) as one of the inputs is refused before
//   anything is written; "-" among the inputs stands for standard input.
//
// Typical use:
//
//   AtomicOutput out(path, {input});
//   if (out.ok()) out.Write(bytes);  // as often as needed; buffered
//   const WriteStatus status = out.Commit();
//   if (!status.ok()) { print status.error ("cannot write out.png: No space left on device");
//                       exit non-zero }
//
// - A file its user may not write is refused, as is one whose directory they may not write.
//   With Sharing::kKeep, so is a read-only file (that the superuser may write), and one whose
//   replacement would quietly stop sharing what it shares: one with other hard links, or one
//   that belongs to another user or group (the renamed file would be the writer's). These
//   refusals begin "will not replace". With Sharing::kNeverReplace, any file at the name is
//   refused, even one that appears there while the output is written.
//
// The temporary file is created when the first bytes leave the buffer (or at Commit), so that
// the work before the final write can be interrupted as any work can. While it exists, SIGINT,
// SIGTERM and SIGHUP are held back and looked for at
// every Write; one that has come removes the temporary file and then takes its usual effect
// (normally ending the program). Everything else is single-threaded use: one object, one
// thread.
class AtomicOutput {
 public:
  // Whether replacing an existing file may leave its hard links, owner or group behind, or
  // whether an existing file is never replaced at all (a link at the name is not followed).
  enum class Sharing { kMayBreak, kKeep, kNeverReplace };

  // Opens the output for `target`; ok() tells whether that worked. `standard_output_fd` is
  // where "-" writes (standard output unless the caller has moved it).
  explicit AtomicOutput(std::filesystem::path target,
                        std::span<const std::filesystem::path> inputs = {},
                        int standard_output_fd = STDOUT_FILENO,
                        Sharing sharing = Sharing::kMayBreak);
  // Without Commit, the temporary file is removed and the target left as it was.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // False once anything has failed; error() then says what.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The system's error number of the failure, when it was the system's (EEXIST for a name
  // taken with Sharing::kNeverReplace); 0 otherwise.
  int error_number() const { return error_number_; }

  // Appends `bytes`. False (and nothing more is written) once anything has failed.
  bool Write(std::string_view bytes);

  // A stream (standard output, a device, a FIFO) then gets nothing before Commit: every byte
  // is kept in memory until then, so that a failure on the way leaves it with none of the
  // output rather than a part. A file needs no holding: its temporary file keeps it whole.
  void HoldUntilCommit() { hold_whole_ = temporary_.empty() && !temporary_pending_; }

  // Refuses the output, as opening it refuses one that is an input, when it is one of
  // `inputs`: inputs that became known only after it was opened (the files a reader opened).
  void RefuseInputs(std::span<const std::filesystem::path> inputs);

  // Gives up the output with `reason` as the error ("cannot write NAME: REASON"), as if a
  // write had failed: the target stays as it was.
  void Fail(std::string_view reason);

  // Completes the output: flushes it and, for a file, syncs it and renames it into place. The
  // first failure, if any, is returned and the target is left as it was.
  WriteStatus Commit();

  // The target as the user named it, for messages: "standard output" for "-".
  const std::string& name() const { return name_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  void Open(std::span<const std::filesystem::path> inputs);
  void MayCreateBeside();
  void Refuse(std::string_view reason);
  bool RefusedAsInput(std::span<const std::filesystem::path> inputs, const struct stat& target);
  // Creates the temporary file when it is still to come; false once anything has failed.
  bool OpenTemporary();
  bool Flush();
  bool WriteAll(std::string_view bytes);
  bool RenameIntoPlace();
  bool Finish();
  void FailWithErrno(int error_number);
  void Abandon();
  // Handles a held-back signal that has come; false when one has.
  bool NotInterrupted();
  void HoldSignals();
  void ReleaseSignals();

  std::filesystem::path target_;
  std::string name_;
  std::filesystem::path resolved_;  // the file that is replaced, links followed
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool committed_ = false;
  bool temporary_pending_ = false;
  Sharing sharing_ = Sharing::kMayBreak;
  bool holding_signals_ = false;
  bool hold_whole_ = false;
  sigset_t held_{};
  sigset_t previous_mask_{};
  mode_t mode_ = 0;
  bool replaces_existing_ = false;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  std::string buffer_;
  std::string error_;
  int error_number_ = 0;
};

// Writes all of `bytes` to `target` as one AtomicOutput and commits it.
WriteStatus WriteWhole(const std::filesystem::path& target, std::string_view bytes,
                       std::span<const std::filesystem::path> inputs = {},
                       int standard_output_fd = STDOUT_FILENO);

}  // namespace wire
