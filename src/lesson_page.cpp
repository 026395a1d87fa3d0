/*
 * Writes a lesson as one HTML page of slides, with the style and the script that plays, zooms and
 * practises them inside it. open() writes the head, add_slide() and add_exchange() append parts in
 * the order they come, and finish() adds the legend and the end and has the file put in place.
 * Each part written whole leaves its end in slide_ends_. When a write or an allocation fails,
 * stop_early() cuts the file back to such an end and closes the page there, where the ending fits.
 * From then on adding does nothing, and failure_said_ keeps finish() from repeating what a caller
 * was already told.
 */
#include "lesson_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "quiet_signals.h"
#include "shell_quote.h"
#include "svg_drawing.h"

namespace {

// The head: style, player and legend, written before any slide.
constexpr char kHead[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>AVL tree lesson</title>
<style>
body { font-family: system-ui, sans-serif; margin: 0; color: #111; background: #fff; }
header { background: #f4f4f4; border-bottom: 1px solid #ccc;
         padding: 0.3em 1em; display: flex; gap: 0.4em; align-items: center; flex-wrap: wrap; }
header button, header select { font-size: 1.05em; min-width: 2.6em; min-height: 2.2em; }
#counter { font-variant-numeric: tabular-nums; min-width: 6em; text-align: center; }
main { padding: 0 1em; }
.slide h2 { font-size: 1.1em; margin: 0.5em 0 0.3em; }
.slide pre { white-space: pre-wrap; font-size: clamp(0.85em, 1.1vw + 0.25em, 1.3em);
             margin: 0; }
.band { display: flex; gap: 0.8em; margin: 0 0 0.4em; }
.band pre { flex: 1; min-width: 0; }
main > .exchange { display: none; }
#dialogue { position: relative; flex: 0 0 34%; min-width: 0; overflow-y: auto; border-left: 4px solid #0072b2;
            padding: 0 0.5em; font-size: clamp(0.8em, 0.9vw + 0.2em, 1.1em); background: #f7f9fb; }
#dialogue h3 { font-size: 1em; margin: 0.2em 0; color: #333; }
#dialogue .exchange { margin: 0.15em 0; }
#dialogue kbd { border: 1px solid #888; border-radius: 3px; padding: 0 0.3em; background: #fff;
                font-family: ui-monospace, monospace; }
#dialogue .operation { color: #333; margin-left: 0.3em; }
#dialogue samp { display: block; white-space: pre-wrap; margin-left: 1.2em; color: #004d80; }
#dialogue .now { background: #fff3c4; }
body.dialogue-closed #dialogue { display: none; }
.question { display: none; }
#practise-card { display: none; }
body.asking #practise-card { display: flex; flex-direction: column; position: fixed; left: 0;
  right: 0; bottom: 0; background: #fff; padding: 0.5em 1em; z-index: 2; }
#practise-card .prompt { font-size: 1.4em; font-weight: bold; margin: 0.2em 0; }
#practise-card .picture { flex: 1; min-height: 0; }
#practise-card g.node { cursor: pointer; }
#practise-card form { display: flex; flex-wrap: wrap; gap: 0.4em; align-items: center; }
#practise-card input { font-size: 1.3em; min-width: 8em; flex: 1; max-width: 24em; }
#practise-card button { font-size: 1.2em; min-width: 3em; min-height: 2.3em; }
#practise-card .said { font-size: 1.2em; min-height: 1.5em; margin: 0.3em 0; }
#practise-card .said.right { color: #00703c; }
#practise-card .said.wrong { color: #a00000; }
#score { font-weight: bold; }
header button[aria-pressed="true"] { background: #0072b2; color: #fff; }
.cut-short { border: 2px solid #b00000; padding: 0 1em; margin: 1em 0; background: #fff; }
.legend { font-size: 0.9em; color: #333; border-top: 1px solid #ccc; margin-top: 2em; }
@media screen {
  /* The slide fills the window: the title and the caption keep one height,
     so that the tree stays in its place from slide to slide, and the tree
     is scaled to the room left. A long caption scrolls. */
  html, body { height: 100%; }
  body { display: flex; flex-direction: column; overflow: hidden; }
  header { flex: none; }
  main { flex: 1; min-height: 0; display: flex; flex-direction: column; }
  .slide:not(.current) { display: none; }
  .slide.current { flex: 1; min-height: 0; display: flex; flex-direction: column; }
  .slide h2 { flex: none; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
  .band { flex: none; height: 9em; }
  .band pre { height: 100%; overflow-y: auto; }
  .picture { flex: 1; min-height: 0; overflow: hidden; touch-action: none; cursor: grab; }
  .picture > p { font-size: 1.3em; }
  .picture svg.tree { display: block; width: 100%; height: 100%; }
  .cut-short { position: fixed; left: 1em; right: 1em; bottom: 0.5em; }
  .legend { display: none; }
  body.legend-open .legend { display: block; position: fixed; top: 3.5em; left: 5%; right: 5%;
    bottom: 1em; overflow: auto; background: #fff; border: 2px solid #333; padding: 0 1em;
    margin: 0; font-size: 1.05em; }
}
@media print {
  header, #dialogue, #practise-card { display: none !important; }
  .slide { break-after: page; page-break-after: always; }
  .picture svg.tree { width: 100%; height: auto; max-height: 22cm; }
  .legend { break-before: page; }
}
</style>
<script>
"use strict";
document.addEventListener("DOMContentLoaded", function () {
  var slides = document.querySelectorAll(".slide");
  var counter = document.getElementById("counter");
  var playButton = document.getElementById("play");
  var speed = document.getElementById("speed");
  var total = slides.length;
  var current = 0;
  var cut = document.getElementById("cut-short") !== null;
  var reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  var kGlide = 500;  // ms a move takes at speed 1

  // Where each node of a slide stands, by its id, as the slide draws it.
  function places(slide) {
    var at = {};
    slide.querySelectorAll(".picture g[data-id]").forEach(function (g) {
      var m = /translate\(([-\d.]+) ([-\d.]+)\)/.exec(g.getAttribute("transform"));
      at[g.dataset.id] = { x: parseFloat(m[1]), y: parseFloat(m[2]) };
    });
    return at;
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
  function startGlide(from, to) {
    var before = places(from), after = places(to);
    var nodes = Array.prototype.slice.call(to.querySelectorAll(".picture g[data-id]"));
    var edges = Array.prototype.slice.call(to.querySelectorAll(".picture line[data-from]"));
    var moved = nodes.some(function (g) {
      var a = before[g.dataset.id], b = after[g.dataset.id];
      return a === undefined || a.x !== b.x || a.y !== b.y;
    });
    if (!moved) return;
    var saved = edges.map(function (e) {
      return [e.getAttribute("x1"), e.getAttribute("y1"), e.getAttribute("x2"), e.getAttribute("y2")];
    });
    var duration = kGlide / parseFloat(speed.value);
    var start = null;
    document.body.dataset.gliding = "yes";
    function finish() {
      nodes.forEach(function (g) {
        var b = after[g.dataset.id];
        g.setAttribute("transform", "translate(" + b.x + " " + b.y + ")");
        g.style.opacity = "";
      });
      edges.forEach(function (e, i) {
        ["x1", "y1", "x2", "y2"].forEach(function (k, j) { e.setAttribute(k, saved[i][j]); });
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
        g.setAttribute("transform", "translate(" + p.x + " " + p.y + ")");
        if (a === undefined) g.style.opacity = String(e);
      });
      edges.forEach(function (line) {
        var a = at[line.dataset.from], b = at[line.dataset.to];
        line.setAttribute("x1", a.x); line.setAttribute("y1", a.y);
        line.setAttribute("x2", b.x); line.setAttribute("y2", b.y);
      });
      if (t < 1) {
        requestAnimationFrame(frame);
      } else {
        stopGlide();
      }
    }
    glide = { finish: finish, frame: frame };
    frame(performance.now());
    requestAnimationFrame(frame);
  }

  // Zoom and pan, kept from slide to slide while the drawing keeps its size.
  var view = null;  // {levels, x, y, w, h} of the shown viewBox, or null: the whole tree
  function baseBox(svg) {
    if (!svg.dataset.box) svg.dataset.box = svg.getAttribute("viewBox");
    var v = svg.dataset.box.split(" ").map(parseFloat);
    return { x: v[0], y: v[1], w: v[2], h: v[3] };
  }
  function currentSvg() {
    return current >= 1 ? slides[current - 1].querySelector(".picture svg.tree[data-levels]") : null;
  }
  function applyView() {
    var svg = currentSvg();
    if (svg === null) return;
    var b = baseBox(svg);
    if (view !== null && view.levels !== svg.dataset.levels) view = null;
    var v = view === null ? b : view;
    svg.setAttribute("viewBox", v.x + " " + v.y + " " + v.w + " " + v.h);
  }
  function zoom(factor, fx, fy) {
    var svg = currentSvg();
    if (svg === null) return;
    var b = baseBox(svg);
    var v = view === null ? { x: b.x, y: b.y, w: b.w, h: b.h } : view;
    if (fx === undefined) { fx = v.x + v.w / 2; fy = v.y + v.h / 2; }
    var w = Math.min(b.w, Math.max(b.w / 64, v.w / factor));
    var f = w / v.w;
    var h = v.h * f;
    view = { levels: svg.dataset.levels, x: fx - (fx - v.x) * f, y: fy - (fy - v.y) * f, w: w, h: h };
    if (w >= b.w) view = null;
    applyView();
  }
  function pan(dx, dy) {
    if (view === null) return;
    view.x += dx * view.w;
    view.y += dy * view.h;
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

  // The dialogue panel: every pass's exchange, what was typed from the
  // pass's first slide on and the dialogue's answer from its last, beside
  // the caption of the slide shown.
  var panel = document.getElementById("dialogue");
  var exchanges = Array.prototype.slice.call(document.querySelectorAll("main > .exchange"));
  var list = document.getElementById("exchanges");
  exchanges.forEach(function (x) { list.appendChild(x); });
  function showDialogue() {
    var band = slides[current - 1].querySelector(".band");
    if (panel.parentNode !== band) band.appendChild(panel);
    var last = null;
    exchanges.forEach(function (x) {
      var from = Math.min(parseInt(x.dataset.from, 10), total);
      var answered = Math.min(parseInt(x.dataset.answered, 10), total);
      x.hidden = from > current;
      var answer = x.querySelector("samp");
      if (answer !== null) answer.hidden = answered > current;
      x.classList.toggle("now", from <= current && current <= answered);
      if (!x.hidden) last = x;
    });
    if (last !== null) panel.scrollTop = last.offsetTop + last.offsetHeight - panel.clientHeight;
  }
  function toggleDialogue() {
    var closed = document.body.classList.toggle("dialogue-closed");
    document.getElementById("dialogue-button").setAttribute("aria-pressed", closed ? "false" : "true");
  }
  if (window.innerWidth < 700) toggleDialogue();
  document.getElementById("dialogue-button").onclick = toggleDialogue;

  // Practise: before a slide that answers a question, the question is asked
  // and judged as the terminal's --quiz asks and judges it, from the same
  // right answers; a score by kind, and a way to start again.
  var practising = false;
  var kKinds = ["balance", "case", "successor", "traversal"];
  var kKindNames = ["out of balance", "cases", "successors", "traversals"];
  var asked = [0, 0, 0, 0], right = [0, 0, 0, 0];
  var card = document.getElementById("practise-card");
  var cardPrompt = card.querySelector(".prompt"), cardPicture = card.querySelector(".picture");
  var cardSaid = card.querySelector(".said"), cardInput = card.querySelector("input");
  var cardChoices = card.querySelector(".choices"), cardForm = card.querySelector("form");
  var cardAnswer = card.querySelector(".answer"), cardGoOn = card.querySelector(".go-on");
  var asking = null;  // {question, slide, tries, judged}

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
  function readable(kind, text) {
    if (kind === "balance") return nodeNamed(text).kind !== "unreadable";
    if (kind === "case") return caseNamed(text) !== "";
    if (kind === "successor") return nodeNamed(text).kind === "value";
    var w = wordsOf(text);
    return w.numbers.length > 0 && !w.unreadable;
  }
  function numbersOf(list) { return list === "" ? [] : list.split(" ").map(Number); }
  function judge(q, text) {
    var kind = q.dataset.kind, verdict = { right: false, note: "" };
    if (kind === "balance" || kind === "successor") {
      var named = nodeNamed(text);
      if (q.dataset.none === "1") {
        verdict.right = named.kind === "none";
      } else if (named.kind === "value") {
        verdict.right = numbersOf(q.dataset.right).indexOf(named.value) >= 0;
        var note = q.querySelector('.note[data-value="' + named.value + '"]');
        if (verdict.right && note !== null) verdict.note = note.textContent;
      }
    } else if (kind === "case") {
      verdict.right = caseNamed(text) === q.dataset.case;
    } else {
      var w = wordsOf(text);
      verdict.right = w.numbers.length > 0 && !w.unreadable &&
                      w.numbers.join(" ") === q.dataset.sequence;
    }
    return verdict;
  }
  function scoreText() {
    var a = 0, r = 0;
    for (var k = 0; k < 4; k++) { a += asked[k]; r += right[k]; }
    return "quiz: " + r + " of " + a + " right";
  }
  function showScore() {
    var parts = [];
    for (var k = 0; k < 4; k++) parts.push(kKindNames[k] + " " + right[k] + " of " + asked[k]);
    document.getElementById("score").textContent = practising ? scoreText() : "";
    document.getElementById("score").title = parts.join(", ");
    return parts.join(", ");
  }
  function unanswered(slide) {
    return Array.prototype.slice.call(slide.querySelectorAll(".question")).filter(function (q) {
      return !q.dataset.answered;
    });
  }
  function place() {
    card.style.top = document.querySelector("header").getBoundingClientRect().bottom + "px";
  }
  function ask(q, slide) {
    asking = { question: q, slide: slide, tries: 0, judged: false };
    document.body.classList.add("asking");
    place();
    cardPrompt.textContent = q.querySelector(".prompt").textContent;
    cardSaid.textContent = "";
    cardSaid.className = "said";
    cardInput.value = "";
    cardInput.hidden = false;
    cardAnswer.hidden = false;
    cardGoOn.hidden = true;
    cardPicture.textContent = "";
    // The tree asked about: the question's own; or the slide's it comes
    // before, its balance factors or its visits hidden; or the slide shown.
    var shows = q.dataset.shows;
    var drawing = shows === "own" ? q.querySelector(".question-picture svg")
                : shows === "previous" ? (current >= 1 ? slides[current - 1].querySelector(".picture svg") : null)
                : slide.querySelector(".picture svg");
    if (drawing !== null) {
      drawing = drawing.cloneNode(true);
      if (shows === "hidden-balance") {
        drawing.querySelectorAll("text.bf").forEach(function (t) { t.textContent = "?"; });
        drawing.querySelectorAll("g.unbalanced").forEach(function (g) { g.classList.remove("unbalanced"); });
      }
      if (shows === "plain") {
        drawing.querySelectorAll("text.visit").forEach(function (t) { t.remove(); });
      }
      cardPicture.appendChild(drawing);
    }
    cardChoices.textContent = "";
    var kind = q.dataset.kind;
    card.dataset.kind = kind;
    var buttons = kind === "case" ? ["LL", "LR", "RR", "RL"] : kind === "balance" ? ["none"] : [];
    buttons.forEach(function (b) {
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = b;
      button.onclick = function () { cardInput.value = b; answer(); };
      cardChoices.appendChild(button);
    });
    // A node is answered by a click or a touch; a traversal is clicked node
    // by node.
    cardPicture.querySelectorAll("g.node").forEach(function (g) {
      g.addEventListener("click", function () {
        if (asking === null || asking.judged) return;
        if (kind === "traversal") {
          cardInput.value = (cardInput.value.trim() + " " + g.dataset.value).trim();
        } else if (kind !== "case") {
          cardInput.value = g.dataset.value;
          answer();
        }
      });
    });
    cardInput.focus();
  }
  function answer() {
    if (asking === null || asking.judged) return;
    var q = asking.question, text = cardInput.value.trim(), kind = q.dataset.kind;
    // An answer that reads as nothing is asked once more, with the hint.
    if (text !== "" && !readable(kind, text) && asking.tries === 0) {
      asking.tries = 1;
      cardSaid.textContent = q.querySelector(".hint").textContent;
      cardSaid.className = "said";
      cardInput.value = "";
      cardInput.focus();
      return;
    }
    var verdict = judge(q, text), k = kKinds.indexOf(kind);
    asking.judged = true;
    q.dataset.answered = verdict.right ? "right" : "wrong";
    asked[k]++;
    if (verdict.right) right[k]++;
    cardSaid.className = "said " + (verdict.right ? "right" : "wrong");
    cardSaid.textContent = verdict.right
        ? (verdict.note === "" ? "right" : "right: " + verdict.note)
        : (text === "" ? "answer: " : "wrong: ") + q.querySelector(".right-answer").textContent +
          ": " + q.querySelector(".why").textContent;
    cardAnswer.hidden = true;
    cardGoOn.hidden = false;
    cardGoOn.focus();
    showScore();
  }
  function goOn() {
    if (asking === null || !asking.judged) return;
    var slide = asking.slide;
    asking = null;
    document.body.classList.remove("asking");
    var left = unanswered(slide);
    if (left.length > 0) { ask(left[0], slide); return; }
    show(Array.prototype.indexOf.call(slides, slide) + 1, true, "answered");
  }
  function endAsking() { asking = null; document.body.classList.remove("asking"); }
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
    if (on && current === 1 && unanswered(slides[0]).length > 0) ask(unanswered(slides[0])[0], slides[0]);
  }
  function startAgain() {
    asked = [0, 0, 0, 0];
    right = [0, 0, 0, 0];
    document.querySelectorAll(".question").forEach(function (q) { delete q.dataset.answered; });
    show(1, true);
    setPractising(true);
  }
  document.getElementById("practise").onclick = function () { setPractising(!practising); };

  function show(n, follow, how) {
    if (total === 0) { counter.textContent = "0 / 0"; return; }
    n = Math.max(1, Math.min(total, n));
    endAsking();
    // In practise, a slide's questions come before it, when going on to it.
    if (practising && how === "on" && n === current + 1) {
      var left = unanswered(slides[n - 1]);
      if (left.length > 0) { ask(left[0], slides[n - 1]); return; }
    }
    if (how === "answered") how = "on";
    stopGlide();
    var from = current >= 1 ? slides[current - 1] : null;
    if (from !== null) from.classList.remove("current");
    var onward = n === current + 1 && how === "on";
    if (practising && n === total && how === "on") finalScore();
    current = n;
    slides[n - 1].classList.add("current");
    counter.textContent = n + " / " + total + (cut ? " (the page stops early)" : "");
    if (follow && location.hash !== "#" + n) history.replaceState(null, "", "#" + n);
    applyView();
    showDialogue();
    if (onward && from !== null && !reduced.matches) startGlide(from, slides[n - 1]);
  }

  function finalScore() {
    cardPrompt.textContent = "the end of the lesson";
    card.dataset.kind = "score";
    cardSaid.className = "said";
    cardSaid.textContent = scoreText() + ": " + showScore();
    cardPicture.textContent = "";
    cardInput.hidden = true;
    cardAnswer.hidden = true;
    cardChoices.textContent = "";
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
    cardGoOn.hidden = true;
    document.body.classList.add("asking");
    place();
    again.focus();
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

  function go(n, how) { stopPlaying(); show(n, true, how); }
  document.getElementById("first").onclick = function () { go(1); };
  document.getElementById("back").onclick = function () { go(current - 1); };
  document.getElementById("next").onclick = function () { go(current + 1, "on"); };
  document.getElementById("last").onclick = function () { go(total); };
  playButton.onclick = function (e) { e.stopPropagation(); play(); };
  document.getElementById("legend-button").onclick = function () {
    document.body.classList.toggle("legend-open");
  };
  document.addEventListener("click", function (e) {
    if (e.target !== speed) stopPlaying();
  }, true);
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.target === speed) return;
    // A question's card takes the keys, but for Escape, which closes it.
    if (document.body.classList.contains("asking")) {
      if (e.key === "Escape") endAsking();
      if (e.key === "Enter" && asking !== null && e.target.tagName !== "BUTTON") {
        e.preventDefault();
        if (asking.judged) { goOn(); } else { answer(); }
      } else if (e.key === "Enter" && asking !== null && asking.judged && e.target === cardGoOn) {
        e.preventDefault();
        goOn();
      }
      return;
    }
    if (e.key === "t" || e.key === "T") { e.preventDefault(); setPractising(!practising); return; }
    if (e.key === "p" || e.key === "P") { e.preventDefault(); play(); return; }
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
      case "0": e.preventDefault(); view = null; applyView(); return;
      case "d": case "D": e.preventDefault(); toggleDialogue(); return;
      case "?": case "l": case "L": e.preventDefault(); document.body.classList.toggle("legend-open"); return;
      case "Escape": document.body.classList.remove("legend-open"); return;
    }
  });
  // The wheel zooms about the pointer; dragging pans; two fingers pinch.
  var pointers = {};
  var pinch = null;
  document.querySelectorAll(".picture").forEach(function (box) {
    box.addEventListener("wheel", function (e) {
      var svg = currentSvg();
      if (svg === null) return;
      e.preventDefault();
      var p = pointIn(svg, e.clientX, e.clientY);
      zoom(e.deltaY < 0 ? 1.25 : 0.8, p.x, p.y);
    }, { passive: false });
    box.addEventListener("pointerdown", function (e) {
      pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
      box.setPointerCapture(e.pointerId);
    });
    box.addEventListener("pointermove", function (e) {
      var was = pointers[e.pointerId];
      if (was === undefined) return;
      var svg = currentSvg();
      var ids = Object.keys(pointers);
      pointers[e.pointerId] = { x: e.clientX, y: e.clientY };
      if (svg === null) return;
      if (ids.length === 2) {
        var a = pointers[ids[0]], b = pointers[ids[1]];
        var d = Math.hypot(a.x - b.x, a.y - b.y);
        if (pinch !== null && d > 0) {
          var mid = pointIn(svg, (a.x + b.x) / 2, (a.y + b.y) / 2);
          zoom(d / pinch, mid.x, mid.y);
        }
        pinch = d;
      } else if (view !== null) {
        var s = pointIn(svg, 0, 0).s;
        view.x -= (e.clientX - was.x) * s;
        view.y -= (e.clientY - was.y) * s;
        applyView();
      }
    });
    function lift(e) { delete pointers[e.pointerId]; pinch = null; }
    box.addEventListener("pointerup", lift);
    box.addEventListener("pointercancel", lift);
  });
  // An address that names no slide is set to the one shown.
  function shown_from_address() {
    var n = parseInt(location.hash.slice(1), 10);
    var to = n >= 1 ? Math.min(n, total) : 1;
    stopPlaying();
    show(to, location.hash !== "" && location.hash !== "#" + to);
  }
  window.addEventListener("hashchange", shown_from_address);
  shown_from_address();
});
</script>
</head>
<body>
<header>
<button id="first" type="button" title="first slide (Home)" aria-label="first slide">&laquo;</button>
<button id="back" type="button" title="back (left arrow, Page Up, b)" aria-label="back">&lsaquo; back</button>
<span id="counter" aria-live="polite"></span>
<button id="next" type="button" title="next (right arrow, Space, Page Down, Enter, n)" aria-label="next">next &rsaquo;</button>
<button id="last" type="button" title="last slide (End)" aria-label="last slide">&raquo;</button>
<button id="play" type="button" title="play the lesson on its own (p); any key or click stops it" aria-pressed="false">&#9654; play</button>
<select id="speed" title="speed of play and of the moves" aria-label="speed">
<option value="0.5">slow</option><option value="1" selected>normal</option><option value="2">fast</option>
</select>
<button id="practise" type="button" title="practise: answer the quiz's questions before the slides that answer them (t)" aria-pressed="false">practise</button>
<span id="score" aria-live="polite"></span>
<button id="dialogue-button" type="button" title="show or hide the dialogue (d)" aria-pressed="true">dialogue</button>
<button id="legend-button" type="button" title="legend and keys (?)">legend</button>
<span>AVL tree lesson</span>
</header>
<main>
<div id="practise-card" role="dialog" aria-label="a question"><p class="prompt"></p>
<div class="picture"></div><p class="said" aria-live="polite"></p>
<form><input type="text" autocomplete="off" aria-label="your answer"><span class="choices"></span>
<button type="submit" class="answer">answer</button><button type="button" class="go-on">continue</button></form></div>
<aside id="dialogue" aria-label="the dialogue so far"><h3>the dialogue so far</h3><div id="exchanges"></div></aside>
)page";

// Goes in after the last slide, from finish() or from stop_early(). On screen the head's style
// hides it until the script puts legend-open on the body; in print it starts a page of its own.
// The keys it names are those of the keydown handler in kHead, and the rule for #N past the end is
// kept by shown_from_address() there, so a change to either belongs in both places.
constexpr char kPageLegend[] = R"page(<section class="legend">
<h2>Legend</h2>
<p>Each node shows its value and, below it, its balance factor
bf = height(left subtree) &minus; height(right subtree): + leans left, &minus; leans right,
and +2 or &minus;2 calls for a rotation.</p>
<p>Marks: a <b>thick dashed ring</b> (orange) is the node out of balance; a <b>double ring</b>
(green) the new leaf, or the node that took its successor's value; <b>bold</b> rings and edges
(blue) the operation's path; a <b>double ring with a dotted inner ring</b> (purple) the node
holding the value sought (found by a search, or about to be deleted); a <b>shaded</b> (dark gold) node one
that a rotation moved; in a traversal, the number beside a node is the order of its visit.</p>
<p>Keys: right arrow, Space, Page Down, Enter or n for the next slide; left arrow, Page Up or b
to go back; Home and End for the first and the last; p to play the lesson on its own and to
pause it (any other key or a click stops it too). + and &minus; zoom, 0 shows the whole tree,
Shift and an arrow pan; the wheel zooms, dragging pans, two fingers pinch. d shows or hides
the dialogue beside the caption: what was typed at each menu pass, and what the program
answered. t (or the practise button) turns on practise: going on, each question of the
terminal's --quiz is asked before the slide that answers it (click or type a node, pick a
case, type a traversal), then judged, with a score by kind at the end. ? or l shows this
legend. The address ends in #N for slide N; #N past the end shows the last.</p>
</section>
)page";

// Closes the three elements kHead leaves open: the slides, the exchanges and the legend all stand
// inside main. The script moves only exchanges that are direct children of main into its panel, so
// nothing may close main before this.
constexpr char kEnd[] = "</main>\n</body>\n</html>\n";

// Writes `text` whole at `offset` of `fd`; a failure's signal is taken off
// by `quiet`.
bool pwrite_whole(int fd, std::string_view text, off_t offset, QuietWriteSignals* quiet) {
  // The offset is passed with each call, so the result does not depend on where an earlier failed
  // write left the descriptor's own position. An empty `text` returns true without a call.
  while (!text.empty()) {
    const ssize_t n = pwrite(fd, text.data(), text.size(), offset);
    // Nothing was taken, so the same bytes go again to the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A result of 0 sets no errno, so whatever errno holds then belongs to some earlier call;
      // ENOSPC stands for it instead.
      quiet->discard(n < 0 ? errno : ENOSPC);
      return false;
    }
    // The text and the offset move on together: of 1000 bytes meant for offset 5000, a call that
    // takes 600 leaves 400 for offset 5600.
    text.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

}  // namespace

LessonPage::~LessonPage() = default;

// Returns why the page stopped early, or an empty view while it has not. The view points into
// failure_ or at a literal, so it holds only as long as the page does and failure_ is not set
// anew.
std::string_view LessonPage::failure() const {
  if (!stopped_) return "";
  // stop_early() leaves failure_ empty when there was no memory even to put its text together; the
  // literal needs none.
  if (failure_.empty()) {
    return "the lesson page stops early: no memory is left for it; the dialogue goes on";
  }
  return failure_;
}

// Tells file_.open() whether what is already at the path may be replaced: an empty file or an
// earlier lesson page may, while any other file, or one that cannot be read, may not. The doctype
// and the title are compared literally with the first lines of kHead, so a change to those lines
// there without one here makes this refuse the pages written from then on.
bool LessonPage::is_replaceable(int fd) {
  // In kHead the title ends 162 bytes from the start, well within this buffer. Lines added above
  // the title there must keep it within these 512 bytes, or the page's own output is no longer
  // recognised.
  char start[512];
  ssize_t n = 0;
  // pread leaves the descriptor's position where it was, so looking at the file does not shift
  // later reads or writes. The empty body just tries again after an interruption.
  while ((n = pread(fd, start, sizeof start, 0)) < 0 && errno == EINTR) {
  }
  if (n == 0) return true;  // an empty file loses nothing
  if (n < 0) return false;
  // The view is cut to the bytes read, as the buffer has no terminating zero. A file shorter than
  // the doctype is no special case: substr() gives what there is, and the comparison fails.
  const std::string_view seen(start, static_cast<size_t>(n));
  constexpr std::string_view kDoctype = "<!DOCTYPE html>\n";
  return seen.substr(0, kDoctype.size()) == kDoctype &&
         seen.find("<title>AVL tree lesson</title>") != std::string_view::npos;
}

// Starts the page; call it before anything is added. Returns what kept the file from being opened,
// or an empty string. The string is empty too when the file opened but the head could not be
// written: the page is then stopped, failure() gives the reason, and finish() still reports it,
// since failure_said_ is not set here.
std::string LessonPage::open(const std::string& path) {
  std::string trouble = file_.open(path, "lesson page", is_replaceable);
  if (!trouble.empty()) return trouble;
  // Quoted now and kept, so that stop_early() has the name ready for its message.
  shown_ = shell_quoted(path);
  stream_ = TraceStream(file_.fd());
  // The pictures' style goes in the head, once for all the slides.
  const std::string head = kHead;
  // The split point lets the pictures' style go in just before the head closes, after the page's
  // own style and script. The first match is taken, so nothing that kHead holds earlier, the
  // script's strings and comments included, may contain this text.
  const size_t body = head.find("</head>");
  stream_.write(std::string_view(head).substr(0, body));
  stream_.write(svg_style());
  stream_.write(std::string_view(head).substr(body));
  if (!stream_.working()) {
    // slide_ends_ is still empty here, so stop_early() has nowhere to go back to: no ending is
    // written, ended_ stays false, the message says the page "is not written", and finish()
    // discards the file.
    stop_early(stream_.error());
  } else {
    // The size is counted, not asked of the file. stop_early() uses it for ftruncate() and as a
    // write offset, so it must equal the bytes sent through stream_ so far: the whole of kHead,
    // both halves together, and the style between them.
    size_ = static_cast<off_t>(head.size() + std::strlen(svg_style()));
    // The first entry is the page with a head and no slide. add() never drops it, so it is the
    // last place stop_early() can go back to.
    slide_ends_.push_back({0, size_});
  }
  return "";
}

// Returns a hidden block that only the page's script reads: ask() copies the prompt into the
// practise card, answer() shows the hint, the right answer and the reason, and judge() decides
// from the data attributes. The class and attribute names are therefore shared with the script in
// kHead. The block belongs in the `questions` argument of add_slide(), because the script looks
// for questions inside the slide that answers them.
std::string LessonPage::question_html(const Question& q, const std::string& svg) {
  // Indexed by the enumerator's number, so the order must be that of the enumeration. The words
  // are the ones the script compares, and their place in its own kKinds is the index of their
  // score. A further kind needs an entry here, one in the script's kKinds and kKindNames, and
  // longer score arrays and loops there, which are fixed at four.
  static const char* const kKinds[] = {"balance", "case", "successor", "traversal"};
  // Also in the enumeration's order. They choose the card's drawing: "previous" copies the slide
  // on screen, "hidden-balance" the coming slide with its balance factors turned to "?", "own" the
  // drawing given with the question, and "plain" the coming slide without its visit numbers.
  static const char* const kShows[] = {"previous", "hidden-balance", "own", "plain"};
  // Exactly one space between numbers matters: the script compares a traversal as text with the
  // typed numbers joined by one space. {2, 5, 9} gives "2 5 9", and a typed "2,5, 9" is read to
  // the same string. An empty list gives an empty string, which the script's numbersOf() takes as
  // no numbers.
  const auto listed = [](const std::vector<int32_t>& values) {
    std::string text;
    for (const int32_t v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
  };
  // The prompt as a sentence, without the terminal's "? " and ": ".
  std::string prompt = q.prompt;
  // With a start position of 0, rfind() looks only at the beginning, so a "? " further on stays.
  // "? which node: " loses its first two characters here, then its last space and its colon in the
  // loop below, and becomes "which node".
  if (prompt.rfind("? ", 0) == 0) prompt.erase(0, 2);
  while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == ':')) prompt.pop_back();
  // With data-none at "1", judge() accepts only a word for none and does not look at data-right.
  // data-case is compared as it stands with what the script's caseNamed() builds, so it has to be
  // two capitals such as LR. The texts meant for the learner are escaped, as they stand between
  // tags.
  std::string html =
      "<div class=\"question\" data-kind=\"" + std::string(kKinds[static_cast<int>(q.kind)]) +
      "\" data-shows=\"" + kShows[static_cast<int>(q.shows)] + "\" data-none=\"" +
      (q.none_is_right ? "1" : "0") + "\" data-right=\"" + listed(q.right_values) +
      "\" data-case=\"" + q.right_case + "\" data-sequence=\"" + listed(q.right_sequence) +
      "\" hidden>\n<p class=\"prompt\">" + html_escaped(prompt) + "</p><p class=\"hint\">" +
      html_escaped(q.hint) + "</p><p class=\"right-answer\">" + html_escaped(q.right_answer) +
      "</p><p class=\"why\">" + html_escaped(q.why) + "</p>";
  // notes[i] belongs to right_values[i], so there may be no more notes than right values. The
  // script finds a note by its data-value once that answer is judged right: right values {4, 9}
  // with notes {"", "the lower one"} give a single paragraph, marked 9.
  for (size_t i = 0; i < q.notes.size(); ++i) {
    if (q.notes[i].empty()) continue;
    html += "<p class=\"note\" data-value=\"" + std::to_string(q.right_values[i]) + "\">" +
            html_escaped(q.notes[i]) + "</p>";
  }
  // The drawing is markup already and goes in unescaped. Without one the element is left out; a
  // question that shows "own" then finds nothing to copy, and the card's picture stays empty.
  return html + (svg.empty() ? "" : "<div class=\"question-picture\">" + svg + "</div>") +
         "</div>\n";
}

