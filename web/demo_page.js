// The page around the demo. The program decides everything the desktop program decides (which
// file a model reads, what a dropped file replaces, the picture's size, what a key means);
// this page carries the visitor's events in and shows what comes out: the screen, what the
// demo writes, how it ended.
import {CanvasView} from './canvas_view.js';
import {compileProgram, DemoProgram, isExit} from './demo_program.js';
import {activatesControl, isBrowserKey, isModifierOnly, typesText} from './keys.js';
import {ModelDirectory} from './model_directory.js';

const kModelIndex = new URL('./models/index.json', import.meta.url);
// The first frame draws on the hidden page while the black one is shown; the second shows it.
const kFramesToFirstPicture = 2;
// A tap is a key press, as far as the demo goes: any key ends it.
const kTapKey = {key: ' ', ctrlKey: false, altKey: false, shiftKey: false};

// Someone watching the page (a test, a benchmark: tests/web/probe.js) replaces this.
const kNobodyWatches = {
  started() {},
  framed() {},
  wrote() {},
  ended() {},
  animated() {},
};

export class DemoPage {
  constructor(document) {
    const byId = (id) => document.getElementById(id);
    this.screen = byId('screen');
    this.endedBox = byId('ended');
    this.exitCodeText = byId('exit-code');
    this.droppingBox = byId('dropping');
    this.consoleLine = byId('console');
    this.statusText = byId('status');
    this.fileInput = byId('file');
    this.playButton = byId('play');
    this.view = new CanvasView(byId('canvas'), this.screen);
    this.directory = new ModelDirectory();
    this.stillMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
    this.compiled = null;
    this.run = null;  // the running program and what the page knows of it
    this.paused = false;
    this.output = '';
    this.observer = kNobodyWatches;
    // The clock the frames run on; a probe may replace it with one that only it moves.
    this.clock = {now: () => performance.now(), manual: false};
    // Read from the first program that runs: the scene's file names, the errors' meanings.
    this.tables = null;
    this.animate = this.animate.bind(this);
    // The studio and its parts load when it first opens (or a link holds a model), so that
    // the demo's first view waits for none of them.
    this.studio = null;
    this.studioLoading = null;
    this.listen(document);
  }

  // Resolves to the studio, which starts the first time.
  openStudio() {
    if (this.studioLoading === null) {
      this.studioLoading = import('./studio.js').then(({Studio}) => {
        this.studio = new Studio(document, this.studioHost());
        return this.studio;
      }, (error) => {
        this.studioLoading = null;
        throw error;
      });
    }
    return this.studioLoading;
  }

  async boot() {
    try {
      await Promise.all([
        compileProgram().then((compiled) => {
          this.compiled = compiled;
          this.view.start(compiled);
        }),
        this.directory.loadBundled(kModelIndex),
      ]);
      this.directory.keepBundled();
      await this.start();
      if (location.hash.length > 1) await (await this.openStudio()).openShared();
      requestAnimationFrame(this.animate);
    } catch (error) {
      this.say(`The demo could not start: ${error.message || error}`);
    }
  }

  // A fresh run on the directory as it is; every start and adoption waits for the ones
  // before it.
  start() {
    return this.directory.enqueue(async () => this.launch(await this.newRun()));
  }

  adopt(name, bytes) {
    return this.directory.enqueue(() => this.adoptNow(name, bytes));
  }

