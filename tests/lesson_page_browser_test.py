#!/usr/bin/env python3
"""The lesson page of --html in a real browser (headless Chromium over the
DevTools protocol, on a pipe): one slide per picture file of --trace-dir, each
with its picture's values and balance factors, its nodes drawn in the
picture's order, at their depths and with its marks; one slide shown at a
time, the keys and #N going where they should; typed text in a caption as
text; a page cut short saying so; nothing fetched from outside the files,
and no error in the console.

Usage: lesson_page_browser_test.py AVL_BINARY
Exits 77 (skipped) when no Chromium is installed."""
import glob
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

from devtools_pipe import DevToolsPipe, find_chromium

SKIPPED = 77
# All four insertion cases, a deletion by successor, a search that finds and
# one that does not, and a traversal.
LESSON = ("1 10 y 1 20 y 1 30 y 1 5 y 1 1 y 1 25 y 1 27 y 1 40 y 1 35 y 2 20 y 3 27 y 3 99 y 4 y 7\n")
CASES = ["left-left case", "right-right case", "left-right case", "right-left case"]


class Browser(DevToolsPipe):
    """The browser as the page's tests use it: scripts evaluated in the page,
    and input as a person makes it."""

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def evaluate_async(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def centre(self, expression):
        return self.evaluate("(() => { const r = (" + expression + ").getBoundingClientRect();"
                             " return [r.left + r.width / 2, r.top + r.height / 2]; })()")

    def click(self, expression):
        """Presses and releases the mouse at the centre of what `expression` names."""
        x, y = self.centre(expression)
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def tap(self, expression):
        """Touches the centre of what `expression` names, and lifts the finger."""
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})
        x, y = self.centre(expression)
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        # The tap's click comes once the browser has seen the gesture whole.
        time.sleep(0.4)

    def type_text(self, text):
        if text:
            self.call("Input.insertText", {"text": text})

    def key(self, name, code, shift=False):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": name, "windowsVirtualKeyCode": code}
            # The text a key types, as a keyboard's would: Enter types a
            # carriage return, which is what presses a focused button.
            if kind == "keyDown" and (len(name) == 1 and name != " " or name == "Enter"):
                params["text"] = "\r" if name == "Enter" else name
            if shift:
                params["modifiers"] = 8
            if name == " ":
                params.update({"code": "Space", "text": " "} if kind == "keyDown" else {"code": "Space"})
            self.call("Input.dispatchKeyEvent", params)



def dot_nodes(path):
    text = open(path, encoding="utf-8").read()
    return sorted((int(v), b) for v, b in re.findall(r'label="(-?\d+)(?: #\d+)?\\nbf ([+-]?\d+)', text))


def dot_tree(path):
    """Returns the picture's nodes as (value, bf, marks) in in-order, each with
    its depth: marks as the slides name them, from the DOT file's colours."""
    text = open(path, encoding="utf-8").read()
    nodes, children = {}, {}
    for name, attributes in re.findall(r'^  (n\d+) \[(.*)\];$', text, re.M):
        value, bf = re.search(r'label="(-?\d+)(?: #\d+)?\\nbf ([+-]?\d+)', attributes).groups()
        marks = set()
        if "color=red" in attributes:
            marks.add("unbalanced")
        if "color=green3" in attributes:
            marks.add("fresh")
        if 'fillcolor="#ffcc66"' in attributes:
            marks.add("rotated")
        nodes[name] = (int(value), bf, frozenset(marks))
    for parent, child, attributes in re.findall(r'^  (n\d+) -> ([ne]\d+)(?: \[(.*)\])?;$', text, re.M):
        children.setdefault(parent, []).append(child)  # left, then right; e is empty
    below = {c for cs in children.values() for c in cs}
    ordered = []

    def walk(name, depth):
        if not name.startswith("n"):
            return
        kids = children.get(name, [])
        if kids:
            walk(kids[0], depth + 1)
        ordered.append(nodes[name] + (depth,))
        if len(kids) > 1:
            walk(kids[1], depth + 1)

    for root in (n for n in nodes if n not in below):
        walk(root, 0)
    return ordered


def random_lesson(seed, operations, values):
    """Returns a dialogue of random insertions, deletions and searches."""
    import random
    r = random.Random(seed)
    ops = []
    for _ in range(operations):
        c = r.choice([1, 1, 1, 2, 2, 3])
        ops.append(f"{c} {r.randrange(values)} y")
    return " ".join(ops) + " 7\n"


