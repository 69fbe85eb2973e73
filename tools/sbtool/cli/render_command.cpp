/*
 * Turns the render subcommand's options into a RenderJob and runs it. Validators judge each option
 * alone while CLI11 parses; rules that span several options wait for the callback, when all of
 * them are known. The callback settles the format first and then hands the job to RunRenderJob.
 * The job and the format asked for live in shared pointers, since the options hold references into
 * them after registration is over.
 */
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/cli/option_checks.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/render/render_format.h"
#include "sbtool/render/render_job.h"
#include "sbtool/text/message.h"

namespace sbtool {

namespace {

constexpr int kMaxFrame = 1'000'000;
constexpr int kMaxGifFrames = 10'000;
constexpr int kMaxScale = 8;

// The names must be in lower case: FindChoice lowers what was typed and compares it with them as
// they stand.
const Choices<GifTiming> kTimings = {{"browser", GifTiming::kBrowser},
                                     {"exact", GifTiming::kExact}};

// As CLI11 expects of a validator, an empty result accepts the value and other text is the error.
// A lone "-" passes even without --format, which may still follow on the command line;
// CheckOptionsFitFormat settles that.
std::string ValidOutputName(const std::string& name) {
  if (FormatOfOutput(name) != nullptr || IsStandardInput(name)) return {};
  return Message({"the output must be a ", FormatList("or", "."), " file, or - with --format"});
}

std::string ExistingDirectory(const std::string& name) {
  // With an error_code the query does not throw on a file system error: a path that cannot be
  // examined is refused like a missing one.
  std::error_code error;
  return std::filesystem::is_directory(name, error) ? "" : "no such directory: " + name;
}

// The loader reads regular files only (a symbolic link is followed).
std::string ValidModelFile(const std::string& name) {
  if (IsStandardInput(name)) return {};
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) return {};
  if (!std::filesystem::exists(name, error)) return "no such file: " + name;
  return "not a regular file: " + name;
}

// The options that make sense only for some of the formats.
void CheckOptionsFitFormat(const CLI::App& render, RenderJob& job, const RenderFormat* asked) {
  // Null only for "-", since ValidOutputName has refused other names without a known extension.
  const RenderFormat* named = FormatOfOutput(job.output);
  if (named == nullptr && asked == nullptr) {
    throw CLI::ValidationError("--format",
                               Message({FormatList("or"), " is needed to write standard output"}));
  }
  // "-o a.png --format gif" ends here, while "-o a.png --format png" is merely redundant. The
  // comparison is by address, so both pointers must lead into the same format table.
  if (named != nullptr && asked != nullptr && named != asked)
    throw CLI::ValidationError("--format", "differs from the output's extension");
  job.format = named != nullptr ? named : asked;
  const std::string still = FormatListWhere(false, "and");
  const std::string animated = FormatListWhere(true, "and");
  // Asks whether the option was typed, not what it holds: job.frame has a default, so its value
  // cannot tell the two apart.
  if (job.format->animated && render.count("--frame") > 0) {
    throw CLI::ValidationError("--frame", Message({"is for ", still, " output; an animation (",
                                                   animated, ") shows frames 1 to --frames"}));
  }
  if (!job.format->animated && (render.count("--frames") + render.count("--timing")) > 0)
    throw CLI::ValidationError("--frames/--timing", Message({"are for ", animated, " output"}));
}

void AddSourceOptions(CLI::App& render, RenderJob& job) {
  // Kept so that --dir can exclude it below: a model shown alone has no use for the scene's
  // directory.
  CLI::Option* model =
      render
          .add_option("FILE", job.model,
                      "One model file to show alone in the big middle box, with the model "
                      "defaults (white, Step 0.05, Scale 1), " +
                          StandardInputHelp() + "; without it, the demo's scene")
          ->type_name("")
          ->check(CLI::Validator(ValidModelFile, ""));
  render
      .add_option("--dir", job.dir,
                  "Where the scene's four model files are (ThreeD.SB, Crystal.SB, AirPlane.SB, "
                  "StarWars.SB); default: the current directory")
      ->type_name("DIR")
      ->check(CLI::Validator(ExistingDirectory, ""))
      ->excludes(model);
}

// "OUT.png (one frame, pixel for pixel), OUT.gif (...) or OUT.svg (...)"
std::string OutputHelp() {
  std::string help = "The image to write: ";
  const std::span<const RenderFormat> formats = RenderFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) help += i + 1 == formats.size() ? " or " : ", ";
    help += Message({"OUT", formats[i].extension, " (", formats[i].help, ")"});
  }
  return help + ", or - for standard output";
}

