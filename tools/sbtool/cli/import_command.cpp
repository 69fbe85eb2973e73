/*
 * Turns a mesh file into the text of a wireframe model and writes it to a file or to standard
 * output. The options are parsed into one shared ImportJob, and the callback passes it to Import,
 * which opens the output, reads and converts the mesh, checks the output against the files that
 * were read, and commits. Only after the commit does Describe report the counts. Reports go to
 * standard error, because standard output may be carrying the model.
 */
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "platform/files/atomic_output.h"
#include "sbtool/check/file_name_check.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/cli/option_checks.h"
#include "sbtool/mesh/mesh_format.h"
#include "sbtool/mesh/mesh_import.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

constexpr int kExitError = 2;
constexpr double kMinRadius = 0.01;

const Choices<UpAxis> kUpAxes = {{"y", UpAxis::kY}, {"z", UpAxis::kZ}};

struct ImportJob {
  std::string mesh;
  std::string output;
  ImportOptions options;
  // Held apart from `options`, since 0 is an angle the user may ask for and so cannot mean "not
  // given". The callback copies it over only when the option was on the command line.
  double feature_angle_deg = 0;
};

// A range check lets NaN through (no comparison with it is true).
const CLI::Validator kFinite(
    [](const std::string& text) {
      // An empty string means the value passed; any other is the error shown. Text that is no
      // number, "nan" and "inf" all end in the same message.
      double value = 0;
      if (CLI::detail::lexical_cast(text, value) && std::isfinite(value)) return std::string();
      return Message({"'", text, "' is not a finite number"});
    },
    "");

// Called before the result's error is looked at, so the reader's warnings appear for a failed
// import too.
void PrintReaderMessages(const std::string& mesh, const ImportResult& result) {
  for (const std::string& message : result.reader_messages)
    std::cerr << "sbtool import: " << mesh << ": " << message << '\n';
}

void Describe(const ImportJob& job, const ImportResult& result) {
  std::cerr << "sbtool import: " << Count(result.points, "point") << ", "
            << Count(result.lines, "line");
  if (result.simplified)
    std::cerr << "; note: simplified from " << result.mesh_points << " points and "
              << result.mesh_edges << " edges to fit " << job.options.max_points << " points";
  std::cerr << '\n';
  // Only a file is a model the demo could load; a device (-o /dev/null) is none.
  std::error_code error;
  // An empty output means standard output, which has no name to check. The overload with an error
  // code returns false where the other would throw, so a path that cannot be examined just ends
  // the report.
  if (job.output.empty() || !std::filesystem::is_regular_file(job.output, error)) return;
  // Advice only: the model is already written, and the exit status stays 0.
  if (const std::optional<Finding> name = CheckFileName(job.output))
    std::cerr << "sbtool import: note: " << name->message << '\n';
}

int Import(const ImportJob& job) {
  // From here on the standard stream is a target like any other, so the steps below need no case
  // of their own for it.
  const std::string target = job.output.empty() ? std::string(wire::kStandardStream) : job.output;
  const std::filesystem::path inputs[] = {job.mesh};
  // An output that is the mesh itself is refused before any work; one that is another file
  // the reader opened (a glTF's buffer, an OBJ's materials), once the reading has said which.
  wire::AtomicOutput out(target, inputs);
  if (!out.ok()) {
    std::cerr << "sbtool import: " << out.error() << '\n';
    return kExitError;
  }
  const ImportResult result = ImportMesh(job.mesh, job.options);
  PrintReaderMessages(job.mesh, result);
  if (!result.error.empty()) {
    std::cerr << "sbtool import: " << result.error << '\n';
    return kExitError;
  }
  // Which files the reader opened is known only now. With a mesh "a.gltf" that loads "a.bin", `-o
  // a.bin` passes the first check and is refused here. The refusal shows only through `out`, hence
  // the second test of ok().
  out.RefuseInputs(
      std::vector<std::filesystem::path>(result.files_read.begin(), result.files_read.end()));
  if (!out.ok()) {
    std::cerr << "sbtool import: " << out.error() << '\n';
    return kExitError;
  }
  // Nothing was written to `out` before this, so every earlier return leaves without a commit.
  // Success is judged by Commit alone, and Describe must come after it because it looks for the
  // finished file.
  out.Write(result.text);
  if (const wire::WriteStatus status = out.Commit(); !status.ok()) {
    std::cerr << "sbtool import: " << status.error << '\n';
    return kExitError;
  }
  Describe(job, result);
  return 0;
}

}  // namespace

