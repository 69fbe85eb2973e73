// The demo as a WebAssembly program: compiled once, and a fresh instance for every run, as each
// run on the desktop is a fresh process. The program's entry points are called through the
// functions that web/program/boundary.json declares (program_calls.js); the rest of the page
// talks to a DemoProgram.
import {
  adopt, canvasChangeCount, canvasChanges, canvasNew, canvasPixels, canvasShow, frame, frames,
  key, pageNew, place, replace, shownPage, start, tables,
} from './program_calls.js';
import createWireDemo from './wiredemo.js';

const kProgramUrl = new URL('./wiredemo.wasm', import.meta.url);
// The demo's directory is the current one; a dropped file is staged outside it.
const kDirectory = '/demo';
const kStagedPath = '/dropped';
export const kWidthPx = 640;
export const kHeightPx = 350;

// The program, compiled. Streaming compiles while the bytes arrive, but only from a server
// that says application/wasm; from any other, the bytes are compiled once they are all here.
export async function compileProgram() {
  const response = await fetch(kProgramUrl);
  if (!response.ok) throw new Error(`${kProgramUrl.pathname}: ${response.status}`);
  const copy = response.clone();
  try {
    return await WebAssembly.compileStreaming(response);
  } catch (error) {
    if (!(error instanceof TypeError)) throw error;
    return WebAssembly.compile(await copy.arrayBuffer());
  }
}

export function isExit(error) {
  return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
}

// An instance of the compiled program; `settings` add to the runtime's.
function instantiate(compiled, settings) {
  return createWireDemo({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    ...settings,
  });
}

// One run of the program. `files` (name -> bytes) is the directory it starts in; `write` gets
// each byte it writes to standard output; `exited` its exit code once it ends. A call that
// ends the program throws the runtime's ExitStatus after `exited` has run.
export class DemoProgram {
  static async start(compiled, files, {write, exited}) {
    const module = await instantiate(compiled, {
      preRun: [(made) => made.FS.init(null, write, null)],
      onExit: exited,
    });
    module.FS.mkdir(kDirectory);
    module.FS.chdir(kDirectory);
    for (const [name, bytes] of files) module.FS.writeFile(name, bytes);
    return new DemoProgram(module);
  }

  constructor(module) {
    this.module = module;
    this.host = 0;
  }

  // Starts the demo on the scene, or on `singleModel` alone when it names a file.
  run(singleModel, nowMs) {
    this.host = start(this.module, singleModel, nowMs);
  }

  // Runs the frames due by `nowMs`; returns how many ran (0 when none was due).
  frame(nowMs) {
    return frame(this.module, this.host, nowMs);
  }

  framesRun() {
    return frames(this.module, this.host);
  }

  // Hands a key press to the demo's keyboard; returns whether it meant a keystroke.
  key(event) {
    return key(this.module, this.host, event.key, event.ctrlKey, event.altKey,
                     event.shiftKey);
  }

  // The page the screen shows now, as the colour indexes' address in the program's memory.
  shownPage() {
    return shownPage(this.module, this.host);
  }

  // Where the screen goes in a box of device pixels: {x, y, w, h, nearest}.
  place(boxWidthPx, boxHeightPx) {
    return place(this.module, this.host, boxWidthPx, boxHeightPx);
  }

  // The program puts `bytes` where the demo looks for `name`, replacing its namesake, before
  // the run starts. Returns 'scene' (one of the scene's models), 'single' (shown alone),
  // 'refused' (no name a file can have) or 'too large'.
  adopt(name, bytes) {
    try {
      this.module.FS.writeFile(kStagedPath, bytes);
    } catch (error) {
      return 'too large';
    }
    return adopt(this.module, kStagedPath, name);
  }

  // The model file `name` (bytes) takes the place of the model it stands for in the running
  // demo (the one shown alone, or the scene's of its name), keeping that model's motion.
  // Returns 0, or the run-time error that keeps it from being read: the old model stays.
  replace(name, bytes) {
    this.module.FS.writeFile(name, bytes);
    return replace(this.module, this.host, name);
  }

  // What the program knows of its scene and its ends, while it runs: the scene's file names
  // (lower case) and the meaning of each run-time error number.
  tables() {
    const {sceneFiles, errors} = tables(this.module);
    return {sceneFiles: new Set(sceneFiles.map((file) => file.name.toLowerCase())),
            meanings: new Map(errors.map((error) => [error.code, error.meaning]))};
  }

  // The demo's directory as it is now: name -> bytes.
  files() {
    const files = new Map();
    const fs = this.module.FS;
    for (const name of fs.readdir('.')) {
      if (name !== '.' && name !== '..') files.set(name, fs.readFile(name));
    }
    return files;
  }
}

// The page's canvas as the program keeps it (WebCanvas): handed each page shown, it brings
// its RGBA pixels up to date and says which parts changed. It runs in a program's instance:
// the running program's, where the page draws the canvas, or one that runs nothing else, in
// the canvas's worker.
export class ProgramCanvas {
  static async start(compiled) {
    return new ProgramCanvas(await instantiate(compiled, {}));
  }

  constructor(module) {
    this.module = module;
    this.canvas = canvasNew(module);
    this.image = null;
    this.at = 0;
  }

  // Brings picture() up to date with the page at `pageAt` in this instance's memory.
  show(pageAt) {
    canvasShow(this.module, this.canvas, pageAt);
  }

  // The pixels, as an ImageData over the instance's memory, made again only when the memory
  // has grown.
  picture() {
    const at = canvasPixels(this.module, this.canvas);
    const buffer = this.module.HEAPU8.buffer;
    if (this.image === null || this.image.data.buffer !== buffer || this.at !== at) {
      this.image = new ImageData(new Uint8ClampedArray(buffer, at, kWidthPx * kHeightPx * 4),
                                 kWidthPx, kHeightPx);
      this.at = at;
    }
    return this.image;
  }

  // Where the last show() changed picture(): x, y, width and height of each rectangle, four
  // numbers a rectangle, over the instance's memory until the next show().
  changes() {
    const count = canvasChangeCount(this.module, this.canvas);
    const at = canvasChanges(this.module, this.canvas) >> 2;
    return this.module.HEAP32.subarray(at, at + count * 4);
  }

  // A page of this instance's own, as the colour indexes' address, for pages that come from
  // another instance.
  newPage() {
    return pageNew(this.module);
  }
}
