#pragma once

#include <filesystem>
#include <string_view>

#include "model/wire_model.h"

namespace wire {

// Loads NAME.SB from `dir` into `model`: the file name is the first 8 ASCII letters and
// digits of `name` followed by ".SB". A missing file leaves the model as it was; a file that
// cannot be read ends the program with a run-time error.
void LoadModel(WireModel& model, const std::filesystem::path& dir, std::string_view name);

}  // namespace wire
