#pragma once

#include <cstddef>

namespace wire::test {

// From the `nth` call on (1 for the first), every read(2) of exactly `count` bytes made by the
// calling thread fails with `error`; the earlier ones run as usual. A real failure at the
// system call, for the paths that must stop at it, through a seccomp filter whose decisions a
// thread of this process makes. The filter stays for the rest of the process's life, so use it
// in a child process. False when the system does not allow it.
bool FailReadsFrom(int nth, std::size_t count, int error);

}  // namespace wire::test
