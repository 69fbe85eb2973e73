#include "model/model_loader.h"

namespace wire {

// Placeholder until the loader lands.
void LoadModel(WireModel& /*model*/, const std::filesystem::path& /*dir*/,
               std::string_view /*name*/) {}

void WireModel::Load(std::string_view name) { LoadModel(*this, ".", name); }

}  // namespace wire