// Appends one slide. Returns false only from the call that meets the failure, and the caller must
// then tell the user, because failure_said_ is set for it. On a page already stopped or finished
// it does nothing and returns true, so the same trouble is not told twice. The title, narration
// and summary are escaped here; `svg` and `questions` go in as they are and must be finished
// markup.
bool LessonPage::add_slide(int pass, const std::string& title,
                           const std::vector<std::string>& narration, const std::string& svg,
                           const std::string& summary, const std::string& questions) noexcept {
  if (!working() || finished_) return true;
  try {
    // The number is one more than the slides written so far; add() raises slides_ only once the
    // write has succeeded. The script numbers slides by their order in the page, which these ids
    // follow.
    std::string slide = "<section class=\"slide\" id=\"slide-" + std::to_string(slides_ + 1) +
                        "\" data-pass=\"" + std::to_string(pass) + "\">\n<h2>" +
                        html_escaped(title) + "</h2>\n<div class=\"band\"><pre>";
    // The text stands in a pre element, so each sentence keeps its line and its leading spaces.
    for (const std::string& line : narration) slide += html_escaped(line) + "\n";
    // The questions go inside the slide's own section, where the script's unanswered() looks for
    // them before it shows the slide. Without a drawing the summary takes the picture's place, and
    // zooming and panning do nothing on such a slide, as the script finds no tree there.
    slide += "</pre></div>\n" + questions + "<div class=\"picture\">" +
             (svg.empty() ? "<p>" + html_escaped(summary) + "</p>" : svg) + "</div>\n</section>\n";
    return add(slide, true);
  } catch (const std::bad_alloc&) {
    // add() catches its own lack of memory, so a throw that arrives here came from building the
    // text. Nothing of this slide is in the file yet, and stop_early() goes back to the end of the
    // last recorded part.
    stop_early(ENOMEM);
    failure_said_ = true;  // by the caller
    return false;
  }
}

