// The demo in a web page. The page's script makes a fresh instance of this module for every
// run, as a desktop user starts a fresh process, with the demo's directory as the current
// directory, and calls these entry points (as boundary.json declares them): the start, one
// call per animation frame, the keys, the pixels to show and where the canvas goes in its box. The
// demo ends as the desktop program does, through exit (0 at its normal end, a run-time error's
// number, 255 after a break), which the page sees.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/demo_error_sites.h"
#include "demo/dropped_model.h"
#include "demo/frame_loop.h"
#include "demo/frame_step.h"
#include "demo/scene.h"
#include "model/model_file_name.h"
#include "model/model_motion.h"
#include "platform/dos/key_buffer.h"
#include "platform/dos/run_error_meaning.h"
#include "platform/dos/runtime_error.h"
#include "platform/machine/graphics.h"
#include "platform/present/given_time.h"
#include "platform/present/retrace_clock.h"
#include "platform/web/dom_key.h"
#include "platform/web/web_canvas.h"
#include "program_boundary.h"

namespace wire {

class WebDemo {
 public:
  // Starts graphics and loads the scene from the current directory, or, when `single_model`
  // names a file, that model alone in the big box. A file that cannot be read throws its
  // run-time error, which the entry point reports as the desktop does.
  WebDemo(std::string_view single_model, double now_ms) {
    StartGraphics(graphics_);
    if (single_model.empty()) {
      scene_.emplace(".");
      step_.emplace(graphics_, scene_->Models());
    } else {
      single_.emplace(MakeLoneModel(std::string(single_model)));
      step_.emplace(graphics_, std::span<WireModel>(&*single_, 1));
    }
    time_.Set(now_ms);
    clock_.emplace(time_);
  }

  // Runs the frames whose retrace has come by `now_ms`; ShownPage() is then the page shown
  // now, for the page's canvas (a WebCanvas, in this instance or another). At the
  // loop's end the keys are drained and the program ends with exit code 0. A hidden tab gets
  // no animation callbacks at all; on its return a handful of frames run and the emulated
  // clock jumps to now, as a suspended machine's would, instead of racing through the backlog.
  int Frame(double now_ms) {
    time_.Set(now_ms);
    const FrameStep::DueFrames due = step_->RunDueFrames(*clock_, keys_);
    shown_ = due.shown;
    if (due.loop_ended) std::exit(EndDemo(graphics_, keys_));
    return static_cast<int>(due.frames_run);
  }

  // The model file `path` takes the place of the model it stands for (the one shown alone, or
  // the scene's model of its name), with that model's motion, from the next frame on. Returns
  // 0, or the number of the run-time error that keeps it from being read: the old model stays.
  int Replace(const std::string& path) {
    WireModel* target = single_ ? &*single_ : nullptr;
    const ModelSettings* settings =
        SceneModelOfFile(std::filesystem::path(path).filename().string());
    if (!single_ && settings != nullptr) target = &scene_->Models()[settings - kSceneModels.data()];
    if (target == nullptr) return 0;
    // An edge of its own: the page shows what the number means, and the demo goes on.
    try {
      WireModel fresh = single_ ? MakeLoneModel(path) : MakeSceneModelFromFile(*settings, path);
      SetMotion(fresh, MotionOf(*target));
      *target = std::move(fresh);
      return 0;
    } catch (const RunError& error) {
      return error.code();
    } catch (const std::bad_alloc&) {
      return kErrorOutOfMemory;
    }
  }

  bool Key(const DomKeyPress& press) { return AddDomKeystroke(press, keys_); }
  const Page* ShownPage() const { return shown_; }
  const boundary::Placement* Place(int box_w_px, int box_h_px) {
    const CanvasPlacement place = PlaceCanvas(box_w_px, box_h_px);
    placed_ = {place.picture.x, place.picture.y, place.picture.w, place.picture.h,
               place.nearest ? 1 : 0};
    return &placed_;
  }
  double FramesRun() const { return static_cast<double>(step_->FramesRun()); }

