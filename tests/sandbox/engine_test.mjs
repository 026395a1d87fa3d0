// The sandbox's engine built as WebAssembly, run under Node's WASI as the
// page runs it, gives for each dialogue the records, the dialogue and the
// exit status of the native `avl --trace=json`, and the records of the page
// of `avl --html` (the steps with practise's questions, the passes'
// exchanges): the fixed table and 300 random dialogues; and so does the
// page's own start of the engine (src/page/sandbox_engine.js), with its own
// answers to the WASI calls. Run as
//   AVL_BINARY=build/test/avl AVL_ENGINE_WASM=build/test/wasm/avl_engine.wasm \
//     node --test tests/sandbox/engine_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { WASI } from 'node:wasi';
import { inflateSync } from 'node:zlib';

import LessonModel from '../../src/page/lesson_model.js';
import SandboxEngine from '../../src/page/sandbox_engine.js';
import SandboxSession from '../../src/page/sandbox_session.js';
import { fixedDialogues, randomDialogue } from './dialogues.mjs';

const avl = process.env.AVL_BINARY;
const enginePath = process.env.AVL_ENGINE_WASM;

// The module once, instantiated once: every run starts from an empty tree,
// so the runs must not depend on one another either.
async function loadEngine() {
  const wasi = new WASI({ version: 'preview1', args: [], env: {} });
  const module = await WebAssembly.compile(readFileSync(enginePath));
  const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
  wasi.initialize(instance);
  const engine = instance.exports;
  const bytes = (at, size) => Buffer.from(new Uint8Array(engine.memory.buffer, at, size));
  return (text) => {
    const input = Buffer.from(text);
    new Uint8Array(engine.memory.buffer, engine.avl_input(input.length), input.length).set(input);
    const status = engine.avl_run();
    return {
      status,
      records: bytes(engine.avl_records(), engine.avl_records_size()),
      dialogue: bytes(engine.avl_dialogue(), engine.avl_dialogue_size()),
      pageRecords: bytes(engine.avl_page_records(), engine.avl_page_records_size()),
    };
  };
}

