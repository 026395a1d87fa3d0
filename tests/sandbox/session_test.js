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

test("each pass's answer is what the dialogue wrote between its prompts", () => {
  const dialogue = MENU + VALUE + AGAIN + MENU + VALUE + "\n Node found" + AGAIN + MENU + "10 20 " + AGAIN;
  assert.deepStrictEqual(S.answersOfPasses(dialogue), ["", "\n Node found", "10 20 "]);
});

test("the slides of a run are the records of its passes after those shown", () => {
  const record = (step, pass) => JSON.stringify({ step, pass, kind: "path", tree: null });
  const run = {
    records: ['{"format":2}', record(1, 1), record(2, 2), JSON.stringify({ step: null, pass: 2 }),
              record(3, 3), record(4, 3), ""].join("\n"),
    dialogue: MENU + VALUE + AGAIN + MENU + VALUE + AGAIN + MENU + VALUE + "\n Node found" + AGAIN,
  };
  const operations = [{ choice: 1, value: 5 }, { choice: 3, value: 5 }];
  const slides = S.newSlides(run, 1, operations, 10);
  assert.deepStrictEqual(slides.records.map((r) => r.step), [2, 3, 4]);
  assert.deepStrictEqual(slides.exchanges, [
    { x: 2, from: 11, to: 11, typed: "1 5", op: "insert 5", a: "", cut: 0 },
    { x: 3, from: 12, to: 13, typed: "3 5", op: "search 5", a: "\n Node found", cut: 0 },
  ]);
});
