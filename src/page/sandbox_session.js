// The sandbox's session, without the document: the operations a learner
// ran, from an empty tree or from the lesson's tree at a slide (the lesson's
// insertions and deletions up to there, run again first), the answers the
// engine is given for them, and which of the page records it makes are the
// learner's new slides, with the dialogue panel's exchange of each pass.
"use strict";

var SandboxSession = (function () {
  var W = typeof SandboxWords !== "undefined" ? SandboxWords : require("./sandbox_words.js");
  var M = typeof LessonModel !== "undefined" ? LessonModel : require("./lesson_model.js");
  var CHOICES = { insert: 1, "delete": 2 };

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
  // Returns the passes the session's dialogue is to have: one a start's
  // operation and one each of its own.
  Session.prototype.passes = function () {
    return this.start.length + this.operations.length;
  };

  // The whole of `shape` as a change from no tree at all.
  function wholeChange(shape) {
    var nodes = [];
    shape.nodes.forEach(function (n) { nodes.push([n.id, n.value, n.bf, n.levels, n.left, n.right, n.tag]); });
    return { r: shape.root, c: nodes };
  }

  // Returns the new slides of a run: of its page records (run.pageRecords,
  // what the page of `avl --html` carries for the same dialogue: each step
  // with the questions practise asks before it, each pass's exchange), those
  // of the passes after `passesShown`, with their exchanges' slides numbered
  // from `firstSlide` + 1. The first slide's tree, and its questions', are
  // told whole: the slide before it on the page is not the run's.
  function newSlides(run, passesShown, firstSlide) {
    var read = new M.Lesson(), records = [], exchanges = [], before = 0;
    run.pageRecords.split("\n").forEach(function (line) {
      if (line === "") return;
      var record = JSON.parse(line);
      if (record.x !== undefined) {
        if (record.x <= passesShown) return;
        record.from += firstSlide - before;
        record.to += firstSlide - before;
        exchanges.push(record);
        return;
      }
      // The tree before the first new slide, which its questions' trees are
      // told as changes from.
      var first = records.length === 0 && record.p > passesShown;
      var shapeBefore = first && read.steps.length > 0 ? M.copyShape(read.shapeAt(read.steps.length - 1))
                                                       : M.emptyShape();
      var step = read.add(record);  // the questions' strings, named by number, read out
      if (step === null) return;
      if (step.pass <= passesShown) {
        before++;
        return;
      }
      if (first && !step.whole) {
        (record.q || []).forEach(function (q) {
          if (q.t) q.t = wholeChange(M.shapeAfter(shapeBefore, q.t));
        });
        if (step.drawn) {
          record.t = wholeChange(read.shapeAt(read.steps.length - 1));
          record.w = 1;
        }
      }
      records.push(record);
    });
    return { records: records, exchanges: exchanges };
  }

  // The --trace=json records of a run, parsed.
  function traceRecords(run) {
    return run.records.split("\n").filter(function (line) { return line !== ""; }).map(JSON.parse);
  }

  // Returns the number of passes a run's dialogue had: the last its page
  // records give an exchange (every pass the dialogue ended has one).
  function passesOf(run) {
    var passes = 0;
    run.pageRecords.split("\n").forEach(function (line) {
      if (line.lastIndexOf("{\"x\":", 0) === 0) passes = Math.max(passes, JSON.parse(line).x);
    });
    return passes;
  }

  // Returns the operations that build the tree a run left: its insertions
  // and deletions, one a pass.
  function treeOperations(run) {
    var steps = [];
    traceRecords(run).forEach(function (r) {
      if (typeof r.step !== "number") return;
      steps.push({ pass: r.pass, operation: r.operation + (r.value !== undefined ? " " + r.value : "") });
    });
    return lessonOperations(steps, steps.length - 1);
  }

  // Returns what the program said of the answers it could not take in the
  // passes after `passesShown`, in its own words, each led by what was
  // typed ("+: choice: not a readable number, so an invalid choice; ..."):
  // the narration of a pass that drew nothing, and the sentences of one
  // that did that tell of text left in the input.
  function programWords(run, passesShown, exchanges) {
    var typed = new Map(), said = [];
    exchanges.forEach(function (x) { typed.set(x.x, x.typed); });
    // Only the records that can tell of one are read: a long run's are
    // tens of megabytes.
    run.records.split("\n").forEach(function (line) {
      if (line.indexOf("\"step\":null") < 0 && line.indexOf(" stays in the input") < 0) return;
      var r = JSON.parse(line);
      if (typeof r.pass !== "number" || r.pass <= passesShown || typeof r.narration !== "string") return;
      var lines = r.narration.split("\n").filter(function (line) {
        return r.step === null || line.indexOf(" stays in the input") >= 0;
      });
      lines.forEach(function (line) { said.push((typed.has(r.pass) ? typed.get(r.pass) + ": " : "") + line); });
    });
    return said;
  }

  return { Session: Session, lessonOperations: lessonOperations, newSlides: newSlides, passesOf: passesOf,
           treeOperations: treeOperations, programWords: programWords };
})();

if (typeof module !== "undefined") module.exports = SandboxSession;
