#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>

#include "model/model_loader.h"
#include "sbtool/atomic_output.h"
#include "sbtool/commands.h"
#include "sbtool/model_json.h"

namespace sbtool {
namespace {

// Loads `file` exactly as the demo would and prints it as JSON. A run-time error ends
// the tool as it ends the demo: same report, same exit code.
int Dump(const std::string& file) {
  struct stat info {};
  const bool exists = ::stat(file.c_str(), &info) == 0;
  wire::WireModel model;
  if (!exists || !S_ISREG(info.st_mode) || !wire::LoadModelFile(model, file)) {
    std::cerr << "sbtool dump: " << file
              << (exists ? ": not a regular file (the demo treats it as missing)\n"
                         : ": no such file\n");
    return 2;
  }
  AtomicOutput out(AtomicOutput::kStandardStream);
  out.Write(ModelToJson(model).dump(2) + '\n');
  const WriteStatus written = out.Commit();
  if (written.ok()) return 0;
  std::cerr << "sbtool dump: " << written.error << '\n';
  return 2;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exit_status) {
  CLI::App* dump = app.add_subcommand("dump", "Print a model file as loaded, as JSON");
  auto file = std::make_shared<std::string>();
  dump->add_option("FILE", *file, "The model file (a path, not a model name)")->required();
  dump->footer(
      "Output: {\"points\": [{\"number\", \"x\", \"y\", \"z\"}...], \"lines\": [[from, to]...]}"
      "\nwhere from and to index \"points\" from 0.\n"
      "Exit status: 0 loaded; 2 no such file; a run-time error's number after its report.\n");
  dump->callback([file, &exit_status] { exit_status = Dump(*file); });
}

}  // namespace sbtool
