// The sandbox beside the lesson: the learner types operations in the
// dialogue's words, or picks them with buttons; the program's own engine,
// carried in the page (sandbox_engine.js), runs them from the lesson's tree
// at the slide shown or from an empty tree, and its records become slides
// after the lesson's (LessonPage, from page.js), drawn as the lesson's are,
// with practise's questions. Mistakes in the sandbox's words are said beside
// the box, and nothing runs; the menu's own numbers go to the program as
// typed, and what it made of those it could not read is said in its words.
"use strict";

whenLessonPageReady(function () {  // page.js: once the player has started
  var section = document.getElementById("sandbox");
  var carried = document.getElementById("sandbox-engine");
  if (section === null) return;
  if (carried === null || typeof LessonPage === "undefined") {
    section.hidden = true;
    return;
  }
  var W = SandboxWords, S = SandboxSession, page = LessonPage;
  var form = document.getElementById("sandbox-form");
  var box = document.getElementById("sandbox-box");
  var valueBox = document.getElementById("sandbox-value");
  var said = document.getElementById("sandbox-said");
  var lessonCount = page.lesson.steps.length;
  var session = null;
  var engine = null, starting = SandboxEngine.start(carried.textContent.trim()).then(function (made) {
    engine = made;
    window.sandboxReady = true;
  }, function (failure) {
    say(["the sandbox's engine could not start: " + failure.message], true);
  });
  // The last run, for the page's tests: its answers, records and dialogue.
  window.sandboxRun = null;

  function say(lines, mistake) {
    said.textContent = lines.join("\n");
    said.classList.toggle("mistake", !!mistake);
  }
  function startChosen() {
    var chosen = form.querySelector("input[name=sandbox-start]:checked");
    return chosen === null ? "empty" : chosen.value;
  }

  // A new session starts from the slide shown, unless it is one of the
  // sandbox's own: then the session goes on.
  function sessionFor() {
    var at = page.current() - 1;
    if (session !== null && at >= lessonCount) return session;
    var start = startChosen() === "slide" && at >= 0 && at < lessonCount
      ? S.lessonOperations(page.lesson.steps, at) : [];
    session = new S.Session(start);
    return session;
  }

  // Runs `operations` after the session's, or from an empty tree in a
  // session of their own when `fresh`.
  function run(operations, fresh) {
    if (engine === null) {
      starting.then(function () { if (engine !== null) run(operations, fresh); });
      return false;
    }
    if (fresh) session = new S.Session([]);
    var s = fresh ? session : sessionFor();
    var shown = s.passesRun === undefined ? s.start.length : s.passesRun;
    var kept = s.operations.length;
    s.operations = s.operations.concat(operations);
    var result;
    try {
      result = engine.run(s.answers());
    } catch (failure) {
      s.operations.length = kept;
      say([failure.message], true);
      return false;
    }
    window.sandboxRun = { answers: s.answers(), records: result.records, pageRecords: result.pageRecords,
                          dialogue: result.dialogue, status: result.status };
    // The session's first run puts its slides after the lesson's, in place
    // of an earlier session's; later runs put theirs after its own.
    var keep = kept === 0 && !s.goesOn ? lessonCount : page.lesson.steps.length;
    var slides = S.newSlides(result, shown, keep);
    page.replaceAfter(keep, slides.records, slides.exchanges, keep + 1);
    var count = slides.records.length + (slides.records.length === 1 ? " slide" : " slides");
    var lines = [operations.map(W.said).join(", ") + ": " + count +
                 (lessonCount > 0 ? " after the lesson's" : "") + ", from slide " + (keep + 1)];
    // What the program made of answers it could not take, in its words.
    var words = S.programWords(result, shown, slides.exchanges);
    lines = lines.concat(words);
    s.passesRun = S.passesOf(result);
    var ends = words.some(function (w) { return w.indexOf(", which ends the run") >= 0; });
    if (ends || s.passesRun !== s.passes()) {
      // The dialogue took the text its own way and ended (its continue
      // question met no y): what came after did not run. The sandbox goes
      // on from the tree as it stands, in a dialogue of its own.
      lines.push("the program's dialogue ends there, as it does at the terminal; what came after did not " +
                 "run, and the sandbox goes on from the tree as it stands");
      session = new S.Session(S.treeOperations(result));
      session.goesOn = true;
    }
    if (operations.some(function (o) { return o.choice === null; })) {
      lines.push("(the sandbox's words: " + W.EXAMPLES + ")");
    }
    say(lines, words.length > 0);
    return true;
  }

  form.addEventListener("submit", function (e) {
    e.preventDefault();
    var read = W.read(box.value);
    if (read.errors.length > 0) { say(read.errors, true); return; }
    if (read.operations.length === 0) { say(["type an operation first: insert 25"], true); return; }
    if (run(read.operations)) box.value = "";
  });
  form.querySelectorAll("button[data-operation]").forEach(function (button) {
    button.addEventListener("click", function () {
      var name = button.dataset.operation;
      var takes = name === "insert" || name === "delete" || name === "search";
      var read = W.read(takes ? name + " " + valueBox.value : name);
      if (takes && valueBox.value.trim() === "") {
        say([name + " needs a value: type it in the box beside the buttons"], true);
        return;
      }
      if (read.errors.length > 0) { say(read.errors, true); return; }
      run(read.operations);
    });
  });
  // A drill: the lesson `avl --drill=N:SEED` runs, made by the same code.
  document.getElementById("sandbox-drill").addEventListener("click", function () {
    var sizeText = document.getElementById("sandbox-drill-size").value.trim();
    var seedText = document.getElementById("sandbox-drill-seed").value.trim();
    var size = /^[0-9]+$/.test(sizeText) ? Number(sizeText) : 0;
    var seed = /^[0-9]+$/.test(seedText) ? Number(seedText) : Math.floor(Math.random() * 4294967296);
    if (size < 1 || size > 2000) { say(["a drill here has 1 to 2000 operations"], true); return; }
    if (seed > 4294967295) { say(["a drill's seed here runs from 0 to 4294967295"], true); return; }
    if (engine === null) { say(["the sandbox's engine is starting; try again"], true); return; }
    var read = W.read(engine.drill(size, seed));
    if (run(read.operations, true)) {
      say(["drill: " + size + " operations from seed " + seed + "; avl --drill=" + size + ":" + seed +
           " gives it again"], false);
    }
  });
  document.getElementById("sandbox-again").addEventListener("click", function () {
    session = null;
    box.value = "";
    page.replaceAfter(lessonCount, [], [], Math.min(page.current(), Math.max(lessonCount, 1)));
    say(["the sandbox starts again"], false);
  });
  // Enter in a field runs what the field is for: the value is inserted, the
  // drill's size and seed start the drill (not the box's operations, which
  // the form's own Enter would run).
  var drillFields = [document.getElementById("sandbox-drill-size"),
                     document.getElementById("sandbox-drill-seed")];
  section.addEventListener("keydown", function (e) {
    // Escape closes the sandbox, as a panel that opens is closed, and gives
    // the focus back to its title, where Enter opens it again.
    if (e.key === "Escape" && section.open) {
      e.preventDefault();
      e.stopPropagation();
      section.open = false;
      document.getElementById("sandbox-title").focus();
      return;
    }
    if (e.key === "Enter" && e.target === valueBox) {
      e.preventDefault();
      form.querySelector("button[data-operation=insert]").click();
    } else if (e.key === "Enter" && drillFields.indexOf(e.target) >= 0) {
      e.preventDefault();
      document.getElementById("sandbox-drill").click();
    }
    // Keys typed in a field, and Enter or space on a control, are the
    // sandbox's, not the player's (an open question would take Enter); the
    // player's other keys, from a button of the sandbox, still go to it.
    if (e.target.tagName === "INPUT" || e.key === "Enter" || e.key === " ") e.stopPropagation();
  });
  // Open, the sandbox may take most of a phone's window (sandbox.css).
  section.addEventListener("toggle", function () {
    document.body.classList.toggle("sandbox-open", section.open);
  });
  if (lessonCount === 0) {
    // A page of no lesson is the sandbox alone.
    document.body.classList.add("sandbox-only");
    section.open = true;
    form.querySelector("input[value=empty]").checked = true;
    box.focus();
  }
});
