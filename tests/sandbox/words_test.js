// The sandbox's reading of typed operations (src/page/sandbox_words.js):
// what each way of typing becomes at the program's menu, and what is said of
// what cannot be read.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const W = require(path.join(__dirname, "../../src/page/sandbox_words.js"));

test("the dialogue's numbers and the operations' names give the same answers", () => {
  const cases = [
    ["1 25", "1 25 n"],
    ["insert 25", "1 25 n"],
    ["INSERT 25", "1 25 n"],
    ["delete 30", "2 30 n"],
    ["search 7", "3 7 n"],
    ["in-order", "4 n"],
    ["inorder pre-order post-order", "4 y 5 y 6 n"],
    ["4 5 6", "4 y 5 y 6 n"],
    ["insert 5 6 7", "1 5 y 1 6 y 1 7 n"],
    ["insert 5 6; delete 5\nsearch 6", "1 5 y 1 6 y 2 5 y 3 6 n"],
    ["1 25 2 30 3 7 4", "1 25 y 2 30 y 3 7 y 4 n"],
    ["delete 107, 4, 2 45", "2 107 y 4 y 2 45 n"],
    ["insert 5, 6", "1 5 y 6 n"],
    ["1 25 delete 30 40 in-order", "1 25 y 2 30 y 2 40 y 4 n"],
    ["insert -2147483648 2147483647 +3 007", "1 -2147483648 y 1 2147483647 y 1 3 y 1 7 n"],
    ["1 30 y 1 20 Y 1 10 y 4 n", "1 30 y 1 20 y 1 10 y 4 n"],
    ["1\n30\ny\n2\n30\nn\n", "1 30 y 2 30 n"],
    ["", ""],
  ];
  for (const [typed, answers] of cases) {
    const read = W.read(typed);
    assert.deepStrictEqual(read.errors, [], typed);
    assert.strictEqual(W.answersFor(read.operations), answers, typed);
  }
});

test("every mistake is said, and nothing of that text runs", () => {
  const cases = [
    ["insert", /insert needs a value: insert 25/],
    ["1", /1 \(insert\) needs a value: 1 25/],
    ["1 in-order", /1 \(insert\) needs a value/],
    ["insert 25x", /insert: "25x" is not a readable number/],
    ["insert 2147483648", /insert: 2147483648 is out of range \(a 32-bit number runs from -2147483648 to 2147483647\)/],
    ["delete -2147483649", /delete: -2147483649 is out of range/],
    ["search 99999999999999999999", /search: 99999999999999999999 is out of range/],
    ["7", /choice 7: 7 ends the program's dialogue/],
    ["1 5 n 1 6", /"n" is not an operation: it ends the program's dialogue/],
  ];
  for (const [typed, said] of cases) {
    const read = W.read(typed);
    assert.strictEqual(read.errors.length, 1, typed);
    assert.match(read.errors[0], said, typed);
  }
  const mixed = W.read("insert 5 bar 6 delete");
  assert.strictEqual(mixed.errors.length, 2);
});

test("the menu's own numbers go to the program as typed, even where it cannot read them", () => {
  // Catches: the sandbox refusing, or reading its own way, what the
  // program's dialogue reads (and says what it made of), so that the
  // sandbox's records of such a dialogue are not the program's.
  const cases = [
    ["+", "+ n"],
    ["9", "9 n"],
    ["0 -1", "0 y -1 n"],
    ["99999999999 4", "99999999999 y 4 n"],
    ["1 99999999999", "1 99999999999 n"],
    ["1 2147483648, 2 +", "1 2147483648 y 2 + n"],
    ["1 + 4", "1 + y 4 n"],
    ["insert 5, abc, in-order", "1 5 y abc y 4 n"],
    ["1 12x", "1 12x n"],
    ["foo", "foo n"],
    ["ABC 4", "ABC y 4 n"],
  ];
  for (const [typed, answers] of cases) {
    const read = W.read(typed);
    assert.deepStrictEqual(read.errors, [], typed);
    assert.strictEqual(W.answersFor(read.operations), answers, typed);
  }
  assert.strictEqual(W.said(W.read("1 99999999999").operations[0]), "1 99999999999");
  assert.strictEqual(W.said(W.read("+").operations[0]), "+");
  assert.strictEqual(W.said(W.read("1 25").operations[0]), "insert 25");
});

test("an operation is said in the dialogue's words", () => {
  assert.strictEqual(W.said({ choice: 1, value: 25 }), "insert 25");
  assert.strictEqual(W.said({ choice: 5, value: null }), "pre-order");
});
