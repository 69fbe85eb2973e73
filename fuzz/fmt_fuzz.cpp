// Arbitrary bytes through sbtool fmt. Formatting must never crash; what it writes must be left
// as it is by a second run (no messages, the same bytes); and a file that check finds nothing
// to say about must load exactly the same model after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/model_loader.h"
#include "platform/dos/text_reader.h"
#include "sbtool/check/record_checker.h"
#include "sbtool/format/model_format.h"
#include "sbtool/report/model_json.h"

namespace {

bool CheckFindsNothing(std::string_view bytes) {
  wire::TextReader reader(bytes);
  sbtool::RecordChecker checker;
  wire::TextLine line;
  while (reader.ReadLine(line)) checker.Check(line);
  checker.CheckCtrlZ(reader);
  return checker.Finish().empty();
}

std::string Loaded(std::string_view bytes) {
  wire::WireModel model;
  wire::TextReader reader(bytes);
  wire::ReadModelRecords(model, reader);
  return sbtool::ModelToJson(model).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sbtool::FormattedFile once = sbtool::FormatModelText(bytes);
  if (once.Failed()) return 0;
  const sbtool::FormattedFile twice = sbtool::FormatModelText(once.text);
  if (twice.text != once.text || !twice.messages.empty()) std::abort();
  if (CheckFindsNothing(bytes) && Loaded(bytes) != Loaded(once.text)) std::abort();
  return 0;
}