void AddImportCommand(CLI::App& app, int& exit_status) {
  CLI::App* command = app.add_subcommand("import", "Turn a 3D mesh into a wireframe model file");
  auto job = std::make_shared<ImportJob>();
  // The emptied description keeps the validator's own text out of the help; the check itself still
  // applies.
  command->add_option("MESH", job->mesh, Message({"The mesh: ", MeshFormatList()}))
      ->required()
      ->check(CLI::ExistingFile.description(""));
  command
      ->add_option("-o,--output", job->output,
                   "The model file to write (NAME.SB); default: "
                   "standard output")
      ->type_name("NAME.SB");
  // The pointer is kept for two uses below: --as-is excludes this option, and the callback asks
  // whether it was given. The subcommand owns the option, so the pointer stays good as long as the
  // app does.
  CLI::Option* angle =
      command
          ->add_option("--feature-angle", job->feature_angle_deg,
                       "Keep only the edges where the faces meet at more than DEG degrees "
                       "(turns a smooth mesh into a readable drawing); default: every edge")
          ->type_name("DEG")
          ->check(kFinite)
          ->check(InRange(0.0, 180.0));
  // At least 2, since an edge needs two points. The default shown in the help is the value
  // `options` holds at this moment, so nothing may change the job before it is captured.
  command
      ->add_option("--max-points", job->options.max_points,
                   "Simplify the mesh until its edges use at most N points")
      ->type_name("N")
      ->check(InRange(std::size_t{2}, kMaxAddressablePoints))
      ->capture_default_str();
  // The "y" is only text for the help and sets nothing, so it has to agree with the axis
  // ImportOptions starts with.
  AddChoice(*command, "--up", job->options.up, kUpAxes,
            "The mesh's axis that points up: y (the default), or z, whose front then faces -y")
      ->default_str("y");
  // kFinite has to stand beside the range, which would let "nan" pass. The lower bound rules out
  // zero and negative radii.
  command
      ->add_option("--radius", job->options.radius,
                   "Scale the model so that its farthest point is R from its centre; the default "
                   "fills the big box as the bundled models do")
      ->type_name("R")
      ->check(kFinite)
      ->check(InRange(kMinRadius, kMaxImportRadius))
      ->capture_default_str();
  // The upper bound is 86400 seconds, one day.
  command
      ->add_option("--time-limit", job->options.reader_limits.seconds,
                   "Give up reading the mesh after S seconds (of the clock, and of processor "
                   "time)")
      ->type_name("S")
      ->check(InRange(1u, 24u * 3600u))
      ->capture_default_str();
  // The upper bound is 2^30 MiB, or 2^50 bytes, so the limit still fits a 64-bit number once it is
  // turned into bytes.
  command
      ->add_option("--memory-limit", job->options.reader_limits.memory_mib,
                   "Give up reading the mesh when it needs more than MIB mebibytes")
      ->type_name("MIB")
      ->check(InRange(std::size_t{64}, std::size_t{1} << 30))
      ->capture_default_str();
  // Only the angle is refused beside this flag; --up, --radius and --max-points are still accepted
  // by the parser.
  command
      ->add_flag("--as-is", job->options.as_is,
                 "The mesh's points and edges unchanged: no centring, scaling, axis turn or "
                 "simplification (reads back what `sbtool export` writes)")
      ->excludes(angle);
  // The limits of 1099 points and 16380 lines are plain text and have to follow the code by hand.
  // By the axis rules given here, the mesh point (1, 2, 3) becomes (1, -2, -3), or (1, -3, 2) with
  // --up z; both are rotations, so the model is not mirrored.
  command->footer(
      "The wireframe is the mesh's edges, each once, centred on the origin.\n"
      "Axes: the mesh's +X is drawn to the right, +Y up and +Z towards the viewer at\n"
      "angle 0 (model X = x, Y = -y, Z = -z; the screen's y grows downwards).\n"
      "With --up z, +Z is up and -Y faces the viewer (X = x, Y = -z, Z = y).\n"
      "Point numbers address at most 1099 points and a model holds at most 16380 lines:\n"
      "a larger mesh is simplified to fit, and a note says how much.\n"
      "The mesh is read in a process of its own, which may open only files at or below\n"
      "the mesh's folder and is ended at the time or memory limit; what the mesh reader\n"
      "warns of is shown.\n"
      "Exit status: 0 written; 2 the mesh cannot be read or the model cannot be\n"
      "written.\n");
  command->callback([angle, job, &exit_status] {
    // Tests the count and not the value, so `--feature-angle 0` is passed on, while leaving the
    // option out keeps the default of every edge.
    if (angle->count() > 0) job->options.feature_angle_deg = job->feature_angle_deg;
    exit_status = AtCommandEdge(error_site::kImport, [&] { return Import(*job); });
  });
}

}  // namespace sbtool
