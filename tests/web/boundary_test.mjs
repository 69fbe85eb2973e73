// The boundary between the page's scripts and its two WebAssembly programs, without a browser:
// each program exports exactly the calls that web/program/boundary.json declares, with the
// declared types; the page's modules link against the functions made from it; and the page's
// own classes (DemoProgram, ProgramCanvas, CheckerConnection) drive the built programs here in
// Node.js and get what they expect. A change on either side that the other does not follow
// fails here.
//   WIREDEMO_SITE=build/web/site node --test tests/web/boundary_test.mjs
import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.WIREDEMO_SITE || join(here, '..', '..', 'build', 'web', 'site');
const declaration = JSON.parse(readFileSync(join(here, '..', '..', 'web', 'program',
                                                 'boundary.json'), 'utf8'));

// The site's file whose name, before its content's hash, is `name` ("demo_page.js").
function siteFile(path) {
  const folder = join(site, dirname(path));
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  const pattern = new RegExp(`^${name.slice(0, dot)}\\.[0-9a-f]{10}\\${name.slice(dot)}$`);
  const found = readdirSync(folder).filter((file) => pattern.test(file));
  assert.equal(found.length, 1, `${path} in ${site}`);
  return join(folder, found[0]);
}

// The page's fetches, from the site's folder; the browser's ImageData, as far as the page
// uses it; the worker's global, for canvas_worker.js.
globalThis.fetch = async (url) => new Response(readFileSync(fileURLToPath(url)), {
  headers: {'Content-Type': url.toString().endsWith('.wasm') ? 'application/wasm' : 'text/plain'},
});
globalThis.ImageData = class {
  constructor(data, width, height) {
    Object.assign(this, {data, width, height});
  }
};
globalThis.self = {addEventListener() {}, postMessage() {}};

// A WebAssembly binary's exported functions: name -> {params, results}, as value type names.
function exportedFunctions(bytes) {
  const kTypes = {0x7f: 'i32', 0x7e: 'i64', 0x7d: 'f32', 0x7c: 'f64'};
  let at = 8;
  const u32 = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  const name = () => {
    const length = u32();
    at += length;
    return Buffer.from(bytes.subarray(at - length, at)).toString();
  };
  const types = [];
  const functionTypes = [];  // imported functions first, as the index space has them
  const exports = [];
  while (at < bytes.length) {
    const section = bytes[at++];
    const size = u32();
    const end = at + size;
    if (section === 1) {
      for (let count = u32(); count > 0; --count) {
        at++;  // 0x60
        const params = Array.from({length: u32()}, () => kTypes[bytes[at++]]);
        const results = Array.from({length: u32()}, () => kTypes[bytes[at++]]);
        types.push({params, results});
      }
    } else if (section === 2) {
      for (let count = u32(); count > 0; --count) {
        name();
        name();
        const kind = bytes[at++];
        if (kind === 0) {
          functionTypes.push(u32());
        } else if (kind === 1) {
          at++;
          if (bytes[at++] & 1) u32();
          u32();
        } else if (kind === 2) {
          if (bytes[at++] & 1) u32();
          u32();
        } else {
          at += 2;
        }
      }
    } else if (section === 3) {
      for (let count = u32(); count > 0; --count) functionTypes.push(u32());
    } else if (section === 7) {
      for (let count = u32(); count > 0; --count) {
        const exported = name();
        const kind = bytes[at++];
        const index = u32();
        if (kind === 0) exports.push([exported, index]);
      }
    }
    at = end;
  }
  return new Map(exports.map(([exported, index]) => [exported, types[functionTypes[index]]]));
}

// The signature a declared call has in the program's binary.
function declaredSignature(signature) {
  const params = [];
  for (const [, kind] of signature.slice(0, -1)) {
    if (kind === 'f64') params.push('f64');
    else if (kind === 'bytes') params.push('i32', 'i32');
    else params.push('i32');
  }
  const result = signature[signature.length - 1];
  return {params, results: result === 'void' ? [] : [result === 'f64' ? 'f64' : 'i32']};
}

// The program's functions by their C++ names: its binary's exports are renamed short, and its
// runtime (the .js beside it) says which short name each has.
function programFunctions(name) {
  const binary = exportedFunctions(readFileSync(siteFile(`${name}.wasm`)));
  const runtime = readFileSync(siteFile(`${name}.js`), 'utf8');
  const functions = new Map();
  const named = /Module\["_(\w+)"\]=Module\["asm"\]\["([^"]+)"\]/g;
  for (const [, full, short] of runtime.matchAll(named)) {
    functions.set(full, binary.get(short));
  }
  return functions;
}

test('each program exports the calls declared, with their types, and no other', () => {
  for (const [program, file] of [['demo', 'wiredemo'], ['checker', 'checker']]) {
    const exported = programFunctions(file);
    const calls = declaration.programs[program];
    for (const [call, signature] of Object.entries(calls)) {
      assert.deepEqual(exported.get(`wire_web_${call}`), declaredSignature(signature),
                       `${program}: wire_web_${call}`);
    }
    const undeclared = [...exported.keys()].filter(
        (name) => name.startsWith('wire_web_') && !(name.slice(9) in calls));
    assert.deepEqual(undeclared, [], `${program} exports calls that boundary.json lacks`);
  }
});

