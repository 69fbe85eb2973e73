// The demo's screen on the page: one 640 x 350 canvas that the browser scales to the picture's
// box, so what a frame puts on it is the same whatever the window's size: the parts the frame
// changed. Where the box goes and whether its pixels stay sharp, the program says
// (PlaceCanvas). Where the browser can, the canvas is drawn in a worker of its own
// (canvas_worker.js), which takes the browser's work for the canvas off the page's main thread.
const kWidthPx = 640;
const kHeightPx = 350;
const kWholePicture = Int32Array.of(0, 0, kWidthPx, kHeightPx);
// A frame for the worker: a part for each band of rows at most, and at most the whole picture.
const kMostParts = Math.ceil(kHeightPx / 8);
const kFrameBytes = (1 + kMostParts * 4 + kWidthPx * kHeightPx) * 4;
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
      if (data instanceof ArrayBuffer) {
        if (this.spare.length < kMostSpareBuffers) this.spare.push(data);
        return;
      }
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
      this.put(kWholePicture);
    } else {
      this.put(program.changes());
    }
  }

  restored() {
    this.holder = null;
    if (this.image !== null) this.put(kWholePicture);
  }

  // Puts `parts` of the picture (x, y, width and height, four numbers a part) on the canvas:
  // here, or in the worker, which is handed their pixels one part after another, row by row.
  put(parts) {
    if (parts.length === 0) return;
    if (this.worker === null) {
      for (let i = 0; i < parts.length; i += 4) {
        this.context.putImageData(this.image, 0, 0, parts[i], parts[i + 1], parts[i + 2],
                                  parts[i + 3]);
      }
      return;
    }
    // One buffer, handed over and not copied: the number of parts, their places, then their
    // pixels.
    const frame = this.spare.pop() || new ArrayBuffer(kFrameBytes);
    const into = new Uint32Array(frame);
    into[0] = parts.length / 4;
    into.set(parts, 1);
    const data = this.image.data;
    const from = new Uint32Array(data.buffer, data.byteOffset, kWidthPx * kHeightPx);
    let at = 1 + parts.length;
    for (let i = 0; i < parts.length; i += 4) {
      const w = parts[i + 2];
      const end = (parts[i + 1] + parts[i + 3]) * kWidthPx;
      for (let row = parts[i + 1] * kWidthPx + parts[i]; row < end; row += kWidthPx) {
        into.set(from.subarray(row, row + w), at);
        at += w;
      }
    }
    this.worker.postMessage(frame, [frame]);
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