def open_page(browser, path, width, height, fragment=""):
    browser.call("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    # A load event left over from an earlier page must not pass for this one's.
    browser.events = [e for e in browser.events if e.get("method") != "Page.loadEventFired"]
    browser.call("Page.navigate", {"url": "about:blank"})
    browser.wait_for("Page.loadEventFired")
    browser.call("Page.navigate", {"url": "file://" + path + fragment})
    browser.wait_for("Page.loadEventFired")
    deadline = time.time() + 20
    # A long lesson's records are unpacked after the load: the player has
    # started once its first slide is drawn.
    while not browser.evaluate(f"location.pathname === {json.dumps(path)} && document.readyState === 'complete'"
                               " && performance.getEntriesByName('lesson-shown').length > 0"):
        if time.time() > deadline:
            raise RuntimeError(f"{path} did not open")
        time.sleep(0.02)


# The slide shown's nodes: id -> [x, y, parent id, left or right of it], as
# drawn; with its title and the levels it is drawn for.
SHOWN_NODES = """(() => {
  const s = document.getElementById('slide');
  const at = {};
  s.querySelectorAll('.picture g[data-id]').forEach(g => {
    const t = g.getAttribute('transform').match(/translate\\(([-\\d.]+) ([-\\d.]+)\\)/);
    at[g.dataset.id] = [parseFloat(t[1]), parseFloat(t[2]), null, null];
  });
  s.querySelectorAll('.picture line[data-from]').forEach(l => {
    const child = at[l.dataset.to], parent = at[l.dataset.from];
    child[2] = l.dataset.from;
    child[3] = child[0] < parent[0] ? 'L' : 'R';
  });
  const svg = s.querySelector('.picture svg[data-levels]');
  return [document.getElementById('slide-title').textContent.replace(/^step \\d+: /, ''),
          svg ? svg.dataset.levels : null, at];
})()"""

# The slide shown's nodes as [value, bf, marks, x, y].
SHOWN_MARKS = """Array.from(document.querySelectorAll('#slide .picture g.node')).map(g => {
  const t = g.getAttribute('transform').match(/translate\\(([-\\d.]+) ([-\\d.]+)\\)/);
  return [parseInt(g.dataset.value), g.dataset.bf,
          ['unbalanced', 'fresh', 'rotated'].filter(c => g.classList.contains(c)),
          parseFloat(t[1]), parseFloat(t[2]), g.textContent]; })"""


def slide_count(browser):
    return int(browser.evaluate("document.getElementById('counter').textContent.split(' / ')[1]"))


def at_slide(browser, n, expression):
    """Goes to slide `n` by its address, and returns `expression` there."""
    return browser.evaluate_async(
        f"(async () => {{ location.hash = '#{n}'; await new Promise(r => setTimeout(r, 0));"
        f" return {expression}; }})()")


def every_slide(browser, expression):
    """Returns `expression` on every slide, in order."""
    return [at_slide(browser, n, expression) for n in range(1, slide_count(browser) + 1)]


def path_of(nodes, node_id):
    """Returns the node's way from the root: the ids above it and the sides."""
    way = []
    while nodes[node_id][2] is not None:
        way.append((nodes[node_id][2], nodes[node_id][3]))
        node_id = nodes[node_id][2]
    return way


def check_dialogue_panel(browser, page, dialogue, slides, check):
    """The dialogue beside the caption: at every slide, what was typed up to
    its pass, and the program's answers up to it, in the dialogue's order."""
    open_page(browser, page, 1280, 720, "#1")
    seen = []
    for n in range(1, slides + 1):
        seen.append(at_slide(browser, n,
            "(() => { const p = document.getElementById('dialogue');"
            " const box = p.getBoundingClientRect();"
            " const tree = document.getElementById('picture').getBoundingClientRect();"
            " return [getComputedStyle(p).display !== 'none' && box.width > 100"
            "         && p.closest('.slide.current') !== null"
            "         && (box.bottom <= tree.top || box.top >= tree.bottom || box.right <= tree.left"
            "             || box.left >= tree.right),"
            "  Array.from(p.querySelectorAll('.exchange')).filter(x => !x.hidden).map(x =>"
            "   [x.querySelector('kbd').textContent, Array.from(x.querySelectorAll('samp'))"
            "    .filter(a => !a.hidden).map(a => a.textContent).join('')])]; })()"))
    check(all(shown for shown, _ in seen),
          "the dialogue panel is shown beside every slide's caption, never over the tree")
    # The answers shown grow with the slides, and each is the dialogue's own.
    counts = [len(items) for _, items in seen]
    check(counts == sorted(counts) and counts[0] >= 1, f"the exchanges shown grow slide by slide")
    _, items = seen[-1]
    answers = [a.strip() for _, a in items if a]
    at = 0
    for answer in answers:
        found = dialogue.find(answer, at)
        check(found >= 0, f"the answer {answer!r} is the dialogue's own, in its order")
        at = max(at, found)
    check("Node found" in answers and "Node not found!" in answers and "Program Terminated" in answers
          and any(a.startswith("1 5 10 ") for a in answers),
          f"the panel holds the searches' answers, the traversal and the end ({answers})")
    # A search's answer appears with its slide, not before.
    search = next(i for i, (_, items) in enumerate(seen) if any(a.strip() == "Node found" for _, a in items))
    check(not any(a.strip() == "Node found" for _, a in seen[search - 1][1]),
          "a search's answer shows from its own slide on")
    check(seen[search][1][-1][0] == "3", "the search's exchange is the newest at its slide")


# A lesson that asks every kind of question: several cases, successors
# (one of them met above its own node), a cascade and traversals.
QUIZ_LESSON = ("1 50 y 1 30 y 1 70 y 1 20 y 1 40 y 1 60 y 1 80 y 1 35 y 1 45 y 1 10 y 1 5 y "
               "2 30 y 2 50 y 4 y 1 44 y 1 43 y 2 70 y 5 y 6 y 7\n")


def terminal_quiz(avl, lesson, answers):
    """Runs `avl --quiz` with the lesson on its standard input and a pseudo-
    terminal as its controlling terminal, typing `answers` one per question
    asked; returns everything the terminal showed."""
    import pty
    import select
    lesson_file = tempfile.NamedTemporaryFile(delete=False)
    lesson_file.write(lesson.encode())
    lesson_file.close()
    pid, fd = pty.fork()
    if pid == 0:
        # The terminal stays open in the program, which opens it anew as
        # /dev/tty, so that the reads below never meet a terminal nobody holds.
        os.set_inheritable(os.dup(0), True)
        stdin = os.open(lesson_file.name, os.O_RDONLY)
        os.dup2(stdin, 0)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.environ["COLUMNS"] = "200"
        os.execv(avl, [avl, "--quiz"])  # paced as the page paces them
    shown, given = b"", 0
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            shown += chunk
        asked = len(re.findall(rb"\? (?:which|type)", shown))
        if asked > given and given < len(answers) and not ready:
            os.write(fd, answers[given].encode() + b"\r")
            given += 1
    if os.waitpid(pid, os.WNOHANG) == (0, 0):
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(fd)
    os.unlink(lesson_file.name)
    return shown.decode(errors="replace")


def page_records(path):
    """Returns the page's records, in order."""
    text = open(path, encoding="utf-8").read()
    start = text.index('<script type="text/plain" id="records">') + len('<script type="text/plain" id="records">')
    return [json.loads(line) for line in text[start:text.index("</script>", start)].split("\n") if line.strip()]


def page_questions(path):
    """Returns the questions of the page's records, by slide: each the
    fields that say its right answers."""
    text = open(path, encoding="utf-8").read()
    start = text.index('<script type="text/plain" id="records">') + len('<script type="text/plain" id="records">')
    records = [json.loads(line) for line in text[start:text.index("</script>", start)].split("\n") if line.strip()]
    return [r.get("q", []) for r in records if "s" in r]


def check_practise(browser, avl, work, check):
    """Practise mode, answered through real input events: right by a mouse
    click, a touch and the keyboard alone, wrong, empty, and unreadable then
    right; each question drawn at its own moment with the operation's caption
    beside it; its score is the terminal quiz's for the same answers, and the
    end lists the questions missed with links to their slides."""
    page = os.path.join(work, "quiz.html")
    subprocess.run([avl, "--html=" + page], input=QUIZ_LESSON.encode(), capture_output=True)
    questions = page_questions(page)
    open_page(browser, page, 1280, 720, "#1")
    browser.click("document.getElementById('practise')")

    def card():
        return browser.evaluate(
            "[!document.getElementById('practise-card').hidden, document.getElementById('practise-card').dataset.kind,"
            " document.querySelector('#practise-card .said').textContent, location.hash,"
            " document.getElementById('practise-card').dataset.at || '']")

    def type_line(text):
        browser.type_text(text)
        browser.key("Enter", 13)

    typed, kinds_seen, verdicts, ways = [], set(), [], set()
    asked_so_far = 0
    wrong_slides = []
    last = "#" + str(slide_count(browser))
    steps = 0
    case_pictures = []
    while steps < 300:
        steps += 1
        asking, kind, said, at, where = card()
        if not asking:
            if at == last:
                break
            browser.key("ArrowRight", 39)
            continue
        if kind == "score":
            break
        kinds_seen.add(kind)
        index, qi = (int(x) for x in where.split(":"))
        q = questions[index][qi]
        none = q.get("none", 0) == 1
        right_value = str(q["r"][0]) if q.get("r") else ""
        case = q.get("c", "")
        right = ("none" if none else right_value) if kind in ("balance", "successor") else \
            case if kind == "case" else " ".join(str(v) for v in q.get("sq", []))
        shown = browser.evaluate(
            "[Array.from(document.querySelectorAll('#practise-card g.node')).map(g => g.getAttribute('class')),"
            " document.querySelector('#practise-card .card-caption').textContent,"
            " Array.from(document.querySelectorAll('#practise-card g.node')).map(g => g.dataset.value)]")
        check(shown[1].strip() != "", f"the card keeps the operation's caption beside the question ({where})")
        if kind == "case":
            case_pictures.append(shown[0])
        nodes = shown[2]
        way = asked_so_far % 6
        asked_so_far += 1
        node_answer = kind in ("balance", "successor") and not none and right_value in nodes
        if way == 0:  # right, by a mouse click
            if kind == "case":
                browser.click(f"Array.from(document.querySelectorAll('#practise-card .choices button')).find(b => b.textContent === '{case}')")
            elif kind == "balance" and none:
                browser.click("document.querySelector('#practise-card .choices button')")
            elif node_answer:
                browser.click(f"document.querySelector('#practise-card g.node[data-value=\"{right_value}\"] circle')")
            else:
                type_line(right)
            ways.add("mouse" if kind == "case" or none or node_answer else "typed")
            typed.append(right)
        elif way == 1:  # wrong
            wrong = {"balance": "99999", "successor": "99999", "case": "LL" if case != "LL" else "RR",
                     "traversal": "1 2 3"}[kind]
            type_line(wrong)
            typed.append(wrong)
            wrong_slides.append(index + 1)
        elif way == 2:  # nothing
            type_line("")
            typed.append("")
            wrong_slides.append(index + 1)
        elif way == 3:  # unreadable, the hint, then right
            type_line("xyz")
            hint = card()[2]
            check(hint.startswith("(type"), f"an unreadable answer gets the hint ({hint!r})")
            typed.append("xyz")
            type_line(right)
            typed.append(right)
        elif way == 4:  # right, by a touch
            if kind == "case":
                browser.tap(f"Array.from(document.querySelectorAll('#practise-card .choices button')).find(b => b.textContent === '{case}')")
            elif kind == "balance" and none:
                browser.tap("document.querySelector('#practise-card .choices button')")
            elif node_answer:
                browser.tap(f"document.querySelector('#practise-card g.node[data-value=\"{right_value}\"] circle')")
            else:
                type_line(right)
            ways.add("touch" if kind == "case" or none or node_answer else "typed")
            typed.append(right)
        else:  # right, by the keyboard alone: back to the nodes, arrows, Enter
            if node_answer:
                browser.key("Tab", 9, shift=True)
                for _ in range(nodes.index(right_value)):
                    browser.key("ArrowRight", 39)
                focused = browser.evaluate("document.activeElement.dataset ? document.activeElement.dataset.value || '' : ''")
                check(focused == right_value, f"the arrow keys reach node {right_value} ({focused!r} of {nodes}, "
                      + browser.evaluate("document.activeElement.outerHTML.slice(0, 80)") + ")")
                browser.key("Enter", 13)
                ways.add("keys")
            elif kind == "case":
                # Tab from the box to the case's button, then Enter.
                order = ["LL", "LR", "RR", "RL"]
                for _ in range(order.index(case) + 1):
                    browser.key("Tab", 9)
                browser.key("Enter", 13)
                ways.add("keys")
            else:
                type_line(right)
            typed.append(right)
        verdicts.append(card()[2])
        browser.key("Enter", 13)  # continue
    page_score = browser.evaluate("document.getElementById('score').textContent")
    final = card()
    check(kinds_seen == {"balance", "case", "successor", "traversal"},
          f"practise asks every kind of question ({sorted(kinds_seen)})")
    check({"mouse", "touch", "keys"} <= ways, f"answers are given by mouse, touch and keys ({sorted(ways)})")
    check(final[1] == "score" and page_score in final[2], f"the end shows the score ({final[2]!r})")
    check(any(v.startswith("right") for v in verdicts) and any(v.startswith("wrong: ") for v in verdicts)
          and any(v.startswith("answer: ") for v in verdicts),
          "answers are judged right, wrong and empty")
    # Each case question shows the tree out of balance, the new leaf in it
    # after an insertion.
    check(case_pictures and all(any("unbalanced" in c for c in classes) for classes in case_pictures),
          "each case question shows the node out of balance")
    check(any(any("fresh" in c for c in classes) for classes in case_pictures),
          "an insertion's case question shows the new leaf")
    links = browser.evaluate("Array.from(document.querySelectorAll('#practise-card .missed a')).map(a => a.getAttribute('href'))")
    check(links == [f"#{n}" for n in wrong_slides], f"the end lists every question missed ({links} for {wrong_slides})")
    shown = terminal_quiz(avl, QUIZ_LESSON, typed)
    terminal_score = re.search(r"quiz: \d+ of \d+ right", shown)
    print(f"practise: {len(typed)} answers to {sum(len(q) for q in questions)} questions; page {page_score!r}, "
          f"terminal {terminal_score.group(0) if terminal_score else None!r}")
    check(terminal_score is not None and terminal_score.group(0) == page_score,
          "the page's score is the terminal quiz's for the same answers")
    said = " ".join(shown.split())
    for verdict in verdicts:
        # The terminal may say more between the answer and why: what the
        # answer typed got wrong ("99999: no node holds 99999, and ...").
        head, _, why = verdict.partition(": ")
        answer, _, why = why.partition(": ") if head != "right" else ("", "", why)
        check(f"{head}: {answer}: " in said if answer else verdict in said,
              f"the terminal says {verdict!r} too")
        check(why in said, f"the terminal says why, {why!r}, too")
    if links:
        browser.click("document.querySelector('#practise-card .missed a')")
        time.sleep(0.2)
        check(browser.evaluate("[document.getElementById('practise-card').hidden, location.hash]") == [True, links[0]],
              "a missed question's link shows its slide")
        # Back to the end, which shows the score again.
        browser.key("End", 35)
        browser.key("ArrowLeft", 37)
        browser.key("ArrowRight", 39)
    # Start again: the score is cleared and the first question comes again.
    browser.click("document.querySelector('#practise-card .again')")
    again = card()
    check(again[0] and again[1] == "balance" and
          browser.evaluate("document.getElementById('score').textContent") == "quiz: 0 of 0 right",
          "start again asks from the first question")
    browser.key("Escape", 27)
    browser.click("document.getElementById('practise')")


def check_scale_and_motion(browser, avl, work, check):
    """The slide fills the window and is legible on a projector and a phone;
    nodes keep their places; moves glide; a large tree's slide follows its
    operation; no caption hides text."""
    # A tree of 15 values, read on a projector's 1280 x 720.
    import random
    values = random.Random(5).sample(range(1, 100), 15)
    fifteen = os.path.join(work, "fifteen.html")
    subprocess.run([avl, "--html=" + fifteen], input=(" ".join(f"1 {v} y" for v in values)
                                                      + " 4 n\n").encode(), capture_output=True)
    label_px = """(() => { const s = document.getElementById('slide');
        const px = t => parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a;
        const box = s.querySelector('.picture').getBoundingClientRect();
        const svg = s.querySelector('.picture svg').getBoundingClientRect();
        const nodes = Array.from(s.querySelectorAll('.picture g.node circle.outer')).map(c => c.getBoundingClientRect());
        return [px(s.querySelector('.picture g.node text.value')), px(s.querySelector('.picture g.node text.bf')),
                box.height / innerHeight, Math.min(...nodes.map(r => Math.min(r.width, r.height)))]; })()"""
    open_page(browser, fifteen, 1280, 720, "#999")
    value, factor, _, _ = browser.evaluate(label_px)
    print(f"a 15-node tree at 1280 x 720: values {value:.1f} px, factors {factor:.1f} px")
    check(value >= 28 and factor >= 18,
          f"a 15-node tree's values are at least 28 px and its factors 18 px at 1280 x 720 ({value:.1f}, {factor:.1f})")
    # A phone: every node and the caption in the window, nothing cut off.
    open_page(browser, fifteen, 390, 844, "#999")
    value, factor, share, target = browser.evaluate(label_px)
    print(f"a 15-node tree at 390 x 844: values {value:.1f} px, the tree {share:.2f} of the height, "
          f"nodes {target:.1f} px")
    check(value >= 14 and share >= 1 / 3 and target >= 32,
          f"on a phone the values are 14 px, the tree a third of the height, the nodes 32 px wide ({value:.1f}, {share:.2f}, {target:.1f})")
    buttons = browser.evaluate("Array.from(document.querySelectorAll('button, select')).filter(b => b.offsetParent !== null)"
                               ".map(b => { const r = b.getBoundingClientRect(); return Math.min(r.width, r.height); })")
    check(min(buttons) >= 32, f"every button is at least 32 px on a phone ({min(buttons):.1f})")
    outside = browser.evaluate("""(() => { const s = document.getElementById('slide');
        const box = s.querySelector('.picture').getBoundingClientRect();
        return Array.from(s.querySelectorAll('.picture g.node')).filter(g => {
          const r = g.getBoundingClientRect();
          return r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 ||
                 r.bottom > box.bottom + 1 || r.right > innerWidth; }).length; })()""")
    check(outside == 0, f"nothing is cut off at 390 x 844 ({outside} nodes outside)")

    # Nodes keep their places: in a long random lesson, a node that keeps its
    # way from the root keeps its place on the next slide, unless the tree
    # grew past every height it had (data-levels).
    lesson = os.path.join(work, "long.html")
    subprocess.run([avl, "--html=" + lesson], input=random_lesson(3, 400, 60).encode(),
                   capture_output=True)
    open_page(browser, lesson, 1280, 720)
    drawn = every_slide(browser, SHOWN_NODES)
    moves = unexplained = 0
    for (_, levels_a, a), (_, levels_b, b) in zip(drawn, drawn[1:]):
        for node_id in set(a) & set(b):
            if a[node_id][:2] == b[node_id][:2]:
                continue
            moves += 1
            if path_of(a, node_id) == path_of(b, node_id) and levels_a == levels_b:
                unexplained += 1
    print(f"{len(drawn)} slides: {moves} node moves, {unexplained} that the tree's change does not explain")
    check(moves > 100 and unexplained == 0,
          f"a node keeps its place unless its way from the root changes ({unexplained} of {moves})")
    # No caption hides its text, at either size, on any slide.
    hiding = """(() => { const c = document.getElementById('caption');
        const r = c.getBoundingClientRect(), m = document.querySelector('main');
        return c.scrollHeight > c.clientHeight + 1 || c.scrollWidth > c.clientWidth + 1 ||
               (r.bottom > innerHeight && m.scrollHeight <= m.clientHeight + 1); })()"""
    for width, height in ((1280, 720), (390, 844)):
        open_page(browser, lesson, width, height, "#1")
        hidden = [n + 1 for n, h in enumerate(every_slide(browser, hiding)) if h]
        check(hidden == [], f"no caption hides text at {width} x {height} (slides {hidden[:10]})")
    open_page(browser, lesson, 1280, 720, "#1")

    # A rotation glides: on to the slide after one, the nodes move from their
    # old places and end exactly where the slide draws it.
    rotations = [i for i, (title, _, nodes) in enumerate(drawn) if i > 0 and any(
        drawn[i - 1][2].get(k, v)[:2] != v[:2] for k, v in nodes.items())]
    check(rotations != [], "the lesson has moves")
    if rotations:
        n = rotations[0]  # slide n + 1 moves nodes from slide n
        open_page(browser, lesson, 1280, 720, f"#{n}")
        browser.key("ArrowRight", 39)
        during = browser.evaluate("[document.body.dataset.gliding || '', " + SHOWN_NODES + "[2]]")
        time.sleep(1.2)
        after = browser.evaluate("[document.body.dataset.gliding || '', " + SHOWN_NODES + "[2]]")
        check(during[0] == "yes", "going on to a slide that moves nodes glides")
        check(after[0] == "" and after[1] == drawn[n][2],
              "the glide ends with every node where the slide draws it")
        # Going back, and a reader who asks for less motion: no glide.
        browser.key("ArrowLeft", 37)
        check(browser.evaluate("document.body.dataset.gliding || ''") == "", "going back is instant")
        browser.call("Emulation.setEmulatedMedia",
                     {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        browser.key("ArrowRight", 39)
        check(browser.evaluate("document.body.dataset.gliding || ''") == "",
              "reduced motion skips the glide")
        browser.call("Emulation.setEmulatedMedia", {"features": []})

    # Play goes on by itself, fast; any key stops it.
    open_page(browser, lesson, 1280, 720, "#1")
    browser.evaluate("document.getElementById('speed').value = '2'")
    browser.key("p", 80)
    time.sleep(2.5)
    playing, at = browser.evaluate("[document.body.dataset.playing || '', location.hash]")
    check(playing == "yes" and at not in ("#1", ""), f"p plays the lesson ({at})")
    browser.key("x", 88)
    stopped = browser.evaluate("[document.body.dataset.playing || '', location.hash]")
    time.sleep(1.2)
    check(stopped[0] == "" and browser.evaluate("location.hash") == stopped[1],
          "a key stops the play")
    browser.click("document.getElementById('play')")
    time.sleep(1.2)
    browser.click("document.getElementById('slide-title')")
    clicked = browser.evaluate("location.hash")
    time.sleep(1.2)
    check(browser.evaluate("location.hash") == clicked and clicked != stopped[1],
          "the play button plays, and a click stops it")

    # Zoom and back to the whole tree.
    box = "document.querySelector('#slide .picture svg').getAttribute('viewBox')"
    whole = browser.evaluate(box)
    browser.key("+", 187)
    zoomed = browser.evaluate(box)
    browser.key("0", 48)
    check(zoomed != whole and browser.evaluate(box) == whole, "+ zooms in and 0 shows the whole tree")


def check_notes_and_heights(browser, avl, work, check):
    """The teacher's notes: the title atop the page, each note in its panel
    above its slide's caption (none where a slide has none); h draws each
    node's height beside its factor, and h again hides it."""
    notes = os.path.join(work, "lesson.notes")
    with open(notes, "w") as f:
        f.write("title: Three in a row\noperation 3: The left-left case.\nstep 4: After the turn.\n")
    page = os.path.join(work, "notes.html")
    subprocess.run([avl, "--html=" + page, "--notes=" + notes], input=b"1 3 y 1 2 y 1 1 y 7",
                   capture_output=True, check=False)
    open_page(browser, page, 1280, 720, "#3")
    title, heading = browser.evaluate("[document.title, document.querySelector('header h1').textContent]")
    check(title == heading == "Three in a row", f"the notes' title heads the page ({title!r}, {heading!r})")
    note = "[document.getElementById('note').hidden, document.getElementById('note').textContent]"
    check(browser.evaluate(note) == [False, "The left-left case."], f"slide 3's note ({browser.evaluate(note)})")
    browser.key("ArrowRight", 39)
    check(browser.evaluate(note) == [False, "After the turn."], "slide 4's note")
    browser.key("ArrowLeft", 37)
    browser.key("ArrowLeft", 37)
    check(browser.evaluate(note)[0] is True, "a slide without a note shows no panel")
    factors = "Array.from(document.querySelectorAll('#slide .picture text.bf')).map(t => t.textContent)"
    check(browser.evaluate(factors) == ["+1", "0"], f"factors alone ({browser.evaluate(factors)})")
    browser.key("h", 72)
    check(browser.evaluate(factors) == ["+1 h2", "0 h1"], f"h shows the heights ({browser.evaluate(factors)})")
    browser.key("ArrowRight", 39)
    check(all(" h" in t for t in browser.evaluate(factors)), "the heights stay on the next slide")
    browser.key("h", 72)
    check(all(" h" not in t for t in browser.evaluate(factors)), "h again hides them")


def check_handouts(browser, avl, work, check):
    """The print button's layouts, measured as the PDF pages Chromium prints
    on A4: one slide a page; six a page (a 23-slide lesson on at most 6
    pages); the rebalancings only; a worksheet with the factors blank."""
    import base64
    lesson = ("1 30 y 1 20 y 1 10 y 1 40 y 1 50 y 1 25 y 1 22 y 1 5 y 1 7 y 1 45 y 1 47 y "
              "2 30 y 4 y 7")
    page = os.path.join(work, "handout.html")
    subprocess.run([avl, "--html=" + page], input=lesson.encode(), capture_output=True, check=False)
    records = page_records(page)
    slides = sum(1 for r in records if "s" in r)
    rebalancings = sum(1 for r in records if r.get("k") in ("unbalanced", "rotation", "repair"))
    open_page(browser, page, 1280, 720)

    def printed_pdf():
        return base64.b64decode(browser.call("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69},
                                             timeout=60)["data"])

    def signed_factors(pdf):
        """The factors the PDF's text shows (+1, -2, ...), by pdftotext, or None without it."""
        path = os.path.join(work, "handout.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        try:
            text = subprocess.run(["pdftotext", path, "-"], capture_output=True, check=True).stdout.decode()
        except (OSError, subprocess.CalledProcessError):
            return None
        return re.findall(r"(?<![\w(])[+-][12]\b", text)

    wanted = {"one": slides, "six": -(-slides // 6), "rebalancings": -(-rebalancings // 6),
              "worksheet": -(-slides // 6)}
    for layout in ("one", "six", "rebalancings", "worksheet"):
        shown = browser.evaluate("document.getElementById('handout').dataset.layout")
        check(shown == layout, f"the print button says {layout} ({shown})")
        pdf = printed_pdf()
        printed = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
        check(printed == wanted[layout], f"{layout}: {slides} slides print on {wanted[layout]} A4 pages ({printed})")
        if layout in ("six", "worksheet"):
            factors = signed_factors(pdf)
            if factors is not None:
                check((len(factors) == 0) == (layout == "worksheet"),
                      f"{layout}: the factors are {'blank' if layout == 'worksheet' else 'printed'} ({len(factors)})")
        print(f"print, {layout}: {printed} A4 pages for {slides} slides ({rebalancings} rebalancings)")
        if layout == "six":
            check(slides >= 23 and printed <= 6, "a 23-slide lesson prints on at most 6 A4 pages")
        browser.click("document.getElementById('handout')")


def check_large_lessons(browser, avl, work, check):
    """A 1,000-value tree's last slide shows its new node, legible; a
    2,000-operation lesson on up to 500 values is light and opens quickly."""
    import random
    r = random.Random(11)
    values = r.sample(range(1, 1000000), 1000)
    big = os.path.join(work, "thousand.html")
    subprocess.run([avl, "--html=" + big], input=(" ".join(f"1 {v} y" for v in values) + " 7\n").encode(),
                   capture_output=True)
    open_page(browser, big, 1280, 720, "#999999")
    seen = browser.evaluate("""(() => { const g = document.querySelector('#slide g.node.fresh');
        if (g === null) return null;
        const r = g.querySelector('circle.outer').getBoundingClientRect();
        const t = g.querySelector('text.value');
        const px = parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a;
        const box = document.getElementById('picture').getBoundingClientRect();
        return [g.dataset.value, px, r.left >= box.left && r.right <= box.right && r.top >= box.top &&
                r.bottom <= box.bottom, document.querySelectorAll('#slide g.node').length]; })()""")
    print(f"a 1,000-value lesson's last slide: {seen}")
    check(seen is not None and seen[0] == str(values[-1]) and seen[1] >= 12 and seen[2] and seen[3] == 1000,
          f"the last slide of a 1,000-value lesson shows its new node on screen, legible ({seen})")
    # The whole tree, one key away.
    browser.key("0", 48)
    whole = browser.evaluate("document.querySelector('#slide svg').getAttribute('viewBox').split(' ').map(Number)")
    full = browser.evaluate("[parseFloat(document.querySelector('#slide svg').getBBox().width)]")
    check(whole[0] == 0 and whole[2] >= full[0], f"0 shows the whole tree ({whole})")
    browser.key("f", 70)

    lesson = os.path.join(work, "long2000.txt")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                                                 "make_lesson.py"), "--max", "500", "2000", lesson], check=True)
    page = os.path.join(work, "long2000.html")
    with open(lesson, "rb") as f:
        subprocess.run([avl, "--html=" + page], stdin=f, capture_output=True)
    # Its records come packed: the page, the sandbox's engine included,
    # weighs at most 2 MB; the time to its first slide drawn is printed (how
    # fast it opens is bench/README.md's, from bench/page_load.py).
    size = os.path.getsize(page)
    check(size <= 2_000_000, f"a 2,000-operation lesson's page weighs at most 2 MB ({size})")
    check(any(line and not line.startswith("{") for line in records_of(page)),
          "a 2,000-operation lesson's records are packed")
    shown = []
    for _ in range(3):
        open_page(browser, page, 1280, 720, "#1")
        shown.append(round(browser.evaluate("performance.getEntriesByName('lesson-shown')[0].startTime")))
    print(f"a 2,000-operation lesson on up to 500 values: {size} bytes, its first slide drawn at {sorted(shown)} ms")
    open_page(browser, page, 1280, 720, "#999999")
    check(browser.evaluate("document.getElementById('slide').dataset.slide") == str(slide_count(browser)),
          "its last slide opens")

    # A 10,000-operation lesson opens, at its end too, and plays (on a small
    # tree: the 1,000-value tree is the lesson above's, and 10,000
    # operations on one take minutes under the sanitizers).
    lesson = os.path.join(work, "long10000.txt")
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                                                 "make_lesson.py"), "10000", lesson], check=True)
    page = os.path.join(work, "long10000.html")
    with open(lesson, "rb") as f:
        subprocess.run([avl, "--html=" + page], stdin=f, capture_output=True)
    open_page(browser, page, 1280, 720, "#999999")
    slides = slide_count(browser)
    last = browser.evaluate("[document.getElementById('slide').dataset.slide,"
                            " document.querySelectorAll('#slide g.node').length]")
    print(f"a 10,000-operation lesson: {slides} slides, {os.path.getsize(page)} bytes; its last slide {last}")
    check(slides > 10000 and last[0] == str(slides) and last[1] > 0,
          f"a 10,000-operation lesson's last slide opens with its tree ({slides}, {last})")
    open_page(browser, page, 1280, 720, "#1")
    browser.key("p", 80)
    deadline = time.time() + 10
    while browser.evaluate("document.getElementById('slide').dataset.slide") in ("1", "2") and time.time() < deadline:
        time.sleep(0.1)
    played = browser.evaluate("document.getElementById('slide').dataset.slide")
    browser.key("p", 80)
    check(int(played) > 2, f"a 10,000-operation lesson plays ({played})")


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page", "node_modules", "axe-core",
                   "axe.min.js")


