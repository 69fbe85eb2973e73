// The model studio: the text of the model shown, beside the picture. Every edit is handed to
// the running demo, which draws it from the next frame on without starting the tumble again;
// sbtool's own checker and formatter, a small program of their own fetched when the studio
// first opens, list the diagnostics and format the text. A model can be shared as a link that
// holds it (compressed in the address's fragment) and downloaded as a file for the demo.
// Text from a file, a link or the pane is only ever shown as text.

// A model file is bytes, one character each, whatever the code page: both ways alike. Most
// model files are ASCII, where the browser's own encoder gives the same bytes, fast.
const decoder = new TextDecoder('latin1');
const ascii = new TextEncoder();
const encoder = {
  encode: (text) => (/^[ -~\t\r\n]*$/.test(text) ? ascii.encode(text) :
                     Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xFF)),
};

// `host` is the page: models() lists the bundled and adopted files ({name, bytes}), shown()
// names the file shown alone ('' for the scene), show(name, bytes) shows a file (alone, or in
// the scene in place of its namesake) and returns 0 or the run-time error that keeps it from
// being read, showScene() goes back to the four bundled models, errorMeaning(code) says what a
// run-time error's number means.
export function startStudio(document, host) {
  // Browsers carry far longer addresses; many chat programs cut messages at 32,000 characters
  // or soon after. About 1,300 points at scattered places fit (bench/web_studio.py).
  const kShareLimitChars = 32000;
  const kNewName = 'Model.SB';

  const panel = document.getElementById('studio');
  const toggle = document.getElementById('studio-toggle');
  const picker = document.getElementById('studio-model');
  const text = document.getElementById('model-text');
  const gutter = document.getElementById('line-numbers');
  const ruler = document.getElementById('ruler');
  const summary = document.getElementById('studio-summary');
  const list = document.getElementById('diagnostics');
  const studioStatus = document.getElementById('studio-status');

  let name = '';
  let checker = null;        // the studio's program, once fetched
  let checkerLoading = null;
  let pending = false;       // an edit waits for the next animation frame

  const studio = {
    shareLink: null,         // the last link Share made
    diagnostics: [],         // [{line, first, last, severity, code, message}] of the text shown
    counts: null,            // {points, lines} as the demo loads them
    ready: null,             // resolves once the checker has run on the text shown
    checks: 0,               // texts checked so far
    editCostMs: [],          // for each edit: the pane read and the demo given the new text
    name: () => name,        // the file the pane holds
  };

  function loadChecker() {
    if (!checkerLoading) {
      checkerLoading = import('./checker.js').then((made) => made.default())
        .then((module) => { checker = module; return module; });
    }
    return checkerLoading;
  }

  // Calls `fn` of the checker with `bytes` in the checker's memory; returns its answer.
  function askChecker(fn, extra, bytes = fileBytes()) {
    const at = checker._malloc(bytes.length + 1);
    checker.HEAPU8.set(bytes, at);
    const answerAt = fn(at, bytes.length, ...extra);
    checker._free(at);
    const answer = checker.UTF8ToString(answerAt);
    checker._free(answerAt);
    return answer;
  }

  function withName(fn) {
    const nameBytes = encoder.encode(name + '\0');
    const at = checker._malloc(nameBytes.length);
    checker.HEAPU8.set(nameBytes, at);
    try {
      return fn(at);
    } finally {
      checker._free(at);
    }
  }

  let numbered = 0;
  function lineNumbers(value = text.value) {
    let count = 1;
    for (let at = value.indexOf('\n'); at >= 0; at = value.indexOf('\n', at + 1)) ++count;
    if (count === numbered) return;
    numbered = count;
    let numbers = '';
    for (let i = 1; i <= count; ++i) numbers += i + '\n';
    gutter.textContent = numbers;
  }

  // Where line `line`, column `column` (both from 1) is in the pane's text.
  function offsetOf(line, column) {
    let at = 0;
    for (let l = 1; l < line; ++l) {
      const end = text.value.indexOf('\n', at);
      if (end < 0) break;
      at = end + 1;
    }
    const lineEnd = text.value.indexOf('\n', at);
    const limit = lineEnd < 0 ? text.value.length : lineEnd;
    return Math.min(at + column - 1, limit);
  }

  function select(diagnostic) {
    text.focus();
    const start = offsetOf(diagnostic.line, diagnostic.first);
    const end = Math.max(start + 1, offsetOf(diagnostic.line, diagnostic.last + 1));
    text.setSelectionRange(start, end);
    const lineHeight = text.scrollHeight / Math.max(1, text.value.split('\n').length);
    text.scrollTop = Math.max(0, (diagnostic.line - 3) * lineHeight);
  }

  function describe(d) {
    const where = d.line > 0 ? 'line ' + d.line + ', column ' + d.first + ': ' : '';
    return where + d.severity + ': ' + d.message + ' [' + d.code + ']';
  }

  function showDiagnostics(answer) {
    const rows = answer.split('\n').filter((row) => row !== '');
    const [points, lines] = rows.shift().split('\t').map(Number);
    studio.counts = {points, lines};
    studio.diagnostics = rows.map((row) => {
      const [line, first, last, severity, code, message] = row.split('\t');
      return {line: Number(line), first: Number(first), last: Number(last), severity, code,
              message};
    });
    list.replaceChildren(...studio.diagnostics.map((d) => {
      const item = document.createElement('li');
      item.className = d.severity;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = describe(d);
      button.addEventListener('click', () => select(d));
      item.appendChild(button);
      return item;
    }));
    let words = points + ' points, ' + lines + ' lines';
    const first = studio.diagnostics.find((d) => d.severity !== 'note');
    if (points === 0 && lines === 0 && first) words += ': ' + describe(first);
    summary.textContent = words;
    studio.checks += 1;
  }

  function check(bytes = fileBytes()) {
    if (!checker) return;
    showDiagnostics(withName((nameAt) => askChecker(checker._wire_web_check, [nameAt], bytes)));
  }

  // The pane's text goes to the demo in time for the next frame; the checker's list follows
  // once that frame is drawn, so that typing never holds the picture up.
  function edited() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const started = performance.now();
      const value = text.value;
      lineNumbers(value);
      const bytes = fileBytes(value);
      const code = host.show(name, bytes);
      studioStatus.textContent = code === 0 ? '' :
        'Not drawn: run-time error ' + code + ' (' + host.errorMeaning(code) + ')';
      studio.editCostMs.push(performance.now() - started);
      if (studio.editCostMs.length > 100) studio.editCostMs.shift();
      setTimeout(() => check(bytes), 0);
    });
  }

  function open(newName, bytes) {
    name = newName;
    text.value = decoder.decode(bytes);
    for (const option of picker.options) option.selected = option.value === name;
    lineNumbers();
    studioStatus.textContent = '';
    studio.ready = loadChecker().then(() => check(), (error) => {
      studioStatus.textContent = `The checker could not start: ${error.message || error}`;
    });
    return studio.ready;
  }

  function fillPicker() {
    const options = host.models().map((model) => {
      const option = document.createElement('option');
      option.value = option.textContent = model.name;
      return option;
    });
    const fresh = document.createElement('option');
    fresh.value = '';
    fresh.textContent = 'New model';
    picker.replaceChildren(...options, fresh);
  }

  function openPanel() {
    panel.hidden = false;
    toggle.setAttribute('aria-expanded', 'true');
    fillPicker();
    const shown = host.shown();
    const model = host.models().find((m) => m.name === (shown || 'ThreeD.SB')) || host.models()[0];
    return model ? open(model.name, model.bytes) : open(kNewName, new Uint8Array());
  }

  function format() {
    if (!checker) return;
    const answer = askChecker(checker._wire_web_format, []);
    const newline = answer.indexOf('\n');
    if (answer.slice(0, newline) === 'ok') {
      text.value = answer.slice(newline + 1).replace(/\r\n/g, '\n');
      edited();
      return;
    }
    const [line, column, message] = answer.slice(newline + 1).split('\n')[0].split('\t');
    studioStatus.textContent = 'Format: line ' + line + ', column ' + column + ': ' + message;
    select({line: Number(line), first: Number(column), last: Number(column)});
  }

  // The text as the demo wants its files: CR LF line ends (a text area holds LF alone).
  function fileBytes(value = text.value) {
    return encoder.encode(value.replace(/\r?\n/g, '\r\n'));
  }

  function base64url(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function unbase64url(textIn) {
    const binary = atob(textIn.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function through(stream, bytes) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }

  async function share() {
    const packed = await through(new CompressionStream('deflate-raw'), fileBytes());
    const link = location.href.split('#')[0] + '#model=' + encodeURIComponent(name) + '&z=' +
                 base64url(packed);
    if (link.length > kShareLimitChars) {
      studio.shareLink = null;
      studioStatus.textContent = 'Too large to share as a link (' + link.length +
        ' characters; a link carries ' + kShareLimitChars + '): download the file and send it.';
      return null;
    }
    studio.shareLink = link;
    history.replaceState(null, '', link);
    studioStatus.textContent = 'The link to this model is in the address bar.';
    if (navigator.clipboard) {
      navigator.clipboard.writeText(link).then(
          () => { studioStatus.textContent = 'Link copied: it holds the model itself.'; },
          () => {});
    }
    return link;
  }

  // A link that holds a model: `#model=NAME&z=DEFLATED`. Returns false when there is none.
  async function openShared() {
    const fields = new URLSearchParams(location.hash.slice(1));
    const sharedName = fields.get('model');
    const packed = fields.get('z');
    if (!sharedName || packed === null) return false;
    try {
      const bytes = await through(new DecompressionStream('deflate-raw'), unbase64url(packed));
      panel.hidden = false;
      toggle.setAttribute('aria-expanded', 'true');
      name = sharedName;
      const code = host.show(name, bytes);
      fillPicker();
      await open(name, bytes);
      if (code !== 0) {
        studioStatus.textContent = 'Not drawn: run-time error ' + code + ' (' +
                                   host.errorMeaning(code) + ')';
      }
    } catch (error) {
      studioStatus.textContent = 'The link does not hold a model it can read.';
    }
    return true;
  }

  function download() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([fileBytes()], {type: 'application/octet-stream'}));
    link.download = name || kNewName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // The ruler's field marks scroll sideways with the text, the line numbers up and down.
  text.addEventListener('scroll', () => {
    gutter.scrollTop = text.scrollTop;
    ruler.scrollLeft = text.scrollLeft;
  });
  text.addEventListener('input', edited);
  picker.addEventListener('change', () => {
    if (picker.value === '') {
      open(kNewName, new Uint8Array()).then(edited);
      return;
    }
    const model = host.models().find((m) => m.name === picker.value);
    if (model) open(model.name, model.bytes).then(edited);
  });
  toggle.addEventListener('click', () => {
    if (panel.hidden) {
      openPanel();
    } else {
      panel.hidden = true;
      toggle.setAttribute('aria-expanded', 'false');
    }
  });
  document.getElementById('studio-format').addEventListener('click', format);
  document.getElementById('studio-share').addEventListener('click', share);
  document.getElementById('studio-download').addEventListener('click', download);
  document.getElementById('studio-back').addEventListener('click', () => {
    host.showScene();
    history.replaceState(null, '', location.href.split('#')[0]);
    if (!panel.hidden) openPanel();
  });

  studio.openPanel = openPanel;
  studio.openShared = openShared;
  studio.format = format;
  studio.share = share;
  studio.fileBytes = fileBytes;
  studio.edit = (newText) => {
    text.value = newText;
    edited();
  };
  return studio;
}