// Appends what was typed in one menu pass and what the dialogue answered. The script shows the
// typed words from `first_slide` on and the answer from `last_slide` on, and takes a number past
// the last slide as the last one. The return value and the duties it gives the caller are those of
// add_slide().
bool LessonPage::add_exchange(int first_slide, int last_slide, const std::string& typed,
                              const std::string& operation, const std::string& answer,
                              bool cut) noexcept {
  if (!working() || finished_) return true;
  try {
    std::string item = "<div class=\"exchange\" data-from=\"" + std::to_string(first_slide) +
                       "\" data-answered=\"" + std::to_string(last_slide) + "\">";
    // One kbd element for each word. For "1 42", the first space is at 1, which gives "1" and
    // moves `at` to 2; no space follows, so the end is the size, 4, which gives "42" and sets `at`
    // to 5, past the end.
    for (size_t at = 0; at < typed.size();) {
      // When no space is left, find() returns the largest size_t, and the smaller of the two is
      // the length of the text.
      const size_t end = std::min(typed.find(' ', at), typed.size());
      item += "<kbd>" + html_escaped(typed.substr(at, end - at)) + "</kbd> ";
      at = end + 1;
    }
    if (!operation.empty())
      item += "<span class=\"operation\">" + html_escaped(operation) + "</span>";
    // The answer as the dialogue wrote it, its outer line breaks aside.
    const size_t from = answer.find_first_not_of('\n');
    // Finds a character whenever the search from the front did, so testing `from` alone is enough.
    const size_t to = answer.find_last_not_of('\n');
    // "\nfound\n\n" has its first other character at 1 and its last at 5, so the five characters
    // "found" are kept; line breaks within an answer stay. An empty answer, or one of line breaks
    // only, gets no samp element unless it was cut, and the script allows for a missing one.
    if (from != std::string::npos) {
      item += "<samp>" + html_escaped(answer.substr(from, to + 1 - from)) + (cut ? " ..." : "") +
              "</samp>";
    } else if (cut) {
      // Nothing of the answer is left to show, yet there was more of it, so the panel says so
      // instead of showing a pass without an answer.
      item += "<samp>(a long answer)</samp>";
    }
    // Passed as no slide: the slide count stays, but the end of the exchange is still recorded as
    // a place to go back to.
    return add(item + "</div>\n", false);
  } catch (const std::bad_alloc&) {
    stop_early(ENOMEM);
    failure_said_ = true;  // by the caller
    return false;
  }
}

