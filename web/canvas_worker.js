// The canvas's own thread. The page hands the canvas over (canvas_view.js), then the compiled
// program, then every page the screen shows; here an instance of the program that runs
// nothing else keeps the canvas's WebCanvas, finds what each page changed and puts that on
// the canvas. So the conversion, the putting and the commit of the canvas to the screen cost
// the page's main thread nothing: there, the browser's work for a canvas drawn every frame
// was the larger part of a frame.
import {kHeightPx, kWidthPx, ProgramCanvas} from './demo_program.js';

let context = null;
let canvas = null;  // the ProgramCanvas
let page = 0;       // where a page shown arrives in its memory
// Each message waits for the one before it: the instance starts asynchronously.
let turn = Promise.resolve();

function putWhole() {
  if (canvas !== null) context.putImageData(canvas.picture(), 0, 0);
}

function handle(data) {
  if (data instanceof ArrayBuffer) {
    // A page shown, as its colour indexes; the buffer goes back for the next one.
    canvas.module.HEAPU8.set(new Uint8Array(data), page);
    self.postMessage(data, [data]);
    canvas.show(page);
    const image = canvas.picture();
    const parts = canvas.changes();
    for (let i = 0; i < parts.length; i += 4) {
      context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
    }
  } else if (data.canvas) {
    context = data.canvas.getContext('2d', {alpha: false});
    // A canvas whose memory the browser dropped comes back blank.
    data.canvas.addEventListener('contextrestored', putWhole);
  } else if (data.compiled) {
    return ProgramCanvas.start(data.compiled).then((started) => {
      canvas = started;
      page = canvas.newPage();
    });
  } else if (data.read) {
    const pixels = context.getImageData(0, 0, kWidthPx, kHeightPx).data.buffer;
    self.postMessage({read: data.read, pixels}, [pixels]);
  }
  return undefined;
}

// A failure here is the page's to handle: it draws the canvas itself from then on.
self.onmessage = ({data}) => {
  turn = turn.then(() => handle(data)).catch((error) => {
    console.error(error);
    self.postMessage({failed: String(error)});
  });
};
