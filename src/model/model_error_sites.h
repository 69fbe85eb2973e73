#pragma once

#include "platform/dos/runtime_error.h"

namespace wire::error_site {

// Where the model layer raises its run-time errors. Its units are 0001 (the point and line
// lists), 0003 (projection) and 0004 (motion); the platform numbers its own.
inline constexpr ErrorSite kPointAppend{0x0001'0010};
inline constexpr ErrorSite kLineAppend{0x0001'0020};
inline constexpr ErrorSite kIndexAlloc{0x0001'0030};
inline constexpr ErrorSite kProjectRound{0x0003'0010};
inline constexpr ErrorSite kProjectOverflow{0x0003'0020};
inline constexpr ErrorSite kTurnOverflow{0x0004'0010};

}  // namespace wire::error_site
