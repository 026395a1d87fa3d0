// The lesson page's pure parts, without the document: the record reader
// that turns the page's records (its own, or the sandbox's, which its
// engine makes alike; or --trace=json records) into steps with whole trees, the layout of a tree, the part of
// it a slide follows, the tree in words, and the answers read as the
// terminal's quiz reads them. The page's script draws from these; Node's
// test runner tests them (tests/page/).
"use strict";

var LessonModel = (function () {
  // A node's flags, as the records carry them: [id, flags, id, flags...].
  var UNBALANCED = 1, FRESH = 2, SOUGHT = 4, ROTATED = 8, ON_PATH = 16;
  var MARKS = [[UNBALANCED, "!"], [FRESH, "*"], [SOUGHT, "="], [ROTATED, "^"], [ON_PATH, ">"]];

  // Returns the mark shown for `flags`: the first that holds, in the order
  // of the terminal's drawings.
  function markOf(flags) {
    for (var i = 0; i < MARKS.length; i++) {
      if (flags & MARKS[i][0]) return MARKS[i][1];
    }
    return "";
  }
  function flagsOfMark(mark) {
    for (var i = 0; i < MARKS.length; i++) {
      if (MARKS[i][1] === mark) return MARKS[i][0];
    }
    return 0;
  }

  // A tree as the reader keeps it between steps: nodes by id, each
  // {id, value, bf, levels, left, right, tag} with children as ids (0 for
  // none), and the root's id.
  function emptyShape() { return { root: 0, nodes: new Map() }; }
  function copyShape(shape) { return { root: shape.root, nodes: new Map(shape.nodes) }; }
  function nodeOf(tuple) {
    return { id: tuple[0], value: tuple[1], bf: tuple[2], levels: tuple[3],
             left: tuple[4], right: tuple[5], tag: tuple[6] || 0 };
  }
  // Applies a record's change of the tree, {r: root, c: [node tuples], g:
  // [ids gone]}, to `shape`.
  function applyChange(shape, change) {
    (change.g || []).forEach(function (id) { shape.nodes.delete(id); });
    (change.c || []).forEach(function (t) { shape.nodes.set(t[0], nodeOf(t)); });
    shape.root = change.r;
  }

  // Returns a step's tree to draw: its nodes in pre-order, each with its
  // depth, parent and marks, from the shape and the step's flags and visits.
  function treeOf(shape, flags, visits, hideBalance) {
    var marks = new Map(), visitOf = new Map();
    flags = flags || [];
    for (var k = 0; k + 1 < flags.length; k += 2) marks.set(flags[k], flags[k + 1]);
    (visits || []).forEach(function (id, i) { visitOf.set(id, i + 1); });
    var nodes = [], levels = 0;
    var pending = shape.root ? [[shape.root, -1, 0, 0]] : [];
    while (pending.length > 0) {
      var top = pending.pop();
      var n = shape.nodes.get(top[0]);
      if (n === undefined) continue;  // a record that lost a node: drawn without it
      var f = hideBalance ? (marks.get(n.id) || 0) & ~UNBALANCED : marks.get(n.id) || 0;
      var drawn = { id: n.id, value: n.value, bf: hideBalance ? null : n.bf, levels: n.levels,
                    tag: n.tag, parent: top[1], depth: top[2], place: top[3], flags: f,
                    mark: markOf(f), visit: visitOf.get(n.id) || 0, left: -1, right: -1 };
      var here = nodes.length;
      if (top[1] >= 0) {
        var p = nodes[top[1]];
        if (top[3] === 2 * p.place) { p.left = here; } else { p.right = here; }
      }
      nodes.push(drawn);
      levels = Math.max(levels, top[2] + 1);
      if (n.right) pending.push([n.right, here, top[2] + 1, 2 * top[3] + 1]);
      if (n.left) pending.push([n.left, here, top[2] + 1, 2 * top[3]]);
    }
    return { nodes: nodes, levels: levels, hideBalance: !!hideBalance };
  }

  // Turns a --trace=json record's tree into a change from nothing, and its
  // marks into flags, so that both kinds of record read alike.
  function fromTraceJson(record) {
    var t = record.tree, change = { r: t.root || 0, c: [], g: [] }, flags = [], visits = [];
    var byId = new Map();
    t.nodes.forEach(function (n) { byId.set(n.id, n); });
    // Levels from the children, deepest first: the nodes come in pre-order.
    var levels = new Map();
    for (var i = t.nodes.length - 1; i >= 0; i--) {
      var n = t.nodes[i];
      levels.set(n.id, 1 + Math.max(n.left ? levels.get(n.left) : 0, n.right ? levels.get(n.right) : 0));
    }
    t.nodes.forEach(function (n) {
      change.c.push([n.id, n.value, n.bf, levels.get(n.id), n.left || 0, n.right || 0, 0]);
      if (n.mark) flags.push(n.id, flagsOfMark(n.mark));
      if (n.visit) visits[n.visit - 1] = n.id;
    });
    return { change: change, flags: flags, visits: visits.filter(function (v) { return v; }) };
  }

  // The lesson: its steps and exchanges, read from records. A step's tree is
  // rebuilt when asked for, from the nearest shape kept before it, so that
  // opening the page reads each record once and keeps no tree per step.
  function Lesson() {
    this.steps = [];
    this.said = [];  // the questions' strings, in the order first said
    this.known = new Set();
    this.exchanges = [];
    this.kept = [];  // [step index, shape] every kKeepEvery steps
    this.cursor = { at: -1, shape: emptyShape() };
    this.maxLevels = 0;
    this.title = "";  // the teacher's notes' title, if any
  }
  var kKeepEvery = 32;
  var SAID_KEPT = 64;  // the strings the records name by number, as page_records.h says
  // Adds one record (a page record, or a --trace=json record); returns the
  // step added, or null for an exchange or a record of no step.
  Lesson.prototype.add = function (record) {
    if (record.x !== undefined) { this.exchanges.push(record); return null; }
    if (record.title !== undefined) { this.title = record.title; return null; }  // the notes
    var step;
    if (record.s !== undefined) {
      this.readQuestions(record.q || []);
      step = { number: record.s, pass: record.p, kind: record.k, operation: record.o || "",
               narration: record.N ? lengthened(record.N, record.o) : record.n || [],
               summary: record.sum || "", drawn: record.t !== undefined,
               change: record.t || null, whole: record.w === 1, flags: record.f || [], visits: record.v || [],
               levels: record.l || 0, questions: record.q || [], note: record.no || "" };
    } else if (typeof record.step === "number") {
      var op = record.operation + (record.value !== undefined ? " " + record.value : "");
      step = { number: record.step, pass: record.pass, kind: record.kind, operation: op,
               narration: record.narration === "" ? [] : record.narration.split("\n"),
               summary: record.summary || "", drawn: record.tree !== null, change: null,
               flags: [], visits: [], levels: 0, questions: [], note: record.note || "" };
      if (step.drawn) {
        var read = fromTraceJson(record);
        read.change.g = null;  // the whole tree: all else goes
        step.change = read.change;
        step.whole = true;
        step.flags = read.flags;
        step.visits = read.visits;
        step.levels = treeOf(shapeAfter(emptyShape(), read.change), [], [], false).levels;
      }
    } else {
      return null;
    }
    this.steps.push(step);
    this.maxLevels = Math.max(this.maxLevels, step.levels);
    return step;
  };
  // Writes out again each comparison of the operation's value along a path
  // that a record's "N" shortens: "50~" is "50 (63 > 50, right)".
  function lengthened(sentences, operation) {
    var v = parseInt(operation.slice(operation.lastIndexOf(" ") + 1), 10);
    return sentences.map(function (s) {
      return s.replace(/(^| )(-?\d+)~/g, function (all, before, x) {
        var right = v > parseInt(x, 10);
        return before + x + " (" + v + (right ? " > " : " < ") + x + (right ? ", right)" : ", left)");
      });
    });
  }

  // A question's prompt, hint, notes, right answer and reason are strings
  // the first time they are said, and then the number of the string; its
  // fields at their defaults are left out.
  Lesson.prototype.readQuestions = function (questions) {
    var said = this.said, known = this.known;
    questions.forEach(function (q) {
      function read(text) {
        if (typeof text === "number") return said[text];
        if (!known.has(text) && said.length < SAID_KEPT) {
          known.add(text);
          said.push(text);
        }
        return text;
      }
      // In the order the records say them.
      q.pr = read(q.pr);
      q.h = read(q.h);
      if (q.nt) q.nt = q.nt.map(read);
      q.ra = read(q.ra);
      q.w = read(q.w);
      q.none = q.none || 0;
      q.r = q.r || [];
      q.c = q.c || "";
      q.sq = q.sq || [];
    });
  };
  function shapeAfter(shape, change) {
    var next = copyShape(shape);
    applyChange(next, change);
    return next;
  }
  function advance(shape, step) {
    if (!step.drawn) return;
    if (step.whole) shape.nodes.clear();
    applyChange(shape, step.change);
  }
  // Returns the shape of the tree at step `index` (the last one drawn at or
  // before it), keeping shapes on the way.
  Lesson.prototype.shapeAt = function (index) {
    var c = this.cursor;
    if (index < c.at) {
      var from = -1, shape = emptyShape();
      for (var k = this.kept.length - 1; k >= 0; k--) {
        if (this.kept[k][0] <= index) { from = this.kept[k][0]; shape = copyShape(this.kept[k][1]); break; }
      }
      c.at = from;
      c.shape = shape;
    }
    while (c.at < index) {
      c.at++;
      advance(c.shape, this.steps[c.at]);
      if (c.at % kKeepEvery === kKeepEvery - 1 &&
          (this.kept.length === 0 || this.kept[this.kept.length - 1][0] < c.at)) {
        this.kept.push([c.at, copyShape(c.shape)]);
      }
    }
    return c.shape;
  };
  // Returns the tree step `index` shows, or null when it is not drawn.
  Lesson.prototype.treeAt = function (index) {
    var step = this.steps[index];
    if (!step.drawn) return null;
    return treeOf(this.shapeAt(index), step.flags, step.visits, false);
  };
  // Returns the tree of a question asked before step `index`: its own
  // (a change from the shape before it), or the step's.
  Lesson.prototype.questionTree = function (index, question) {
    var shows = question.sh;
    if (shows === "own" && question.t) {
      // A change from the tree before the step, or from none where the
      // step's own tree is told whole.
      var base = index > 0 && !this.steps[index].whole ? this.shapeAt(index - 1) : emptyShape();
      var shape = shapeAfter(base, question.t);
      return treeOf(shape, question.f, [], false);
    }
    if (!this.steps[index].drawn) return null;
    var step = this.steps[index];
    if (shows === "hidden-balance") return treeOf(this.shapeAt(index), step.flags, [], true);
    if (shows === "plain") return treeOf(this.shapeAt(index), [], [], false);
    if (shows === "marked") return treeOf(this.shapeAt(index), step.flags, [], false);
    // Asked of the slide before: the tree as it was shown.
    for (var i = index - 1; i >= 0; i--) {
      if (this.steps[i].drawn) return this.treeAt(i);
    }
    return null;
  };
  // Returns, for each step, the number of levels its slide is drawn for: the
  // most the lesson's trees have had up to the end of its pass, and never
  // fewer than `least`, so that a node that keeps its path keeps its place.
  Lesson.prototype.frames = function (least) {
    var frames = new Array(this.steps.length), most = least, i = 0;
    while (i < this.steps.length) {
      var j = i;
      while (j < this.steps.length && this.steps[j].pass === this.steps[i].pass) {
        most = Math.max(most, this.steps[j].levels);
        j++;
      }
      for (var k = i; k < j; k++) frames[k] = most;
      i = j;
    }
    return frames;
  };

  // The page's records, one JSON text a line, as the page holds them: a line
  // that is no JSON text is a run of lines packed (record_packer.h): zlib's
  // deflate, in base64. Returns true when `text` holds such a line.
  function isPacked(text) {
    return /(^|\n)[^{\s]/.test(text);
  }
  // Returns a promise of `text` with each packed line unpacked, in its
  // place, by the browser's own DecompressionStream.
  function unpackRecords(text) {
    return Promise.all(text.split("\n").map(function (line) {
      if (line === "" || line.charAt(0) === "{") return line;
      var binary = atob(line);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      var unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
      return new Response(unpacked).text();
    })).then(function (lines) { return lines.join("\n"); });
  }

  // Reads the page's records, unpacked: one JSON text a line.
  function readRecords(text, lesson) {
    lesson = lesson || new Lesson();
    text.split("\n").forEach(function (line) {
      if (line.trim() !== "") lesson.add(JSON.parse(line));
    });
    return lesson;
  }

  // The layout: a node's place is its path from the root, the root in the
  // middle and each level halving the room of the one above, so that a node
  // that keeps its path keeps its place. Sizes in the drawing's units.
  var CELL = 56, RADIUS = 26, MARGIN = 30, ROW = 76;
  function layout(tree, levels, row) {
    levels = Math.max(levels, tree.levels, 1);
    row = row || ROW;
    var room = CELL * Math.pow(2, levels - 1);
    var at = tree.nodes.map(function (n) {
      var width = room / Math.pow(2, n.depth);
      return { x: Math.round(MARGIN + (n.place + 0.5) * width), y: MARGIN + n.depth * row };
    });
    return { at: at, width: room + 2 * MARGIN, height: 2 * MARGIN + (levels - 1) * row,
             levels: levels, row: row };
  }

  // The layout for a narrow window: each subtree packed as close to its
  // sibling as their nodes allow on every level, its parent centred over
  // the two, so that a tree takes the width its widest levels need rather
  // than room for every place. A node's place then moves as the tree around
  // it changes.
  function compactLayout(tree, levels, row) {
    levels = Math.max(levels, tree.levels, 1);
    row = row || ROW;
    var offset = new Array(tree.nodes.length).fill(0);
    // Returns the subtree's contour: per level, the leftmost and rightmost
    // centre, from the subtree root's.
    function place(i) {
      var n = tree.nodes[i];
      var l = n.left >= 0 ? place(n.left) : null, r = n.right >= 0 ? place(n.right) : null;
      var mine = [[0, 0]];
      if (l === null && r === null) return mine;
      var toLeft = 0, toRight = 0;
      if (l !== null && r !== null) {
        var apart = CELL;
        for (var k = 0; k < l.length && k < r.length; k++) apart = Math.max(apart, l[k][1] - r[k][0] + CELL);
        toLeft = apart / 2;
        toRight = apart / 2;
      } else if (l !== null) {
        toLeft = CELL / 2;
      } else {
        toRight = CELL / 2;
      }
      if (l !== null) offset[n.left] = -toLeft;
      if (r !== null) offset[n.right] = toRight;
      var depth = Math.max(l ? l.length : 0, r ? r.length : 0);
      for (var d = 0; d < depth; d++) {
        var lo = Infinity, hi = -Infinity;
        if (l !== null && d < l.length) { lo = Math.min(lo, l[d][0] - toLeft); hi = Math.max(hi, l[d][1] - toLeft); }
        if (r !== null && d < r.length) { lo = Math.min(lo, r[d][0] + toRight); hi = Math.max(hi, r[d][1] + toRight); }
        mine.push([lo, hi]);
      }
      return mine;
    }
    var x = new Array(tree.nodes.length);
    if (tree.nodes.length > 0) place(0);
    var least = 0, most = 0;
    tree.nodes.forEach(function (n, i) {  // parents come before their children
      x[i] = n.parent < 0 ? 0 : x[n.parent] + offset[i];
      least = Math.min(least, x[i]);
      most = Math.max(most, x[i]);
    });
    var margin = MARGIN + 14;  // room for a traversal's numbers beside the outer nodes
    var at = tree.nodes.map(function (n, i) {
      return { x: Math.round(margin + x[i] - least), y: MARGIN + n.depth * row };
    });
    return { at: at, width: most - least + 2 * margin, height: 2 * MARGIN + (levels - 1) * row,
             levels: levels, row: row };
  }

  // Returns the box a slide follows: the nodes it marks (out of balance,
  // fresh, sought, turned; else the end of its path), their parents and
  // children, made at least `least` wide; null when it marks none.
  function focusBox(tree, placed, least) {
    var chosen = [];
    tree.nodes.forEach(function (n, i) {
      if (n.flags & (UNBALANCED | FRESH | SOUGHT | ROTATED)) chosen.push(i);
    });
    if (chosen.length === 0) {
      var last = -1;
      tree.nodes.forEach(function (n, i) { if (n.flags & ON_PATH) last = i; });
      if (last >= 0) chosen.push(last);
    }
    if (chosen.length === 0) return null;
    var near = chosen.slice();
    chosen.forEach(function (i) {
      var n = tree.nodes[i];
      [n.parent, n.left, n.right].forEach(function (j) { if (j >= 0) near.push(j); });
    });
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    near.forEach(function (i) {
      var p = placed.at[i];
      x0 = Math.min(x0, p.x); y0 = Math.min(y0, p.y);
      x1 = Math.max(x1, p.x); y1 = Math.max(y1, p.y);
    });
    var pad = RADIUS + 12;
    var box = { x: x0 - pad, y: y0 - pad, w: x1 - x0 + 2 * pad, h: y1 - y0 + 2 * pad };
    if (box.w < least) { box.x -= (least - box.w) / 2; box.w = least; }
    return box;
  }

  // Returns the place of the node a slide is about: the fresh node, else
  // the one out of balance, the one sought, the first one turned, the end
  // of the path, or the root.
  function focusNode(tree) {
    var order = [FRESH, UNBALANCED, SOUGHT, ROTATED];
    for (var k = 0; k < order.length; k++) {
      for (var i = 0; i < tree.nodes.length; i++) {
        if (tree.nodes[i].flags & order[k]) return i;
      }
    }
    var last = 0;
    tree.nodes.forEach(function (n, i) { if (n.flags & ON_PATH) last = i; });
    return last;
  }

  // The tree in words, for a listener: the root, then each node with its
  // value, balance factor, mark and children, breadth first; for a large
  // tree only the part about the nodes the slide marks.
  var MARK_WORDS = { "!": "out of balance", "*": "new", "=": "the value sought",
                     "^": "given a new parent by a rotation", ">": "on the path" };
  function nodeInWords(tree, n) {
    var words = String(n.value);
    if (n.tag) words += " number " + n.tag;
    if (n.bf !== null) words += ", balance factor " + (n.bf > 0 ? "+" + n.bf : String(n.bf));
    if (n.mark) words += ", " + MARK_WORDS[n.mark];
    if (n.visit) words += ", visited " + ordinal(n.visit);
    var kids = [];
    if (n.left >= 0) kids.push("left child " + tree.nodes[n.left].value);
    if (n.right >= 0) kids.push("right child " + tree.nodes[n.right].value);
    return words + (kids.length ? ": " + kids.join(", ") : ": a leaf");
  }
  function ordinal(k) {
    var tens = k % 100, s = tens >= 11 && tens <= 13 ? "th" : ["th", "st", "nd", "rd"][k % 10] || "th";
    return k + s;
  }
  function treeInWords(tree, most) {
    most = most || 31;
    if (tree === null) return "";
    if (tree.nodes.length === 0) return "The tree is empty.";
    var n = tree.nodes.length;
    var head = "The tree holds " + n + (n === 1 ? " value" : " values") + " in " + tree.levels +
               (tree.levels === 1 ? " level" : " levels") + "; its root is " + tree.nodes[0].value + ". ";
    var order = [];
    if (n <= most) {
      var queue = [0];
      while (queue.length > 0) {
        var i = queue.shift();
        order.push(i);
        var m = tree.nodes[i];
        if (m.left >= 0) queue.push(m.left);
        if (m.right >= 0) queue.push(m.right);
      }
    } else {
      // The marked nodes with their parents, from the top.
      var seen = new Set();
      tree.nodes.forEach(function (m, i) {
        if (!(m.flags & (UNBALANCED | FRESH | SOUGHT | ROTATED))) return;
        [m.parent, i].forEach(function (j) { if (j >= 0) seen.add(j); });
      });
      order = Array.from(seen).sort(function (a, b) {
        return tree.nodes[a].depth - tree.nodes[b].depth || a - b;
      });
      head += order.length ? "The part this step changed: " : "";
    }
    return head + order.map(function (i) { return nodeInWords(tree, tree.nodes[i]) + "."; }).join(" ");
  }

  // The answer read as the terminal reads it: runs of letters, in small
  // letters, and whole numbers; a sign is a number's only where it follows
  // no letter or digit.
  function wordsOf(text) {
    var letters = [], numbers = [], unreadable = false, i = 0;
    var letter = /[A-Za-z]/, digit = /[0-9]/;
    while (i < text.length) {
      var c = text[i], j = i + 1;
      if (letter.test(c)) {
        while (j < text.length && letter.test(text[j])) j++;
        letters.push(text.slice(i, j).toLowerCase());
        i = j;
        continue;
      }
      var signed = (c === "-" || c === "+") && i + 1 < text.length && digit.test(text[i + 1]) &&
                   (i === 0 || !/[A-Za-z0-9]/.test(text[i - 1]));
      if (digit.test(c) || signed) {
        while (j < text.length && digit.test(text[j])) j++;
        var v = parseInt(text.slice(i, j), 10);
        if (v < -2147483648 || v > 2147483647) { unreadable = true; } else { numbers.push(v); }
        i = j;
        continue;
      }
      i = j;
    }
    return { letters: letters, numbers: numbers, unreadable: unreadable };
  }
  function sideOf(w) { return w === "left" || w === "l" ? "L" : w === "right" || w === "r" ? "R" : ""; }
  function caseNamed(text) {
    var w = wordsOf(text).letters, found = "", several = false;
    function name(a, b) { if (found !== "" && found !== a + b) several = true; found = a + b; }
    for (var i = 0; i < w.length; i++) {
      if (w[i].length === 2 && sideOf(w[i][0]) && sideOf(w[i][1])) {
        name(sideOf(w[i][0]), sideOf(w[i][1]));
        continue;
      }
      ["left", "right"].forEach(function (a) {
        ["left", "right"].forEach(function (b) { if (w[i] === a + b) name(sideOf(a), sideOf(b)); });
      });
      if (i + 1 < w.length && sideOf(w[i]) && sideOf(w[i + 1])) name(sideOf(w[i]), sideOf(w[i + 1]));
    }
    return several ? "" : found;
  }
  function nodeNamed(text) {
    var w = wordsOf(text);
    var none = w.letters.some(function (x) {
      return ["none", "no", "nothing", "nil", "null"].indexOf(x) >= 0;
    });
    if (w.unreadable) return { kind: "unreadable" };
    if (w.numbers.length === 1 && !none) return { kind: "value", value: w.numbers[0] };
    if (w.numbers.length === 0 && none) return { kind: "none" };
    return { kind: "unreadable" };
  }
  // Returns true when `text` reads as an answer to a question of `kind` at all.
  function readable(kind, text) {
    if (kind === "balance") return nodeNamed(text).kind !== "unreadable";
    if (kind === "case") return caseNamed(text) !== "";
    if (kind === "successor") return nodeNamed(text).kind === "value";
    var w = wordsOf(text);
    return w.numbers.length > 0 && !w.unreadable;
  }
  function signed(v) { return v > 0 ? "+" + v : String(v); }
  // What the factors of the nodes holding `value` are, as the terminal says it.
  function factorsNamed(q, value) {
    var found = [];
    for (var i = 0; i + 1 < (q.fa || []).length; i += 2) {
      if (q.fa[i] === value) found.push(signed(q.fa[i + 1]));
    }
    if (found.length === 0) return "no node holds " + value;
    if (found.length === 1) return value + " is at " + found[0];
    return "the nodes holding " + value + " are at " +
           found.slice(0, -1).join(", ") + " and " + found[found.length - 1];
  }
  function ordinal(n) {
    var tens = n % 100, ones = n % 10;
    return n + (tens >= 11 && tens <= 13 ? "th" : ones === 1 ? "st" : ones === 2 ? "nd" : ones === 3 ? "rd" : "th");
  }
  // Where a typed traversal first parts from the right one.
  function firstWrongVisit(right, typed) {
    var at = 0;
    while (at < typed.length && at < right.length && typed[at] === right[at]) at++;
    var kept = at === 0 ? "" : at === 1 ? "the first value is right; " : "the first " + at + " values are right; ";
    if (at === right.length) {
      return kept + "the traversal ends there, after its " + right.length + " values, so " + typed[at] + " is one too many";
    }
    if (at === typed.length) return kept + "the answer stops short: the " + ordinal(at + 1) + " value visited is " + right[at];
    return kept + "the " + (at === 0 ? "first" : ordinal(at + 1)) + " value visited is " + right[at] + ", not " + typed[at];
  }
  // Judges `text` as an answer to the record's question `q`: {right, note,
  // why}, `why` led by what a wrong answer got wrong, as the terminal says it.
  function judge(q, text) {
    var verdict = { right: false, note: "", why: q.w };
    if (q.k === "balance" || q.k === "successor") {
      var named = nodeNamed(text);
      if (q.none) {
        verdict.right = named.kind === "none";
      } else if (named.kind === "value") {
        var at = (q.r || []).indexOf(named.value);
        verdict.right = at >= 0;
        if (verdict.right && q.nt && q.nt[at]) verdict.note = q.nt[at];
      }
      if (!verdict.right && named.kind === "value" && q.k === "balance") {
        verdict.why = factorsNamed(q, named.value) + (q.none ? ", and " : "; ") + q.w;
      }
    } else if (q.k === "case") {
      verdict.right = caseNamed(text) === q.c;
    } else {
      var w = wordsOf(text);
      verdict.right = w.numbers.length > 0 && !w.unreadable && w.numbers.join(" ") === (q.sq || []).join(" ");
      if (!verdict.right && w.numbers.length > 0) {
        verdict.why = firstWrongVisit(q.sq || [], w.numbers) + "; " + q.w;
      }
    }
    return verdict;
  }

  return { Lesson: Lesson, readRecords: readRecords, isPacked: isPacked, unpackRecords: unpackRecords,
           treeOf: treeOf, layout: layout, shapeAfter: shapeAfter, copyShape: copyShape,
           lengthened: lengthened,
           compactLayout: compactLayout, focusNode: focusNode,
           focusBox: focusBox, treeInWords: treeInWords, markOf: markOf, wordsOf: wordsOf,
           caseNamed: caseNamed, nodeNamed: nodeNamed, readable: readable, judge: judge,
           emptyShape: emptyShape, CELL: CELL, RADIUS: RADIUS, ROW: ROW,
           UNBALANCED: UNBALANCED, FRESH: FRESH, SOUGHT: SOUGHT, ROTATED: ROTATED, ON_PATH: ON_PATH };
})();

if (typeof module !== "undefined") module.exports = LessonModel;
