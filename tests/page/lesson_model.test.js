// The page script's pure parts (src/page/lesson_model.js) under Node's test
// runner: the record reader against whole trees, both kinds of record, the
// layout, the part a slide follows, the tree in words, and the answers read
// as the terminal reads them (tests/page/answers.tsv, which the C++ tests
// read too).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const M = require(process.env.AVL_LESSON_MODEL || path.join(__dirname, "../../src/page/lesson_model.js"));

// Returns a page record's change for a whole tree given as nested arrays
// [value, left, right], ids handed out in pre-order from `firstId`.
function nodesOf(tree) {
  const nodes = [];
  let next = 1;
  function walk(t) {
    if (t === null) return [0, 0];
    const id = next++;
    const entry = [id, t[0], 0, 0, 0, 0];
    nodes.push(entry);
    const [l, lh] = walk(t[1] === undefined ? null : t[1]);
    const [r, rh] = walk(t[2] === undefined ? null : t[2]);
    entry[2] = lh - rh;
    entry[3] = 1 + Math.max(lh, rh);
    entry[4] = l;
    entry[5] = r;
    return [id, entry[3]];
  }
  walk(tree);
  return nodes;
}

test("a change from the step before rebuilds the tree in pre-order", () => {
  const lesson = new M.Lesson();
  lesson.add({ s: 1, p: 1, k: "path", o: "insert 20", n: ["insert 20"], t: { r: 1, c: [[1, 20, 0, 1, 0, 0]], g: [] }, l: 1, f: [1, 2] });
  lesson.add({ s: 2, p: 2, k: "path", o: "insert 10", n: [], t: { r: 1, c: [[1, 20, 1, 2, 2, 0], [2, 10, 0, 1, 0, 0]], g: [] }, l: 2, f: [1, 16, 2, 18] });
  lesson.add({ x: 2, from: 2, to: 2, typed: "1 10", op: "insert 10", a: "", cut: 0 });
  lesson.add({ s: 3, p: 3, k: "removal", o: "delete 20", n: [], t: { r: 2, c: [], g: [1] }, l: 1, f: [] });
  assert.strictEqual(lesson.steps.length, 3);
  assert.strictEqual(lesson.exchanges.length, 1);
  const second = lesson.treeAt(1);
  assert.deepStrictEqual(second.nodes.map((n) => [n.value, n.bf, n.depth, n.mark]), [[20, 1, 0, ">"], [10, 0, 1, "*"]]);
  assert.strictEqual(second.nodes[0].left, 1);
  assert.strictEqual(second.nodes[0].right, -1);
  assert.deepStrictEqual(lesson.treeAt(2).nodes.map((n) => n.value), [10]);
  // Back again: the tree is rebuilt, not the one after.
  assert.deepStrictEqual(lesson.treeAt(0).nodes.map((n) => [n.value, n.mark]), [[20, "*"]]);
});

test("many steps back and forth give every step's own tree", () => {
  // A chain that grows one node a step, its ids 1..n; each step's tree must
  // be the chain up to it, however the steps are reached.
  const lesson = new M.Lesson();
  for (let i = 1; i <= 100; i++) {
    const c = [[i, i * 10, 0, 1, 0, 0]];
    if (i > 1) c.push([i - 1, (i - 1) * 10, -1, 2, 0, i]);
    lesson.add({ s: i, p: i, k: "path", n: [], t: { r: 1, c: c, g: [] }, l: i, f: [] });
  }
  for (const at of [99, 3, 64, 0, 31, 32, 33, 98, 5]) {
    assert.strictEqual(lesson.treeAt(at).nodes.length, at + 1, `step ${at + 1}`);
  }
});

