/*
 * Converts a model file into a 3D format chosen by the extension of the output file. The callback
 * passes the two parsed paths to Export, which settles the format, loads the model, refuses one
 * without points and only then writes. Each refusal prints one line on standard error and returns
 * 2 before the output is written.
 */
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "model/model_loader.h"
#include "platform/files/atomic_output.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/mesh/model_export.h"

namespace sbtool {
namespace {

constexpr int kExitFailure = 2;

struct ExportJob {
  std::string model;
  std::string output;
};

// Loads the model as the demo would (a run-time error is thrown to the command's edge, which
// ends the tool as it ends the demo) and writes it in the format of the output's extension.
int Export(const ExportJob& job) {
  // Looked up first, so that a wrong extension is reported without loading the model.
  const ExportFormat* format = ExportFormatOf(job.output);
  if (format == nullptr) {
    std::cerr << "sbtool export: " << job.output
              << ": unknown extension; the output is .obj, .gltf or .ply\n";
    return kExitFailure;
  }
  wire::WireModel model;
  struct stat info {};
  const bool exists = ::stat(job.model.c_str(), &info) == 0;
  // The order matters: `info` holds something to test only when stat succeeded, and the loader
  // runs only for a regular file. stat follows symbolic links, so a link to a regular file is
  // accepted.
  if (!exists || !S_ISREG(info.st_mode) || !wire::LoadModelFile(model, job.model)) {
    std::cerr << "sbtool export: " << job.model
              << (exists ? ": not a regular file (the demo treats it as missing)\n"
                         : ": no such file\n");
    return kExitFailure;
  }
  if (model.Points.Empty()) {
    std::cerr << "sbtool export: " << job.model << ": the model has no points to export\n";
    return kExitFailure;
  }
  const std::filesystem::path input(job.model);
  // Only the last part of the path goes to the format's writer: "models/A.SB" is passed as "A.SB".
  const std::string name = input.filename().string();
  // The span covers the one local path `input`, which outlives the call. It tells the writer which
  // file the data came from.
  const wire::WriteStatus written = wire::WriteWhole(
      job.output, format->write(model, name), std::span<const std::filesystem::path>(&input, 1));
  if (written.ok()) return 0;
  std::cerr << "sbtool export: " << written.error << '\n';
  return kExitFailure;
}

}  // namespace

void AddExportCommand(CLI::App& app, int& exit_status) {
  CLI::App* command =
      app.add_subcommand("export", "Write a model for 3D programs: OBJ, glTF or PLY");
  auto job = std::make_shared<ExportJob>();
  command->add_option("MODEL", job->model, "The model file (NAME.SB)")->required();
  command->add_option("-o,--output", job->output, "The file to write; its extension chooses")
      ->required()
      ->type_name("FILE");
  // The help takes its formats from the same table of formats, so a new one appears there by
  // itself. The unknown-extension message in Export spells the extensions out and has to be
  // extended by hand.
  std::string formats;
  for (const ExportFormat& format : ExportFormats())
    formats += "  " + std::string(format.extension) + "  " + std::string(format.what) + "\n";
  command->footer(
      "Writes the model's points, in their order, and its lines, nothing else;\n"
      "coordinates as loaded (no axis turned, no scale). `sbtool import --as-is` reads\n"
      "such a file back into the same points and lines. Formats, by the output's\n"
      "extension:\n" +
      formats + "Exit status: 0 written; 2 the model cannot be read or the file written.\n");
  command->callback([job, &exit_status] {
    exit_status = AtCommandEdge(error_site::kExport, [&] { return Export(*job); });
  });
}

}  // namespace sbtool
