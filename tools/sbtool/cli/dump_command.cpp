#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>

#include "model/model_loader.h"
#include "platform/dos/runtime_error.h"
#include "platform/files/atomic_output.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/report/model_json.h"

namespace sbtool {
namespace {

constexpr int kExitFailure = 2;

// Loads standard input as the loader loads a file; a read failure throws the run-time error
// the demo would give. False when the input is past the most that is read of it.
bool LoadStandardInput(wire::WireModel& model) {
  std::string bytes;
  const StandardInputStatus read = ReadStandardInput(bytes);
  if (read.error.Failed()) throw wire::RunError(read.error.code, read.error.site);
  if (read.too_large) return false;
  wire::TextReader reader(bytes);
  wire::ReadModelRecords(model, reader);
  return true;
}

// Loads `file` exactly as the demo would and prints it as JSON. A run-time error is thrown to
// the command's edge, which ends the tool as it ends the demo: same report (on standard
// error), same exit code.
int Dump(const std::string& file) {
  wire::WireModel model;
  if (IsStandardInput(file)) {
    if (!LoadStandardInput(model)) {
      std::cerr << "sbtool dump: " << StandardInputTooLargeText() << '\n';
      return kExitFailure;
    }
  } else {
    struct stat info {};
    const bool exists = ::stat(file.c_str(), &info) == 0;
    if (!exists || !S_ISREG(info.st_mode) || !wire::LoadModelFile(model, file)) {
      std::cerr << "sbtool dump: " << file
                << (exists ? ": not a regular file (the demo treats it as missing)\n"
                           : ": no such file\n");
      return kExitFailure;
    }
  }
  const wire::WriteStatus written =
      wire::WriteWhole(wire::kStandardStream, ModelToJson(model).dump(2) + '\n');
  if (written.ok()) return 0;
  std::cerr << "sbtool dump: " << written.error << '\n';
  return kExitFailure;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exit_status) {
  CLI::App* dump = app.add_subcommand("dump", "Print a model file as loaded, as JSON");
  auto file = std::make_shared<std::string>();
  dump->add_option("FILE", *file,
                   "The model file (a path, not a model name); " + StandardInputHelp())
      ->required();
  dump->footer(
      "Output: {\"points\": [{\"number\", \"x\", \"y\", \"z\"}...], \"lines\": [[from, to]...]}\n"
      "where from and to index \"points\" from 0.\n"
      "Exit status: 0 loaded; 2 no such file, standard input too large, or the output\n"
      "cannot be written; a "
      "run-time error's number after its report (on standard error).\n");
  dump->callback([file, &exit_status] {
    exit_status = AtCommandEdge(error_site::kDump, [&] { return Dump(*file); });
  });
}

}  // namespace sbtool
