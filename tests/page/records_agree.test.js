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

test("the page's records and --trace=json's give every step the same tree", { skip: !binary }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "avl-records-"));
  try {
    const page = path.join(dir, "page.html");
    // The dialogue ends on a declined question, whose status is 0.
    assert.strictEqual(spawnSync(binary, ["--html=" + page], { input: DIALOGUE }).status, 0);
    const traced = spawnSync(binary, ["--trace=json"], { input: DIALOGUE });
    assert.strictEqual(traced.status, 0);
    const json = traced.stderr.toString();
    const html = fs.readFileSync(page, "utf8");
    const opening = '<script type="text/plain" id="records">\n';
    const from = html.indexOf(opening) + opening.length;
    const fromPage = M.readRecords(html.slice(from, html.indexOf("</script>", from)));
    const fromJson = new M.Lesson();
    json.split("\n").slice(1).filter((line) => line.startsWith("{")).forEach((line) => fromJson.add(JSON.parse(line)));
    assert.ok(fromPage.steps.length > 20, `${fromPage.steps.length} steps`);
    assert.strictEqual(fromJson.steps.length, fromPage.steps.length);
    const shown = (tree) => tree === null ? null : tree.nodes.map((n) => [n.id, n.value, n.bf, n.depth, n.place, n.mark, n.visit]);
    fromPage.steps.forEach((step, i) => {
      assert.strictEqual(fromJson.steps[i].operation, step.operation, `step ${i + 1}`);
      assert.deepStrictEqual(fromJson.steps[i].narration.map((s) => s.trim()), step.narration.map((s) => s.trim()), `step ${i + 1}`);
      assert.deepStrictEqual(shown(fromJson.treeAt(i)), shown(fromPage.treeAt(i)), `step ${i + 1}: ${step.operation}`);
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
