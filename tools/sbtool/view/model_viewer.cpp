/*
 * Shows a model file frame by frame, alone or among the scene's models, and swaps in a new version
 * of the file while it runs. Step saves the models' motions and draws from them, and a reload
 * draws the same frame again from the motions kept in before_shown_. A run-time error while
 * drawing is turned into text and sets stopped_, after which Step gives no page until a reload or
 * Restart succeeds in clearing it. The constructor must have finished without a setup error before
 * anything is drawn.
 */
#include "sbtool/view/model_viewer.h"

#include <cstdio>
#include <new>
#include <utility>

#include "demo/scene.h"
#include "platform/dos/run_error_meaning.h"
#include "platform/dos/runtime_error.h"
#include "platform/files/atomic_output.h"
#include "platform/image/indexed_image.h"
#include "sbtool/check/checked_file.h"
#include "sbtool/render/png_image.h"
#include "sbtool/report/human_report.h"

namespace sbtool {

namespace {

// "run-time error 214 (more than 16380 points or lines)": the report's number in words.
std::string DescribeRunError(const wire::RunError& error) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", error.code());
  std::string text = "run-time error " + std::string(number);
  const std::string_view meaning = wire::RunErrorMeaning(error.code());
  if (!meaning.empty()) text += " (" + std::string(meaning) + ")";
  return text;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ModelViewer::ModelViewer(std::filesystem::path file, std::optional<std::filesystem::path> scene_dir)
    : file_(std::move(file)) {
  wire::StartGraphics(graphics_);
  const wire::ModelSettings& big_box = wire::kSceneModels[0];
  if (!scene_dir) {
    models_.emplace_back(big_box.left, big_box.top, big_box.width, big_box.height);
  } else {
    const wire::ModelSettings* stand_in = wire::SceneModelOfFile(file_.filename().string());
    // Returning here leaves models_ empty and step_ unset, so there is nothing to draw with.
    if (stand_in == nullptr) {
      setup_error_ = file_.filename().string() + " is named after none of the scene's models";
      return;
    }
    for (const wire::ModelSettings& settings : wire::kSceneModels) {
      // The file's own entry is told by address, so the pointer must lead into kSceneModels. Its
      // slot gets only a placed model here; ReadFile fills it from the file.
      if (&settings == stand_in) {
        file_model_ = models_.size();
        models_.emplace_back(settings.left, settings.top, settings.width, settings.height);
      } else {
        models_.push_back(wire::MakeSceneModel(settings, *scene_dir));
      }
    }
  }
  step_.emplace(graphics_, models_);
  before_shown_ = Motions();
}

std::vector<ModelViewer::Motion> ModelViewer::Motions() const {
  std::vector<Motion> motions;
  for (const wire::WireModel& model : models_) motions.push_back(wire::MotionOf(model));
  return motions;
}

wire::WireModel ModelViewer::ReadModel() const {
  if (models_.size() == 1) return wire::MakeLoneModel(file_);
  // The stand-in is placed and shown as the scene's model of its name.
  return wire::MakeSceneModelFromFile(*wire::SceneModelOfFile(file_.filename().string()), file_);
}

// Putting every model back to `before` first lets one frame be drawn repeatedly. If drawing
// throws, shown_ and before_shown_ still describe the last good frame, but the models may have
// moved.
bool ModelViewer::DrawFrame(const std::vector<Motion>& before, std::string& error) {
  for (std::size_t i = 0; i < models_.size(); ++i) wire::SetMotion(models_[i], before[i]);
  try {
    shown_ = step_->DrawNextFrame();
  } catch (const wire::RunError& failure) {
    error = DescribeRunError(failure);
    return false;
  } catch (const std::bad_alloc&) {
    error = DescribeRunError(wire::RunError(wire::kErrorOutOfMemory, wire::ErrorSite{0}));
    return false;
  }
  // ReadFile passes before_shown_ itself, which makes this a harmless self-assignment.
  before_shown_ = before;
  return true;
}

ModelViewer::Reload ModelViewer::ReadFile() {
  Reload reload;
  const CheckedFile checked = CheckFile(file_.string(), {}, kDefaultMaxDiagnostics);
  HumanReport(checked, false, [&reload](std::string_view text) { reload.diagnostics += text; });
  // Errors hide warnings: 2 errors and 5 warnings give "2 errors". The model is loaded whatever
  // the check found, and a failed load replaces this status.
  const SeverityCounts counts = CountSeverities(checked);
  if (counts.errors > 0) {
    reload.status = Counted(counts.errors, "error", "errors");
  } else if (counts.warnings > 0) {
    reload.status = Counted(counts.warnings, "warning", "warnings");
  } else {
    reload.status = "no warnings";
  }

  // The new model is built apart, so a file that fails to load leaves the shown one in place.
  std::optional<wire::WireModel> fresh;
  try {
    fresh.emplace(ReadModel());
  } catch (const wire::RunError& failure) {
    reload.status = DescribeRunError(failure);
  } catch (const std::bad_alloc&) {
    reload.status = DescribeRunError(wire::RunError(wire::kErrorOutOfMemory, wire::ErrorSite{0}));
  }
  if (!fresh) {
    reload.diagnostics += file_.string() + ": not shown: " + reload.status + "\n";
    return reload;
  }

  // The frame shown is drawn again with the new model, which takes the old one's motion.
  wire::WireModel old = std::exchange(models_[file_model_], std::move(*fresh));
  // Before the first frame there is nothing to draw again: the new model just takes the slot, and
  // `drawn` is still set.
  std::string error;
  if (shown_frame_ > 0 && !DrawFrame(before_shown_, error)) {
    // It cannot be drawn: the old model comes back, where it was.
    models_[file_model_] = std::move(old);
    std::string ignored;
    // The failed attempt may have moved the models, so the old frame is drawn again to restore
    // them; if that fails too, the viewer stops.
    stopped_ = !DrawFrame(before_shown_, ignored);
    reload.status = error;
    reload.diagnostics += file_.string() + ": not shown: " + error + "\n";
    return reload;
  }
  // A viewer stopped by the old file's error can go on with the new one.
  stopped_ = false;
  reload.drawn = true;
  return reload;
}

const wire::Page* ModelViewer::Tick() {
  if (paused_) return nullptr;
  return Step();
}

// Ignores the pause, so a single step works while paused. Only frames that were drawn are counted,
// the first as 1, and the page returned is overwritten by the next draw.
const wire::Page* ModelViewer::Step() {
  if (stopped_) return nullptr;
  if (!DrawFrame(Motions(), frame_error_)) {
    stopped_ = true;
    return nullptr;
  }
  ++shown_frame_;
  return &shown_;
}

const wire::Page* ModelViewer::Restart() {
  for (wire::WireModel& model : models_) wire::SetMotion(model, Motion{});
  step_.emplace(graphics_, models_);
  shown_frame_ = 0;
  before_shown_ = Motions();
  // Must come before Step, which returns nothing while stopped_ is set.
  stopped_ = false;
  return Step();
}

wire::WriteStatus ModelViewer::SaveShown(const std::filesystem::path& dir,
                                         std::filesystem::path& saved) const {
  const std::string stem = file_.stem().string() + "-" + std::to_string(shown_frame_);
  saved = dir / (stem + ".png");
  // Frame 12 of "box" is saved as "box-12.png", then as "box-12-2.png" if that name is taken.
  for (int again = 2; std::filesystem::exists(saved); ++again) {
    saved = dir / (stem + "-" + std::to_string(again) + ".png");
  }
  const std::filesystem::path inputs[] = {file_};
  wire::AtomicOutput out(saved, inputs);
  return WritePng(out, wire::Enlarge(wire::ImageOfPage(shown_), wire::Enlargement{}));
}

}  // namespace sbtool
