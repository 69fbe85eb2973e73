// The page around the demo: each run of the demo is a fresh instance of the module, as each
// run on the desktop is a fresh process, started in a directory that this page keeps between
// runs. The program decides everything the desktop program decides (which file a model reads,
// what a dropped file replaces, the picture's size, what a key means); this script only
// carries events in and shows what comes out.
'use strict';

(() => {
  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const endedBox = document.getElementById('ended');
  const exitCodeText = document.getElementById('exit-code');
  const droppingBox = document.getElementById('dropping');
  const consoleLine = document.getElementById('console');
  const statusText = document.getElementById('status');
  const fileInput = document.getElementById('file');

  // A dropped file is written here, outside the demo's directory, for the program to adopt.
  const kStagedPath = '/dropped';
  const kDirectory = '/demo';

  // The demo's directory between runs: file name -> contents.
  const directory = new Map();
  // The file shown alone in the big box, or '' for the scene of four models.
  let singleModel = '';
  let compiled = null;   // the WebAssembly module, compiled once
  let run = null;        // the running program: {module, host}
  let manualTimeMs = null;

  // What tests and benchmarks read and drive.
  const page = {
    frames: 0,           // frames the running (or last) program has drawn
    exitCode: null,      // how the last program ended; null while it runs
    output: '',          // what it wrote to standard output, one character per byte
    firstFrameMs: null,    // from the page's navigation to the first frame on the canvas
    firstPictureMs: null,  // ... to the first drawn page on it (the first frame shows page 0)
    frameCostMs: [],     // time spent in each animation callback that drew a frame
    ready: false,        // true once a program has started
    runs: 0,             // programs started
    lastTickMs: null,    // the clock's time at the last animation callback
    animationFrames: 0,  // animation callbacks the browser made
    useManualClock(startMs) { manualTimeMs = startMs; },
    advance(ms) {
      manualTimeMs += ms;
      tick();
      return page.frames;
    },
    restart: () => start(),
    adopt: (name, bytes) => adopt(name, bytes),
  };
  window.wiredemo = page;

  const now = () => (manualTimeMs === null ? performance.now() : manualTimeMs);

  function isExit(error) {
    return error && error.name === 'ExitStatus';
  }

  // Calls into the program; the program ending (a run-time error, the end of the demo) shows
  // as a thrown ExitStatus after onExit has run.
  function call(body) {
    try {
      return body();
    } catch (error) {
      if (isExit(error)) return undefined;
      ended(null);
      statusText.textContent = 'The demo stopped: ' + error;
      throw error;
    }
  }

  function write(byte) {
    page.output += String.fromCharCode(byte);
    consoleLine.textContent = page.output.replace(/\r/g, '');
  }

  function ended(code) {
    if (run === null) return;
    run = null;
    page.exitCode = code;
    exitCodeText.textContent = code === null ? '?' : String(code);
    endedBox.hidden = false;
  }

  async function newInstance() {
    const instance = {};
    instance.module = await createWireDemo({
      canvas,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((made) => receive(made));
        return {};
      },
      preRun: [(module) => module.FS.init(null, write, null)],
      onExit: (code) => {
        if (run === instance) ended(code);
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    const fs = instance.module.FS;
    fs.mkdir(kDirectory);
    fs.chdir(kDirectory);
    for (const [name, bytes] of directory) fs.writeFile(name, bytes);
    return instance;
  }

  // The bundled models, listed beside them, make the directory the first run starts in.
  async function loadBundledModels() {
    const names = await (await fetch('models/index.json')).json();
    await Promise.all(names.map(async (name) => {
      const response = await fetch('models/' + encodeURIComponent(name));
      if (response.ok) directory.set(name, new Uint8Array(await response.arrayBuffer()));
    }));
  }

  async function compile() {
    compiled = await WebAssembly.compileStreaming(fetch('wiredemo.wasm'));
  }

  function remember(fs) {
    directory.clear();
    for (const name of fs.readdir('.')) {
      if (name !== '.' && name !== '..') directory.set(name, fs.readFile(name));
    }
  }

  function launch(instance) {
    run = instance;
    page.runs += 1;
    page.frames = 0;
    page.exitCode = null;
    page.output = '';
    consoleLine.textContent = '';
    endedBox.hidden = true;
    const module = instance.module;
    instance.host = call(() => module.ccall('wire_web_start', 'number', ['string', 'number'],
                                                   [singleModel, now()]));
    if (run !== instance) return;
    resize();
    page.ready = true;
  }

  async function start() {
    launch(await newInstance());
  }

  // The program puts the file where the demo looks for it, replacing its namesake, and says
  // whether the scene reads it or it is shown alone.
  async function adopt(name, bytes) {
    const instance = await newInstance();
    const fs = instance.module.FS;
    try {
      fs.writeFile(kStagedPath, bytes);
    } catch (error) {
      statusText.textContent = name + ': too large to load';
      return;
    }
    const use = instance.module.ccall('wire_web_adopt', 'number', ['string', 'string'],
                                      [kStagedPath, name]);
    if (use === 0) {
      statusText.textContent = name + ': not a name a file can have here';
      return;
    }
    statusText.textContent = '';
    singleModel = use === 2 ? name : '';
    remember(fs);
    launch(instance);
  }

  async function adoptFile(file) {
    if (!file) return;
    adopt(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  function tick() {
    if (run === null) return;
    const instance = run;
    const started = performance.now();
    page.lastTickMs = now();
    const drawn = call(() => instance.module._wire_web_frame(instance.host, page.lastTickMs));
    if (run !== instance) return;
    if (drawn > 0) {
      page.frameCostMs.push(performance.now() - started);
      if (page.frameCostMs.length > 1000) page.frameCostMs.shift();
      if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    }
    page.frames = instance.module._wire_web_frames(instance.host);
    if (page.frames >= 2 && page.firstPictureMs === null) page.firstPictureMs = performance.now();
  }

  function animate() {
    // The next callback first: a program that fails must not stop the page.
    requestAnimationFrame(animate);
    page.animationFrames += 1;
    if (manualTimeMs === null) tick();
  }

  function resize() {
    if (run === null) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(screen.clientWidth * ratio);
    const height = Math.round(screen.clientHeight * ratio);
    const instance = run;
    call(() => instance.module._wire_web_resize(instance.host, width, height, ratio));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      screen.requestFullscreen().catch(() => {});
    }
  }

  const kModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
                              'NumLock', 'ScrollLock', 'Fn', 'Dead']);

  window.addEventListener('keydown', (event) => {
    if (run !== null) {
      // While the demo runs every key is the demo's: no scrolling, no button presses.
      event.preventDefault();
      event.stopPropagation();
      const instance = run;
      call(() => instance.module.ccall(
          'wire_web_key', 'number', ['number', 'string', 'number', 'number', 'number'],
          [instance.host, event.key, event.ctrlKey, event.altKey, event.shiftKey]));
      return;
    }
    if (!endedBox.hidden && !event.repeat && !kModifiers.has(event.key) && !event.ctrlKey &&
        !event.altKey && !event.metaKey) {
      event.preventDefault();
      start();
    }
  }, true);

  document.getElementById('again').addEventListener('click', () => start());
  endedBox.addEventListener('dblclick', (event) => event.stopPropagation());
  screen.addEventListener('dblclick', toggleFullscreen);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  fileInput.addEventListener('change', () => {
    adoptFile(fileInput.files[0]);
    fileInput.value = '';
  });

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    droppingBox.hidden = false;
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) droppingBox.hidden = true;
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    droppingBox.hidden = true;
    adoptFile(event.dataTransfer.files[0]);
  });

  new ResizeObserver(resize).observe(screen);

  (async () => {
    try {
      await Promise.all([compile(), loadBundledModels()]);
      await start();
      requestAnimationFrame(animate);
    } catch (error) {
      statusText.textContent = 'The demo could not start: ' + error;
    }
  })();
})();