  adoptFile(file) {
    if (!file) return Promise.resolve();
    return this.directory.enqueue(async () => {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        this.say(`${file.name}: could not be read (a folder or a file that is gone is no model)`);
        return;
      }
      await this.adoptNow(file.name, bytes);
    });
  }

  async adoptNow(name, bytes) {
    const run = await this.newRun();
    const use = run.program.adopt(name, bytes);
    if (use === 'too large') {
      this.say(`${name}: too large to load`);
      return;
    }
    if (use === 'refused') {
      this.say(`${name}: not a name a file can have here`);
      return;
    }
    this.say('');
    this.directory.adopted.set(name, bytes);
    this.directory.singleModel = use === 'single' ? name : '';
    this.directory.files = run.program.files();
    this.launch(run);
  }

  async newRun() {
    const run = {program: null, frames: 0, held: false};
    run.program = await DemoProgram.start(this.compiled, this.directory.files, {
      write: (byte) => { if (this.run === run) this.write(byte); },
      exited: (code) => { if (this.run === run) this.ended(code); },
    });
    return run;
  }

  launch(run) {
    this.run = run;
    if (this.tables === null) this.tables = run.program.tables();
    this.output = '';
    this.consoleLine.textContent = '';
    this.endedBox.hidden = true;
    this.setPaused(false);
    const single = this.directory.singleModel;
    this.view.canvas.setAttribute('aria-label', single ?
      `The demo's screen: the model ${single} tumbling alone` :
      'The demo\'s screen: four wireframe models tumbling over each other on dark grey');
    this.call(() => run.program.run(single, this.clock.now()));
    if (this.run !== run) return;
    this.place();
    this.observer.started(this);
  }

  // Calls into the program. Its end (a run-time error, the end of the demo) arrives as a
  // thrown ExitStatus after `ended` has run; anything else is the page's fault, shown too.
  call(body) {
    try {
      return body();
    } catch (error) {
      if (isExit(error)) return undefined;
      this.ended(null);
      this.say(`The demo stopped: ${error}`);
      console.error(error);
      return undefined;
    }
  }

  tick() {
    const run = this.run;
    if (run === null || this.paused) return;
    const startedMs = performance.now();
    const nowMs = this.clock.now();
    const drawn = this.call(() => run.program.frame(nowMs));
    if (this.run !== run) return;
    if (drawn > 0) {
      this.view.show(run.program);
      run.frames = run.program.framesRun();
      this.observer.framed(run.frames, performance.now() - startedMs, nowMs);
      // Without motion, the first picture (or, on a slow machine, the one a callback or two
      // after it) stays until the visitor asks for more.
      if (this.stillMotion.matches && !run.held && run.frames >= kFramesToFirstPicture) {
        run.held = true;
        this.setPaused(true);
      }
    }
  }

  animate() {
    // The next callback first: a program that fails must not stop the page.
    requestAnimationFrame(this.animate);
    this.observer.animated();
    if (!this.clock.manual) this.tick();
  }

  setPaused(paused) {
    this.paused = paused;
    this.playButton.hidden = !paused;
  }

  write(byte) {
    this.output += String.fromCharCode(byte);
    this.consoleLine.textContent = this.output.replace(/\r/g, '');
    this.observer.wrote(this.output);
  }

  ended(code) {
    if (this.run === null) return;
    this.run = null;
    this.setPaused(false);
    this.exitCodeText.textContent = code === null ? '?' : String(code);
    const meaning = code === null ? '' : this.errorMeaning(code);
    if (meaning) this.exitCodeText.textContent += ` (${meaning})`;
    this.endedBox.hidden = false;
    this.observer.ended(code);
  }

  errorMeaning(code) {
    return (this.tables && this.tables.meanings.get(code)) || '';
  }

  // What the studio asks of the page.
  studioHost() {
    return {
      models: () => [...this.directory.files].map(([name, bytes]) => ({name, bytes})),
      shown: () => this.directory.singleModel,
      // The running demo reads the file again in place, keeping the motion; a file it does
      // not show (another model alone, or the demo has ended) starts a new run.
      show: (name, bytes) => {
        this.directory.put(name, bytes);
        const scene = this.tables !== null && this.tables.sceneFiles.has(name.toLowerCase());
        const single = scene ? '' : name;
        const run = this.run;
        if (run !== null && single === this.directory.singleModel) {
          return this.call(() => run.program.replace(name, bytes)) || 0;
        }
        this.directory.singleModel = single;
        this.start();
        return 0;
      },
      showScene: () => {
        this.directory.restoreBundled();
        this.start();
      },
      original: (name) => this.directory.original(name),
      errorMeaning: (code) => this.errorMeaning(code),
    };
  }

  say(text) {
    this.statusText.textContent = text;
  }

  place() {
    const run = this.run;
    if (run !== null) this.call(() => this.view.place(run.program));
  }

  // A key press or tap for the demo: it goes to the running demo (and a still picture moves
  // on, so that it can end), or runs an ended demo again.
  press(key) {
    const run = this.run;
    if (run !== null) {
      this.call(() => run.program.key(key));
      this.setPaused(false);
    } else if (!this.endedBox.hidden) {
      this.start();
    }
  }

  toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      this.screen.requestFullscreen().catch(() => {});
    }
  }

  listen(document) {
    window.addEventListener('keydown', (event) => {
      if (isBrowserKey(event) || activatesControl(event) || typesText(event)) return;
      if (this.run === null &&
          (event.repeat || isModifierOnly(event) || event.ctrlKey || event.altKey)) return;
      event.preventDefault();
      event.stopPropagation();
      this.press(event);
    }, true);
    // A tap's click, so that the click after the tap that ended the demo cannot land on the
    // ended picture's button as well.
    this.screen.addEventListener('click', (event) => {
      if (event.pointerType !== 'touch' || event.target.closest('button')) return;
      this.press(kTapKey);
    });
    this.screen.addEventListener('dblclick', () => this.toggleFullscreen());
    this.endedBox.addEventListener('dblclick', (event) => event.stopPropagation());
    document.getElementById('again').addEventListener('click', () => this.start());
    document.getElementById('fullscreen').addEventListener('click', () => this.toggleFullscreen());
    // The first "Edit model" loads the studio, which takes the button over from then on.
    document.getElementById('studio-toggle').addEventListener('click', () => {
      if (this.studioLoading !== null) return;
      this.openStudio().then((studio) => studio.openPanel(),
                             (error) => this.say(`The studio could not start: ${error}`));
    });
    document.getElementById('choose').addEventListener('click', () => this.fileInput.click());
    this.playButton.addEventListener('click', () => this.setPaused(false));
    this.fileInput.addEventListener('change', () => {
      this.adoptFile(this.fileInput.files[0]);
      this.fileInput.value = '';
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      this.droppingBox.hidden = false;
    });
    document.addEventListener('dragleave', (event) => {
      if (event.relatedTarget === null) this.droppingBox.hidden = true;
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      this.droppingBox.hidden = true;
      this.adoptFile(event.dataTransfer.files[0]);
    });
    new ResizeObserver(() => this.place()).observe(this.screen);
  }
}
