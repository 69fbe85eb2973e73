#pragma once

#include <csignal>

namespace wire {

// Ctrl-C in the terminal (SIGINT) as a break the program polls for, instead of a handler that
// would need global state: the signal is blocked and read from a signalfd. Make this before
// any thread starts, so every thread inherits the blocked signal. Another signal can be
// polled so too (a screensaver's SIGTERM, which ends the demo as a key would).
class BreakSignal {
 public:
  explicit BreakSignal(int signal_number = SIGINT);
  ~BreakSignal();
  BreakSignal(const BreakSignal&) = delete;
  BreakSignal& operator=(const BreakSignal&) = delete;

  // True once the signal has arrived; stays true.
  bool Raised();
  // Readable when SIGINT has arrived, for a sleep that a break must end; -1 when there is none.
  int Fd() const { return fd_; }

 private:
  int signal_number_ = SIGINT;
  int fd_ = -1;
  bool raised_ = false;
  bool was_blocked_ = false;
};

}  // namespace wire