def axe_violations(browser):
    """Runs axe-core inside the page shown; returns its violations, each
    [rule, impact, how many nodes, the first node]."""
    browser.evaluate(open(AXE, encoding="utf-8").read())
    found = browser.evaluate_async(
        "axe.run(document).then(r => JSON.stringify(r.violations.map(v =>"
        " [v.id, v.impact, v.nodes.length, v.nodes[0].target.join(' ')])))")
    return json.loads(found)


# The tools found missing on the way: the test is then reported as skipped
# (when nothing failed), never as passed.
MISSING = []


def check_accessibility(browser, avl, work, page, check):
    """The page as a student with a screen reader or only a keyboard, and a
    school checking it against WCAG 2.1 AA, meet it: no axe-core violation in
    any state; the tree in words for each slide; every control reached by
    Tab with a visible focus ring; the page at 200% zoom and 320 px wide."""
    if not os.path.exists(AXE):
        # The other checks still run; the test then says it is skipped.
        print(f"SKIPPED: the accessibility audit needs axe-core ({AXE}; "
              "packaging/install-prerequisites test installs it)")
        MISSING.append("axe-core")
        return
    quiz = os.path.join(work, "quiz.html")
    # The slide before the first past the fifth that asks a question (the
    # practise does not ask every one: never two "none" answers in a row).
    asking = next(i for i, q in enumerate(page_questions(quiz), start=1) if q and i > 5)
    before = f"#{asking - 1}"
    states = [
        (page, 1280, 720, "#5", [], "a slide at 1280 x 720"),
        (page, 390, 844, "#5", [], "a slide at 390 x 844"),
        (quiz, 1280, 720, before, ["practise", "next"], "practise with a question open"),
        (quiz, 390, 844, before, ["practise", "next"], "practise on a phone"),
        (page, 1280, 720, "#9", ["legend-button"], "the legend open"),
        (page, 390, 844, "#9", ["dialogue-button"], "the dialogue open on a phone"),
    ]
    for path, width, height, fragment, clicks, what in states:
        open_page(browser, path, width, height, fragment)
        for button in clicks:
            browser.click(f"document.getElementById('{button}')")
        if clicks[:1] == ["practise"]:
            check(browser.evaluate("!document.getElementById('practise-card').hidden"),
                  f"{what}: a question is open")
        found = axe_violations(browser)
        check(found == [], f"axe-core finds no violation: {what} ({found})")
    print(f"axe-core {browser.evaluate('axe.version')}: {len(states)} states of the page audited")

    # The tree in words, against the slide's own record.
    open_page(browser, page, 1280, 720, "#1")
    records = [json.loads(line) for line in records_of(page) if line.startswith('{"s"')]
    for n in (1, 5, 9, len(records)):
        words, values = at_slide(browser, n,
            "[document.getElementById('tree-words').textContent,"
            " Array.from(document.querySelectorAll('#slide g.node')).map(g => [g.dataset.value, g.dataset.bf])]")
        described = browser.evaluate("document.querySelector('#slide svg').getAttribute('aria-describedby')")
        check(described == "tree-words", f"slide {n}'s picture is described by the tree in words")
        check(words.startswith(f"The tree holds {len(values)} value") and
              (not values or f"its root is {values[0][0]}." in words),
              f"slide {n}'s words say the tree's size and root ({words[:80]!r})")
        for value, bf in values:
            check(f"{value}, balance factor {bf}" in words, f"slide {n}'s words name {value} with its factor {bf}")
    # Going on announces the caption, politely, and not the tree.
    live = browser.evaluate("[document.getElementById('caption').getAttribute('aria-live'),"
                            " document.getElementById('tree-words').closest('[aria-live]') === null]")
    check(live == ["polite", True], f"the caption is a polite live region, the tree is not ({live})")

    # Every control by Tab, in order, each with a focus ring at 3:1.
    open_page(browser, page, 1280, 720, "#3")
    reached, rings = [], []
    for _ in range(30):
        browser.key("Tab", 9)
        focused = browser.evaluate(
            "(() => { const e = document.activeElement; if (!e || e === document.body) return null;"
            " const s = getComputedStyle(e);"
            " return [e.id || e.tagName, s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor]; })()")
        if focused is None:
            break
        if focused[0] in reached:
            break
        reached.append(focused[0])
        rings.append(focused)
    wanted = ["first", "back", "next", "last", "play", "speed", "practise", "dialogue-button", "whole-button",
              "legend-button"]
    check([r for r in reached if r in wanted] == wanted, f"Tab reaches every control in order ({reached})")

    def contrast(rgb):
        channels = [int(x) / 255 for x in rgb[rgb.find("(") + 1:rgb.find(")")].split(",")[:3]]
        lum = sum(w * (c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4)
                  for w, c in zip((0.2126, 0.7152, 0.0722), channels))
        return (max(lum, 0.9131) + 0.05) / (min(lum, 0.9131) + 0.05)  # against the header's #f4f4f4

    weak = [r for r in rings if r[1] == "none" or r[2] < 2 or contrast(r[3]) < 3]
    check(weak == [], f"every control shows a focus ring of 3:1 at least ({weak})")
    # The keys still work once a control has the focus, and Enter presses it.
    browser.evaluate("document.getElementById('next').focus()")
    browser.key("Enter", 13)
    check(browser.evaluate("location.hash") == "#4", "Enter on a focused button presses it, once")
    browser.evaluate("document.activeElement.blur()")
    browser.key("ArrowRight", 39)
    check(browser.evaluate("location.hash") == "#5", "the player's keys work after")
    # The legend by keyboard: opened, its close button reached, Escape leaves it.
    browser.key("?", 191)
    check(browser.evaluate("!document.getElementById('legend').hidden"), "? opens the legend")
    browser.key("Escape", 27)
    check(browser.evaluate("document.getElementById('legend').hidden"), "Escape closes the legend")

    # At 200% zoom (640 CSS pixels at 1280) and at 320 pixels wide, nothing
    # needs scrolling sideways and every control is in the window.
    for width, height, scale in ((640, 360, 2), (320, 568, 1)):
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        browser.call("Page.navigate", {"url": "about:blank"})
        browser.wait_for("Page.loadEventFired")
        browser.call("Page.navigate", {"url": "file://" + page + "#9"})
        browser.wait_for("Page.loadEventFired")
        wide, cut = browser.evaluate(
            "[document.documentElement.scrollWidth > innerWidth + 1,"
            " Array.from(document.querySelectorAll('button, select, #caption p, h1, h2')).filter(e => e.offsetParent !== null"
            "  && (e.getBoundingClientRect().right > innerWidth + 1 || e.getBoundingClientRect().left < -1)).map(e => e.id || e.tagName)]")
        check(not wide and cut == [], f"at {width} CSS pixels wide nothing needs sideways scrolling ({wide}, {cut})")


