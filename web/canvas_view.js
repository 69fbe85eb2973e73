// The demo's screen on the page: one 640 x 350 canvas that the browser scales to the picture's
// box, so what a frame puts on it is the same whatever the window's size: the parts the frame
// changed.
// Where the box goes and whether its pixels stay sharp, the program says (PlaceCanvas).
export class CanvasView {
  constructor(canvas, box) {
    this.canvas = canvas;
    this.box = box;
    this.context = canvas.getContext('2d', {alpha: false});
    // The program whose pictures the canvas holds, and its picture.
    this.holder = null;
    this.image = null;
    // A canvas whose memory the browser dropped comes back blank.
    canvas.addEventListener('contextrestored', () => {
      this.holder = null;
      if (this.image !== null) this.context.putImageData(this.image, 0, 0);
    });
  }

  // Brings the canvas up to date with the program's last frame: only what the frame changed,
  // once the canvas holds the program's pictures; all of it for a program new to the canvas.
  show(program) {
    this.image = program.picture();
    if (this.holder !== program) {
      this.context.putImageData(this.image, 0, 0);
      this.holder = program;
      return;
    }
    const changes = program.changes();
    for (let i = 0; i < changes.length; i += 4) {
      this.context.putImageData(this.image, 0, 0, changes[i], changes[i + 1], changes[i + 2],
                                changes[i + 3]);
    }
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
