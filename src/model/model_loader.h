#pragma once

#include <filesystem>
#include <string_view>

#include "model/wire_model.h"
#include "platform/dos/file_error.h"
#include "platform/dos/text_reader.h"

namespace wire {

// Loads NAME.SB from `dir` into `model`: the file name is the first 8 ASCII letters and
// digits of `name` followed by ".SB". A missing file leaves the model as it was; a file that
// cannot be read throws its run-time error (RunError).
void LoadModel(WireModel& model, const std::filesystem::path& dir, std::string_view name);

// Loads the model file at `path` by the same rules, without looking for it first. False, with
// the model unchanged, when `path` is a directory, FIFO or device; a file that cannot be
// opened (a missing one included) or read throws its run-time error.
bool LoadModelFile(WireModel& model, const std::filesystem::path& path);

// Adds the records of every line `reader` gives to `model`, in file order, and returns the
// reader's failure, if any. A "Line" record before every "Point" record creates no line.
FileError ReadModelRecords(WireModel& model, TextReader& reader);

}  // namespace wire
