#pragma once

#include "model/model_line.h"
#include "model/model_list.h"

namespace wire {

// The edges of a model in file order.
using LineList = ModelList<ModelLine>;

}  // namespace wire
