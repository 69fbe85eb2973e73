/*
 * Turns a signal into a flag to poll: the constructor blocks it and opens a signalfd, and Raised
 * reads that descriptor.
 */
#include "platform/dos/break_signal.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace wire {

namespace {

sigset_t SetOf(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  return set;
}

}  // namespace

BreakSignal::BreakSignal(int signal_number) : signal_number_(signal_number) {
  const sigset_t set = SetOf(signal_number_);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  // Remembered so that the destructor does not unblock a signal that was already blocked before
  // construction.
  was_blocked_ = sigismember(&previous, signal_number_) == 1;
  // Without a signalfd the signal stays blocked and simply never breaks.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

BreakSignal::~BreakSignal() {
  if (fd_ >= 0) ::close(fd_);
  if (!was_blocked_) {
    const sigset_t set = SetOf(signal_number_);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

bool BreakSignal::Raised() {
  signalfd_siginfo info;
  // The descriptor is nonblocking, so this drains what is pending and stops; raised_ keeps the
  // answer for later calls.
  while (fd_ >= 0 && ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    raised_ = true;
  }
  return raised_;
}

}  // namespace wire
