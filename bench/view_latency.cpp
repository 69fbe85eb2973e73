// Not a Google Benchmark: how long a save takes to reach the screen in `sbtool view`. Starts
// Xvfb and the viewer, saves the model 20 times (by rename, as most editors do; alternately a
// small and a large cube) and times each save to the first read of the window that shows
// the new model. Prints the median and the worst.
//   build/release/bench/view_latency [SBTOOL]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "window_pixels.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSaves = 20;

// A cube: its picture never thins to a line as it turns, so its size tells the two saves apart
// at every angle (about 960 white pixels or more at half side 120, at most about 340 at 10).
std::string Cube(int half) {
  auto field = [](int value) {
    const std::string text = std::to_string(value);
    return std::string(10 - text.size(), ' ') + text;
  };
  std::string text;
  for (int i = 0; i < 8; ++i) {
    text += "Point       " + std::to_string(i + 1) + field(i & 1 ? half : -half) +
            field(i & 2 ? half : -half) + field(i & 4 ? half : -half) + "\r\n";
  }
  for (int a = 0; a < 8; ++a) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      if ((a & bit) == 0) {
        text += "Line         " + std::to_string(a + 1) + "        " +
                std::to_string((a | bit) + 1) + "\r\n";
      }
    }
  }
  return text;
}

constexpr int kSmallHalf = 10;
constexpr int kLargeHalf = 120;
constexpr int kWhiteBetween = 600;

int WhitePixels(const std::vector<std::uint32_t>& pixels) {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu));
}

void Save(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path next = file.string() + ".new";
  std::ofstream(next, std::ios::binary) << text;
  std::filesystem::rename(next, file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string sbtool = argc > 1 ? argv[1] : SBTOOL_EXE;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("view_latency." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "Lat.SB";
  Save(file, Cube(kSmallHalf));

  wire::test::XServer x;
  if (x.display().empty()) {
    std::fprintf(stderr, "view_latency: Xvfb did not start\n");
    return 1;
  }
  wire::test::Child::Options options;
  options.dir = dir;
  options.env = wire::test::EnvironmentWith(x.display());
  options.quiet_stderr = true;
  wire::test::Child view({sbtool, "view", file.string()}, options);

  const std::string title = "Lat.SB: no warnings - sbtool view";
  std::optional<wire::test::WindowPixels> window;
  const auto start_deadline = Clock::now() + 30s;
  while (Clock::now() < start_deadline) {
    window.emplace(x.display(), title);
    if (window->Found() && WhitePixels(window->Read()) > 0) break;
    std::this_thread::sleep_for(20ms);
  }
  if (!window->Found()) {
    std::fprintf(stderr, "view_latency: no window \"%s\"\n", title.c_str());
    return 1;
  }

  std::vector<double> latencies_ms;
  for (int save = 0; save < kSaves; ++save) {
    const bool large = save % 2 == 0;
    // Let the tumble settle between saves, as an author types between them.
    std::this_thread::sleep_for(150ms);
    const auto saved_at = Clock::now();
    Save(file, Cube(large ? kLargeHalf : kSmallHalf));
    for (;;) {
      const int white = WhitePixels(window->Read());
      if (large ? white > kWhiteBetween : (white > 0 && white < kWhiteBetween)) break;
      if (Clock::now() - saved_at > 5s) {
        std::fprintf(stderr, "view_latency: save %d never showed\n", save + 1);
        return 1;
      }
    }
    latencies_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - saved_at).count());
  }
  std::filesystem::remove_all(dir);
  std::sort(latencies_ms.begin(), latencies_ms.end());
  std::printf("save to screen, %d saves: median %.1f ms, worst %.1f ms, best %.1f ms\n", kSaves,
              (latencies_ms[kSaves / 2 - 1] + latencies_ms[kSaves / 2]) / 2, latencies_ms.back(),
              latencies_ms.front());
  return 0;
}
