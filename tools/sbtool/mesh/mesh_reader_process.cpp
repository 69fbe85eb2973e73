#include "sbtool/mesh/mesh_reader_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/dos/address_space.h"
#include "platform/dos/system_call.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

constexpr std::size_t kMib = 1024 * 1024;
// The child's exit status when sbtool itself is out of memory.
constexpr int kOutOfMemoryStatus = 3;
// The child's exit status when its stack ran out.
constexpr int kStackOverflowStatus = 4;

std::string ReaderFailure(const std::string& path, std::string_view why) {
  return CannotRead(path, Message({"the mesh reader failed (", why, ")"}));
}

// The child's answer on the pipe: the error, the messages, the files read, then the mesh if
// there is one, each a length and its bytes.
class Encoder {
 public:
  void Size(std::uint64_t n) { Bytes(&n, sizeof n); }
  void Text(std::string_view text) {
    Size(text.size());
    Bytes(text.data(), text.size());
  }
  template <typename T>
  void Vector(const std::vector<T>& items) {
    Size(items.size());
    Bytes(items.data(), items.size() * sizeof(T));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void Bytes(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  std::string bytes_;
};

class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : rest_(bytes) {}
  bool Size(std::uint64_t& n) { return Bytes(&n, sizeof n); }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    if (!Size(size) || size > rest_.size()) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  template <typename T>
  bool Vector(std::vector<T>& items) {
    std::uint64_t count = 0;
    if (!Size(count) || count > rest_.size() / sizeof(T)) return false;
    items.resize(count);
    return Bytes(items.data(), count * sizeof(T));
  }
  bool done() const { return rest_.empty(); }

 private:
  bool Bytes(void* data, std::size_t size) {
    if (size > rest_.size()) return false;
    std::memcpy(data, rest_.data(), size);
    rest_.remove_prefix(size);
    return true;
  }
  std::string_view rest_;
};

std::string Encode(const MeshRead& read) {
  Encoder out;
  out.Text(read.error);
  out.Size(read.messages.size());
  for (const std::string& message : read.messages) out.Text(message);
  out.Size(read.files_read.size());
  for (const std::string& file : read.files_read) out.Text(file);
  out.Size(read.mesh ? 1 : 0);
  if (read.mesh) {
    out.Vector(read.mesh->positions);
    out.Vector(read.mesh->indices);
    out.Vector(read.mesh->face_sizes);
  }
  return out.bytes();
}

bool Decode(std::string_view bytes, MeshRead& read) {
  Decoder in(bytes);
  std::uint64_t count = 0;
  if (!in.Text(read.error) || !in.Size(count) || count > bytes.size()) return false;
  read.messages.resize(count);
  for (std::string& message : read.messages)
    if (!in.Text(message)) return false;
  if (!in.Size(count) || count > bytes.size()) return false;
  read.files_read.resize(count);
  for (std::string& file : read.files_read)
    if (!in.Text(file)) return false;
  std::uint64_t has_mesh = 0;
  if (!in.Size(has_mesh)) return false;
  if (has_mesh == 1) {
    read.mesh.emplace();
    if (!in.Vector(read.mesh->positions) || !in.Vector(read.mesh->indices) ||
        !in.Vector(read.mesh->face_sizes))
      return false;
  }
  return in.done();
}

// Lowers a limit; one that is lower already (the user's ulimit) stays. Returns the soft limit
// in force.
rlim_t Limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit limit{};
  ::getrlimit(resource, &limit);
  limit.rlim_max = std::min(limit.rlim_max, hard);
  limit.rlim_cur = std::min({limit.rlim_cur, soft, limit.rlim_max});
  ::setrlimit(resource, &limit);
  return limit.rlim_cur;
}

// What the fault handler needs to tell a stack that ran out from any other fault. A handler is
// given no context, so this lives at the start of the signal stack it runs on, where it finds
// it through sigaltstack.
struct StackBounds {
  std::uintptr_t top = 0;    // an address near the top of the child's stack
  std::uintptr_t depth = 0;  // how far below it a fault is one of the stack running out
};

void OnFault(int, siginfo_t* info, void*) {
  stack_t signal_stack{};
  if (::sigaltstack(nullptr, &signal_stack) == 0 && signal_stack.ss_sp != nullptr) {
    const auto* bounds = static_cast<const StackBounds*>(signal_stack.ss_sp);
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address < bounds->top && bounds->top - address <= bounds->depth)
      ::_exit(kStackOverflowStatus);
  }
  // Any other fault: the handler is gone (SA_RESETHAND), and the fault, met again as the
  // instruction runs again, ends the child as a crash.
}

// Limits the stack to `stack_bytes` and has a fault past its end end the child with
// kStackOverflowStatus. The handler runs on a stack of its own, since the one that ran out
// has no room left.
void TellStackOverflow(std::size_t stack_bytes) {
  constexpr std::size_t kSignalStackBytes = 64 * 1024;
  // Below the stack's lowest page, the kernel keeps a gap of 1 MiB that no mapping takes.
  constexpr std::size_t kGuardGapBytes = 1024 * 1024;
  void* memory = ::mmap(nullptr, kSignalStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  const int here = 0;
  new (memory) StackBounds{reinterpret_cast<std::uintptr_t>(&here), stack_bytes + kGuardGapBytes};
  stack_t signal_stack{};
  signal_stack.ss_sp = memory;
  signal_stack.ss_size = kSignalStackBytes;
  if (::sigaltstack(&signal_stack, nullptr) != 0) return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGSEGV, &action, nullptr);
}

