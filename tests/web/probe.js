// What the page's tests and its benchmark read and drive, put into the page before it loads
// (Page.addScriptToEvaluateOnNewDocument): the page finds window.wiredemoProbe, attaches
// itself, and from then on tells the probe what happens. A visitor's page has no probe.
'use strict';

(() => {
  let page = null;
  let manualTimeMs = 0;
  const probe = {
    frames: 0,           // frames the running (or last) program has drawn
    exitCode: null,      // how the last program ended; null while it runs
    output: '',          // what it wrote to standard output, one character per byte
    firstFrameMs: null,    // from the page's navigation to the first frame on the canvas
    firstPictureMs: null,  // ... to the first drawn page on it (the first frame shows page 0)
    frameCostMs: [],     // time spent in each animation callback that drew a frame
    ready: false,        // true once a program has started
    runs: 0,             // programs started
    lastTickMs: null,    // the clock's time at the last frame
    animationFrames: 0,  // animation callbacks the browser made

    attach(demoPage) {
      page = demoPage;
      page.observer = probe;
    },
    started() {
      probe.runs += 1;
      probe.frames = 0;
      probe.exitCode = null;
      probe.output = '';
      probe.ready = true;
    },
    framed(frames, costMs, nowMs) {
      probe.frames = frames;
      probe.lastTickMs = nowMs;
      probe.frameCostMs.push(costMs);
      if (probe.frameCostMs.length > 1000) probe.frameCostMs.shift();
      if (probe.firstFrameMs === null) probe.firstFrameMs = performance.now();
      if (frames >= 2 && probe.firstPictureMs === null) probe.firstPictureMs = performance.now();
    },
    wrote(output) {
      probe.output = output;
    },
    ended(code) {
      probe.exitCode = code;
    },
    animated() {
      probe.animationFrames += 1;
    },

    // From now on the frames run on a clock that only advance() moves.
    useManualClock(startMs) {
      manualTimeMs = startMs;
      page.clock = {now: () => manualTimeMs, manual: true};
    },
    advance(ms) {
      manualTimeMs += ms;
      page.tick();
      return probe.frames;
    },
    restart: () => page.start(),
    // What the canvas shows: a promise of an ImageData.
    readCanvas: () => page.view.read(),
    canvasInWorker: () => page.view.worker !== null,
    get studio() { return page.studio; },  // null until it first opens
    openStudio: () => page.openStudio(),
    adopt: (name, bytes) => page.adopt(name, bytes),
  };
  window.wiredemoProbe = probe;
  window.wiredemo = probe;
})();
