#pragma once

#include "model/model_point.h"

namespace wire {

// One edge between two points of the same model; it owns neither.
struct ModelLine {
  ModelPoint* From = nullptr;
  ModelPoint* To = nullptr;
};

}  // namespace wire
