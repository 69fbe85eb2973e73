#include "platform/dos/file_error.h"

#include <cerrno>

namespace wire {

int DosErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EAGAIN:
      return kErrorDriveNotReady;
    case EMEDIUMTYPE:
      return kErrorUnknownMedia;
    default:
      // A read that failed for any other reason is what DOS calls a read fault.
      return kErrorReadFault;
  }
}

}  // namespace wire