// Writes one finished part and then does the bookkeeping, in that order: slides_, size_ and
// slide_ends_ describe only what is wholly in the file. Both kinds of part come through here, so
// size_ keeps up with the file. Returns false after a failure, with failure_said_ set, and
// add_slide() and add_exchange() hand that straight to their caller.
bool LessonPage::add(const std::string& part, bool is_slide) noexcept {
  try {
    stream_.write(part);
    if (!stream_.working()) {
      // Part of the text may have reached the file. The last entry of slide_ends_ is still the end
      // of the part before it, so stop_early() cuts the fragment off.
      stop_early(stream_.error());
      failure_said_ = true;  // by the caller
      return false;
    }
    if (is_slide) ++slides_;
    size_ += static_cast<off_t>(part.size());
    // Enough whole slides to go back to for the ending's room.
    constexpr size_t kKept = 64;
    // This can run out of memory after the part is written and counted. stop_early() then goes
    // back to the last end that was recorded, which cuts the part off again, and takes the slide
    // count from there.
    slide_ends_.push_back({slides_, size_});
    // At 65 entries the second goes, which leaves the head's end and the newest 63. After 100
    // slides and no exchanges these are the head and slides 38 to 100; if the ending fits after
    // none of those slides, the next try keeps the head alone, with no slide. Exchanges take
    // entries as well, so fewer slides may be covered.
    if (slide_ends_.size() > kKept)
      slide_ends_.erase(slide_ends_.begin() + 1);  // the head's end stays
  } catch (const std::bad_alloc&) {
    stop_early(ENOMEM);
    failure_said_ = true;  // by the caller
    return false;
  }
  return true;
}