def records_of(path):
    text = open(path, encoding="utf-8").read()
    start = text.index('<script type="text/plain" id="records">') + len('<script type="text/plain" id="records">\n')
    return text[start:text.index("</script>", start)].split("\n")


def main():
    avl = sys.argv[1]
    chromium = find_chromium()
    if chromium is None:
        print("SKIPPED: no Chromium found (install chromium-headless-shell, or set AVL_CHROMIUM)")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="avl-page-")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAIL:", what)

    try:
        pictures = os.path.join(work, "pictures")
        page = os.path.join(work, "lesson.html")
        plain = subprocess.run([avl], input=LESSON.encode(), capture_output=True)
        run = subprocess.run([avl, "--trace", "--trace-dir=" + pictures, "--html=" + page],
                             input=LESSON.encode(), capture_output=True)
        check(run.stdout == plain.stdout and run.returncode == plain.returncode == 1,
              "the dialogue is the plain one")
        narration = run.stderr.decode()
        for case in CASES:
            check(case in narration, f"the lesson shows the {case}")
        # The legend is a file of its own, and a section of the page, not a slide.
        files = sorted(f for f in glob.glob(os.path.join(pictures, "*.dot"))
                       if not f.endswith("-legend.dot"))
        check(len(files) > 10, f"the lesson has pictures ({len(files)})")

        browser = Browser(chromium, os.path.join(work, "profile"))
        try:
            browser.attach_to_page(("Page", "Runtime", "Log", "Network"))
            url = "file://" + page
            browser.call("Page.navigate", {"url": url})
            browser.wait_for("Page.loadEventFired")

            slides = slide_count(browser)
            check(slides == len(files), f"{slides} slides for {len(files)} picture files")
            # The drawing itself: each slide's nodes, read left to right, are
            # the picture's in-order, each at its depth and with its marks.
            drawn = every_slide(browser, SHOWN_MARKS)
            for i, (nodes, path) in enumerate(zip(drawn, files)):
                values = sorted((v, b) for v, b, *_ in nodes)
                check(values == dot_nodes(path), f"slide {i + 1} holds the nodes of {os.path.basename(path)}")
                check(all(text.startswith(f"{v}{b}") for v, b, _, _, _, text in nodes),
                      f"slide {i + 1} writes each value and balance factor")
                expected = dot_tree(path)
                left_to_right = sorted(nodes, key=lambda n: n[3])
                check([(v, b, frozenset(m)) for v, b, m, *_ in left_to_right] ==
                      [(v, b, m) for v, b, m, _ in expected],
                      f"slide {i + 1} draws {os.path.basename(path)} in order, with its marks")
                rows = sorted({n[4] for n in nodes})
                check([rows.index(n[4]) for n in left_to_right] == [d for *_, d in expected],
                      f"slide {i + 1} draws each node at its depth")
            titles = every_slide(browser, "document.getElementById('slide-title').textContent")
            check(all(t.startswith(f"step {i + 1}: ") for i, t in enumerate(titles)),
                  "slides are captioned in step order")

            def state():
                return browser.evaluate(
                    "[document.getElementById('slide').dataset.slide, "
                    "document.getElementById('counter').textContent, location.hash]")

            def expect_at(n, how):
                shown, counter, fragment = state()
                check(shown == str(n), f"{how}: slide {n} is shown ({shown})")
                check(counter == f"{n} / {slides}", f"{how}: the counter says {n} ({counter})")
                return fragment

            browser.call("Page.navigate", {"url": url})
            browser.wait_for("Page.loadEventFired")
            expect_at(1, "opened")
            browser.key("ArrowRight", 39)
            check(expect_at(2, "right arrow") == "#2", "the address follows the player")
            browser.key(" ", 32)
            expect_at(3, "Space")
            browser.key("PageDown", 34)
            expect_at(4, "Page Down")
            browser.key("ArrowLeft", 37)
            expect_at(3, "left arrow")
            browser.key("PageUp", 33)
            expect_at(2, "Page Up")
            browser.key("End", 35)
            check(expect_at(slides, "End") == f"#{slides}", "the address follows to the end")
            browser.key("ArrowRight", 39)
            expect_at(slides, "right arrow at the end")
            browser.key("Home", 36)
            expect_at(1, "Home")
            # The terminal player's keys work here too.
            browser.key("Enter", 13)
            expect_at(2, "Enter")
            browser.key("n", 78)
            expect_at(3, "n")
            browser.key("b", 66)
            expect_at(2, "b")
            browser.key("ArrowLeft", 37)
            expect_at(1, "left arrow")
            browser.key("ArrowLeft", 37)
            expect_at(1, "left arrow at the start")
            browser.click("document.getElementById('next')")
            expect_at(2, "the next button, clicked")
            browser.evaluate("location.hash = '#5'")
            time.sleep(0.2)
            expect_at(5, "a new #5")
            browser.call("Page.navigate", {"url": "about:blank"})
            browser.wait_for("Page.loadEventFired")
            browser.call("Page.navigate", {"url": url + "#7"})
            browser.wait_for("Page.loadEventFired")
            expect_at(7, "opened at #7")
            # An address past the end shows the last slide, and is set to it.
            browser.evaluate("location.hash = '#9999'")
            time.sleep(0.2)
            check(expect_at(slides, "#9999") == f"#{slides}", "the address names the slide shown")
            # A node a rotation gave a new parent is shaded so that it shows on white.
            rotated_slide = next(i + 1 for i, nodes in enumerate(drawn) if any("rotated" in n[2] for n in nodes))
            fill = at_slide(browser, rotated_slide,
                            "(() => { const c = document.querySelector('#slide .rotated > circle');"
                            " return c ? getComputedStyle(c).fill : ''; })()")
            digits = [int(x) for x in fill[fill.find("(") + 1:fill.find(")")].split(",")] if fill else []
            check(len(digits) == 3 and min(digits) < 0xd0,
                  f"a rotated node is shaded clearly ({fill!r})")
            # Every mark's colour stands out from the white at 3:1 at least.
            colours = {}
            for n in range(1, slides + 1):
                colours.update(at_slide(browser, n,
                    "(() => { const seen = {};"
                    " for (const [mark, part, property] of [['unbalanced', 'circle', 'stroke'],"
                    "   ['fresh', 'circle', 'stroke'], ['on-path', 'circle', 'stroke'],"
                    "   ['sought', 'circle', 'stroke'], ['rotated', 'circle', 'fill']]) {"
                    "   const c = document.querySelector('#slide .picture .' + mark + ' > ' + part);"
                    "   if (c) seen[mark] = getComputedStyle(c)[property]; }"
                    " const e = document.querySelector('#slide .picture line.edge.path');"
                    " if (e) seen['path edge'] = getComputedStyle(e).stroke;"
                    " return seen; })()"))

            def contrast(rgb):
                channels = [int(x) / 255 for x in rgb[rgb.find("(") + 1:rgb.find(")")].split(",")[:3]]
                lum = sum(w * (c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4)
                          for w, c in zip((0.2126, 0.7152, 0.0722), channels))
                return 1.05 / (lum + 0.05)

            check(len(colours) == 6 and all(contrast(c) >= 3 for c in colours.values()),
                  f"every mark stands out at 3:1 ({ {k: round(contrast(v), 2) for k, v in colours.items()} })")

            # What the user typed reaches a caption as text, never as markup;
            # a page of one slide; a page cut short says so on every slide.
            odd = os.path.join(work, "odd.html")
            subprocess.run([avl, "--html=" + odd], input=b'1 5&"<b>x</b> n\n', capture_output=True)
            browser.call("Page.navigate", {"url": "file://" + odd})
            browser.wait_for("Page.loadEventFired")
            caption, markup, counter = browser.evaluate(
                "[document.getElementById('caption').textContent,"
                " document.querySelectorAll('#caption b').length,"
                " document.getElementById('counter').textContent]")
            check('"&\\"<b>x</b>"' in caption or '"&"<b>x</b>"' in caption,
                  f"the typed text is quoted as text ({caption!r})")
            check(markup == 0, "the typed text makes no markup")
            check(counter == "1 / 1", f"a page of one slide counts one ({counter})")

            cut = os.path.join(work, "cut.html")
            bare = os.path.join(work, "bare.html")
            subprocess.run([avl, "--html=" + bare], input=b"7\n", capture_output=True)
            limit = os.path.getsize(bare) + 6000
            long_lesson = "".join(f"1 {v * 37 % 101} y " for v in range(60)).encode() + b"4 n\n"
            run = subprocess.run([avl, "--html=" + cut], input=long_lesson, capture_output=True,
                                 preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE,
                                                                       (limit, limit)))
            check(run.stdout == subprocess.run([avl], input=long_lesson,
                                               capture_output=True).stdout,
                  "a page cut short leaves the dialogue alone")
            browser.call("Page.navigate", {"url": "file://" + cut + "#2"})
            browser.wait_for("Page.loadEventFired")
            kept, counter, notice = browser.evaluate(
                "[parseInt(document.getElementById('counter').textContent.split(' / ')[1]),"
                " document.getElementById('counter').textContent,"
                " getComputedStyle(document.getElementById('cut-short')).display !== 'none' &&"
                " document.getElementById('cut-short').textContent]")
            check(kept > 1 and counter == f"2 / {kept} (the page stops early)",
                  f"the counter of a page cut short says so ({counter})")
            check(bool(notice) and f"stops after slide {kept}" in notice,
                  f"the notice names the last slide ({notice!r})")
            check(f"stops after slide {kept}:" in run.stderr.decode(),
                  f"standard error names the same slide ({run.stderr.decode()!r})")

            check_dialogue_panel(browser, page, plain.stdout.decode(), slides, check)
            check_practise(browser, avl, work, check)
            check_scale_and_motion(browser, avl, work, check)
            check_large_lessons(browser, avl, work, check)
            check_accessibility(browser, avl, work, page, check)
            check_notes_and_heights(browser, avl, work, check)
            check_handouts(browser, avl, work, check)

            requested = [e["params"]["request"]["url"] for e in browser.events
                         if e.get("method") == "Network.requestWillBeSent"]
            outside = [u for u in requested if not (u.startswith("file://" + work + "/")
                                                     or u.startswith("data:")
                                                     or u == "about:blank")]
            check(outside == [], f"nothing is fetched from outside the file ({outside})")
            errors = [e for e in browser.events
                      if e.get("method") == "Runtime.exceptionThrown"
                      or (e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] == "error")
                      or (e.get("method") == "Runtime.consoleAPICalled" and e["params"]["type"] == "error")]
            check(errors == [], f"the console holds no error ({errors})")
        finally:
            browser.close()
        size = os.path.getsize(page)
        print(f"{slides} slides, {size} bytes ({size // max(slides, 1)} per slide)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    if MISSING:
        print(f"SKIPPED in part: {', '.join(MISSING)} not installed")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
