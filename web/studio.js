// The model studio: the text of the model shown, beside the picture. Every edit is handed to
// the running demo, which draws it from the next frame on without starting the tumble again;
// sbtool's own checker and formatter list the diagnostics and format the text. A model can be
// shared as a link that holds it and downloaded as a file for the demo.
import {CheckerConnection} from './checker_connection.js';
import {DiagnosticsList} from './diagnostics_list.js';
import {EditorPane, fileBytesOf, textOfBytes} from './editor_pane.js';
import {browserStorage, ModelDrafts} from './model_drafts.js';
import {
  kInflatedLimitBytes, kShareLimitChars, linkTo, modelOfLink, TooLarge, withoutModel,
} from './share_links.js';

const kNewName = 'Model.SB';
const kFirstModel = 'ThreeD.SB';
// Edits whose cost is kept, for the benchmark.
const kCostsKept = 100;
// Typing is kept in the browser's storage once the author pauses this long.
const kDraftPauseMs = 300;
// The most text the pane is given: headless chromium lays out a model at the format's limits
// (1.1 MB) in about 0.6 s on the test machine, 2.2 MB in 1.1 s and 4.4 MB in 2.4 s
// (bench/web_studio.py): the link's limit keeps the pane under a second.
const kPaneLimitBytes = kInflatedLimitBytes;

function sizeText(bytes) {
  return bytes < 1 << 20 ? `${Math.ceil(bytes / 1024)} KB` : `${(bytes / (1 << 20)).toFixed(1)} MB`;
}

// What the status line says; each message once.
const kSay = {
  notDrawn: (code, meaning) => `Not drawn: run-time error ${code} (${meaning})`,
  checkerFailed: (error) => `The checker could not start: ${error.message || error}`,
  formatRefused: (refused) => `Format: ${refused.length} record` +
    `${refused.length === 1 ? '' : 's'} left as ${refused.length === 1 ? 'it was' : 'they were'}` +
    ` (line ${refused[0].line}, column ${refused[0].column}: ${refused[0].message})`,
  notKept: 'This browser keeps no more text: download the model to keep it.',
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
  pasteTooLarge: (bytes) => `Not pasted: the text would be too large for the editor ` +
                 `(${sizeText(bytes)}; it edits up to ${sizeText(kPaneLimitBytes)}); drop the ` +
                 'file on the page to see it.',
};

