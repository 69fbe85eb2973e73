/*
 * Shows a model in a window and follows its file. View sets up the viewer, the watch and the
 * window in turn, giving up with status 2 at the first that fails, then loops once per retrace:
 * key commands, a changed file, the next frame, errors, and at most one Present. ViewSession
 * stands between the viewer and the author, writing to standard error and to the window's title.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/present/retrace_clock.h"
#include "platform/present/steady_time.h"
#include "platform/sdl/sdl_view_window.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/view/file_watch.h"
#include "sbtool/view/model_viewer.h"

namespace sbtool {

namespace {

constexpr int kExitCannotView = 2;

// An empty scene_dir means that --scene was not given; View turns it into nullopt.
struct ViewOptions {
  std::string file;
  std::string scene_dir;
};

// Holds the viewer and the window by reference, so both must outlive it; View declares them first.
// status_ is the middle part of the title and stays until the next reading or frame error replaces
// it.
class ViewSession {
 public:
  ViewSession(ModelViewer& viewer, wire::SdlViewWindow& window, std::string file)
      : viewer_(viewer), window_(window), file_(std::move(file)) {}

  // Reads the file and reports what came of it, as `sbtool check` would, in the terminal.
  void ReadFile() {
    const ModelViewer::Reload reload = viewer_.ReadFile();
    if (::isatty(STDERR_FILENO) == 1) {
      // Only this reading's diagnostics stay on the screen.
      std::cerr << "\x1b[H\x1b[2J";
    } else if (readings_ > 0) {
      // A log or pipe cannot be cleared, so a line parts the readings instead, from the second one
      // on.
      std::cerr << "---- " << file_ << " read again ----\n";
    }
    ++readings_;
    std::cerr << reload.diagnostics << std::flush;
    status_ = reload.status;
    ShowTitle();
  }

  void NoteFrameError() {
    const std::string error = viewer_.TakeFrameError();
    if (error.empty()) return;
    // The frame that failed is the one after the picture still shown: with frame 41 on the screen
    // the report names 42.
    std::cerr << file_ << ": stopped at frame " << viewer_.ShownFrame() + 1 << ": " << error
              << "; save the file again to go on\n";
    status_ = error;
    ShowTitle();
  }

  // A failed write is only reported; the viewing goes on.
  void Save() {
    std::filesystem::path saved;
    const wire::WriteStatus written = viewer_.SaveShown(std::filesystem::current_path(), saved);
    if (written.ok()) {
      std::cerr << "saved frame " << viewer_.ShownFrame() << " as " << saved.string() << '\n';
    } else {
      std::cerr << "sbtool view: " << written.error << '\n';
    }
  }

  void ShowTitle() {
    std::string title = file_ + ": " + status_;
    if (viewer_.Paused()) title += " - paused";
    window_.SetTitle(title + " - sbtool view");
  }

 private:
  ModelViewer& viewer_;
  wire::SdlViewWindow& window_;
  std::string file_;
  std::string status_;
  int readings_ = 0;
};

int View(const ViewOptions& options) {
  std::optional<std::filesystem::path> scene_dir;
  if (!options.scene_dir.empty()) scene_dir = options.scene_dir;
  ModelViewer viewer(options.file, scene_dir);
  if (!viewer.SetupError().empty()) {
    std::cerr << "sbtool view: " << viewer.SetupError() << '\n';
    return kExitCannotView;
  }
  // Made before the first ReadFile: the other way round, a save between the two could go
  // unnoticed.
  FileWatch watch(options.file);
  if (!watch.Ok()) {
    std::cerr << "sbtool view: cannot watch " << options.file << ": " << watch.Error() << '\n';
    return kExitCannotView;
  }
  const std::unique_ptr<wire::SdlViewWindow> window = wire::SdlViewWindow::Open();
  if (!window) return kExitCannotView;  // the window said why
  ViewSession session(viewer, *window, std::filesystem::path(options.file).filename().string());
  session.ReadFile();

  wire::SteadyTime time;
  wire::RetraceClock clock(time);
  for (;;) {
    clock.WaitRetrace();
    // Gathers whether anything in this turn calls for a new picture. The viewer's calls stand to
    // the left of `|| changed` below, because on the right they would be skipped once it is true.
    bool changed = false;
    bool restarted = false;  // frame 1 is drawn: this retrace shows it
    for (const wire::ViewCommand command : window->TakeCommands()) {
      switch (command) {
        case wire::ViewCommand::kQuit:
          // Leaves at once; commands after it in the same batch are dropped.
          return 0;
        case wire::ViewCommand::kPauseOrResume:
          viewer.TogglePause();
          session.ShowTitle();
          break;
        case wire::ViewCommand::kStep:
          if (viewer.Paused()) changed = viewer.Step() != nullptr || changed;
          break;
        case wire::ViewCommand::kRestart:
          changed = viewer.Restart() != nullptr || changed;
          restarted = true;
          break;
        // Runs before this turn's Tick, so that the picture saved is not one Tick has already
        // moved on.
        case wire::ViewCommand::kSave:
          session.Save();
          break;
      }
    }
    if (watch.TakeChange()) {
      session.ReadFile();
      // Set whatever the reading gave: Shown() is presented again even when the file could not be
      // drawn.
      changed = true;
    }
    // After a restart Tick would go on from frame 1 before Present, and that frame might never be
    // seen.
    if (!restarted) changed = viewer.Tick() != nullptr || changed;
    // Comes after the steps, the restart, the reading and the tick, so an error from one of them
    // is reported in the same turn.
    session.NoteFrameError();
    if (changed) window->Present(viewer.Shown());
  }
}

}  // namespace

void AddViewCommand(CLI::App& app, int& exit_status) {
  CLI::App* view =
      app.add_subcommand("view", "Show a model tumbling in a window, redrawn at each save");
  auto options = std::make_shared<ViewOptions>();
  view->add_option("FILE", options->file, "The model file to show and watch")->required();
  view->add_option("--scene", options->scene_dir,
                   "Show the demo's scene from DIR, FILE standing in for the model it is named "
                   "after");
  view->footer(
      "The picture is the one `sbtool render FILE --frame N` draws, at the demo's pace.\n"
      "Each save is read again: the diagnostics of `sbtool check` go to standard error,\n"
      "the title counts them, and a file that cannot be drawn leaves the last good\n"
      "picture.\n"
      "Keys: Space pauses and resumes, Right steps a frame while paused, Home starts\n"
      "the tumble again at frame 1, s or Print Screen saves the picture as NAME-N.png\n"
      "in the current folder (N the frame), Escape, q or closing the window ends it.\n"
      "Exit status: 0 when closed; 2 when there is no window or the file cannot be\n"
      "watched.\n");
  // The callback's copy of the pointer keeps the options alive; View returns only on quitting or
  // when its setup fails.
  view->callback([options, &exit_status] {
    exit_status = AtCommandEdge(error_site::kView, [&] { return View(*options); });
  });
}

}  // namespace sbtool
