/*
 * Sets up the `render` subcommand and turns its command line into a RenderJob. Parsing checks each
 * value by itself and stores it straight into the job; the subcommand's callback then checks the
 * options against one another, settles the format and runs the job. The job and the requested
 * format are shared with the callback, because parsing happens after the function that registers
 * the options has returned.
 */
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sbtool/command_edge.h"
#include "sbtool/commands.h"
#include "sbtool/render_job.h"
#include "sbtool/standard_input.h"

namespace sbtool {

namespace {

// Reaching frame N means drawing all the frames before it, so this bound also limits how long a
// run can take.
constexpr int kMaxFrame = 1'000'000;
constexpr int kMaxGifFrames = 10'000;
constexpr int kMaxScale = 8;

const std::map<std::string, GifTiming> kTimingNames = {{"browser", GifTiming::kBrowser},
                                                       {"exact", GifTiming::kExact}};

// A check whose description stays out of the help text, which names the value itself.
CLI::Validator Quiet(CLI::Validator check) {
  return check.description("");
}

const std::map<std::string, ImageFormat> kFormatNames = {
    {"png", ImageFormat::kPng}, {"gif", ImageFormat::kGif}, {"svg", ImageFormat::kSvg}};

// As CLI11 expects of a check, an empty result accepts the value and any other text is the error
// shown.
std::string ValidOutputName(const std::string& name) {
  // "-" passes although it names no format; CheckOptionsFitFormat then insists on --format.
  if (FormatOfOutput(name) || IsStandardInput(name)) return {};
  return "the output must be a .png, .gif or .svg file, or - with --format";
}

// The loader reads regular files only (a symbolic link is followed).
std::string ValidModelFile(const std::string& name) {
  if (IsStandardInput(name)) return {};
  std::error_code error;
  // The overload taking an error code returns false on failure instead of throwing; the second
  // query only chooses the message, so a directory gets "not a regular file".
  if (std::filesystem::is_regular_file(name, error)) return {};
  if (!std::filesystem::exists(name, error)) return "no such file: " + name;
  return "not a regular file: " + name;
}

// The options that make sense only for one of the two formats.
void CheckOptionsFitFormat(const CLI::App& render, RenderJob& job,
                           std::optional<ImageFormat> asked) {
  const std::optional<ImageFormat> named = FormatOfOutput(job.output);
  if (!named && !asked)
    throw CLI::ValidationError("--format", "png, gif or svg is needed to write standard output");
  // "-o a.png --format png" passes, while "-o a.png --format gif" is refused rather than letting
  // one silently win.
  if (named && asked && *named != *asked)
    throw CLI::ValidationError("--format", "differs from the output's extension");
  // At least one of the two is set by now, so the dereference is valid.
  job.format = named ? *named : *asked;
  // Counts occurrences on the command line because the value cannot tell: job.frame is 1 both by
  // default and after "--frame 1".
  if (job.format == ImageFormat::kGif && render.count("--frame") > 0) {
    throw CLI::ValidationError("--frame",
                               "is for PNG and SVG output; a GIF shows frames 1 to --frames");
  }
  if (job.format != ImageFormat::kGif &&
      (render.count("--frames") + render.count("--timing")) > 0) {
    throw CLI::ValidationError("--frames/--timing", "are for GIF output");
  }
}

void AddSourceOptions(CLI::App& render, RenderJob& job) {
  // Not required: left out, job.model stays empty, which selects the scene. It is added before
  // --dir, whose exclusion needs this pointer.
  CLI::Option* model =
      render
          .add_option("FILE", job.model,
                      "One model file to show alone in the big middle box, with the model "
                      "defaults (white, Step 0.05, Scale 1), - for standard input; without it, "
                      "the demo's scene")
          ->type_name("")
          ->check(CLI::Validator(ValidModelFile, ""));
  render
      .add_option("--dir", job.dir,
                  "Where the scene's four model files are (ThreeD.SB, Crystal.SB, AirPlane.SB, "
                  "StarWars.SB); default: the current directory")
      ->type_name("DIR")
      ->check(Quiet(CLI::ExistingDirectory))
      ->excludes(model);
}

void AddOutputOptions(CLI::App& render, RenderJob& job, std::optional<ImageFormat>& format) {
  render
      .add_option("-o,--output", job.output,
                  "The image to write: OUT.png, OUT.gif or OUT.svg (the frame as vector lines), "
                  "or - for standard output")
      ->required()
      ->type_name("OUT")
      ->check(CLI::Validator(ValidOutputName, ""));
  // The range includes both ends, and the help shows whatever value the job holds at this point,
  // so defaults are changed in RenderJob alone.
  render.add_option("--frame", job.frame, "PNG, SVG: the picture after N frames of the loop")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxFrame))
      ->capture_default_str();
  render.add_option("--frames", job.frames, "GIF: an animation of frames 1 to N")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxGifFrames))
      ->capture_default_str();
  render
      .add_option("--timing", job.timing,
                  "GIF frame delays: browser (2/100 s each, plays everywhere at 71% speed) or "
                  "exact (1 and 2/100 s mixed, the demo's 70.086 frames a second)")
      ->type_name("browser|exact")
      ->transform(Quiet(CLI::CheckedTransformer(kTimingNames, CLI::ignore_case)))
      ->default_str("browser");
  render.add_option("--scale", job.enlargement.scale, "Enlarge every pixel to K x K pixels")
      ->type_name("K")
      ->check(CLI::Range(1, kMaxScale))
      ->capture_default_str();
  // Kept apart from job.format, which always holds some format and so could not show that the
  // option was absent.
  render.add_option("--format", format, "The image format, needed for -o -")
      ->type_name("png|gif|svg")
      ->transform(Quiet(CLI::CheckedTransformer(kFormatNames, CLI::ignore_case)));
  render.add_flag("--aspect", job.enlargement.aspect,
                  "Stretch the 350 lines to 480, the 4:3 shape the screen shows");
}

}  // namespace

void AddRenderCommand(CLI::App& app, int& exit_status) {
  CLI::App* render = app.add_subcommand(
      "render",
      "Draw frames of the demo, or of one model file alone, to a PNG, an animated GIF or an "
      "SVG; no display needed");
  auto job = std::make_shared<RenderJob>();
  auto format = std::make_shared<std::optional<ImageFormat>>();
  AddSourceOptions(*render, *job);
  AddOutputOptions(*render, *job, *format);
  // The pointers are captured by value to keep alive what the options write into; exit_status is
  // captured by reference and must outlive parsing.
  render->callback([render, job, format, &exit_status] {
    // A mismatch throws here, before anything is drawn, and leaves exit_status untouched.
    CheckOptionsFitFormat(*render, *job, *format);
    exit_status = AtCommandEdge(error_site::kRender, [&] { return RunRenderJob(*job); });
  });
}

}  // namespace sbtool