test("a --trace=json record reads as a page record does", () => {
  const lesson = new M.Lesson();
  lesson.add({ step: 1, pass: 1, kind: "rotation", operation: "insert", value: 30, narration: "insert 30\n  rotate_left(10)", facts: {},
               tree: { root: 2, nodes: [{ id: 2, value: 20, bf: 0, stored_ht: 1, left: 1, right: 3, mark: "^", visit: 2 },
                                        { id: 1, value: 10, bf: 0, stored_ht: 0, left: null, right: null, mark: "^", visit: 1 },
                                        { id: 3, value: 30, bf: 0, stored_ht: 0, left: null, right: null, mark: "*" }] } });
  lesson.add({ step: null, pass: 1, kind: "words", narration: "choice 9", facts: {} });
  lesson.add({ step: 2, pass: 2, kind: "search", operation: "search", value: 5, narration: "", facts: {}, tree: null, summary: "tree: 3 values" });
  assert.strictEqual(lesson.steps.length, 2);
  const step = lesson.steps[0];
  assert.strictEqual(step.operation, "insert 30");
  assert.deepStrictEqual(step.narration, ["insert 30", "  rotate_left(10)"]);
  const tree = lesson.treeAt(0);
  assert.deepStrictEqual(tree.nodes.map((n) => [n.value, n.mark, n.visit, n.levels]), [[20, "^", 2, 2], [10, "^", 1, 1], [30, "*", 0, 1]]);
  assert.strictEqual(lesson.treeAt(1), null);
  assert.strictEqual(lesson.steps[1].summary, "tree: 3 values");
});

test("the notes' title and a step's note are read from both kinds of record", () => {
  const lesson = new M.Lesson();
  assert.strictEqual(lesson.title, "");
  assert.strictEqual(lesson.add({ title: "The four cases" }), null);
  assert.strictEqual(lesson.title, "The four cases");
  const page = lesson.add({ s: 1, p: 1, k: "path", o: "insert 20", n: [], no: "Watch 20.\nAnd then 10.", t: { r: 1, c: [[1, 20, 0, 1, 0, 0]], g: [] }, l: 1, f: [] });
  assert.strictEqual(page.note, "Watch 20.\nAnd then 10.");
  const json = lesson.add({ step: 2, pass: 2, kind: "search", operation: "search", value: 5, narration: "",
                            facts: { found: false, out_of_balance: [] }, note: "Not there.", tree: null, summary: "s" });
  assert.strictEqual(json.note, "Not there.");
  assert.strictEqual(lesson.add({ s: 3, p: 3, k: "path", n: [], sum: "tree: 2001 values" }).note, "");
});

test("a wrong answer is told what it got wrong, in the terminal quiz's words", () => {
  const balance = { k: "balance", r: [30], w: "30 is at +2: why", fa: [30, 2, 20, -1, 22, 0, 22, 1] };
  assert.strictEqual(M.judge(balance, "30").right, true);
  assert.strictEqual(M.judge(balance, "20").why, "20 is at -1; 30 is at +2: why");
  assert.strictEqual(M.judge(balance, "node 22").why, "the nodes holding 22 are at 0 and +1; 30 is at +2: why");
  assert.strictEqual(M.judge(balance, "7").why, "no node holds 7; 30 is at +2: why");
  assert.strictEqual(M.judge(balance, "none").why, "30 is at +2: why");
  const none = { k: "balance", none: 1, r: [], w: "every balance factor is -1, 0 or +1", fa: [20, -1] };
  assert.strictEqual(M.judge(none, "20").why, "20 is at -1, and every balance factor is -1, 0 or +1");
  const order = { k: "traversal", sq: [1, 2, 3, 4], w: "the rule" };
  for (const [typed, why] of [
    ["2 1 3 4", "the first value visited is 1, not 2; the rule"],
    ["1 3 2 4", "the first value is right; the 2nd value visited is 2, not 3; the rule"],
    ["1 2", "the first 2 values are right; the answer stops short: the 3rd value visited is 3; the rule"],
    ["1 2 3 4 5", "the first 4 values are right; the traversal ends there, after its 4 values, so 5 is one too many; the rule"],
  ]) {
    assert.strictEqual(M.judge(order, typed).why, why, typed);
  }
  assert.strictEqual(M.judge(order, "1 2 3 4").right, true);
});

test("a question's strings are said once, then named by number", () => {
  const lesson = new M.Lesson();
  const q = (pr, w) => ({ k: "balance", sh: "hidden-balance", pr: pr, h: "hint", none: 1, r: [], nt: [], c: "", sq: [], ra: "none", w: w });
  lesson.add({ s: 1, p: 1, k: "path", n: [], t: { r: 0, c: [], g: [] }, l: 0, f: [], q: [q("which", "every factor")] });
  lesson.add({ s: 2, p: 2, k: "path", n: [], t: { r: 0, c: [], g: [] }, l: 0, f: [], q: [q(0, "another"), q(0, 3)] });
  const asked = lesson.steps[1].questions;
  assert.deepStrictEqual([asked[0].pr, asked[0].h, asked[0].ra, asked[0].w], ["which", "hint", "none", "another"]);
  assert.deepStrictEqual([asked[1].pr, asked[1].w], ["which", "every factor"]);
});