// `host` is the page: models() lists the bundled and adopted files ({name, bytes}), shown()
// names the file shown alone ('' for the scene), show(name, bytes) shows a file (alone, or in
// the scene in place of its namesake) and returns 0 or the run-time error that keeps it from
// being read, showScene() goes back to the four bundled models, original(name) gives a file's
// bytes as it came (bundled or dropped; empty for a new one), errorMeaning(code) says what a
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
    this.list = new DiagnosticsList(document, (d) => this.pane.select(d.line, d.first, d.last),
                                    (fix) => this.applyFixes([fix]));
    this.checker = new CheckerConnection();
    this.drafts = new ModelDrafts(browserStorage());
    this.draftTimer = 0;
    this.revertButton = document.getElementById('studio-revert');
    this.modelName = '';
    this.held = null;      // the bytes of a file too large for the pane, which it stands for
    this.pending = false;  // an edit waits for the next animation frame
    this.shownThisFrame = false;
    this.shown = 0;        // texts handed to the demo or opened; a check of an older one is
                           // dropped
    this.notDrawn = '';    // the status line's word on the text last shown, if any
    this.checking = false; // a check waits for the frame that draws the text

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

  // Whether a text waits to be shown or checked.
  busy() {
    return this.pending || this.checking;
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

  // Says why the demo could not draw the text, or takes back having said so.
  sayDrawn(code) {
    const why = code === 0 ? '' : kSay.notDrawn(code, this.host.errorMeaning(code));
    if (why !== '' || this.status.textContent === this.notDrawn) this.say(why);
    this.notDrawn = why;
  }

  check(bytes = this.fileBytes()) {
    if (!this.checker.ready) return;
    const checked = this.checker.check(bytes, this.modelName);
    this.counts = {points: checked.points, lines: checked.lines};
    this.list.show(checked);
    this.diagnostics = this.list.rows;
    this.checks += 1;
  }

  // The pane's text is kept as the model's draft once the author pauses, or at once when the
  // studio turns to another model or the page goes.
  keepDraft() {
    clearTimeout(this.draftTimer);
    this.draftTimer = setTimeout(() => this.saveDraft(), kDraftPauseMs);
  }

  saveDraft() {
    if (this.draftTimer === 0) return;
    clearTimeout(this.draftTimer);
    this.draftTimer = 0;
    if (!this.drafts.put(this.modelName, this.pane.value)) this.say(kSay.notKept);
    this.revertButton.hidden = false;
    this.markDrafts();
  }

  // Throws the draft away: the model as it came.
  revert() {
    clearTimeout(this.draftTimer);
    this.draftTimer = 0;
    this.drafts.drop(this.modelName);
    const bytes = this.host.original(this.modelName);
    this.open(this.modelName, bytes);
    this.sayDrawn(this.host.show(this.modelName, bytes));
    this.markDrafts();
  }

  // The pane's text goes to the demo in time for the next frame; the checker's list follows
  // once that frame is drawn, so that typing never holds the picture up.
  edited() {
    if (this.pending) return;
    if (!this.shownThisFrame) {
      this.showText();
      return;
    }
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.showText();
    });
  }

  // At most once a frame: the text handed over between two frames is drawn in the next.
  showText() {
    if (!this.shownThisFrame) {
      this.shownThisFrame = true;
      requestAnimationFrame(() => { this.shownThisFrame = false; });
    }
    const started = performance.now();
    // The lines were numbered as the text changed (typed, or the pane's value set).
    const bytes = this.fileBytes(this.pane.value);
    this.sayDrawn(this.host.show(this.modelName, bytes));
    this.editCostMs.push(performance.now() - started);
    if (this.editCostMs.length > kCostsKept) this.editCostMs.shift();
    // The check waits for the frame that draws the new text; by then a newer text may have
    // come, and it is the one checked.
    const shown = ++this.shown;
    this.checking = true;
    requestAnimationFrame(() => setTimeout(() => {
      this.checking = false;
      if (shown === this.shown && !this.pending) this.check(bytes);
    }, 0));
  }

  edit(text) {
    this.held = null;
    this.pane.editable = true;
    this.pane.value = text;
    this.typed();
  }

  typed() {
    this.pane.numberLines();
    this.keepDraft();
    this.edited();
  }

  // Applies the edits of the checker's fixes `fixes`, last first, so that each edit's place
  // stays where the checker saw it; of two edits over the same columns, the first listed.
  applyFixes(fixes) {
    const edits = fixes.flatMap((fix) => fix.edits)
      .sort((a, b) => b.line - a.line || b.column - a.column);
    let before = null;  // the last edit applied, which the next must end before
    for (const edit of edits) {
      if (before !== null && edit.line === before.line &&
          edit.column + Math.max(edit.length, 1) > before.column) continue;
      this.pane.replace(edit.line, edit.column, edit.length,
                        textOfBytes(edit.replacement).replace(/\r/g, ''));
      before = edit;
    }
    this.typed();
  }

  // The file `name` in the pane (its draft, when the author typed one, unless `drafted` is
  // false); resolves once the checker has listed what it finds. A file too large for the pane
  // stays out of it and is only shown and downloaded.
  open(name, bytes, drafted = true) {
    this.saveDraft();
    this.modelName = name;
    this.shown += 1;
    this.fillPicker();
    const draft = drafted ? this.drafts.get(name) : null;
    this.revertButton.hidden = draft === null;
    if (draft !== null) bytes = fileBytesOf(draft);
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
    // A draft is what the demo shows of the model, too.
    if (draft !== null) this.edited();
    this.ready = this.checker.start().then(() => {
      this.pane.showRuler(this.checker.recordColumns());
      this.check();
    }, (error) => this.say(kSay.checkerFailed(error)));
    return this.ready;
  }

  // The models: the page's, those with a draft, and the one in the pane, which is chosen.
  fillPicker() {
    const names = new Set(this.host.models().map((model) => model.name));
    for (const name of this.drafts.names()) names.add(name);
    if (this.modelName) names.add(this.modelName);
    const options = [...names].map((name) => {
      const option = this.document.createElement('option');
      option.value = name;
      option.selected = name === this.modelName;
      return option;
    });
    const fresh = this.document.createElement('option');
    fresh.value = '';
    fresh.textContent = 'New model';
    this.picker.replaceChildren(...options, fresh);
    this.markDrafts();
  }

  markDrafts() {
    const drafted = new Set(this.drafts.names());
    for (const option of this.picker.options) {
      if (option.value === '') continue;
      option.textContent = option.value + (drafted.has(option.value) ? ' (edited)' : '');
    }
  }

  showPanel(shown) {
    this.panel.hidden = !shown;
    this.toggle.setAttribute('aria-expanded', String(shown));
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
    // Every record it can; the others stay as they were, with their diagnostics.
    const formatted = this.checker.format(this.fileBytes());
    this.pane.value = textOfBytes(formatted.text).replace(/\r\n/g, '\n');
    this.typed();
    if (formatted.refused.length > 0) this.say(kSay.formatRefused(formatted.refused));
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
    // What the link holds, not a draft of the same name (which typing here replaces).
    await this.open(shared.name, shared.bytes, false);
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

  // The model chosen in the picker, shown; its draft is shown as it was left.
  pick() {
    const name = this.picker.value || kNewName;
    const model = this.host.models().find((m) => m.name === name);
    this.open(name, model ? model.bytes : this.host.original(name)).then(() => this.edited());
  }

  listen(document) {
    this.pane.onInput(() => this.typed());
    this.pane.limitPastes(kPaneLimitBytes, (size) => this.say(kSay.pasteTooLarge(size)));
    this.revertButton.addEventListener('click', () => this.revert());
    this.list.fixAll.addEventListener('click', () => this.applyFixes(this.list.certainFixes()));
    window.addEventListener('pagehide', () => this.saveDraft());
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
