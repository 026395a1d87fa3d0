// The page's records and --trace=json's, read by the page's own reader, give
// every step the same tree: a sandbox's records (--trace=json's) are drawn as
// the lesson's are. Runs the program named by AVL_BINARY; skipped without it.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const M = require(path.join(__dirname, "../../src/page/lesson_model.js"));

const binary = process.env.AVL_BINARY;

// All four cases, successors (equal values too), searches and traversals.
// Negative values, and typed text with a '~' (whose continue question then
// ends the run), which the page's records must carry as said.
const DIALOGUE = "1 50 y 1 30 y 1 70 y 1 20 y 1 40 y 1 35 y 1 45 y 1 10 y 1 5 y 1 30 y 2 30 y " +
                 "2 50 y 3 45 y 3 99 y 4 y 1 60 y 1 65 y 2 20 y 5 y 6 y 1 -5 y 1 -50 y 1 -7 y " +
                 "3 -7 y 3 -6 y 2 -50 y 1 -2147483648 y 3 2147483647 y 3 5~ y 1 x~1\n";

// Checks that the page of `dialogue` and its --trace=json records give every
// step the same tree and words; `packed` says whether the page's records
// are packed (a long lesson's) or as they are. Returns the steps' number.
async function agree(dialogue, packed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "avl-records-"));
  try {
    const page = path.join(dir, "page.html");
    const status = spawnSync(binary, [], { input: dialogue }).status;
    assert.strictEqual(spawnSync(binary, ["--html=" + page], { input: dialogue }).status, status);
    const traced = spawnSync(binary, ["--trace=json"], { input: dialogue, maxBuffer: 1 << 30 });
    assert.strictEqual(traced.status, status);
    const json = traced.stderr.toString();
    const html = fs.readFileSync(page, "utf8");
    const opening = '<script type="text/plain" id="records">\n';
    const from = html.indexOf(opening) + opening.length;
    const text = html.slice(from, html.indexOf("</script>", from));
    assert.strictEqual(M.isPacked(text), packed);
    const fromPage = M.readRecords(packed ? await M.unpackRecords(text) : text);
    const fromJson = new M.Lesson();
    json.split("\n").slice(1).filter((line) => line.startsWith("{")).forEach((line) => fromJson.add(JSON.parse(line)));
    assert.strictEqual(fromJson.steps.length, fromPage.steps.length);
    const shown = (tree) => tree === null ? null : tree.nodes.map((n) => [n.id, n.value, n.bf, n.depth, n.place, n.mark, n.visit]);
    fromPage.steps.forEach((step, i) => {
      assert.strictEqual(fromJson.steps[i].operation, step.operation, `step ${i + 1}`);
      assert.deepStrictEqual(fromJson.steps[i].narration.map((s) => s.trim()), step.narration.map((s) => s.trim()), `step ${i + 1}`);
      assert.deepStrictEqual(shown(fromJson.treeAt(i)), shown(fromPage.treeAt(i)), `step ${i + 1}: ${step.operation}`);
    });
    return fromPage.steps.length;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test("the page's records and --trace=json's give every step the same tree", { skip: !binary }, async () => {
  // The dialogue ends on a declined question, whose status is 0.
  const steps = await agree(DIALOGUE, false);
  assert.ok(steps > 20, `${steps} steps`);
});

test("a long lesson's packed records give every step the tree and words of --trace=json's", { skip: !binary }, async () => {
  // 1,500 random operations on up to 300 values: some 1 MB of records, in
  // several packed runs.
  let seed = 9;
  const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const ops = [];
  for (let i = 0; i < 1500; ++i) ops.push(`${1 + next(3)} ${next(300)} y`);
  const steps = await agree(ops.join(" ") + " 7\n", true);
  assert.ok(steps > 1500, `${steps} steps`);
});
