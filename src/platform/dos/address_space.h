#pragma once

namespace wire {

// Whether this build can set a limit on its address space: the sanitizers reserve terabytes
// of it for their shadow memory at start, so that any limit would stop a program before it
// begins.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kAddressSpaceLimitable = false;
#else
inline constexpr bool kAddressSpaceLimitable = true;
#endif
#else
inline constexpr bool kAddressSpaceLimitable = true;
#endif

}  // namespace wire