 private:
  GivenTime time_;
  KeyBuffer keys_;
  boundary::Placement placed_;
  Graphics graphics_;
  // Black page 0 until the first frame.
  const Page* shown_ = &graphics_.PageAt(0);
  std::optional<Scene> scene_;
  std::optional<WireModel> single_;
  std::optional<RetraceClock> clock_;
  std::optional<FrameStep> step_;
};

namespace {

// The edge of every call from the page into the demo: what `body` returns, or, after a
// run-time error, its report on standard output and the end of this instance with its number,
// as the desktop program ends. The page sees both and lives on.
template <typename Body>
auto AtWebEdge(Body&& body) {
  decltype(body()) result{};
  bool failed = true;
  const int code = AtProgramEdge(STDOUT_FILENO, error_site::kDemoRun, [&] {
    result = body();
    failed = false;
    return 0;
  });
  if (failed) std::_Exit(code);
  return result;
}

// What the page reads once, while the program runs, for the runs that have ended: the file
// names of the scene's models and what each run-time error number the demo can end with means.
class WebTables {
 public:
  WebTables() {
    for (const ModelSettings& model : kSceneModels) names_.push_back(ModelFileName(model.name));
    for (int code = 1; code < 256; ++code) {
      if (!RunErrorMeaning(code).empty()) meanings_.emplace_back(code, RunErrorMeaning(code));
    }
    for (const std::string& name : names_) files_.push_back({name.c_str()});
    for (const auto& [code, meaning] : meanings_) errors_.push_back({code, meaning.c_str()});
    tables_ = {{files_.data(), static_cast<std::int32_t>(files_.size())},
               {errors_.data(), static_cast<std::int32_t>(errors_.size())}};
  }

  const boundary::Tables* Get() const { return &tables_; }

 private:
  std::vector<std::string> names_;
  std::vector<std::pair<int, std::string>> meanings_;
  std::vector<boundary::SceneFile> files_;
  std::vector<boundary::ErrorMeaning> errors_;
  boundary::Tables tables_;
};

}  // namespace
}  // namespace wire

// The entry points, as web/program/boundary.json declares them.
extern "C" {

wire::boundary::ModelUse wire_web_adopt(const char* staged, const char* name) {
  using wire::boundary::ModelUse;
  switch (wire::AdoptDroppedModel(".", staged, name)) {
    case wire::DroppedModelUse::kRefused:
      return ModelUse::kRefused;
    case wire::DroppedModelUse::kSceneModel:
      return ModelUse::kScene;
    case wire::DroppedModelUse::kSingleModel:
      return ModelUse::kSingle;
  }
  return ModelUse::kRefused;
}

wire::WebDemo* wire_web_start(const char* single_model, double now_ms) {
  return wire::AtWebEdge([&] { return new wire::WebDemo(single_model, now_ms); });
}

std::int32_t wire_web_frame(wire::WebDemo* demo, double now_ms) {
  return wire::AtWebEdge([&] { return demo->Frame(now_ms); });
}

const wire::boundary::Tables* wire_web_tables() {
  static const wire::WebTables tables;
  return tables.Get();
}

std::int32_t wire_web_replace(wire::WebDemo* demo, const char* path) {
  return demo->Replace(path);
}

double wire_web_frames(wire::WebDemo* demo) {
  return demo->FramesRun();
}

bool wire_web_key(wire::WebDemo* demo, const char* key, bool ctrl, bool alt, bool shift) {
  return demo->Key({key, ctrl, alt, shift});
}

// The page the screen shows now, valid until the next frame.
const void* wire_web_shown_page(wire::WebDemo* demo) {
  return demo->ShownPage();
}

// The page's canvas: a WebCanvas of its own, in the program's instance (the page draws the
// canvas) or in one that runs nothing else (the canvas's worker), handed each page shown.
wire::WebCanvas* wire_web_canvas_new() {
  return new wire::WebCanvas();
}

// A page for the worker to copy each shown page into, before it hands it to its canvas.
const void* wire_web_page_new() {
  return new wire::Page{};
}

void wire_web_canvas_show(wire::WebCanvas* canvas, const void* page) {
  canvas->Show(*static_cast<const wire::Page*>(page));
}

const void* wire_web_canvas_pixels(wire::WebCanvas* canvas) {
  return canvas->Pixels();
}

// Where the last Show changed the pixels (WebCanvas::Changes): wire_web_canvas_change_count
// rectangles of four numbers each, x, y, width and height, valid until the next Show. Read
// every frame, as a view of the memory rather than as records.
static_assert(sizeof(wire::PixelRect) == 4 * sizeof(std::int32_t), "four numbers a rectangle");

const void* wire_web_canvas_changes(wire::WebCanvas* canvas) {
  return canvas->Changes().data();
}

std::int32_t wire_web_canvas_change_count(wire::WebCanvas* canvas) {
  return static_cast<std::int32_t>(canvas->Changes().size());
}

// Where the canvas goes in a box of `box_w_px` x `box_h_px` device pixels, valid until the
// next call.
const wire::boundary::Placement* wire_web_place(wire::WebDemo* demo, std::int32_t box_w_px,
                                                std::int32_t box_h_px) {
  return demo->Place(box_w_px, box_h_px);
}

}  // extern "C"
