#pragma once

#include "platform/dos/runtime_error.h"

namespace wire {

namespace error_site {

// Where the platform's file operations report a failure, unit 0002.
inline constexpr ErrorSite kFileOpen{0x0002'0010};
inline constexpr ErrorSite kFileRead{0x0002'0020};
inline constexpr ErrorSite kFileEof{0x0002'0030};
inline constexpr ErrorSite kFileClose{0x0002'0040};

}  // namespace error_site

// A failed file operation as the run-time error it ends the program with: the DOS error
// number and the site that reports it. A code of 0 means nothing failed.
struct FileError {
  int code = 0;
  ErrorSite site = error_site::kFileOpen;

  bool Failed() const { return code != 0; }
};

// The DOS error number for an errno value from open, fstat, read or close:
//   ENOENT 2 (file not found); ENOTDIR, ENAMETOOLONG, ELOOP 3 (path not found);
//   EMFILE, ENFILE 4 (too many open files); EACCES, EPERM, EROFS, ETXTBSY 5 (access denied);
//   EBADF 6 (invalid handle); ENOMEM 8 (not enough memory);
//   ENXIO, ENODEV, ENOMEDIUM, EAGAIN 152 (drive not ready: the device is not there or not
//   ready); EMEDIUMTYPE 157 (unknown media type);
//   everything else, EIO and EISDIR included, 161 (device read fault).
int DosErrorFromErrno(int error_number);

// The FileError for `error_number` at `site`.
inline FileError FileErrorFromErrno(int error_number, ErrorSite site) {
  return FileError{DosErrorFromErrno(error_number), site};
}

}  // namespace wire