async function siteModule(name) {
  return import(pathToFileURL(siteFile(name)).href);
}

test('the page\'s modules link against the calls made from the declaration', async () => {
  // Importing links every named import: one of a call that is not declared fails.
  for (const name of ['demo_page.js', 'canvas_worker.js', 'studio.js']) {
    await siteModule(name);
  }
});

function bundledModels() {
  const index = JSON.parse(readFileSync(siteFile('models/index.json'), 'utf8'));
  return new Map(index.map((m) => [m.name, readFileSync(join(site, 'models', m.url))]));
}

test('the page\'s DemoProgram and ProgramCanvas drive the demo program', async () => {
  const {compileProgram, DemoProgram, ProgramCanvas, kWidthPx, kHeightPx} =
      await siteModule('demo_program.js');
  const compiled = await compileProgram();
  let exitCode = null;
  const program = await DemoProgram.start(compiled, bundledModels(), {
    write: () => {},
    exited: (code) => { exitCode = code; },
  });
  const {sceneFiles, meanings} = program.tables();
  assert.deepEqual([...sceneFiles].sort(),
                   ['airplane.sb', 'crystal.sb', 'starwars.sb', 'threed.sb']);
  assert.equal(meanings.get(214), 'more than 16380 points or lines');

  program.run('', 0);
  assert.ok(program.frame(100) > 0);
  assert.ok(program.framesRun() > 0);
  const placed = program.place(1280, 1000);
  assert.deepEqual(Object.keys(placed), ['x', 'y', 'w', 'h', 'nearest']);
  assert.ok(placed.w > 0 && placed.w <= 1280 && placed.x + placed.w <= 1280, placed);
  assert.equal(typeof placed.nearest, 'boolean');
  assert.equal(program.key({key: 'Shift', ctrlKey: false, altKey: false, shiftKey: true}),
               false);

  const canvas = new ProgramCanvas(program.module);
  canvas.show(program.shownPage());
  const picture = canvas.picture();
  assert.equal(picture.data.length, kWidthPx * kHeightPx * 4);
  assert.equal(canvas.changes().length % 4, 0);
  assert.ok(canvas.newPage() > 0);

  const triangle = 'Point       1       -90       -60         0\r\n' +
                   'Point       2        90       -60         0\r\n' +
                   'Line         1        2\r\n';
  assert.equal(program.replace('ThreeD.SB', new TextEncoder().encode(triangle)), 0);
  assert.equal(program.adopt('Mine.SB', new TextEncoder().encode(triangle)), 'single');
  assert.equal(program.adopt('AirPlane.SB', new TextEncoder().encode(triangle)), 'scene');
  assert.equal(program.adopt('../up.SB', new TextEncoder().encode(triangle)), 'refused');
  assert.equal(exitCode, null);
});

test('the studio\'s CheckerConnection checks and formats with the checker program', async () => {
  const {CheckerConnection} = await siteModule('checker_connection.js');
  const checker = new CheckerConnection();
  await checker.start();
  const text = (lines) => new TextEncoder().encode(lines.join('\r\n') + '\r\n');
  const checked = checker.check(text(['Point 1 1.5 0 0', 'Point 2 80,5 0 0', 'Line 1 2']),
                                'Model.SB');
  assert.deepEqual([checked.points, checked.lines], [2, 1]);
  assert.ok(checked.diagnostics.length > 0);
  for (const d of checked.diagnostics) {
    assert.deepEqual(Object.keys(d),
                     ['line', 'first', 'last', 'severity', 'code', 'message', 'notes', 'fixes']);
    assert.match(d.code, /^SB\d{3}$/);
    assert.ok(['error', 'warning'].includes(d.severity), d.severity);
    for (const fix of d.fixes) {
      assert.equal(typeof fix.description, 'string');
      assert.equal(typeof fix.certain, 'boolean');
      for (const edit of fix.edits) assert.ok(edit.replacement instanceof Uint8Array);
    }
  }
  assert.ok(checked.diagnostics.some((d) => d.fixes.length > 0), 'a fix for the columns');

  const formatted = checker.format(text(['Point 1 1.5 0 0', 'Point 2 80,5 0 0', 'Line 1 2']));
  const lines = new TextDecoder().decode(formatted.text).split('\r\n');
  assert.equal(lines[0], 'Point       1       1.5         0         0');
  assert.equal(lines[2], 'Line         1        2');
  assert.deepEqual(formatted.refused.map((r) => [r.line, r.column]), [[2, 9]]);

  const columns = checker.recordColumns();
  assert.deepEqual(columns.map((c) => [c.keyword, c.mark, c.first, c.last]), [
    ['Point', 'n', 11, 13], ['Point', 'X', 17, 23], ['Point', 'Y', 27, 33],
    ['Point', 'Z', 37, 43], ['Line', 'a', 12, 14], ['Line', 'b', 21, 23]]);
});
