/*
 * Makes chosen reads of the calling thread fail at the system call, through a seccomp filter with
 * a listener. FailReadsFrom starts a helper thread, installs the filter, then passes the listener
 * to the helper through a pipe. Each matching read then blocks until Decide, in the helper,
 * answers it.
 */
#include "read_fault.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace wire::test {

namespace {

// Answers the filter's questions: go on for the first `nth - 1` reads, fail the rest.
void Decide(int listener, int nth, int error) {
  seccomp_notif_sizes sizes{};
  if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  // The running kernel's structures may be larger than those in the headers, so take the larger
  // size.
  std::vector<std::uint8_t> request_bytes(
      std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  std::vector<std::uint8_t> response_bytes(
      std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  auto* request = reinterpret_cast<seccomp_notif*>(request_bytes.data());
  auto* response = reinterpret_cast<seccomp_notif_resp*>(response_bytes.data());
  for (int seen = 1;; ++seen) {
    // The kernel refuses a receive buffer that is not all zero.
    std::fill(request_bytes.begin(), request_bytes.end(), 0);
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, request) != 0) return;
    std::fill(response_bytes.begin(), response_bytes.end(), 0);
    response->id = request->id;
    if (seen < nth) {
      // This flag requires error and val to be zero, as the fill leaves them. With nth 3, reads 1
      // and 2 pass and read 3 fails.
      response->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    } else {
      response->error = -error;
    }
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, response) != 0) return;
  }
}

}  // namespace

bool FailReadsFrom(int nth, std::size_t count, int error) {
  // Without privileges, a thread may install a filter only once this is set.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // read with this count goes to the listener; everything else runs.
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_read, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(count), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  // Jumps count from the next instruction: a wrong arch at index 1 skips 5 and lands on 7, the
  // allow.
  const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return false;
  // Started before the filter, which then applies to the calling thread only, never to the
  // thread that answers it.
  std::thread([read_end = pipe_fds[0], nth, error] {
    int listener = -1;
    if (::read(read_end, &listener, sizeof listener) == sizeof listener && listener >= 0) {
      Decide(listener, nth, error);
    }
  }).detach();
  const long listener =
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  const int fd = static_cast<int>(listener);
  // Sent even when the filter was refused: the -1 wakes the helper from its read and lets it end.
  const bool sent = ::write(pipe_fds[1], &fd, sizeof fd) == sizeof fd;
  return listener >= 0 && sent;
}

}  // namespace wire::test