// The child: limits first, then the read; the answer goes to `fd`. Never returns.
[[noreturn]] void ReadInChild(const std::string& path, const MeshFormat& format,
                              const ReaderLimits& limits, bool as_stored, pid_t parent, int fd) {
  // Ended with its parent however that ends (a check closes the race with an early end).
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  // The library writes nothing of its own to the user's terminal: its messages come back here.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, standard);
  rlimit as_given{};
  ::getrlimit(RLIMIT_AS, &as_given);
  const rlim_t address_space =
      wire::kAddressSpaceLimitable
          ? Limit(RLIMIT_AS, limits.memory_mib * kMib, limits.memory_mib * kMib)
          : as_given.rlim_cur;
  // Past the soft limit SIGXCPU ends it; the hard one is there should that be caught.
  Limit(RLIMIT_CPU, limits.seconds, limits.seconds + 1);
  Limit(RLIMIT_NOFILE, ReaderLimits::kOpenFiles, ReaderLimits::kOpenFiles);
  Limit(RLIMIT_CORE, 0, 0);
  rlimit stack_given{};
  ::getrlimit(RLIMIT_STACK, &stack_given);
  TellStackOverflow(Limit(RLIMIT_STACK, ReaderLimits::kStackMib * kMib, stack_given.rlim_max));
  std::string answer;
  try {
    answer = Encode(ReadMesh(path, format, as_stored));
  } catch (const std::bad_alloc&) {
    // Under a limit of the user's (or none), sbtool itself is out of memory, and reports it as
    // anywhere else; under ours, the mesh asked for too much.
    if (address_space == RLIM_INFINITY || address_space < limits.memory_mib * kMib)
      ::_exit(kOutOfMemoryStatus);
    MeshRead read;
    read.error =
        ReaderFailure(path, Message({"it needed more than the ", std::to_string(limits.memory_mib),
                                     " MiB of memory it may use; --memory-limit raises that"}));
    answer = Encode(read);
  }
  ::_exit(wire::WriteAll(fd, answer) == 0 ? 0 : 1);
}

// Why the child ended without an answer.
std::string Ending(int status, const ReaderLimits& limits) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU)
      return Message({"it used more than ", std::to_string(limits.seconds),
                      " s of processor time; --time-limit raises that"});
    return Message({"it crashed: ", strsignal(signal)});
  }
  return Message({"it ended with status ", std::to_string(WEXITSTATUS(status))});
}

// The mesh's first bytes, after checking it is a regular file (a FIFO would block the read).
bool ReadHead(const std::string& path, std::string& head, std::size_t& size, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return error = CannotRead(path, std::strerror(errno)), false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return error = CannotRead(path, "it is not a regular file"), false;
  }
  size = static_cast<std::size_t>(info.st_size);
  head.resize(std::min(size, kMeshHeadBytes));
  std::size_t done = 0;
  while (done < head.size()) {
    const ssize_t n =
        wire::RetryInterrupted([&] { return ::read(fd, head.data() + done, head.size() - done); });
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  head.resize(done);
  ::close(fd);
  return true;
}

// Reads what comes from `fd` until its end into `answer`; false when `deadline` comes first.
bool ReadAnswer(int fd, std::chrono::steady_clock::time_point deadline, std::string& answer) {
  char buffer[64 * 1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    // An interruption, like a wait that ran out, goes round to the deadline's look above.
    const int ready =
        wire::RetryInterrupted([&] { return ::poll(&wait, 1, static_cast<int>(left.count())); });
    if (ready == 0) continue;
    if (ready < 0) return true;  // what came is all there is
    const ssize_t n = wire::RetryInterrupted([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n <= 0) return true;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

MeshRead ReadMeshApart(const std::string& path, const ReaderLimits& limits, bool as_stored) {
  MeshRead read;
  std::string head;
  std::size_t size = 0;
  if (!ReadHead(path, head, size, read.error)) return read;
  std::string why;
  const MeshFormat* format = MeshFormatOf(path, head, size, why);
  if (format == nullptr) {
    read.error = CannotRead(path, why);
    return read;
  }
  // The readers take 8-bit text only: a text format's file in UTF-16 is refused before one
  // starts, which would find nothing in it.
  if (StartsAsUtf16(head)) {
    read.error = CannotRead(
        path, Message({"it holds no mesh that import can read: it is UTF-16 text, and the ",
                       format->name, " reader reads 8-bit text (save it as UTF-8)"}));
    return read;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    read.error = ReaderFailure(path, std::strerror(errno));
    return read;
  }
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0 && errno == ENOMEM) throw std::bad_alloc();
  if (child == 0) {
    ::close(fds[0]);
    ReadInChild(path, *format, limits, as_stored, parent, fds[1]);
  }
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    read.error = ReaderFailure(path, std::strerror(errno));
    return read;
  }
  std::string answer;
  const bool timed_out = !ReadAnswer(
      fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds), answer);
  ::close(fds[0]);
  if (timed_out) ::kill(child, SIGKILL);
  int status = 0;
  wire::RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
  if (timed_out) {
    read.error =
        ReaderFailure(path, Message({"it took longer than ", std::to_string(limits.seconds),
                                     " s; --time-limit raises that"}));
    return read;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus) throw std::bad_alloc();
  if (WIFEXITED(status) && WEXITSTATUS(status) == kStackOverflowStatus) {
    read.error =
        CannotRead(path, Message({"it nests too deeply for the mesh reader, which ran out of its ",
                                  std::to_string(ReaderLimits::kStackMib), " MiB of stack"}));
    return read;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    read.error = ReaderFailure(path, Ending(status, limits));
    return read;
  }
  if (!Decode(answer, read)) {
    read = MeshRead{};
    read.error = ReaderFailure(path, "its answer was cut short");
  }
  return read;
}

}  // namespace sbtool
