// The sandbox's session (src/page/sandbox_session.js): the lesson's tree at
// a slide as the operations that build it, each pass's answer read from the
// dialogue, and which records of a run are new slides, with their passes'
// exchanges.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const S = require(path.join(__dirname, "../../src/page/sandbox_session.js"));

const MENU = "\n\n------- AVL TREE --------\n\n1. Insert\n2. Delete\n3. Search\n4. Inorder" +
             "\n5. Preorder\n6. Postorder\n7. EXIT\n\nEnter Your Choice: ";
const VALUE = "\nEnter data: ", AGAIN = "\n\nDo you want to continue? ";

test("the lesson's tree at a slide is built by its insertions and deletions up to that pass", () => {
  const steps = [
    { pass: 1, operation: "insert 30" }, { pass: 2, operation: "insert 20" },
    { pass: 3, operation: "insert 10" }, { pass: 3, operation: "insert 10" },
    { pass: 4, operation: "search 20" }, { pass: 5, operation: "inorder" },
    { pass: 6, operation: "delete 30" }, { pass: 7, operation: "insert 5" },
  ];
  const values = (ops) => ops.map((o) => o.choice + " " + o.value).join(", ");
  assert.strictEqual(values(S.lessonOperations(steps, -1)), "");
  assert.strictEqual(values(S.lessonOperations(steps, 0)), "1 30");
  // A slide in the middle of pass 3 stands for the tree that pass leaves.
  assert.strictEqual(values(S.lessonOperations(steps, 2)), "1 30, 1 20, 1 10");
  assert.strictEqual(values(S.lessonOperations(steps, 6)), "1 30, 1 20, 1 10, 2 30");
});

test("the slides of a run are the page records of its passes after those shown, the first told whole", () => {
  const line = (record) => JSON.stringify(record);
  const asked = { k: "balance", sh: "hidden-balance", pr: "which node is out of balance", h: "a value, or none",
                  none: 1, ra: "none", w: "every node is at -1, 0 or +1" };
  const run = {
    pageRecords: [
      line({ s: 1, p: 1, k: "path", o: "insert 5", n: ["insert 5"], w: 1, t: { r: 1, c: [[1, 5, 0, 1, 0, 0]] },
             l: 1, f: [1, 2] }),
      line({ x: 1, from: 1, to: 1, typed: "1 5", op: "insert 5", a: "", cut: 0 }),
      line({ x: 2, from: 2, to: 2, typed: "+", u: "not a number", op: "", a: "\n\tInvalid Choice\n", cut: 0 }),
      line({ s: 2, p: 3, k: "path", o: "insert 3", n: ["insert 3"], q: [asked],
             t: { r: 1, c: [[1, 5, 1, 2, 2, 0], [2, 3, 0, 1, 0, 0]] }, l: 2, f: [2, 2] }),
      // A question's strings said before are named by their number; its own
      // tree is a change from the tree before its step.
      line({ s: 3, p: 3, k: "done", o: "insert 3", n: ["done"],
             q: [{ k: "successor", sh: "own", pr: 0, h: 1, r: [3], ra: 2, w: 3, t: { r: 1, c: [[2, 3, 0, 1, 0, 0, 2]] } }],
             t: { r: 1, c: [] }, l: 2 }),
      line({ x: 3, from: 2, to: 3, typed: "1 3", op: "insert 3", a: "", cut: 0 }),
      "",
    ].join("\n"),
  };
  const slides = S.newSlides(run, 2, 10);
  assert.deepStrictEqual(slides.records.map((r) => r.s), [2, 3]);
  // Told whole: the page's slide before it is not the run's.
  assert.strictEqual(slides.records[0].w, 1);
  assert.deepStrictEqual(slides.records[0].t, { r: 1, c: [[1, 5, 1, 2, 2, 0, 0], [2, 3, 0, 1, 0, 0, 0]] });
  assert.strictEqual(slides.records[1].w, undefined);
  assert.deepStrictEqual(slides.records[1].q[0].pr, "which node is out of balance");
  assert.deepStrictEqual(slides.records[1].q[0].w, "every node is at -1, 0 or +1");
  // The exchanges of the passes after those shown, on the page's slides.
  assert.deepStrictEqual(slides.exchanges.map((x) => [x.x, x.from, x.to, x.typed]), [[3, 11, 12, "1 3"]]);
  // Read as the page reads them, after a slide of another tree.
  const M = require(path.join(__dirname, "../../src/page/lesson_model.js"));
  const page = new M.Lesson();
  page.add({ s: 1, p: 1, k: "path", o: "insert 9", n: [], w: 1, t: { r: 7, c: [[7, 9, 0, 1, 0, 0]] }, l: 1 });
  slides.records.forEach((r) => page.add(r));
  assert.deepStrictEqual(page.treeAt(1).nodes.map((n) => n.value), [5, 3]);
  assert.deepStrictEqual(page.treeAt(2).nodes.map((n) => n.value), [5, 3]);
  const own = page.questionTree(2, page.steps[2].questions[0]);
  assert.deepStrictEqual(own.nodes.map((n) => [n.value, n.tag]), [[5, 0], [3, 2]]);
});

