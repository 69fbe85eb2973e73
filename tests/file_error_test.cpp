/*
 * Checks row by row which DOS error number each errno value becomes; several share one number, as
 * EACCES, EPERM and EROFS all give 5.
 */
#include "platform/dos/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace wire {
namespace {

TEST(DosErrorFromErrnoTest, MapsSystemErrorsToTheDosNumbers) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3},  {ELOOP, 3},       {EMFILE, 4},
      {ENFILE, 4},   {EACCES, 5},   {EPERM, 5},         {EROFS, 5},       {EBADF, 6},
      {ENOMEM, 8},   {ENXIO, 152},  {ENODEV, 152},      {ENOMEDIUM, 152}, {EIO, 161},
      {EISDIR, 161}, {EINVAL, 161}, {EMEDIUMTYPE, 157},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the message names the errno.
  for (const auto& [error_number, dos] : cases)
    EXPECT_EQ(DosErrorFromErrno(error_number), dos) << "errno " << error_number;
}

}  // namespace
}  // namespace wire
