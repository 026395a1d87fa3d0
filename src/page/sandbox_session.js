// The sandbox's session, without the document: the operations a learner
// ran, from an empty tree or from the lesson's tree at a slide (the lesson's
// insertions and deletions up to there, run again first), the answers the
// engine is given for them, and which of the records it makes are the
// learner's new slides, with the dialogue panel's exchange of each pass.
"use strict";

var SandboxSession = (function () {
  var W = typeof SandboxWords !== "undefined" ? SandboxWords : require("./sandbox_words.js");
  var CHOICES = { insert: 1, "delete": 2 };
  var MENU_END = "Enter Your Choice: ", VALUE_PROMPT = "\nEnter data: ";
  var CONTINUE = "\n\nDo you want to continue? ";

  // Returns the operations that build the lesson's tree as it stands after
  // the pass of `steps[index]`: every insertion and deletion of the passes
  // up to that one, in order, one a pass.
  function lessonOperations(steps, index) {
    var operations = [], pass = -1;
    if (index < 0) return operations;
    var last = steps[index].pass;
    for (var i = 0; i < steps.length && steps[i].pass <= last; i++) {
      var s = steps[i];
      if (s.pass === pass) continue;
      var words = (s.operation || "").split(" ");
      var choice = CHOICES[words[0]];
      if (choice === undefined || words.length !== 2) continue;
      pass = s.pass;
      operations.push({ choice: choice, value: Number(words[1]) });
    }
    return operations;
  }

  // A session from `start`, the operations that build its first tree.
  function Session(start) {
    this.start = start || [];
    this.operations = [];
  }
  // Returns the answers for the start and the operations so far.
  Session.prototype.answers = function () {
    return W.answersFor(this.start.concat(this.operations));
  };
  // Returns the passes of the session's own operations before `added`
  // further ones: those whose slides are already shown.
  Session.prototype.passesShown = function () {
    return this.start.length + this.operations.length;
  };

  // Returns what the dialogue answered in each pass of `dialogue` (standard
  // output): the text after its prompts, before the continue question.
  function answersOfPasses(dialogue) {
    var passes = dialogue.split(MENU_END).slice(1);
    return passes.map(function (text) {
      if (text.indexOf(VALUE_PROMPT) === 0) text = text.slice(VALUE_PROMPT.length);
      var end = text.indexOf(CONTINUE);
      return end >= 0 ? text.slice(0, end) : text;
    });
  }

  // Returns the new slides of a run: the records (a --trace=json stream) of
  // passes after `passesShown`, parsed, those of the slides alone; and the
  // exchange of each of those passes, in the page's form ({x, from, to,
  // typed, op, a, cut}), numbered from `firstSlide` + 1.
  function newSlides(run, passesShown, operations, firstSlide) {
    var records = [], exchanges = [], byPass = new Map();
    run.records.split("\n").forEach(function (line) {
      if (line === "") return;
      var record = JSON.parse(line);
      if (typeof record.step !== "number" || record.pass <= passesShown) return;
      records.push(record);
      var slide = firstSlide + records.length;
      var seen = byPass.get(record.pass);
      if (seen === undefined) byPass.set(record.pass, { from: slide, to: slide });
      else seen.to = slide;
    });
    var said = answersOfPasses(run.dialogue);
    operations.forEach(function (o, k) {
      var pass = passesShown + k + 1, at = byPass.get(pass);
      if (at === undefined) return;  // a pass with no slide
      exchanges.push({ x: pass, from: at.from, to: at.to,
                       typed: o.value === null ? String(o.choice) : o.choice + " " + o.value,
                       op: W.said(o), a: said[pass - 1] || "", cut: 0 });
    });
    return { records: records, exchanges: exchanges };
  }

  return { Session: Session, lessonOperations: lessonOperations, answersOfPasses: answersOfPasses,
           newSlides: newSlides };
})();

if (typeof module !== "undefined") module.exports = SandboxSession;
