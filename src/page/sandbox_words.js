// The sandbox's typed operations, read in the dialogue's own words: the
// menu's numbers ("1 25", "4") or their names ("insert 25", "delete 30",
// "search 7", "in-order", "pre-order", "post-order"), several at once
// ("insert 25, delete 30, in-order" or "1 25 2 30 4"), with several values
// after a name ("insert 5 6 7"). What is read becomes the answers the
// program reads at its menu. The menu's own numbers go to the program as
// typed, even where it cannot read them ("+", "1 99999999999"); a mistake
// in the sandbox's words ("insert 25x") is said, in the program's own
// terms, and then nothing runs.
"use strict";

var SandboxWords = (function () {
  var INSERT = 1, DELETE = 2, SEARCH = 3, INORDER = 4, PREORDER = 5, POSTORDER = 6;
  var NAMES = {
    insert: INSERT, add: INSERT,
    "delete": DELETE, remove: DELETE,
    search: SEARCH, find: SEARCH,
    "in-order": INORDER, inorder: INORDER,
    "pre-order": PREORDER, preorder: PREORDER,
    "post-order": POSTORDER, postorder: POSTORDER
  };
  var WORDS = ["", "insert", "delete", "search", "inorder", "preorder", "postorder"];
  var RANGE = "a 32-bit number runs from -2147483648 to 2147483647";
  var EXAMPLES = "insert 25, delete 30, search 7, in-order, pre-order, post-order, or the menu's 1 to 6";

  function takesValue(choice) { return choice >= INSERT && choice <= SEARCH; }

  // Returns the 32-bit value `word` is, or a string saying why it is none.
  function valueOf(word) {
    if (!/^[-+]?[0-9]+$/.test(word)) return "\"" + word + "\" is not a readable number";
    var digits = word.replace(/^[-+]?0*/, "");
    var n = Number(word);
    if (digits.length > 10 || n < -2147483648 || n > 2147483647) {
      return word + " is out of range (" + RANGE + ")";
    }
    return n;
  }

  // Reads `text`; returns {operations: [{choice, value, text}], errors:
  // [text]}. An operation's value is null for a traversal, or for a value
  // the menu cannot read; `text` is what the program reads for it. Commas
  // and semicolons part operations; within a part a name takes every value
  // after it ("insert 5 6 7"), a menu number one, as the menu does.
  // What is typed in the menu's own numbers is the dialogue's input, and
  // goes to the program as typed, where the program cannot read it too
  // ("+", "1 99999999999", "9", "abc"): its engine says what it makes of
  // it. The continue question's answers read as the dialogue reads them: y
  // goes on, like a comma; an n that ends the text ends it, so that a
  // lesson's own input ("1 30 y 1 20 n") reads as it is.
  function read(text) {
    var operations = [], errors = [];
    var kept = String(text).replace(/\bn\s*$/i, "");
    kept.split(/[,;]+|\by\b/i).forEach(function (part) {
      readPart(part.split(/\s+/).filter(function (w) { return w !== ""; }), operations, errors);
    });
    return { operations: operations, errors: errors };
  }

  function nameOf(word) {
    var lower = word.toLowerCase();
    return Object.prototype.hasOwnProperty.call(NAMES, lower) ? NAMES[lower] : 0;
  }

  function readPart(words, operations, errors) {
    var i = 0;
    while (i < words.length) {
      var word = words[i++];
      var named = nameOf(word);
      if (named === 0) {
        // The dialogue's input: a choice, and the value it asks for.
        var choice = valueOf(word);
        if (choice === 7) {
          errors.push("choice 7: 7 ends the program's dialogue, and the sandbox goes on: type an operation");
          continue;
        }
        if (word.toLowerCase() === "n") {
          errors.push("\"n\" is not an operation: it ends the program's dialogue, and the sandbox goes on");
          continue;
        }
        if (typeof choice !== "number" || !takesValue(choice)) {
          operations.push({ choice: typeof choice === "number" ? choice : null, value: null, text: word });
          continue;
        }
        if (i === words.length || nameOf(words[i]) !== 0) {
          errors.push(choice + " (" + WORDS[choice] + ") needs a value: " + choice + " 25");
          continue;
        }
        var valueWord = words[i++], value = valueOf(valueWord);
        operations.push({ choice: choice, value: typeof value === "number" ? value : null,
                          text: word + " " + valueWord });
        continue;
      }
      word = word.toLowerCase();
      if (!takesValue(named)) {
        operations.push({ choice: named, value: null, text: String(named) });
        continue;
      }
      var taken = 0;
      for (; i < words.length && nameOf(words[i]) === 0; i++, taken++) {
        var v = valueOf(words[i]);
        if (typeof v === "number") {
          operations.push({ choice: named, value: v, text: named + " " + v });
        } else {
          errors.push(word + ": " + v);
        }
      }
      if (taken === 0) errors.push(word + " needs a value: " + word + " 25");
    }
  }

  // Returns the answers the program reads for `operations`, each pass's
  // choice and value, "y" to go on between them, and `last` ("n" by
  // default) after the last.
  function answersFor(operations, last) {
    var parts = [];
    operations.forEach(function (o, k) {
      if (k > 0) parts.push("y");
      parts.push(o.text !== undefined ? o.text : o.value === null ? String(o.choice) : o.choice + " " + o.value);
    });
    if (operations.length > 0) parts.push(last === undefined ? "n" : last);
    return parts.join(" ");
  }

  // Returns how `operation` reads in the dialogue's words: "insert 25"; one
  // the menu cannot read as it was typed: "1 99999999999", "+".
  function said(operation) {
    var c = operation.choice;
    if (c === null || c < INSERT || c > POSTORDER || (takesValue(c) && operation.value === null)) {
      return operation.text;
    }
    return ["", "insert", "delete", "search", "in-order", "pre-order", "post-order"][c] +
           (operation.value === null ? "" : " " + operation.value);
  }

  return { read: read, answersFor: answersFor, said: said, RANGE: RANGE, EXAMPLES: EXAMPLES };
})();

if (typeof module !== "undefined") module.exports = SandboxWords;
