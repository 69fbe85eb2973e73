// The demo's screen on the page: one 640 x 350 canvas that the browser scales to the picture's
// box, so what a frame puts on it is the same whatever the window's size: the parts the frame
// changed, which the program's WebCanvas finds (ProgramCanvas). Where the box goes and
// whether its pixels stay sharp, the program says (PlaceCanvas). Where the browser can, the
// canvas is drawn in a worker of its own (canvas_worker.js), which is handed each page shown
// and takes the canvas's work off the page's main thread; elsewhere the page draws it.
import {kHeightPx, kWidthPx, ProgramCanvas} from './demo_program.js';

const kPageBytes = kWidthPx * kHeightPx;
// Buffers that came back from the worker, kept for the pages to come.
const kMostSpareBuffers = 3;

export class CanvasView {
  constructor(canvas, box) {
    this.canvas = canvas;
    this.box = box;
    this.spare = [];
    this.reads = new Map();
    this.lastRead = 0;
    // Where the page draws the canvas: the program whose pictures it holds, and the canvas
    // in that program.
    this.holder = null;
    this.here = null;
    this.worker = this.startWorker();
    if (this.worker === null) this.drawHere(canvas);
  }

  // The page draws on `canvas` from now on.
  drawHere(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', {alpha: false});
    canvas.addEventListener('contextrestored', () => this.putWhole());
  }

  // The worker failed (it could not load, or its program could not start): a canvas handed to
  // a worker stays the worker's, so a fresh one takes its place, drawn by the page, and gets
  // the whole picture at the next frame.
  workerFailed() {
    if (this.worker === null) return;
    this.worker.terminate();
    this.worker = null;
    this.spare = [];
    const fresh = this.canvas.cloneNode(false);
    this.canvas.replaceWith(fresh);
    this.drawHere(fresh);
    for (const resolve of this.reads.values()) {
      resolve(this.context.getImageData(0, 0, kWidthPx, kHeightPx));
    }
    this.reads.clear();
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
    worker.onerror = (event) => {
      event.preventDefault();
      this.workerFailed();
    };
    worker.onmessage = ({data}) => {
      if (data instanceof ArrayBuffer) {
        if (this.spare.length < kMostSpareBuffers) this.spare.push(data);
      } else if (data.failed) {
        this.workerFailed();
      } else if (data.read) {
        this.reads.get(data.read)(new ImageData(new Uint8ClampedArray(data.pixels), kWidthPx,
                                                kHeightPx));
        this.reads.delete(data.read);
      }
    };
    const offscreen = this.canvas.transferControlToOffscreen();
    worker.postMessage({canvas: offscreen}, [offscreen]);
    return worker;
  }

  // The compiled program, for the worker's own instance.
  start(compiled) {
    if (this.worker !== null) this.worker.postMessage({compiled});
  }

  // Brings the canvas up to date with the page the program shows now.
  show(program) {
    const at = program.shownPage();
    if (this.worker !== null) {
      const page = this.spare.pop() || new ArrayBuffer(kPageBytes);
      new Uint8Array(page).set(program.module.HEAPU8.subarray(at, at + kPageBytes));
      this.worker.postMessage(page, [page]);
      return;
    }
    // A program new to the canvas gets a canvas of its own, and the canvas all of its picture.
    if (this.holder !== program) {
      this.holder = program;
      this.here = new ProgramCanvas(program.module);
      this.here.show(at);
      this.putWhole();
      return;
    }
    this.here.show(at);
    const image = this.here.picture();
    const parts = this.here.changes();
    for (let i = 0; i < parts.length; i += 4) {
      this.context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
    }
  }

  putWhole() {
    if (this.here !== null) this.context.putImageData(this.here.picture(), 0, 0);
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
