// The canvas's own thread. The page hands the canvas over (canvas_view.js) and then each
// frame's changed parts, so that putting them on the canvas and committing it to the screen
// cost the page's main thread nothing: there, the browser's work for a canvas drawn every
// frame was the larger part of the frame.
const kWidthPx = 640;
const kHeightPx = 350;

let context = null;

self.onmessage = ({data}) => {
  if (data.canvas) {
    context = data.canvas.getContext('2d', {alpha: false});
    // A canvas whose memory the browser dropped comes back blank: the page sends it whole.
    data.canvas.addEventListener('contextrestored', () => self.postMessage({restored: true}));
  } else if (data.parts) {
    // The parts' pixels come one part after another, row by row; the buffer goes back for
    // the next frame.
    const parts = data.parts;
    let at = 0;
    for (let i = 0; i < parts.length; i += 4) {
      const w = parts[i + 2];
      const h = parts[i + 3];
      const part = new ImageData(new Uint8ClampedArray(data.pixels, at, w * h * 4), w, h);
      context.putImageData(part, parts[i], parts[i + 1]);
      at += w * h * 4;
    }
    self.postMessage({spare: data.pixels}, [data.pixels]);
  } else if (data.read) {
    const pixels = context.getImageData(0, 0, kWidthPx, kHeightPx).data.buffer;
    self.postMessage({read: data.read, pixels}, [pixels]);
  }
};
