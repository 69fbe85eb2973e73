// The demo's screen on the page: one 640 x 350 canvas that the browser scales to the picture's
// box, so what a frame puts on it is the same whatever the window's size: the parts the frame
// changed. Where the box goes and whether its pixels stay sharp, the program says
// (PlaceCanvas). Where the browser can, the canvas is drawn in a worker of its own
// (canvas_worker.js), which takes the browser's work for the canvas off the page's main thread.
const kWidthPx = 640;
const kHeightPx = 350;
const kWholePicture = Int32Array.of(0, 0, kWidthPx, kHeightPx);
// Buffers that came back from the worker, kept for the frames to come.
const kMostSpareBuffers = 3;

export class CanvasView {
  constructor(canvas, box) {
    this.canvas = canvas;
    this.box = box;
    // The program whose pictures the canvas holds, and its picture.
    this.holder = null;
    this.image = null;
    this.spare = [];
    this.reads = new Map();
    this.lastRead = 0;
    this.worker = this.startWorker();
    if (this.worker === null) {
      this.context = canvas.getContext('2d', {alpha: false});
      canvas.addEventListener('contextrestored', () => this.restored());
    }
  }

  // The worker that draws the canvas, or null where the browser cannot hand a canvas over or
  // run a module in a worker: the page draws it then.
  startWorker() {
    if (!this.canvas.transferControlToOffscreen) return null;
    let worker;
    try {
      worker = new Worker(new URL('./canvas_worker.js', import.meta.url), {type: 'module'});
    } catch (error) {
      return null;
    }
    worker.onmessage = ({data}) => {
      if (data.spare && this.spare.length < kMostSpareBuffers) this.spare.push(data.spare);
      if (data.restored) this.restored();
      if (data.read) {
        this.reads.get(data.read)(new ImageData(new Uint8ClampedArray(data.pixels), kWidthPx,
                                                kHeightPx));
        this.reads.delete(data.read);
      }
    };
    const offscreen = this.canvas.transferControlToOffscreen();
    worker.postMessage({canvas: offscreen}, [offscreen]);
    return worker;
  }

  // Brings the canvas up to date with the program's last frame: only what the frame changed,
  // once the canvas holds the program's pictures; all of it for a program new to the canvas.
  show(program) {
    this.image = program.picture();
    if (this.holder !== program) {
      this.holder = program;
      this.put(kWholePicture, new Uint32Array(this.image.data.buffer, this.image.data.byteOffset,
                                              kWidthPx * kHeightPx));
      return;
    }
    const parts = program.changes();
    if (parts.length === 0) return;
    if (this.worker === null) {
      for (let i = 0; i < parts.length; i += 4) {
        this.context.putImageData(this.image, 0, 0, parts[i], parts[i + 1], parts[i + 2],
                                  parts[i + 3]);
      }
      return;
    }
    // A copy: the next call into the program may move its memory.
    const places = Int32Array.from(parts);
    let count = 0;
    for (let i = 0; i < places.length; i += 4) count += places[i + 2] * places[i + 3];
    this.put(places, program.changedPixels(count));
  }

  restored() {
    this.holder = null;
    if (this.image === null) return;
    this.put(kWholePicture, new Uint32Array(this.image.data.buffer, this.image.data.byteOffset,
                                            kWidthPx * kHeightPx));
  }

  // Puts `parts` of the picture (x, y, width, height, four numbers a part), whose `pixels`
  // come one part after another and row by row, on the canvas.
  put(parts, pixels) {
    if (this.worker === null) {
      this.context.putImageData(this.image, 0, 0);
      return;
    }
    const spare = this.spare.pop();
    const buffer = spare && spare.byteLength >= pixels.byteLength ? spare :
      new ArrayBuffer(kWidthPx * kHeightPx * 4);
    new Uint32Array(buffer).set(pixels);
    this.worker.postMessage({pixels: buffer, parts}, [buffer]);
  }

  // What the canvas shows, for a test: a promise of its pixels as an ImageData.
  read() {
    if (this.worker === null) {
      return Promise.resolve(this.context.getImageData(0, 0, kWidthPx, kHeightPx));
    }
    this.lastRead += 1;
    const id = this.lastRead;
    const pixels = new Promise((resolve) => this.reads.set(id, resolve));
    this.worker.postMessage({read: id});
    return pixels;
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
