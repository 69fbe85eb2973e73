// The studio's text pane: the model file's text, its line numbers beside it and the ruler of
// the record's columns above it. Text from a file, a link or the pane is only ever text.

// A model file is bytes, one character each, whatever the code page: both ways alike. Most
// model files are ASCII, where the browser's own encoder gives the same bytes, fast.
const decoder = new TextDecoder('latin1');
const ascii = new TextEncoder();

export function textOfBytes(bytes) {
  return decoder.decode(bytes);
}

export function bytesOfText(text) {
  return /^[ -~\t\r\n]*$/.test(text) ? ascii.encode(text) :
    Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xFF);
}

// The text as the demo wants its files: CR LF line ends (a text area holds LF alone).
export function fileBytesOf(text) {
  return bytesOfText(text.replace(/\r?\n/g, '\r\n'));
}

export class EditorPane {
  constructor(document) {
    this.text = document.getElementById('model-text');
    this.gutter = document.getElementById('line-numbers');
    this.ruler = document.getElementById('ruler');
    this.numbered = 0;
    // The ruler's field marks scroll sideways with the text, the line numbers up and down.
    this.text.addEventListener('scroll', () => this.follow());
  }

  get value() {
    return this.text.value;
  }

  set value(text) {
    this.text.value = text;
    this.numberLines();
  }

  // A pane that stands for a file too large for it takes no typing.
  set editable(editable) {
    this.text.readOnly = !editable;
  }

  onInput(listener) {
    this.text.addEventListener('input', listener);
  }

  // `refuse(size)` is told of a paste that would make the text longer than `limit`
  // characters, which the pane is then not given.
  limitPastes(limit, refuse) {
    this.text.addEventListener('paste', (event) => {
      const pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
      const size = this.text.value.length - (this.text.selectionEnd - this.text.selectionStart) +
                   pasted.length;
      if (size <= limit) return;
      event.preventDefault();
      refuse(size);
    });
  }

  follow() {
    this.gutter.scrollTop = this.text.scrollTop;
    this.ruler.scrollLeft = this.text.scrollLeft;
  }

  // Numbers the lines as they are now. The text may have scrolled to show a line that the
  // numbers did not have yet: they follow it again once they have.
  numberLines(value = this.text.value) {
    let count = 1;
    for (let at = value.indexOf('\n'); at >= 0; at = value.indexOf('\n', at + 1)) ++count;
    if (count === this.numbered) return;
    this.numbered = count;
    let numbers = '';
    for (let i = 1; i <= count; ++i) numbers += i + '\n';
    // A last line more, for the text's scroll bar below its last line.
    this.gutter.textContent = numbers + '\n';
    this.follow();
  }

  // The ruler's marks, from where the loader reads each field ([{keyword, mark, first,
  // last}]): a line for each kind of record, each mark over its field's columns.
  showRuler(columns) {
    const lines = new Map();
    for (const {keyword, mark, first, last} of columns) {
      const line = lines.get(keyword) || keyword;
      lines.set(keyword, line.padEnd(first - 1) + mark.repeat(last - first + 1));
    }
    this.ruler.textContent = [...lines.values()].join('\n');
  }

  // Replaces `length` characters at line `line`, column `column` with `text`.
  replace(line, column, length, text) {
    const at = this.offsetOf(line, column);
    const value = this.text.value;
    this.text.value = value.slice(0, at) + text + value.slice(at + length);
  }

  // Where line `line`, column `column` (both from 1) is in the pane's text.
  offsetOf(line, column) {
    const value = this.text.value;
    let at = 0;
    for (let l = 1; l < line; ++l) {
      const end = value.indexOf('\n', at);
      if (end < 0) break;
      at = end + 1;
    }
    const lineEnd = value.indexOf('\n', at);
    const limit = lineEnd < 0 ? value.length : lineEnd;
    return Math.min(at + column - 1, limit);
  }

  // Selects columns `first` to `last` of line `line` and scrolls them into view.
  select(line, first, last) {
    this.text.focus();
    const start = this.offsetOf(line, first);
    const end = Math.max(start + 1, this.offsetOf(line, last + 1));
    this.text.setSelectionRange(start, end);
    const lineHeight = this.text.scrollHeight / Math.max(1, this.numbered);
    this.text.scrollTop = Math.max(0, (line - 3) * lineHeight);
  }
}
