// The demo's screen on the page: one 640 x 350 canvas that the browser scales to the picture's
// box, so a frame costs one putImageData of the screen's own size whatever the window's size.
// Where the box goes and whether its pixels stay sharp, the program says (PlaceCanvas).
export class CanvasView {
  constructor(canvas, box) {
    this.canvas = canvas;
    this.box = box;
    this.context = canvas.getContext('2d', {alpha: false});
  }

  show(program) {
    this.context.putImageData(program.picture(), 0, 0);
  }

  // Puts the canvas where `program` places it in the box, in CSS pixels.
  place(program) {
    const ratio = window.devicePixelRatio || 1;
    const placed = program.place(Math.round(this.box.clientWidth * ratio),
                                 Math.round(this.box.clientHeight * ratio));
    const style = this.canvas.style;
    style.left = `${placed.x / ratio}px`;
    style.top = `${placed.y / ratio}px`;
    style.width = `${placed.w / ratio}px`;
    style.height = `${placed.h / ratio}px`;
    style.imageRendering = placed.nearest ? 'pixelated' : 'auto';
  }
}