// The records of the native page of `text`: its steps' and exchanges' lines,
// a long dialogue's packed runs of them (record_packer.h) unpacked.
const scratch = mkdtempSync(join(tmpdir(), 'avl-engine-test-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
function nativePageRecords(text) {
  const page = join(scratch, 'page.html');
  spawnSync(avl, [`--html=${page}`], { input: text, maxBuffer: 1 << 30 });
  const html = readFileSync(page, 'utf8');
  const opening = '<script type="text/plain" id="records">\n';
  const from = html.indexOf(opening) + opening.length;
  return html.slice(from, html.indexOf('</script>', from)).split('\n')
    .map((line) => (line === '' || line.startsWith('{') ? line
      : inflateSync(Buffer.from(line, 'base64')).toString().replace(/\n$/, '')))
    .join('\n').split('\n').filter((line) => /^\{"(s|x)":/.test(line))
    .map((line) => line + '\n').join('');
}

function native(text) {
  const run = spawnSync(avl, ['--trace=json'], { input: text, maxBuffer: 1 << 30 });
  return { status: run.status, records: run.stderr, dialogue: run.stdout };
}

function same(run, text, name) {
  const expected = native(text);
  assert.equal(run.status, expected.status, `${name}: exit status`);
  if (!run.records.equals(expected.records)) {
    const at = [...run.records].findIndex((byte, i) => byte !== expected.records[i]);
    assert.fail(`${name}: records differ from byte ${at}:\n` +
                `${expected.records.subarray(at, at + 300)}\n${run.records.subarray(at, at + 300)}`);
  }
  assert.ok(run.dialogue.equals(expected.dialogue), `${name}: dialogue differs`);
  if (run.pageRecords !== undefined) {
    assert.equal(run.pageRecords.toString(), nativePageRecords(text), `${name}: the page's records differ`);
  }
}

const engine = await loadEngine();

test('the engine imports only what a page gives it', async () => {
  const module = await WebAssembly.compile(readFileSync(enginePath));
  for (const { module: from } of WebAssembly.Module.imports(module)) {
    assert.equal(from, 'wasi_snapshot_preview1');
  }
});

test('the fixed dialogues give the native records', () => {
  for (const [name, text] of Object.entries(fixedDialogues)) same(engine(text), text, name);
});

test('random dialogues give the native records', () => {
  for (let seed = 1; seed <= 300; seed += 1) {
    const text = randomDialogue(seed);
    same(engine(text), text, `seed ${seed}: ${JSON.stringify(text)}`);
  }
});

test("the page's own start of the engine gives the same, without node:wasi", async () => {
  const pageEngine = await SandboxEngine.start(readFileSync(enginePath).toString('base64'));
  for (const [name, text] of Object.entries(fixedDialogues)) {
    const run = pageEngine.run(text);
    same({ status: run.status, records: Buffer.from(run.records), dialogue: Buffer.from(run.dialogue),
           pageRecords: Buffer.from(run.pageRecords) }, text, name);
  }
});

test("the page's drills are the program's: the same answers give its drill's records", async () => {
  const pageEngine = await SandboxEngine.start(readFileSync(enginePath).toString('base64'));
  for (const [operations, seed] of [[20, 7], [45, 123456789], [1, 0]]) {
    const answers = pageEngine.drill(operations, seed);
    const drilled = spawnSync(avl, [`--drill=${operations}:${seed}`, '--trace=json'], { input: '' });
    const records = pageEngine.run(answers).records.split('\n').slice(1).join('\n');
    assert.equal(records, drilled.stderr.toString().split('\n').slice(1).join('\n'),
                 `the drill of ${operations} from seed ${seed}`);
  }
});

test('a run leaves nothing for the next', () => {
  const first = engine('1 5 y 1 6 y 4 n');
  engine('1 1 y 1 2 y 1 3 y 2 2 n');
  const again = engine('1 5 y 1 6 y 4 n');
  assert.ok(again.records.equals(first.records));
});

test('a long dialogue, past the console buffer', () => {
  // 300 values, with runs of blanks and of leading zeros that take the input
  // past the console's 64 KiB buffer, numbers across its refills; then every
  // order and a deletion.
  const words = [];
  for (let i = 0; i < 300; i += 1) {
    const pad = i % 50 === 7 ? ' '.repeat(30000) : ' ';
    const zeros = i % 50 === 9 ? '0'.repeat(40000) : '';
    words.push(`1${pad}${zeros}${(i * 7919) % 1000}`, 'y');
  }
  words.push('4', 'y', '5', 'y', '6', 'y', '2', '998', 'n');
  const text = words.join(' ');
  assert.ok(text.length > 4 << 16);
  same(engine(text), text, 'a long dialogue');
});

test("a run's new slides read as the native page's own: trees, questions, their trees, exchanges", () => {
  // Catches: the first new slide's tree, or a question's own tree, told as
  // a change from a tree the page does not have there; questions' strings
  // named by numbers the page cannot read; exchanges on the wrong slides.
  const without = (q) => Object.fromEntries(Object.entries(q).filter(([k]) => k !== 't' && k !== 'f'));
  for (let seed = 1; seed <= 80; seed += 1) {
    const text = randomDialogue(seed);
    const run = engine(text);
    const native = LessonModel.readRecords(nativePageRecords(text));
    // From the start, a few passes in, and from just before a pass whose
    // question has a tree of its own.
    const own = native.steps.find((s) => s.questions.some((q) => q.t));
    for (const shown of [0, 1, 7, 20].concat(own ? [own.pass - 1] : [])) {
      const name = `seed ${seed}, after ${shown} passes: ${JSON.stringify(text)}`;
      const slides = SandboxSession.newSlides({ pageRecords: run.pageRecords.toString() }, shown, 1);
      const before = native.steps.filter((s) => s.pass <= shown).length;
      assert.equal(slides.records.length, native.steps.length - before, name);
      // After a slide of another tree, as on a lesson's page.
      const page = new LessonModel.Lesson();
      page.add({ s: 1, p: 1, k: 'path', o: 'insert 999', n: [], w: 1, t: { r: 999, c: [[999, 999, 0, 1, 0, 0]] },
                 l: 1 });
      slides.records.forEach((record) => page.add(record));
      for (let i = 0; i < slides.records.length; i += 1) {
        const at = `${name}, slide ${i + 1}`;
        assert.deepEqual(page.treeAt(i + 1), native.treeAt(before + i), `${at}: the tree`);
        const mine = page.steps[i + 1].questions, theirs = native.steps[before + i].questions;
        assert.deepEqual(mine.map(without), theirs.map(without), `${at}: the questions`);
        mine.forEach((q, k) => {
          assert.deepEqual(page.questionTree(i + 1, q), native.questionTree(before + i, theirs[k]),
                           `${at}: question ${k}'s tree`);
        });
      }
      const exchanges = native.exchanges.filter((x) => x.x > shown)
        .map((x) => ({ ...x, from: x.from - before + 1, to: x.to - before + 1 }));
      assert.deepEqual(slides.exchanges, exchanges, `${name}: the exchanges`);
    }
  }
});
