// The model studio: the text of the model shown, beside the picture. Every edit is handed to
// the running demo, which draws it from the next frame on without starting the tumble again;
// sbtool's own checker and formatter list the diagnostics and format the text. A model can be
// shared as a link that holds it and downloaded as a file for the demo.
import {CheckerConnection} from './checker_connection.js';
import {DiagnosticsList} from './diagnostics_list.js';
import {EditorPane, fileBytesOf, textOfBytes} from './editor_pane.js';
import {
  kInflatedLimitBytes, kShareLimitChars, linkTo, modelOfLink, TooLarge, withoutModel,
} from './share_links.js';

const kNewName = 'Model.SB';
const kFirstModel = 'ThreeD.SB';
// Edits whose cost is kept, for the benchmark.
const kCostsKept = 100;
// The most text the pane is given: headless chromium lays out a model at the format's limits
// (1.1 MB) in about 0.4 s on the test machine, and 4 MB in 1.5 s (bench/web_studio.py).
const kPaneLimitBytes = kInflatedLimitBytes;

function sizeText(bytes) {
  return bytes < 1 << 20 ? `${Math.ceil(bytes / 1024)} KB` : `${(bytes / (1 << 20)).toFixed(1)} MB`;
}

// What the status line says; each message once.
const kSay = {
  notDrawn: (code, meaning) => `Not drawn: run-time error ${code} (${meaning})`,
  checkerFailed: (error) => `The checker could not start: ${error.message || error}`,
  formatRefused: (r) => `Format: line ${r.line}, column ${r.column}: ${r.message}`,
  tooLongToShare: (length) => `Too large to share as a link (${length} characters; a link ` +
                              `carries ${kShareLimitChars}): download the file and send it.`,
  linked: 'The link to this model is in the address bar.',
  copied: 'Link copied: it holds the model itself.',
  unreadableLink: 'The link does not hold a model it can read.',
  linkTooLarge: 'The link holds a model too large for the editor (more than ' +
                `${sizeText(kInflatedLimitBytes)}): ask for the file itself and download it.`,
  fileTooLarge: (name, bytes) => `${name} is too large for the editor (${sizeText(bytes)}; ` +
                `it edits up to ${sizeText(kPaneLimitBytes)}): the demo shows it; download it ` +
                'to edit it elsewhere.',
};

// `host` is the page: models() lists the bundled and adopted files ({name, bytes}), shown()
// names the file shown alone ('' for the scene), show(name, bytes) shows a file (alone, or in
// the scene in place of its namesake) and returns 0 or the run-time error that keeps it from
// being read, showScene() goes back to the four bundled models, errorMeaning(code) says what a
// run-time error's number means.
export class Studio {
  constructor(document, host) {
    this.document = document;
    this.host = host;
    this.panel = document.getElementById('studio');
    this.toggle = document.getElementById('studio-toggle');
    this.picker = document.getElementById('studio-model');
    this.status = document.getElementById('studio-status');
    this.pane = new EditorPane(document);
    this.list = new DiagnosticsList(document, (d) => this.pane.select(d.line, d.first, d.last));
    this.checker = new CheckerConnection();
    this.modelName = '';
    this.held = null;      // the bytes of a file too large for the pane, which it stands for
    this.pending = false;  // an edit waits for the next animation frame

    // What the page's tests and benchmark read.
    this.shareLink = null;   // the last link Share made
    this.diagnostics = [];   // the rows listed: [{line, first, last, severity, code, message}]
    this.counts = null;      // {points, lines} as the demo loads them
    this.ready = null;       // resolves once the checker has run on the text shown
    this.checks = 0;         // texts checked so far
    this.editCostMs = [];    // for each edit: the pane read and the demo given the new text

    this.listen(document);
  }

  name() {
    return this.modelName;
  }

  fileBytes(value = this.pane.value) {
    return fileBytesOf(value);
  }

  // The file as it stands: the pane's text, or the file too large for it.
  bytes() {
    return this.held || this.fileBytes();
  }

  say(text) {
    this.status.textContent = text;
  }

  sayDrawn(code) {
    this.say(code === 0 ? '' : kSay.notDrawn(code, this.host.errorMeaning(code)));
  }

  check(bytes = this.fileBytes()) {
    if (!this.checker.ready) return;
    const checked = this.checker.check(bytes, this.modelName);
    this.counts = {points: checked.points, lines: checked.lines};
    this.list.show(checked);
    this.diagnostics = this.list.rows;
    this.checks += 1;
  }

