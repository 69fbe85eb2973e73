// The studio's connection to its checker: sbtool's own checker and formatter, a program of
// their own (checker.js and checker.wasm), fetched when the studio first opens so that the
// demo never waits for them. Every call goes through the functions that
// web/program/boundary.json declares.
import {check, checkerNew, format, recordColumns} from './program_calls.js';

export class CheckerConnection {
  constructor() {
    this.module = null;   // the checker's instance, once it has started
    this.checker = 0;
    this.starting = null;
  }

  // Resolves once the checker has started; starts it the first time.
  start() {
    if (!this.starting) {
      this.starting = import('./checker.js').then((made) => made.default()).then((module) => {
        this.module = module;
        this.checker = checkerNew(module);
      });
    }
    return this.starting;
  }

  get ready() {
    return this.module !== null;
  }

  // `sbtool check` of the file `bytes` named `name`: {points, lines, diagnostics}, each
  // diagnostic {line, first, last, severity, code, message, notes, fixes}.
  check(bytes, name) {
    return check(this.module, this.checker, bytes, name);
  }

  // `sbtool fmt` of `bytes`, record by record: {text (bytes), refused: [{line, column,
  // message}]}, the records refused kept as they were.
  format(bytes) {
    return format(this.module, this.checker, bytes);
  }

  // Where the loader reads each field: [{keyword, field, mark, first, last}].
  recordColumns() {
    return recordColumns(this.module, this.checker).columns;
  }
}
