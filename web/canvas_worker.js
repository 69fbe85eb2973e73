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
  } else if (data instanceof ArrayBuffer) {
    // A frame: the number of parts, the places of the parts (x, y, width, height), then their
    // pixels one part after another, row by row. The buffer goes back for the next frame.
    const words = new Uint32Array(data);
    const count = words[0];
    let at = (1 + count * 4) * 4;
    for (let i = 1; i < 1 + count * 4; i += 4) {
      const w = words[i + 2];
      const h = words[i + 3];
      const part = new ImageData(new Uint8ClampedArray(data, at, w * h * 4), w, h);
      context.putImageData(part, words[i], words[i + 1]);
      at += w * h * 4;
    }
    self.postMessage(data, [data]);
  } else if (data.read) {
    const pixels = context.getImageData(0, 0, kWidthPx, kHeightPx).data.buffer;
    self.postMessage({read: data.read, pixels}, [pixels]);
  }
};