  // The pane's text goes to the demo in time for the next frame; the checker's list follows
  // once that frame is drawn, so that typing never holds the picture up.
  edited() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      const started = performance.now();
      const value = this.pane.value;
      this.pane.numberLines(value);
      const bytes = this.fileBytes(value);
      this.sayDrawn(this.host.show(this.modelName, bytes));
      this.editCostMs.push(performance.now() - started);
      if (this.editCostMs.length > kCostsKept) this.editCostMs.shift();
      // The demo's own callback may come before this one in a frame: the check waits for the
      // next frame's callbacks, which draw the new text, to have run.
      requestAnimationFrame(() => setTimeout(() => this.check(bytes), 0));
    });
  }

  edit(text) {
    this.held = null;
    this.pane.editable = true;
    this.pane.value = text;
    this.edited();
  }

  // The file `name` in the pane; resolves once the checker has listed what it finds. A file
  // too large for the pane stays out of it and is only shown and downloaded.
  open(name, bytes) {
    this.modelName = name;
    for (const option of this.picker.options) option.selected = option.value === name;
    const tooLarge = bytes.length > kPaneLimitBytes;
    this.held = tooLarge ? bytes : null;
    this.pane.editable = !tooLarge;
    this.pane.value = tooLarge ? '' : textOfBytes(bytes);
    if (tooLarge) {
      this.list.show({points: 0, lines: 0, diagnostics: []});
      this.say(kSay.fileTooLarge(name, bytes.length));
      this.ready = Promise.resolve();
      return this.ready;
    }
    this.say('');
    this.ready = this.checker.start().then(() => this.check(),
                                           (error) => this.say(kSay.checkerFailed(error)));
    return this.ready;
  }

  fillPicker() {
    const options = this.host.models().map((model) => {
      const option = this.document.createElement('option');
      option.value = option.textContent = model.name;
      return option;
    });
    const fresh = this.document.createElement('option');
    fresh.value = '';
    fresh.textContent = 'New model';
    this.picker.replaceChildren(...options, fresh);
  }

  showPanel(shown) {
    this.panel.hidden = !shown;
    this.toggle.setAttribute('aria-expanded', String(shown));
    if (shown) this.fillPicker();
  }

  // The panel, open on the model shown alone, or else on the scene's first.
  openPanel() {
    this.showPanel(true);
    const models = this.host.models();
    const shown = this.host.shown() || kFirstModel;
    const model = models.find((m) => m.name === shown) || models[0];
    return model ? this.open(model.name, model.bytes) : this.open(kNewName, new Uint8Array());
  }

  format() {
    if (!this.checker.ready || this.held) return;
    const formatted = this.checker.format(this.fileBytes());
    if (formatted.refused.length === 0) {
      this.pane.value = textOfBytes(formatted.text).replace(/\r\n/g, '\n');
      this.edited();
      return;
    }
    const first = formatted.refused[0];
    this.say(kSay.formatRefused(first));
    this.pane.select(first.line, first.column, first.column);
  }

  async share() {
    const made = await linkTo(location.href, this.modelName, this.bytes());
    if (made.tooLong) {
      this.shareLink = null;
      this.say(kSay.tooLongToShare(made.tooLong));
      return null;
    }
    this.shareLink = made.link;
    history.replaceState(null, '', made.link);
    this.say(kSay.linked);
    if (navigator.clipboard) {
      navigator.clipboard.writeText(made.link).then(() => this.say(kSay.copied), () => {});
    }
    return made.link;
  }

  // Opens the model the page's address holds, if any; returns whether it held one.
  async openShared() {
    let shared;
    try {
      shared = await modelOfLink(location.hash);
    } catch (error) {
      this.showPanel(true);
      this.say(error instanceof TooLarge ? kSay.linkTooLarge : kSay.unreadableLink);
      return true;
    }
    if (shared === null) return false;
    this.modelName = shared.name;
    const code = this.host.show(shared.name, shared.bytes);
    this.showPanel(true);
    await this.open(shared.name, shared.bytes);
    this.sayDrawn(code);
    return true;
  }

  download() {
    const link = this.document.createElement('a');
    link.href = URL.createObjectURL(new Blob([this.bytes()], {type: 'application/octet-stream'}));
    link.download = this.modelName || kNewName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  pick() {
    if (this.picker.value === '') {
      this.open(kNewName, new Uint8Array()).then(() => this.edited());
      return;
    }
    const model = this.host.models().find((m) => m.name === this.picker.value);
    if (model) this.open(model.name, model.bytes).then(() => this.edited());
  }

  listen(document) {
    this.pane.onInput(() => this.edited());
    this.picker.addEventListener('change', () => this.pick());
    this.toggle.addEventListener('click', () => {
      if (this.panel.hidden) {
        this.openPanel();
      } else {
        this.showPanel(false);
      }
    });
    document.getElementById('studio-format').addEventListener('click', () => this.format());
    document.getElementById('studio-share').addEventListener('click', () => this.share());
    document.getElementById('studio-download').addEventListener('click', () => this.download());
    document.getElementById('studio-back').addEventListener('click', () => {
      this.host.showScene();
      history.replaceState(null, '', withoutModel(location.href));
      if (!this.panel.hidden) this.openPanel();
    });
  }
}