Choices<const RenderFormat*> FormatChoices() {
  Choices<const RenderFormat*> choices;
  // By reference, so that &format is the address of the table's entry and not of a loop variable
  // that is soon gone.
  for (const RenderFormat& format : RenderFormats())
    choices.emplace_back(std::string(format.name), &format);
  return choices;
}

// `format` is a reference to the caller's pointer because AddChoice stores its address and writes
// through it during parsing, long after this function has returned.
void AddOutputOptions(CLI::App& render, RenderJob& job, const RenderFormat*& format) {
  const std::string still = FormatListWhere(false, "and");
  const std::string animated = FormatListWhere(true, "and");
  render.add_option("-o,--output", job.output, OutputHelp())
      ->required()
      ->type_name("OUT")
      ->check(CLI::Validator(ValidOutputName, ""));
  // capture_default_str copies the value job.frame has now into the help, so the job must hold its
  // defaults before the options are added.
  render
      .add_option("--frame", job.frame,
                  Message({still, ": the picture after N frames of the loop"}))
      ->type_name("N")
      ->check(InRange(1, kMaxFrame))
      ->capture_default_str();
  render.add_option("--frames", job.frames, Message({animated, ": an animation of frames 1 to N"}))
      ->type_name("N")
      ->check(InRange(1, kMaxGifFrames))
      ->capture_default_str();
  // The default shown is written by hand, because an option set through a function has no variable
  // to capture it from. It is help text only and does not set job.timing, so it has to be kept in
  // step with the default there.
  AddChoice(render, "--timing", job.timing, kTimings,
            Message({animated,
                     " frame delays: browser (2/100 s each, plays everywhere at 71% speed) or "
                     "exact (1 and 2/100 s mixed, the demo's 70.086 frames a second)"}))
      ->default_str("browser");
  render.add_option("--scale", job.enlargement.scale, "Enlarge every pixel to K x K pixels")
      ->type_name("K")
      ->check(InRange(1, kMaxScale))
      ->capture_default_str();
  AddChoice(render, "--format", format, FormatChoices(), "The image format, needed for -o -");
  render.add_flag("--aspect", job.enlargement.aspect,
                  "Stretch the 350 lines to 480, the 4:3 shape the screen shows");
}

}  // namespace

void AddRenderCommand(CLI::App& app, int& exit_status) {
  CLI::App* render = app.add_subcommand(
      "render", Message({"Draw frames of the demo, or of one model file alone, to ",
                         FormatList("or"), "; no display needed"}));
  auto job = std::make_shared<RenderJob>();
  // Stays null unless --format is given, which is how CheckOptionsFitFormat knows that nothing was
  // asked for.
  auto format = std::make_shared<const RenderFormat*>(nullptr);
  AddSourceOptions(*render, *job);
  AddOutputOptions(*render, *job, *format);
  render->callback([render, job, format, &exit_status] {
    // Outside AtCommandEdge on purpose: its ValidationError has to leave through CLI11's parse and
    // be reported as a usage error, not as a failure of the run.
    CheckOptionsFitFormat(*render, *job, *format);
    exit_status = AtCommandEdge(error_site::kRender, [&] { return RunRenderJob(*job); });
  });
}

}  // namespace sbtool