// Ends the page where it can still be ended, and words the reason for failure(). It may be called
// for lack of memory, so the work on the file allocates nothing: the notice is on the stack and
// the other texts are constants. It writes with pwrite_whole() on the descriptor, not through
// stream_, which may be what failed. `error` is an errno value.
void LessonPage::stop_early(int error) noexcept {
  // Only the first failure counts: a second call would cut into an ending already written and
  // replace the reason. Without an open file there is nothing to end.
  if (stopped_ || file_.fd() < 0) return;
  stopped_ = true;
  // Keeps add_slide() and add_exchange() from writing after the ending, and finish() from adding a
  // second one.
  finished_ = true;
  const int fd = file_.fd();
  // Put back at the end, so that the truncating and writing here do not change the errno the rest
  // of the program sees.
  const int saved_errno = errno;
  QuietWriteSignals quiet;
  // Back to a whole slide, then the ending; where it does not fit, one slide
  // fewer each time.
  while (!slide_ends_.empty() && !ended_) {
    // Say the ends are {0, 40000}, {1, 43000} and {2, 46000}, and slide 3 failed on a full disk.
    // The file is cut to 46000 and the ending tried there; if it does not fit, the cut to 43000
    // gives up slide 2 for 3000 bytes more room. Two entries may carry the same slide count, when
    // an exchange followed the slide; then the exchange is given up first.
    const SlideEnd at = slide_ends_.back();
    slide_ends_.pop_back();
    // A file that cannot be cut may still hold a fragment, so no ending is put on it; ended_ stays
    // false, and finish() discards the page.
    if (ftruncate(fd, at.size) != 0) break;
    char notice[200];
    // Even with a slide number of ten digits this text takes 180 bytes. It must stay below 200 if
    // reworded: snprintf() returns the length the whole text would have, and the view below takes
    // its length from that. The script finds the section by its id, and then adds to its counter
    // that the page stops early.
    const int n = std::snprintf(
        notice, sizeof notice,
        "<section class=\"cut-short\" id=\"cut-short\">\n<p><b>This page stops after slide "
        "%d</b>: the rest of the lesson could not be written here. The dialogue went on.</p>\n"
        "</section>\n",
        at.slides);
    // A negative result would turn into a huge length, so it counts as an empty notice. After the
    // notice come the same two texts that finish() writes, so a shortened page has its legend and
    // closes its elements too.
    const std::string_view parts[] = {std::string_view(notice, n > 0 ? static_cast<size_t>(n) : 0),
                                      kPageLegend, kEnd};
    off_t offset = at.size;
    // True only if all three parts are written. After a failed part the && skips the writes that
    // remain, and the loop goes on to the next earlier end.
    ended_ = true;
    for (const std::string_view part : parts) {
      ended_ = ended_ && pwrite_whole(fd, part, offset, &quiet);
      offset += static_cast<off_t>(part.size());
    }
    // The message below and the notice in the page must name the same slide, so the count drops to
    // that of the end where the ending fitted.
    if (ended_) slides_ = at.slides;
  }
  try {
    // With the ending written, this reads like "stops after slide 2: No space left on device; the
    // dialogue goes on"; without it, the page "is not written".
    failure_ = "the lesson page " + shown_ +
               (ended_ ? " stops after slide " + std::to_string(slides_) : " is not written") +
               ": " + std::strerror(error) + "; the dialogue goes on";
  } catch (const std::bad_alloc&) {
    failure_.clear();  // failure() says it without memory
  }
  errno = saved_errno;
}

