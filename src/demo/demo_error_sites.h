#pragma once

#include "platform/dos/runtime_error.h"

namespace wire::error_site {

// Where the demo layer raises its run-time errors: unit 0005.
inline constexpr ErrorSite kSceneLoad{0x0005'0010};
// Memory that ran out elsewhere in the demo's run, reported at its edge.
inline constexpr ErrorSite kDemoRun{0x0005'0020};

}  // namespace wire::error_site
