/*
 * Finds a model's file, reads it line by line and fills the model with points and edges. LoadModel
 * turns the name into a path for LoadModelFile, which opens it, clears the model and has
 * ReadModelRecords pass each line to AddPoint or AddLine. Edges look up their ends among the
 * points read so far, so the order of lines matters.
 */
#include "model/model_loader.h"

#include "model/model_error_sites.h"
#include "model/model_file_name.h"
#include "model/model_record.h"
#include "platform/dos/find_file.h"

namespace wire {
namespace {

void AddPoint(WireModel& model, std::string_view text) {
  // The faults are not looked at: a field that failed still goes in as 0.
  const PointRecord record = ParsePointRecord(text);
  const auto& [x, y, z] = record.coordinates;
  model.Points.Append(record.number.value, x.value, y.value, z.value);
}

void AddLine(WireModel& model, std::string_view text) {
  const LineRecord record = ParseLineRecord(text);
  ModelPoint* from = model.FindPoint(record.ends[0].value);
  ModelPoint* to = model.FindPoint(record.ends[1].value);
  // Before the first point there is nothing to join.
  if (from == nullptr || to == nullptr) return;
  model.Lines.Append(error_site::kLineAppend, from, to);
}

}  // namespace

FileError ReadModelRecords(WireModel& model, TextReader& reader) {
  TextLine line;
  while (reader.ReadLine(line)) {
    switch (KindOfRecord(line.text)) {
      case RecordKind::kPoint:
        AddPoint(model, line.text);
        break;
      case RecordKind::kLine:
        AddLine(model, line.text);
        break;
      case RecordKind::kOther:
        break;
    }
  }
  return reader.error();
}

bool LoadModelFile(WireModel& model, const std::filesystem::path& path) {
  TextReader reader;
  switch (reader.Open(path)) {
    case TextReader::OpenStatus::kFailed:
      throw RunError(reader.error().code, reader.error().site);
    case TextReader::OpenStatus::kNotRegularFile:
      // Replaced by a directory or a FIFO since it was found: as good as missing.
      return false;
    case TextReader::OpenStatus::kOpened:
      break;
  }
  // Cleared only once the file is open, so a failed open leaves the model as it was, while a read
  // error comes after the old contents are gone.
  model.Clear();
  const FileError error = ReadModelRecords(model, reader);
  if (error.Failed()) throw RunError(error.code, error.site);
  if (!reader.Close()) throw RunError(reader.error().code, reader.error().site);
  return true;
}

void LoadModel(WireModel& model, const std::filesystem::path& dir, std::string_view name) {
  // Without this an empty name would look for a file called just ".SB".
  if (name.empty()) return;
  const std::string found = FindFile(dir, ModelFileName(name));
  if (found.empty()) return;
  LoadModelFile(model, dir / found);
}

}  // namespace wire
