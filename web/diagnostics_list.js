// The studio's list of what the checker found in the text shown, and the summary line above
// it; choosing a diagnostic marks its place in the pane.

// One line of the list: where, how bad, what, and the code to look up.
export function describe(d) {
  const where = d.line > 0 ? 'line ' + d.line + ', column ' + d.first + ': ' : '';
  return where + d.severity + ': ' + d.message + ' [' + d.code + ']';
}

// A diagnostic's notes follow it, as notes of the same code.
function rowsOf(diagnostics) {
  const rows = [];
  for (const d of diagnostics) {
    rows.push(d);
    for (const note of d.notes) {
      rows.push({line: note.line, first: note.column, last: note.column, severity: 'note',
                 code: d.code, message: note.message, notes: [], fixes: []});
    }
  }
  return rows;
}

export class DiagnosticsList {
  // `choose(row)` is called when the author picks a row, `fix(fix)` when they pick one of its
  // fixes.
  constructor(document, choose, fix) {
    this.document = document;
    this.list = document.getElementById('diagnostics');
    this.summary = document.getElementById('studio-summary');
    this.choose = choose;
    this.fix = fix;
    this.rows = [];
    this.fixAll = document.getElementById('studio-fix-all');
  }

  // The fixes the checker is certain of, as "fix all" applies them.
  certainFixes() {
    return this.rows.flatMap((d) => d.fixes.filter((fix) => fix.certain));
  }

  button(className, text, pressed) {
    const button = this.document.createElement('button');
    button.type = 'button';
    button.className = className;
    button.textContent = text;
    button.addEventListener('click', pressed);
    return button;
  }

  show({points, lines, diagnostics, notShownWarnings = 0, notShownNotes = 0}) {
    this.rows = rowsOf(diagnostics);
    this.list.replaceChildren(...this.rows.map((d) => {
      const item = this.document.createElement('li');
      item.className = d.severity;
      item.appendChild(this.button('place', describe(d), () => this.choose(d)));
      // Each fix the checker offers, a button each; none is applied unasked, and a guess
      // says so.
      for (const fix of d.fixes) {
        const words = `${fix.certain ? 'Fix' : 'Fix (a guess)'}: ${fix.description}`;
        item.appendChild(this.button('fix', words, () => this.fix(fix)));
      }
      return item;
    }));
    let words = points + ' points, ' + lines + ' lines';
    const first = this.rows.find((d) => d.severity !== 'note');
    if (points === 0 && lines === 0 && first) words += ': ' + describe(first);
    // As `sbtool check` counts them: "16280 more warnings and 16280 notes", or "3 more notes".
    const counted = (n, noun) => `${n} ${noun}${n === 1 ? '' : 's'}`;
    const more = [];
    if (notShownWarnings > 0) more.push(counted(notShownWarnings, 'more warning'));
    if (notShownNotes > 0) more.push(counted(notShownNotes, more.length ? 'note' : 'more note'));
    if (more.length) words += `; ${more.join(' and ')} not listed`;
    this.fixAll.hidden = this.certainFixes().length === 0;
    this.summary.textContent = words;
  }
}
