// The lesson page's player: reads the lesson's records once (LessonModel),
// and draws each slide when it is shown: its caption, its tree (following
// the operation on a large tree), the glide from the slide before, the
// dialogue beside it, and practise mode's questions.
"use strict";

// The player starts once the records are read: at once when the page holds
// them as they are, once unpacked when it holds packed runs of them (a long
// lesson's). What draws on the player (the sandbox) waits for it:
// whenLessonPageReady(f) calls f once it has started, or could not.
var whenLessonPageReady = (function () {
  var waiting = [], ready = false;
  function done() {
    ready = true;
    waiting.splice(0).forEach(function (f) { f(); });
  }
  function start(text) {
    try {
      startPlayer(text);
      performance.mark("lesson-shown");  // the first slide drawn: bench/page_load.py
    } finally {
      done();
    }
  }
  document.addEventListener("DOMContentLoaded", function () {
    var text = document.getElementById("records").textContent;
    if (!LessonModel.isPacked(text)) {
      start(text);
      return;
    }
    LessonModel.unpackRecords(text).then(start, function (failure) {
      document.getElementById("caption").textContent = "This browser could not unpack the " +
        "lesson's records (" + failure.message + "): open the page in a recent browser.";
      done();
    });
  });
  return function (f) {
    if (ready) f(); else waiting.push(f);
  };
})();

