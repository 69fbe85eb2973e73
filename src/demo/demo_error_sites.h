#pragma once

#include "platform/dos/runtime_error.h"

namespace wire::error_site {

// Where the demo layer raises its run-time errors: unit 0005.
inline constexpr ErrorSite kSceneLoad{0x0005'0010};

}  // namespace wire::error_site