test("frames hold the most levels up to each pass's end, never fewer than asked", () => {
  const lesson = new M.Lesson();
  [[1, 2], [1, 7], [2, 3], [3, 9], [4, 1]].forEach(([pass, levels], i) => {
    lesson.add({ s: i + 1, p: pass, k: "path", n: [], t: { r: 0, c: [], g: [] }, l: levels, f: [] });
  });
  assert.deepStrictEqual(lesson.frames(5), [7, 7, 7, 9, 9]);
});

test("the layout keeps a node's place while its path stays", () => {
  const tree = M.treeOf({ root: 1, nodes: new Map(nodesOf([20, [10, [5]], [30]]).map((t) => [t[0], { id: t[0], value: t[1], bf: t[2], levels: t[3], left: t[4], right: t[5] }])) }, [], [], false);
  const a = M.layout(tree, 5), b = M.layout(tree, 5);
  assert.deepStrictEqual(a.at, b.at);
  // The root in the middle, its children a quarter of the room either side.
  assert.strictEqual(a.at[0].x, a.width / 2);
  assert.ok(a.at[1].x < a.at[0].x && a.at[3].x > a.at[0].x);
  assert.strictEqual(a.at[1].y - a.at[0].y, M.ROW);
  assert.strictEqual(a.levels, 5);
});

test("a slide follows the nodes it marks, and the end of a search's path", () => {
  const shape = { root: 1, nodes: new Map(nodesOf([50, [25, [12], [37]], [75, [62], [87, [80]]]]).map((t) => [t[0], { id: t[0], value: t[1], bf: t[2], levels: t[3], left: t[4], right: t[5] }])) };
  const fresh = M.treeOf(shape, [8, M.FRESH], [], false);
  const placed = M.layout(fresh, 12);
  const box = M.focusBox(fresh, placed, 0);
  const leaf = placed.at[fresh.nodes.findIndex((n) => n.value === 80)];
  assert.ok(box.x < leaf.x && leaf.x < box.x + box.w && box.y < leaf.y && leaf.y < box.y + box.h);
  assert.ok(box.w < placed.width / 10, "a box about the new leaf, not the whole tree");
  const searched = M.treeOf(shape, [1, M.ON_PATH, 2, M.ON_PATH, 3, M.ON_PATH], [], false);
  const end = M.focusBox(searched, placed, 0);
  const twelve = placed.at[searched.nodes.findIndex((n) => n.value === 12)];
  assert.ok(end.x < twelve.x && twelve.x < end.x + end.w);
  assert.strictEqual(M.focusBox(M.treeOf(shape, [], [], false), placed, 0), null);
});

test("the tree in words names the root, then each node with its factor, mark and children", () => {
  const shape = { root: 1, nodes: new Map(nodesOf([20, [10], [30]]).map((t) => [t[0], { id: t[0], value: t[1], bf: t[2], levels: t[3], left: t[4], right: t[5] }])) };
  const words = M.treeInWords(M.treeOf(shape, [3, M.FRESH], [], false));
  assert.strictEqual(words, "The tree holds 3 values in 2 levels; its root is 20. " +
    "20, balance factor 0: left child 10, right child 30. 10, balance factor 0: a leaf. 30, balance factor 0, new: a leaf.");
  assert.strictEqual(M.treeInWords(M.treeOf({ root: 0, nodes: new Map() }, [], [], false)), "The tree is empty.");
  const hidden = M.treeInWords(M.treeOf(shape, [], [], true));
  assert.ok(!hidden.includes("balance factor"), "a question on the balance hides the factors in words too");
});