function startPlayer(text) {
  var M = LessonModel;
  var lesson = M.readRecords(text);
  var steps = lesson.steps;
  var total = steps.length;
  var current = 0;  // the slide shown, from 1
  var cut = document.getElementById("cut-short") !== null;
  var narrow = window.matchMedia("(max-width: 700px)");
  var reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  var frames = lesson.frames(narrow.matches ? 3 : 5);
  var kGlide = 500;  // ms a move takes at speed 1
  var SVG = "http://www.w3.org/2000/svg";

  var slide = document.getElementById("slide");
  var title = document.getElementById("slide-title");
  var caption = document.getElementById("caption");
  var picture = document.getElementById("picture");
  var words = document.getElementById("tree-words");
  var counter = document.getElementById("counter");
  var playButton = document.getElementById("play");
  var speed = document.getElementById("speed");
  var wholeButton = document.getElementById("whole-button");
  var legend = document.getElementById("legend");

  function titleOf(step) { return "step " + step.number + (step.operation ? ": " + step.operation : ""); }
  // The teacher's note for a step (--notes), in its own panel, or hidden.
  function fillNote(box, step) {
    box.textContent = step.note;
    box.hidden = step.note === "";
  }
  var note = document.getElementById("note");
  if (lesson.title !== "") {
    document.title = lesson.title;
    document.querySelector("header h1").textContent = lesson.title;
  }
  // h draws each node's height (its subtree's levels) beside its factor.
  var showHeights = false;
  function fillCaption(box, lines) {
    box.textContent = "";
    lines.forEach(function (line) {
      var p = document.createElement("p");
      p.textContent = line;
      box.appendChild(p);
    });
  }

  // The drawing's rows are stretched on a tall, narrow window, so that the
  // tree takes its height; from the window's size alone, so that every
  // slide of a size draws its rows alike.
  function rowFor(width, levels) {
    if (levels <= 1 || !narrow.matches) return M.ROW;
    var wanted = (0.5 * window.innerHeight / Math.max(1, window.innerWidth - 32)) * width;
    return Math.max(M.ROW, Math.min(170, (wanted - 60) / (levels - 1)));
  }
  function placedFor(tree, levels) {
    var placed = narrow.matches ? M.compactLayout(tree, levels, M.ROW) : M.layout(tree, levels, M.ROW);
    var row = rowFor(placed.width, placed.levels);
    return row === M.ROW ? placed : narrow.matches ? M.compactLayout(tree, levels, row) : M.layout(tree, levels, row);
  }

  // Returns the tree as an <svg>: every node a group placed by a translate(),
  // carrying data-id, data-value and data-bf; every edge a line carrying
  // data-from and data-to, so that it can follow its nodes as they move.
  function drawSvg(tree, placed, label) {
    var svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("class", "tree t");
    svg.setAttribute("viewBox", "0 0 " + placed.width + " " + placed.height);
    svg.setAttribute("data-levels", String(placed.levels));
    svg.setAttribute("role", "img");
    svg.setAttribute("aria-label", label);
    var parts = [];
    tree.nodes.forEach(function (n, i) {
      if (n.parent < 0) return;
      var p = tree.nodes[n.parent], a = placed.at[n.parent], b = placed.at[i];
      var bold = (p.flags & M.ON_PATH) && (n.flags & (M.ON_PATH | M.FRESH));
      parts.push('<line class="edge' + (bold ? " path" : "") + '" data-from="' + p.id + '" data-to="' +
                 n.id + '" x1="' + a.x + '" y1="' + a.y + '" x2="' + b.x + '" y2="' + b.y + '"/>');
    });
    tree.nodes.forEach(function (n, i) {
      var c = "node";
      if (n.mark === "!") c += " unbalanced";
      if (n.mark === "*") c += " fresh";
      if (n.mark === "=") c += " sought";
      if (n.flags & M.ON_PATH) c += " on-path";
      if (n.flags & M.ROTATED) c += " rotated";
      var bf = n.bf === null ? "?" : n.bf > 0 ? "+" + n.bf : String(n.bf);
      // A question's hidden factors hide the heights too, which give them away.
      var shownBf = showHeights && n.bf !== null ? bf + " h" + n.levels : bf;
      var at = placed.at[i];
      var g = '<g class="' + c + '" data-id="' + n.id + '" data-value="' + n.value + '" data-bf="' + bf +
              '" transform="translate(' + at.x + " " + at.y + ')"><circle class="outer" r="' + M.RADIUS + '"/>';
      if (n.mark === "*" || n.mark === "=") g += '<circle class="inner" r="' + (M.RADIUS - 5) + '"/>';
      g += '<text y="2" class="value">' + n.value + '</text><text y="20" class="bf">' + shownBf + "</text>";
      if (n.visit) g += '<text x="' + (-M.RADIUS - 2) + '" y="' + (-M.RADIUS + 2) + '" class="visit">' + n.visit + "</text>";
      parts.push(g + "</g>");
    });
    svg.innerHTML = parts.join("");
    return svg;
  }

  // What the slide shows of its tree: the part the operation touched, when
  // the whole tree would be too small to read; or the whole tree; or what the
  // reader zoomed to, kept while the drawing keeps its size.
  var following = true;
  var manual = null;  // {levels, x, y, w, h}, or null
  var shown = null;   // {svg, tree, placed, base} of the slide shown
  function legibleWhole(box, placed) {
    var r = box.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return true;  // not laid out: nothing to follow
    var scale = Math.min(r.width / placed.width, r.height / placed.height);
    return scale * 22 >= 18;
  }
  function autoBox(view, element) {
    var base = { x: 0, y: 0, w: view.placed.width, h: view.placed.height };
    if (!following || legibleWhole(element, view.placed)) return base;
    var r = element.getBoundingClientRect();
    var least = r.width > 0 ? Math.min(base.w, r.width / 1.2) : 0;
    var box = M.focusBox(view.tree, view.placed, least);
    if (box === null) return base;
    // Never wider than lets the values read at 16 px: then the box is
    // about the node the operation is about, the first of the fresh node,
    // the one out of balance, the one sought and the ones turned.
    var most = r.width > 0 ? Math.max(least, r.width * 24 / 16) : box.w;
    if (box.w > most) {
      var at = view.placed.at[M.focusNode(view.tree)];
      var h = (r.height / r.width) * most;
      box = { x: at.x - most / 2, y: Math.max(0, at.y - h / 3), w: most, h: h };
    }
    return box;
  }
  function applyView() {
    if (shown === null) return;
    var v = manual !== null && manual.levels === shown.placed.levels ? manual : null;
    if (v === null) { manual = null; v = autoBox(shown, picture); }
    shown.svg.setAttribute("viewBox", v.x + " " + v.y + " " + v.w + " " + v.h);
    wholeButton.setAttribute("aria-pressed", following ? "false" : "true");
  }
  function currentBox() {
    var b = shown.svg.viewBox.baseVal;
    return { levels: shown.placed.levels, x: b.x, y: b.y, w: b.width, h: b.height };
  }
  function zoom(factor, fx, fy) {
    if (shown === null) return;
    var v = currentBox();
    if (fx === undefined) { fx = v.x + v.w / 2; fy = v.y + v.h / 2; }
    var w = Math.min(shown.placed.width * 1.5, Math.max(shown.placed.width / 256, v.w / factor));
    var f = w / v.w;
    manual = { levels: v.levels, x: fx - (fx - v.x) * f, y: fy - (fy - v.y) * f, w: w, h: v.h * f };
    applyView();
  }
  function pan(dx, dy) {
    if (shown === null) return;
    var v = currentBox();
    manual = { levels: v.levels, x: v.x + dx * v.w, y: v.y + dy * v.h, w: v.w, h: v.h };
    applyView();
  }
  function setFollowing(on) {
    following = on;
    manual = null;
    applyView();
  }
  // Returns the drawing's point under the screen point (cx, cy).
  function pointIn(svg, cx, cy) {
    var r = svg.getBoundingClientRect();
    var v = svg.viewBox.baseVal;
    var s = Math.max(v.width / r.width, v.height / r.height);
    return { x: v.x + v.width / 2 + (cx - r.left - r.width / 2) * s,
             y: v.y + v.height / 2 + (cy - r.top - r.height / 2) * s, s: s };
  }

  // Draws step `index`'s tree into `box`; returns what applyView() needs.
  function drawInto(box, index, tree) {
    box.textContent = "";
    if (tree === null) {
      var p = document.createElement("p");
      p.textContent = steps[index].summary;
      box.appendChild(p);
      return null;
    }
    if (tree.nodes.length === 0) {
      var empty = document.createElement("p");
      empty.textContent = "(empty tree)";
      box.appendChild(empty);
      return null;
    }
    var levels = Math.max(frames[index], tree.levels);
    var placed = placedFor(tree, levels);
    var svg = drawSvg(tree, placed, "the tree of " + titleOf(steps[index]));
    box.appendChild(svg);
    return { svg: svg, tree: tree, placed: placed };
  }

  // The glide from one slide to the next: every node the two share moves
  // from its old place to its new one, the edges following; a new node
  // fades in. It ends with every node exactly where the slide draws it.
  var glide = null;
  function stopGlide() {
    if (glide === null) return;
    var g = glide;
    glide = null;
    g.finish();
  }
  function placesOf(view) {
    var at = {};
    if (view === null) return at;
    view.tree.nodes.forEach(function (n, i) { at[n.id] = view.placed.at[i]; });
    return at;
  }
  function startGlide(before, view) {
    var after = placesOf(view);
    var nodes = Array.prototype.slice.call(view.svg.querySelectorAll("g[data-id]"));
    var edges = Array.prototype.slice.call(view.svg.querySelectorAll("line[data-from]"));
    var moved = nodes.some(function (g) {
      var a = before[g.dataset.id], b = after[g.dataset.id];
      return a === undefined || a.x !== b.x || a.y !== b.y;
    });
    if (!moved) return;
    var duration = kGlide / parseFloat(speed.value);
    var start = null;
    document.body.dataset.gliding = "yes";
    function put(g, p) { g.setAttribute("transform", "translate(" + p.x + " " + p.y + ")"); }
    function finish() {
      nodes.forEach(function (g) { put(g, after[g.dataset.id]); g.style.opacity = ""; });
      edges.forEach(function (line) {
        var a = after[line.dataset.from], b = after[line.dataset.to];
        line.setAttribute("x1", a.x); line.setAttribute("y1", a.y);
        line.setAttribute("x2", b.x); line.setAttribute("y2", b.y);
      });
      delete document.body.dataset.gliding;
    }
    function frame(now) {
      if (glide === null || glide.frame !== frame) return;
      if (start === null) start = now;
      var t = Math.min(1, (now - start) / duration);
      var e = t < 0.5 ? 2 * t * t : 1 - Math.pow(-2 * t + 2, 2) / 2;
      var at = {};
      nodes.forEach(function (g) {
        var a = before[g.dataset.id], b = after[g.dataset.id];
        var p = a === undefined ? b : { x: a.x + (b.x - a.x) * e, y: a.y + (b.y - a.y) * e };
        at[g.dataset.id] = p;
        put(g, p);
        if (a === undefined) g.style.opacity = String(e);
      });
      edges.forEach(function (line) {
        var a = at[line.dataset.from], b = at[line.dataset.to];
        line.setAttribute("x1", a.x); line.setAttribute("y1", a.y);
        line.setAttribute("x2", b.x); line.setAttribute("y2", b.y);
      });
      if (t < 1) { requestAnimationFrame(frame); } else { stopGlide(); }
    }
    glide = { finish: finish, frame: frame };
    frame(performance.now());
    requestAnimationFrame(frame);
  }

  // The dialogue panel: every pass's exchange, what was typed from the
  // pass's first slide on and the dialogue's answer from its last.
  var panel = document.getElementById("dialogue");
  var list = document.getElementById("exchanges");
  var exchangeItems = lesson.exchanges.map(itemOf);
  function itemOf(x) {
    var item = document.createElement("div");
    item.className = "exchange";
    x.typed.split(" ").forEach(function (typed) {
      var k = document.createElement("kbd");
      k.textContent = typed;
      item.appendChild(k);
      item.appendChild(document.createTextNode(" "));
    });
    // An answer the dialogue could not read is shown as typed, and how it read.
    if (x.u) {
      var unread = document.createElement("span");
      unread.className = "unread";
      unread.textContent = "(" + x.u + ")";
      item.appendChild(unread);
    }
    if (x.op) {
      var op = document.createElement("span");
      op.className = "operation";
      op.textContent = x.op;
      item.appendChild(op);
    }
    var answer = x.a.replace(/^\n+|\n+$/g, "");
    if (answer !== "" || x.cut) {
      var samp = document.createElement("samp");
      samp.textContent = answer !== "" ? answer + (x.cut ? " ..." : "") : "(a long answer)";
      item.appendChild(samp);
    }
    item.hidden = true;
    list.appendChild(item);
    return { record: x, item: item, answer: item.querySelector("samp") };
  }
  function showDialogue() {
    var last = null;
    exchangeItems.forEach(function (x) {
      var from = Math.min(x.record.from, total), answered = Math.min(x.record.to, total);
      x.item.hidden = from > current;
      if (x.answer !== null) x.answer.hidden = answered > current;
      x.item.classList.toggle("now", from <= current && current <= answered);
      if (!x.item.hidden) last = x.item;
    });
    if (last !== null) panel.scrollTop = last.offsetTop + last.offsetHeight - panel.clientHeight;
  }
  function toggleDialogue() {
    var closed = document.body.classList.toggle("dialogue-closed");
    document.getElementById("dialogue-button").setAttribute("aria-pressed", closed ? "false" : "true");
  }
  if (narrow.matches) toggleDialogue();
  document.getElementById("dialogue-button").onclick = toggleDialogue;

  // Practise: before a slide that answers a question, the question is asked
  // and judged as the terminal's --quiz asks and judges it, from the same
  // right answers; at the end, a score by kind and the questions missed.
  var practising = false;
  var kKinds = ["balance", "case", "successor", "traversal"];
  var kKindNames = ["out of balance", "cases", "successors", "traversals"];
  var asked = [0, 0, 0, 0], right = [0, 0, 0, 0];
  var answered = new Map();  // "slide:question" -> "right" or "wrong"
  var missed = [];           // {slide, prompt}
  var card = document.getElementById("practise-card");
  var cardTitle = card.querySelector(".card-title"), cardCaption = card.querySelector(".card-caption");
  var cardPrompt = card.querySelector(".prompt"), cardPicture = card.querySelector(".card-picture");
  var cardWords = card.querySelector(".card-words");
  var cardSaid = card.querySelector(".said"), cardInput = card.querySelector("input");
  var cardChoices = card.querySelector(".choices"), cardForm = card.querySelector("form");
  var cardAnswer = card.querySelector(".answer"), cardGoOn = card.querySelector(".go-on");
  var cardMissed = card.querySelector(".missed");
  var asking = null;  // {index, q, at, tries, judged}

  function scoreText() {
    var a = 0, r = 0;
    for (var k = 0; k < 4; k++) { a += asked[k]; r += right[k]; }
    return "quiz: " + r + " of " + a + " right";
  }
  function showScore() {
    var parts = [];
    for (var k = 0; k < 4; k++) parts.push(kKindNames[k] + " " + right[k] + " of " + asked[k]);
    var score = document.getElementById("score");
    score.textContent = practising ? scoreText() : "";
    score.title = parts.join(", ");
    return parts.join(", ");
  }
  function unanswered(index) {
    var left = [];
    steps[index].questions.forEach(function (q, i) {
      if (!answered.has(index + ":" + i)) left.push(i);
    });
    return left;
  }
  // The operation's caption, as far as it does not give the answer away:
  // the slides of the pass shown so far, and the coming slide's opening
  // sentences (its way down), not its indented reasoning.
  function captionBefore(index) {
    var lines = [];
    for (var i = index - 1; i >= 0 && steps[i].pass === steps[index].pass; i--) {
      lines = steps[i].narration.concat(lines);
    }
    var coming = steps[index].narration;
    for (var j = 0; j < coming.length && coming[j].charAt(0) !== " "; j++) {
      if (steps[index].kind !== "traversal" || j === 0) lines.push(coming[j]);
    }
    return lines;
  }
  function showCard(on) {
    card.hidden = !on;
    slide.hidden = on;
    document.body.classList.toggle("asking", on);
  }
  function ask(index, qi) {
    var q = steps[index].questions[qi];
    asking = { index: index, q: q, at: qi, tries: 0, judged: false };
    showCard(true);
    cardMissed.textContent = "";
    cardTitle.textContent = titleOf(steps[index]) + ": a question";
    fillCaption(cardCaption, captionBefore(index));
    cardPrompt.textContent = q.pr;
    cardSaid.textContent = "";
    cardSaid.className = "said";
    cardInput.value = "";
    cardInput.hidden = false;
    cardAnswer.hidden = false;
    cardGoOn.hidden = true;
    card.dataset.kind = q.k;
    card.dataset.at = index + ":" + qi;
    var tree = lesson.questionTree(index, q);
    var view = tree !== null ? drawInto(cardPicture, index, tree) : null;
    if (tree === null) cardPicture.textContent = "";
    cardWords.textContent = tree !== null ? M.treeInWords(tree) : "";
    if (view !== null) {
      var b = autoBox(view, cardPicture);
      view.svg.setAttribute("viewBox", b.x + " " + b.y + " " + b.w + " " + b.h);
      var nodes = view.svg.querySelectorAll("g.node");
      if (q.k !== "case") {
        nodes.forEach(function (g, i) {
          g.setAttribute("tabindex", i === 0 ? "0" : "-1");
          g.setAttribute("role", "button");
          g.setAttribute("aria-label", "node " + g.dataset.value);
        });
        view.svg.removeAttribute("role");
        view.svg.setAttribute("aria-label", "the nodes to choose from");
      }
    }
    cardChoices.textContent = "";
    var buttons = q.k === "case" ? ["LL", "LR", "RR", "RL"] : q.k === "balance" ? ["none"] : [];
    buttons.forEach(function (b) {
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = b;
      button.onclick = function () { cardInput.value = b; answer(); };
      cardChoices.appendChild(button);
    });
    cardInput.focus();
  }
  // A node of the card's tree answers, clicked, tapped or taken with Enter;
  // a traversal's nodes are taken one by one.
  function take(g) {
    if (asking === null || asking.judged || asking.q.k === "case") return;
    if (asking.q.k === "traversal") {
      cardInput.value = (cardInput.value.trim() + " " + g.dataset.value).trim();
      return;
    }
    cardInput.value = g.dataset.value;
    answer();
  }
  cardPicture.addEventListener("click", function (e) {
    var g = e.target.closest ? e.target.closest("g.node") : null;
    if (g !== null) take(g);
  });
  cardPicture.addEventListener("keydown", function (e) {
    var g = e.target.closest ? e.target.closest("g.node") : null;
    if (g === null) return;
    var nodes = Array.prototype.slice.call(cardPicture.querySelectorAll("g.node"));
    var i = nodes.indexOf(g), to = -1;
    if (e.key === "Enter" || e.key === " ") { e.preventDefault(); e.stopPropagation(); take(g); return; }
    if (e.key === "ArrowRight" || e.key === "ArrowDown") to = Math.min(nodes.length - 1, i + 1);
    if (e.key === "ArrowLeft" || e.key === "ArrowUp") to = Math.max(0, i - 1);
    if (e.key === "Home") to = 0;
    if (e.key === "End") to = nodes.length - 1;
    if (to < 0) return;
    e.preventDefault();
    e.stopPropagation();
    nodes.forEach(function (n, k) { n.setAttribute("tabindex", k === to ? "0" : "-1"); });
    nodes[to].focus();
  });
  function answer() {
    if (asking === null || asking.judged) return;
    var q = asking.q, text = cardInput.value.trim();
    // An answer that reads as nothing is asked once more, with the hint.
    if (text !== "" && !M.readable(q.k, text) && asking.tries === 0) {
      asking.tries = 1;
      cardSaid.textContent = q.h;
      cardSaid.className = "said";
      cardInput.value = "";
      cardInput.focus();
      return;
    }
    // The factors a wrong node's verdict names are those of the tree asked
    // about, the slide's own, which the records carry once.
    if (q.k === "balance" && q.fa === undefined) {
      var askedOf = lesson.treeAt(asking.index);
      q.fa = [];
      if (askedOf !== null) askedOf.nodes.forEach(function (n) { q.fa.push(n.value, n.bf); });
    }
    var verdict = M.judge(q, text), k = kKinds.indexOf(q.k);
    asking.judged = true;
    answered.set(asking.index + ":" + asking.at, verdict.right ? "right" : "wrong");
    asked[k]++;
    if (verdict.right) {
      right[k]++;
    } else {
      missed.push({ slide: asking.index + 1, prompt: q.pr });
    }
    cardSaid.className = "said " + (verdict.right ? "right" : "wrong");
    cardSaid.textContent = verdict.right
        ? (verdict.note === "" ? "right" : "right: " + verdict.note)
        : (text === "" ? "answer: " : "wrong: ") + q.ra + ": " + verdict.why;
    cardAnswer.hidden = true;
    cardGoOn.hidden = false;
    cardGoOn.focus();
    showScore();
  }
  function goOn() {
    if (asking === null || !asking.judged) return;
    var index = asking.index;
    asking = null;
    showCard(false);
    var left = unanswered(index);
    if (left.length > 0) { ask(index, left[0]); return; }
    show(index + 1, true, "answered");
  }
  function endAsking() {
    if (card.hidden) return;
    asking = null;
    showCard(false);
  }
  cardForm.addEventListener("submit", function (e) {
    e.preventDefault();
    if (asking !== null && asking.judged) { goOn(); } else { answer(); }
  });
  cardGoOn.onclick = goOn;
  function setPractising(on) {
    practising = on;
    endAsking();
    document.getElementById("practise").setAttribute("aria-pressed", on ? "true" : "false");
    document.body.classList.toggle("practising", on);
    showScore();
    // The first slide's questions come before it.
    if (on && current === 1 && total > 0 && unanswered(0).length > 0) ask(0, unanswered(0)[0]);
  }
  function startAgain() {
    asked = [0, 0, 0, 0];
    right = [0, 0, 0, 0];
    answered.clear();
    missed = [];
    endAsking();
    show(1, true);
    setPractising(true);
  }
  document.getElementById("practise").onclick = function () { setPractising(!practising); };

  function finalScore() {
    showCard(true);
    cardTitle.textContent = "the end of the lesson";
    fillCaption(cardCaption, []);
    cardPrompt.textContent = scoreText();
    card.dataset.kind = "score";
    delete card.dataset.at;
    cardSaid.className = "said";
    cardSaid.textContent = scoreText() + ": " + showScore();
    cardPicture.textContent = "";
    cardWords.textContent = "";
    cardInput.hidden = true;
    cardAnswer.hidden = true;
    cardGoOn.hidden = true;
    cardChoices.textContent = "";
    cardMissed.textContent = "";
    missed.forEach(function (m) {
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = "#" + m.slide;
      a.textContent = "slide " + m.slide + ": " + m.prompt;
      a.addEventListener("click", function () { endAsking(); });
      li.appendChild(a);
      cardMissed.appendChild(li);
    });
    var again = document.createElement("button");
    again.type = "button";
    again.textContent = "start again";
    again.className = "again";
    again.onclick = startAgain;
    var close = document.createElement("button");
    close.type = "button";
    close.textContent = "close";
    close.onclick = endAsking;
    cardChoices.appendChild(again);
    cardChoices.appendChild(close);
    again.focus();
  }

  function show(n, follow, how) {
    if (total === 0) {
      counter.textContent = "0 / 0";
      title.textContent = "an empty lesson";
      return;
    }
    n = Math.max(1, Math.min(total, n));
    endAsking();
    // In practise, a slide's questions come before it, when going on to it.
    if (practising && how === "on" && n === current + 1) {
      var left = unanswered(n - 1);
      if (left.length > 0) { ask(n - 1, left[0]); return; }
    }
    if (how === "answered") how = "on";
    stopGlide();
    var onward = n === current + 1 && how === "on";
    var before = placesOf(shown);
    current = n;
    var step = steps[n - 1];
    slide.dataset.slide = String(n);
    title.textContent = titleOf(step);
    fillNote(note, step);
    fillCaption(caption, step.narration);
    var tree = lesson.treeAt(n - 1);
    shown = drawInto(picture, n - 1, tree);
    words.textContent = tree !== null ? M.treeInWords(tree) : step.summary;
    if (shown !== null) shown.svg.setAttribute("aria-describedby", "tree-words");
    counter.textContent = n + " / " + total + (cut ? " (the page stops early)" : "");
    if (follow && location.hash !== "#" + n) history.replaceState(null, "", "#" + n);
    applyView();
    showDialogue();
    if (onward && shown !== null && !reduced.matches) startGlide(before, shown);
    if (practising && n === total && how === "on") finalScore();
  }

  // Playing: the slides go on by themselves, at the chosen speed, until the
  // end, a key or a click.
  var timer = null;
  function stopPlaying() {
    if (timer === null) return;
    clearTimeout(timer);
    timer = null;
    playButton.textContent = "\u25B6 play";
    playButton.setAttribute("aria-pressed", "false");
    delete document.body.dataset.playing;
  }
  function tick() {
    if (current >= total) { stopPlaying(); return; }
    show(current + 1, true, "on");
    timer = current >= total ? null : setTimeout(tick, 1600 / parseFloat(speed.value));
    if (timer === null) stopPlaying();
  }
  function play() {
    if (timer !== null) { stopPlaying(); return; }
    if (current >= total) show(1, true);
    playButton.textContent = "\u23F8 pause";
    playButton.setAttribute("aria-pressed", "true");
    document.body.dataset.playing = "yes";
    timer = setTimeout(tick, 700 / parseFloat(speed.value));
  }

  function toggleLegend(open) {
    open = open === undefined ? legend.hidden : open;
    legend.hidden = !open;
    document.body.classList.toggle("legend-open", open);
    document.getElementById("legend-button").setAttribute("aria-expanded", open ? "true" : "false");
    if (open) { legend.setAttribute("tabindex", "-1"); legend.focus(); }
  }
  function go(n, how) { stopPlaying(); show(n, true, how); }
  document.getElementById("first").onclick = function () { go(1); };
  document.getElementById("back").onclick = function () { go(current - 1); };
  document.getElementById("next").onclick = function () { go(current + 1, "on"); };
  document.getElementById("last").onclick = function () { go(total); };
  playButton.onclick = function (e) { e.stopPropagation(); play(); };
  wholeButton.onclick = function () { setFollowing(!following); };
  document.getElementById("legend-button").onclick = function () { toggleLegend(); };
  document.getElementById("legend-close").onclick = function () {
    toggleLegend(false);
    document.getElementById("legend-button").focus();
  };
  document.addEventListener("click", function (e) {
    if (e.target !== speed) stopPlaying();
  }, true);
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.target === speed) return;
    // A question's card takes the keys, but for Escape, which closes it.
    if (!card.hidden) {
      if (e.key === "Escape") { endAsking(); return; }
      // Enter on "continue" goes on at once, so that the key's press does not
      // reach the next question's box and answer it.
      if (e.key === "Enter" && asking !== null && asking.judged && e.target === cardGoOn) {
        e.preventDefault();
        goOn();
        return;
      }
      if (e.key === "Enter" && asking !== null && e.target.tagName !== "BUTTON") {
        e.preventDefault();
        if (asking.judged) { goOn(); } else { answer(); }
      }
      return;
    }
    // Keys typed in a field, or on a button, are theirs.
    var tag = e.target.tagName;
    if (tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA") return;
    if ((e.key === "Enter" || e.key === " ") && (tag === "BUTTON" || tag === "A")) return;
    if (!legend.hidden && e.key === "Escape") { toggleLegend(false); return; }
    if (e.key === "t" || e.key === "T") { e.preventDefault(); setPractising(!practising); return; }
    if (e.key === "p" || e.key === "P") { e.preventDefault(); play(); return; }
    if (e.key === "Tab" || e.key === "Shift") return;
    stopPlaying();
    if (e.shiftKey && e.key.indexOf("Arrow") === 0) {
      var d = { ArrowLeft: [-0.2, 0], ArrowRight: [0.2, 0], ArrowUp: [0, -0.2], ArrowDown: [0, 0.2] }[e.key];
      e.preventDefault();
      pan(d[0], d[1]);
      return;
    }
    switch (e.key) {
      case "ArrowRight": case " ": case "PageDown": case "Enter": case "n": case "N":
        e.preventDefault(); show(current + 1, true, "on"); return;
      case "ArrowLeft": case "PageUp": case "b": case "B":
        e.preventDefault(); show(current - 1, true); return;
      case "Home": e.preventDefault(); show(1, true); return;
      case "End": e.preventDefault(); show(total, true); return;
      case "+": case "=": e.preventDefault(); zoom(1.5); return;
      case "-": case "_": e.preventDefault(); zoom(1 / 1.5); return;
      case "0": e.preventDefault(); setFollowing(false); return;
      case "f": case "F": e.preventDefault(); setFollowing(true); return;
      case "d": case "D": e.preventDefault(); toggleDialogue(); return;
      case "h": case "H":
        e.preventDefault();
        showHeights = !showHeights;
        document.body.classList.toggle("heights", showHeights);
        show(current, false);
        return;
      case "?": case "l": case "L": e.preventDefault(); toggleLegend(); return;
    }
  });
  // The wheel zooms about the pointer; dragging pans; two fingers pinch.
  var pointers = {};
  var pinch = null;
  picture.addEventListener("wheel", function (e) {
    if (shown === null) return;
    e.preventDefault();
    var p = pointIn(shown.svg, e.clientX, e.clientY);
    zoom(e.deltaY < 0 ? 1.25 : 0.8, p.x, p.y);
  }, { passive: false });
  picture.addEventListener("pointerdown", function (e) {
    pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
    picture.setPointerCapture(e.pointerId);
  });
  picture.addEventListener("pointermove", function (e) {
    var was = pointers[e.pointerId];
    if (was === undefined || shown === null) return;
    var ids = Object.keys(pointers);
    pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
    if (ids.length === 2) {
      var a = pointers[ids[0]], b = pointers[ids[1]];
      var d = Math.hypot(a.x - b.x, a.y - b.y);
      if (pinch !== null && d > 0) {
        var mid = pointIn(shown.svg, (a.x + b.x) / 2, (a.y + b.y) / 2);
        zoom(d / pinch, mid.x, mid.y);
      }
      pinch = d;
    } else {
      var s = pointIn(shown.svg, 0, 0).s, v = currentBox();
      manual = { levels: v.levels, x: v.x - (e.clientX - was.x) * s, y: v.y - (e.clientY - was.y) * s,
                 w: v.w, h: v.h };
      applyView();
    }
  });
  function lift(e) { delete pointers[e.pointerId]; pinch = null; }
  picture.addEventListener("pointerup", lift);
  picture.addEventListener("pointercancel", lift);
  window.addEventListener("resize", function () { applyView(); });

  // Printing: every slide drawn for the print alone, in the layout the print
  // button picked: one a page, six a page, the rebalancings only, or a
  // worksheet whose factors and narration are left blank.
  var layouts = [["one", "print: one a page"], ["six", "print: six a page"],
                 ["rebalancings", "print: rebalancings"], ["worksheet", "print: worksheet"]];
  var layoutAt = 0;
  var handout = document.getElementById("handout");
  handout.onclick = function () {
    layoutAt = (layoutAt + 1) % layouts.length;
    handout.dataset.layout = layouts[layoutAt][0];
    handout.textContent = layouts[layoutAt][1];
  };
  var printed = document.getElementById("print-all");
  window.addEventListener("beforeprint", function () {
    printed.textContent = "";
    var layout = layouts[layoutAt][0];
    document.body.dataset.print = layout;
    steps.forEach(function (step, i) {
      if (layout === "rebalancings" && ["unbalanced", "rotation", "repair"].indexOf(step.kind) < 0) return;
      var s = document.createElement("section");
      s.className = "slide";
      var h = document.createElement("h2");
      h.textContent = titleOf(step);
      var c = document.createElement("div");
      c.className = "caption";
      fillCaption(c, layout === "worksheet" ? [] : step.narration);  // it tells the factors
      var box = document.createElement("div");
      s.appendChild(h);
      if (step.note !== "") {
        var p = document.createElement("p");
        p.className = "note";
        fillNote(p, step);
        s.appendChild(p);
      }
      s.appendChild(c);
      s.appendChild(box);
      printed.appendChild(s);
      drawInto(box, i, lesson.treeAt(i));
    });
  });
  window.addEventListener("afterprint", function () { printed.textContent = ""; });

  // The sandbox (sandbox.js) puts slides of its own after the lesson's: it
  // keeps the first `count` steps and their exchanges, adds the steps of
  // `records` (page records, with practise's questions) and the exchanges
  // of their passes, and shows slide `n` (in practise, its questions first).
  window.LessonPage = {
    lesson: lesson,
    current: function () { return current; },
    replaceAfter: function (count, records, exchanges, n) {
      stopPlaying();
      steps.length = count;
      lesson.kept = lesson.kept.filter(function (k) { return k[0] < count; });
      lesson.cursor = { at: -1, shape: M.emptyShape() };
      lesson.exchanges = lesson.exchanges.filter(function (x) { return x.from <= count; });
      exchangeItems = exchangeItems.filter(function (x) {
        if (x.record.from <= count) return true;
        list.removeChild(x.item);
        return false;
      });
      records.forEach(function (record) { lesson.add(record); });
      exchanges.forEach(function (x) {
        lesson.exchanges.push(x);
        exchangeItems.push(itemOf(x));
      });
      total = steps.length;
      frames = lesson.frames(narrow.matches ? 3 : 5);
      // The slides replaced take their answers with them: their places'
      // questions are asked anew, and what was missed there is forgotten.
      answered.forEach(function (verdict, key) {
        if (parseInt(key, 10) >= count) answered.delete(key);
      });
      missed = missed.filter(function (m) { return m.slide <= count; });
      if (current > total) current = 0;
      if (practising && n >= 1 && n <= total && unanswered(n - 1).length > 0) {
        // In practise, the first new slide's questions come before it, as
        // on going on to it.
        endAsking();
        current = n - 1;
        show(n, true, "on");
        return;
      }
      show(n, true);
    }
  };

  // An address that names no slide is set to the one shown.
  function shownFromAddress() {
    var n = parseInt(location.hash.slice(1), 10);
    var to = n >= 1 ? Math.min(n, total) : 1;
    stopPlaying();
    show(to, location.hash !== "" && location.hash !== "#" + to);
  }
  window.addEventListener("hashchange", shownFromAddress);
  shownFromAddress();
}