test("the first new slide's questions of its own tree are told whole too", () => {
  const line = (record) => JSON.stringify(record);
  const run = {
    pageRecords: [
      line({ s: 1, p: 1, k: "path", o: "insert 5", n: [], w: 1, t: { r: 1, c: [[1, 5, 0, 1, 0, 0]] }, l: 1 }),
      line({ s: 2, p: 2, k: "removal", o: "delete 5", n: [],
             q: [{ k: "successor", sh: "own", pr: "p", h: "h", r: [5], ra: "5", w: "w", t: { r: 1, c: [] } }],
             t: { r: 0, c: [], g: [1] }, l: 0 }),
      "",
    ].join("\n"),
  };
  const slides = S.newSlides(run, 1, 4);
  assert.deepStrictEqual(slides.records[0].q[0].t, { r: 1, c: [[1, 5, 0, 1, 0, 0, 0]] });
  assert.deepStrictEqual(slides.records[0].t, { r: 0, c: [] });
});

test("a run's passes, the tree it left, and what the program said of what it could not read", () => {
  const line = (record) => JSON.stringify(record);
  const run = {
    records: [
      line({ format: 2 }),
      line({ step: 1, pass: 1, kind: "path", operation: "insert", value: 5, narration: "insert 5" }),
      line({ step: null, pass: 2, kind: "words",
             narration: "choice: not a readable number, so an invalid choice; \"abc\" stays in the input" }),
      line({ step: 2, pass: 3, kind: "path", operation: "insert", value: 12,
             narration: "insert 12: new leaf; \"x\" stays in the input, so the continue question takes it\n  more" }),
      line({ step: 3, pass: 4, kind: "traversal", operation: "inorder", narration: "in-order" }),
      "",
    ].join("\n"),
  };
  run.pageRecords = ["x", "1", "2", "4"].map((x, k) => k === 0 ? line({ s: 1, p: 1 }) : line({ x: Number(x) }))
    .join("\n");
  assert.strictEqual(S.passesOf(run), 4);
  assert.deepStrictEqual(S.treeOperations(run), [{ choice: 1, value: 5 }, { choice: 1, value: 12 }]);
  const exchanges = [{ x: 2, typed: "+" }, { x: 3, typed: "1 12x" }];
  assert.deepStrictEqual(S.programWords(run, 1, exchanges), [
    "+: choice: not a readable number, so an invalid choice; \"abc\" stays in the input",
    "1 12x: insert 12: new leaf; \"x\" stays in the input, so the continue question takes it",
  ]);
  assert.deepStrictEqual(S.programWords(run, 3, exchanges), []);
});