// Completes the page and returns what is left to tell the user, or an empty string. A page that
// stopped early but has its ending is still put in place; only one without an ending is thrown
// away. Without an open file it does nothing.
std::string LessonPage::finish() noexcept {
  if (file_.fd() < 0) return "";
  // stop_early() sets finished_ as well, so a page that has stopped gets no second legend and end.
  if (!finished_) {
    finished_ = true;
    stream_.write(kPageLegend);
    stream_.write(kEnd);
    if (stream_.working()) {
      ended_ = true;
    } else {
      // stop_early() checks stopped_, not finished_, so it still works here. It cuts off whatever
      // was written of the legend and goes back to the last whole part, or further if the ending
      // needs the room.
      stop_early(stream_.error());
    }
  }
  try {
    std::string said;
    // Reached for failures that no adding call reported: one while the head was written in open(),
    // or one just above. After an add_slide() or add_exchange() that returned false, the caller
    // has told it already.
    if (!failure_said_ && stopped_) said = failure();
    failure_said_ = true;
    // A page without its end never takes the place of what is there.
    const std::string placing = ended_ ? file_.put_in_place() : (file_.discard(), "");
    // Only one message is returned, and trouble in putting the file in place goes before the early
    // stop.
    if (!placing.empty()) said = placing;
    return said;
  } catch (const std::bad_alloc&) {
    // There is no memory for the message, so nothing is returned here; failure() can still tell of
    // an early stop without any.
    return "";
  }
}