test("answers read and are judged as the terminal quiz reads them", () => {
  const table = fs.readFileSync(path.join(__dirname, "answers.tsv"), "utf8").split("\n")
    .filter((line) => line !== "" && !line.startsWith("#"));
  assert.ok(table.length > 20);
  for (const line of table) {
    const [kind, rightText, typed, expected] = line.split("\t");
    const q = { k: kind };
    if (kind === "balance" || kind === "successor") {
      if (rightText === "none") { q.none = 1; q.r = []; } else { q.none = 0; q.r = rightText.split(" ").map(Number); }
    } else if (kind === "case") {
      q.c = rightText;
    } else {
      q.sq = rightText.split(" ").map(Number);
    }
    const text = typed.trim();
    const verdict = !M.readable(kind, text) ? "unreadable" : M.judge(q, text).right ? "right" : "wrong";
    assert.strictEqual(verdict, expected, line);
  }
});

test("the compact layout keeps every level's nodes apart and the tree narrow", () => {
  const shape = { root: 1, nodes: new Map(nodesOf([50, [25, [12, [6]], [37]], [75, [62], [87, [80], [90]]]]).map((t) => [t[0], { id: t[0], value: t[1], bf: t[2], levels: t[3], left: t[4], right: t[5] }])) };
  const tree = M.treeOf(shape, [], [], false);
  const compact = M.compactLayout(tree, 4), wide = M.layout(tree, 4);
  assert.ok(compact.width < wide.width, `${compact.width} < ${wide.width}`);
  const byRow = new Map();
  tree.nodes.forEach((n, i) => {
    const row = byRow.get(n.depth) || [];
    row.push(compact.at[i].x);
    byRow.set(n.depth, row);
    if (n.left >= 0) assert.ok(compact.at[n.left].x < compact.at[i].x, "a left child is left of its parent");
    if (n.right >= 0) assert.ok(compact.at[n.right].x > compact.at[i].x, "a right child is right of its parent");
  });
  for (const xs of byRow.values()) {
    xs.sort((a, b) => a - b);
    for (let k = 1; k < xs.length; k++) assert.ok(xs[k] - xs[k - 1] >= M.CELL - 1, `nodes apart on a level: ${xs}`);
  }
  // In-order, left to right.
  const inOrder = [];
  (function walk(i) { if (i < 0) return; walk(tree.nodes[i].left); inOrder.push(compact.at[i].x); walk(tree.nodes[i].right); })(0);
  assert.deepStrictEqual(inOrder, [...inOrder].sort((a, b) => a - b));
});

test("a path's shortened comparisons are written out as the trace says them", () => {
  assert.deepStrictEqual(M.lengthened(["insert 63: path 50~ -> 70~ -> 63 (equal, left)"], "insert 63"),
    ["insert 63: path 50 (63 > 50, right) -> 70 (63 < 70, left) -> 63 (equal, left)"]);
  assert.deepStrictEqual(M.lengthened(["search -5: path -7~ -> 3~, not found"], "search -5"),
    ["search -5: path -7 (-5 > -7, right) -> 3 (-5 < 3, left), not found"]);
  assert.deepStrictEqual(M.lengthened(["  node 5 is a leaf"], "delete 5"), ["  node 5 is a leaf"]);
});

test("packed runs of records are unpacked in their places, among lines as they are", async () => {
  const zlib = require("node:zlib");
  const pack = (text) => zlib.deflateSync(Buffer.from(text, "utf8")).toString("base64");
  const lines = ['{"title":"x"}', '{"s":1,"o":"insert 5 \u00e9"}', '{"x":1}', '{"s":2}', '{"s":3}'];
  const plain = lines.join("\n") + "\n";
  assert.strictEqual(M.isPacked(plain), false);
  assert.strictEqual(M.isPacked(""), false);
  // Two runs, then a line as it is, as a page cut short by a signal holds them.
  const text = pack(lines.slice(0, 2).join("\n") + "\n") + "\n" + pack(lines.slice(2, 4).join("\n") + "\n") +
               "\n" + lines[4] + "\n";
  assert.strictEqual(M.isPacked(text), true);
  const unpacked = await M.unpackRecords(text);
  assert.deepStrictEqual(unpacked.split("\n").filter((l) => l !== ""), lines);
  const lesson = M.readRecords(unpacked);
  assert.deepStrictEqual(lesson.steps.map((s) => s.number), [1, 2, 3]);
  assert.strictEqual(lesson.steps[0].operation, "insert 5 \u00e9");
  assert.strictEqual(lesson.title, "x");
  // A line that is no packed run is refused, never read as records.
  await assert.rejects(M.unpackRecords(pack("{}\n").slice(0, 8) + "\n"));
});
