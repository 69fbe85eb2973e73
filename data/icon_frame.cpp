// Draws the icon's frame at build time: frame N of the scene read from DIR, written to OUT as
// the SVG that `sbtool render --dir DIR --frame N -o OUT` writes (the same code draws it). Apart
// from sbtool, so that building the demo, whose window shows the icon, builds none of the
// tool's command line or mesh import.
//   icon_frame DIR N OUT
#include <cstdio>
#include <cstdlib>

#include "platform/files/atomic_output.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/frames/frame_source.h"
#include "sbtool/frames/svg_picture.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) < 1) {
    std::fputs("usage: icon_frame DIR N OUT\n", stderr);
    return 2;
  }
  const int frame = std::atoi(argv[2]);
  return sbtool::AtCommandEdge(sbtool::error_site::kRender, [&] {
    std::unique_ptr<sbtool::FrameSource> source = sbtool::FrameSource::ForScene(argv[1]);
    while (source->FramesDrawn() < frame) source->DrawNext();
    wire::AtomicOutput out(argv[3]);
    const wire::WriteStatus status =
        sbtool::WriteSvg(out, sbtool::SvgOfFrame(source->Models(), {}));
    if (status.ok()) return 0;
    std::fprintf(stderr, "icon_frame: %s\n", status.error.c_str());
    return 1;
  });
}
