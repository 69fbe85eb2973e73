#pragma once

#include <nlohmann/json.hpp>

#include "model/wire_model.h"

namespace sbtool {

// The model as loaded: {"points": [{"number", "x", "y", "z"}...], "lines": [[from, to]...]},
// where a line's ends are 0-based indexes into "points".
nlohmann::ordered_json ModelToJson(const wire::WireModel& model);

}  // namespace sbtool
