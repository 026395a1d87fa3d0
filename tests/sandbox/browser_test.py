#!/usr/bin/env python3
"""The page's sandbox in headless Chromium, used as a person uses it: typing
into its box with key events (and text put in as a keyboard's input method
does), clicking its buttons with mouse events, going back with the arrow
keys. The records of 100 random dialogues typed there are byte for byte the
native `avl --trace=json` records of the same answers, the program's own
unreadable answers among them; a mistake in the sandbox's words is said
beside the box and runs nothing; practise asks its questions before the
learner's own slides, answered by mouse and keys; Escape closes the
sandbox, and the page works after a resize with it open; a page of an empty lesson is
the sandbox alone; a lesson's sandbox starts from the slide shown; its
controls are reached by Tab in order with a visible focus ring, and used by
keyboard alone; and no request leaves the file.

With --accessibility, axe-core audits the sandbox's states instead (the page
alone after typed operations and a mistake, a lesson's page with the sandbox
open and its slides shown); skipped where axe-core is not installed.

Usage: browser_test.py AVL_BINARY [--accessibility]"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from devtools_pipe import DevToolsPipe, find_chromium  # noqa: E402

SKIPPED = 77
LESSON = "1 10 y 1 20 y 1 30 y 1 5 y 1 1 y 2 20 y 3 5 y 4 n\n"


class Browser(DevToolsPipe):
    """The browser as the sandbox's tests use it: a page opened at a
    projector's size, scripts evaluated, and input as a person makes it."""

    timeout = 30

    def attach(self):
        self.attach_to_page(("Page", "Runtime", "Log", "Network"))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, path):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        self.call("Page.navigate", {"url": "about:blank"})
        self.wait_for("Page.loadEventFired")
        self.events.clear()
        self.call("Page.navigate", {"url": "file://" + path})
        self.wait_for("Page.loadEventFired")

    def click(self, selector):
        # Scrolled into sight first, as a person does before clicking.
        box = self.evaluate(f"(() => {{ const e = document.querySelector({json.dumps(selector)}); "
                            "e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect(); "
                            "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        x, y = box
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0,
                                                   "clickCount": 1})

    def key(self, name, code, text=None):
        down = {"type": "keyDown", "key": name, "windowsVirtualKeyCode": code}
        if text is not None:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "windowsVirtualKeyCode": code})

    def type_keys(self, text):
        """Types `text` one key at a time, as a keyboard does."""
        for c in text:
            code = ord(c.upper()) if c.isalnum() else {" ": 32, "-": 189, ",": 188}.get(c, 0)
            self.key(c, code, c)



def random_operations(seed):
    """Returns a random learner's operations in the dialogue's words, and the
    answers the program reads for them: insertions, deletions and searches
    over few values (equal values, successors, every rotation case), and
    traversals, by name or by the menu's number."""
    r = random.Random(seed)
    spread = r.choice([6, 12, 30, 200])
    typed, answers = [], []
    for _ in range(r.randrange(5, 40)):
        kind = r.choices([1, 2, 3, 4, 5, 6], [42, 24, 10, 8, 8, 8])[0]
        value = r.randrange(spread) - (spread if r.randrange(8) == 0 else 0)
        name = ["", "insert", "delete", "search", "in-order", "pre-order", "post-order"][kind]
        if kind <= 3 and r.randrange(6) == 0:
            # A name with several values.
            values = [r.randrange(spread) for _ in range(r.randrange(2, 5))]
            typed.append(name + " " + " ".join(map(str, values)))
            answers.extend(f"{kind} {v}" for v in values)
        elif kind <= 3:
            typed.append(f"{kind} {value}" if r.randrange(3) == 0 else f"{name} {value}")
            answers.append(f"{kind} {value}")
        else:
            typed.append(str(kind) if r.randrange(3) == 0 else name)
            answers.append(str(kind))
    separator = r.choice([", ", "; ", ","])
    return separator.join(typed), " y ".join(answers) + " n"


# Mistakes in the sandbox's words, and how the sandbox says so: nothing runs.
UNREADABLE = [
    ("insert 12x", 'insert: "12x" is not a readable number'),
    ("insert 99999999999", "insert: 99999999999 is out of range (a 32-bit number runs from -2147483648 to 2147483647)"),
    ("delete -2147483649", "delete: -2147483649 is out of range"),
    ("search", "search needs a value"),
    ("1 in-order", "1 (insert) needs a value"),
]

# Answers in the menu's own numbers that the program cannot read: they go to
# it as typed, and what it made of them is said in its words.
DIALOGUE_UNREADABLE = [
    ("1 99999999999", "insert: the value is out of range"),
    ("+", "choice: not a readable number, so an invalid choice"),
    ("9", "choice 9: not on the menu, so an invalid choice"),
    ("99999999999", "choice: out of range"),
    ("2 +", "delete: the value is not a readable number, nothing done"),
    ("abc", 'so the continue question takes its "a", which ends the run'),
]


def native_records(avl, answers):
    run = subprocess.run([avl, "--trace=json"], input=answers.encode(), capture_output=True)
    return run.stderr.decode()


AXE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "page", "node_modules",
                   "axe-core", "axe.min.js")


def axe_violations(browser):
    """Runs axe-core inside the page shown; returns its violations, each
    [rule, impact, how many nodes, the first node]."""
    browser.evaluate(open(AXE, encoding="utf-8").read())
    found = browser.evaluate("axe.run(document).then(r => JSON.stringify(r.violations.map(v =>"
                             " [v.id, v.impact, v.nodes.length, v.nodes[0].target.join(' ')])))")
    return json.loads(found)


def settle(browser):
    browser.evaluate("new Promise(r => setTimeout(r, 300))")


def check_audit(browser, avl, work, check):
    """No axe-core violation in any of the sandbox's states, at a desk's
    width and a phone's."""
    alone = os.path.join(work, "alone.html")
    subprocess.run([avl, "--html=" + alone], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    lesson = os.path.join(work, "lesson.html")
    subprocess.run([avl, "--html=" + lesson], input=LESSON.encode(), stdout=subprocess.DEVNULL, check=True)
    audited = 0
    for width, height in ((1280, 720), (390, 844)):
        browser.open(alone)
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
        settle(browser)

        def audit(what):
            nonlocal audited
            audited += 1
            found = axe_violations(browser)
            check(found == [], f"axe-core finds no violation at {width} x {height}: {what} ({found})")

        audit("the sandbox alone, before anything is typed")
        browser.click("#sandbox-box")
        browser.type_keys("insert 30 20 10, delete 20, search 10, in-order")
        browser.key("Enter", 13, "\r")
        check(browser.evaluate("window.sandboxRun !== null"), "the typed operations ran")
        audit("the sandbox alone, its slides shown after typed operations")
        browser.click("#sandbox-value")
        browser.type_keys("40")
        browser.key("Enter", 13, "\r")
        browser.click("#next")
        audit("the sandbox alone, a slide further on after a value inserted")
        browser.click("#sandbox-box")
        browser.type_keys("insert 25x")
        browser.key("Enter", 13, "\r")
        audit("the sandbox alone, a mistake said")
        browser.click("#sandbox-drill")
        audit("the sandbox alone, a drill's slides")
        browser.click("#sandbox-again")
        browser.click("#practise")
        browser.click("#sandbox-box")
        browser.type_keys("insert 30 20 10")
        browser.key("Enter", 13, "\r")
        check(browser.evaluate("!document.getElementById('practise-card').hidden"), "practise asks first")
        audit("the sandbox alone, practise's question before its slide")
        browser.click("#practise-card .choices button")
        audit("the sandbox alone, practise's verdict")
        browser.key("Escape", 27)
        browser.click("#practise")
        browser.click("#sandbox-box")
        browser.type_keys("+, 1 99999999999, in-order")
        browser.key("Enter", 13, "\r")
        audit("the sandbox alone, the program's words for answers it could not read")

        browser.open(lesson + "#4")
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
        settle(browser)
        browser.click("#sandbox-title")
        settle(browser)
        audit("a lesson's page, the sandbox open")
        lesson_count = browser.evaluate("LessonPage.lesson.steps.length")
        browser.click("#sandbox-box")
        browser.type_keys("insert 99 98, search 5")
        browser.key("Enter", 13, "\r")
        check(browser.evaluate("LessonPage.current()") == lesson_count + 1,
              "a lesson's page shows the sandbox's first slide after a run")
        audit("a lesson's page, the sandbox's slides shown")
        browser.click("#dialogue-button")
        audit("a lesson's page, the sandbox's slides and the dialogue shown")
    print(f"axe-core {browser.evaluate('axe.version')}: {audited} states of the sandbox audited")


# The sandbox's controls in the order Tab reaches them.
TAB_ORDER = ["sandbox-box", "sandbox-run", "sandbox-value", "insert", "delete", "search", "in-order",
             "pre-order", "post-order", "sandbox-drill", "sandbox-drill-size", "sandbox-drill-seed", "slide",
             "sandbox-again"]
FOCUSED = ("(() => { const e = document.activeElement; if (!e || e === document.body) return null;"
           " const s = getComputedStyle(e); let b = e.parentElement;"
           " while (b && getComputedStyle(b).backgroundColor.endsWith(', 0)')) b = b.parentElement;"
           " return [e.dataset.operation || (e.name === 'sandbox-start' ? e.value : e.id) || e.tagName,"
           " s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor,"
           " b ? getComputedStyle(b).backgroundColor : 'rgb(255, 255, 255)']; })()")


def contrast(one, other):
    def luminance(rgb):
        channels = [int(x) / 255 for x in rgb[rgb.find("(") + 1:rgb.find(")")].split(",")[:3]]
        return sum(w * (c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4)
                   for w, c in zip((0.2126, 0.7152, 0.0722), channels))
    a, b = luminance(one), luminance(other)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def check_keyboard(browser, avl, work, check):
    """The sandbox by keyboard alone, with real key events: Tab reaches its
    controls in order, each with a focus ring of 3:1 against what is behind
    it; Enter opens it, runs the box, inserts the value, starts a drill; and
    the player's arrows still work from its buttons."""
    lesson = os.path.join(work, "keyboard.html")
    subprocess.run([avl, "--html=" + lesson], input=LESSON.encode(), stdout=subprocess.DEVNULL, check=True)
    browser.open(lesson + "#4")
    settle(browser)
    title = lambda: browser.evaluate("document.getElementById('slide-title').textContent")
    for _ in range(40):
        browser.key("Tab", 9)
        if browser.evaluate("document.activeElement.id") == "sandbox-title":
            break
    check(browser.evaluate("document.activeElement.id") == "sandbox-title", "Tab reaches the sandbox's title")
    browser.key("Enter", 13, "\r")
    check(browser.evaluate("document.getElementById('sandbox').open"), "Enter opens the sandbox")
    check(browser.evaluate("location.hash") == "#4", "Enter on the sandbox's title does not go on a slide")
    reached, rings = [], []
    for _ in range(len(TAB_ORDER) + 1):
        browser.key("Tab", 9)
        focused = browser.evaluate(FOCUSED)
        if focused is None or focused[0] in reached:
            break
        reached.append(focused[0])
        rings.append(focused)
    check(reached[:len(TAB_ORDER)] == TAB_ORDER, f"Tab reaches the sandbox's controls in order ({reached})")
    weak = [r for r in rings if r[1] == "none" or r[2] < 2 or contrast(r[3], r[4]) < 3]
    check(weak == [], f"each of the sandbox's controls shows a focus ring of 3:1 at least ({weak})")
    # Shift+Tab goes back the same way.
    browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Tab", "windowsVirtualKeyCode": 9,
                                            "modifiers": 8})
    browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Tab", "windowsVirtualKeyCode": 9,
                                            "modifiers": 8})
    check(browser.evaluate(FOCUSED)[0] == reached[-2], "Shift+Tab goes back a control")

    # Back to the box by Shift+Tab, then a run by Enter alone.
    for _ in range(len(TAB_ORDER)):
        if browser.evaluate("document.activeElement.id") == "sandbox-box":
            break
        browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Tab", "windowsVirtualKeyCode": 9,
                                                "modifiers": 8})
        browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Tab", "windowsVirtualKeyCode": 9,
                                                "modifiers": 8})
    browser.evaluate("window.sandboxRun = null")
    browser.type_keys("insert 99")
    browser.key("Enter", 13, "\r")
    run = json.loads(browser.evaluate("JSON.stringify(window.sandboxRun)") or "null")
    check(run is not None and run["answers"].endswith("1 99 n"),
          f"Enter in the box runs it ({run and run['answers']!r})")
    check(title() == "step 5: insert 99", f"the run's slide is shown ({title()!r})")
    # Enter in the value's field inserts the value.
    browser.key("Tab", 9)
    browser.key("Tab", 9)
    browser.type_keys("7")
    browser.key("Enter", 13, "\r")
    run = json.loads(browser.evaluate("JSON.stringify(window.sandboxRun)") or "null")
    check(run is not None and run["answers"].endswith("1 99 y 1 7 n"),
          f"Enter in the value's field inserts it ({run and run['answers']!r})")
    check(title() == "step 6: insert 7", f"the insertion's slide is shown ({title()!r})")
    # From a button of the sandbox, the player's arrows go through the slides.
    browser.key("Tab", 9)
    check(browser.evaluate("document.activeElement.dataset.operation") == "insert", "Tab goes on to insert")
    browser.key("ArrowLeft", 37)
    check(title() == "step 5: insert 99", f"the left arrow on a sandbox's button goes back a slide ({title()!r})")
    browser.key("ArrowRight", 39)
    check(title() == "step 6: insert 7", f"the right arrow goes on ({title()!r})")
    # Enter in the drill's seed starts that drill.
    for _ in range(8):
        browser.key("Tab", 9)
        if browser.evaluate("document.activeElement.id") == "sandbox-drill-seed":
            break
    browser.type_keys("7")
    browser.key("Enter", 13, "\r")
    said = browser.evaluate("document.getElementById('sandbox-said').textContent")
    check("avl --drill=20:7 gives it again" in said, f"Enter in the drill's seed starts the drill ({said!r})")


CARD = ("(() => { const c = document.getElementById('practise-card'); return [!c.hidden, c.dataset.kind || '',"
        " c.querySelector('.card-title').textContent, c.querySelector('.card-caption').textContent,"
        " c.querySelector('.prompt').textContent, c.querySelector('.said').textContent]; })()")


def check_practise(browser, avl, work, check):
    """Practise on the learner's own operations, as on a lesson's: the
    questions come before the sandbox's slides that answer them, each with
    the operation's caption and its own picture, answered with the mouse
    and the keyboard, judged in the terminal quiz's words, and the end lists
    what was missed with a link to its slide."""
    alone = os.path.join(work, "practise.html")
    subprocess.run([avl, "--html=" + alone], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    browser.open(alone)
    settle(browser)
    browser.click("#practise")
    browser.click("#sandbox-box")
    browser.type_keys("insert 30 20 10")
    browser.key("Enter", 13, "\r")
    asking, kind, heading, caption, prompt, said = browser.evaluate(CARD)
    check(asking and kind == "balance" and heading == "step 1: insert 30: a question",
          f"in practise, the first sandbox slide's question comes before it ({[asking, kind, heading]})")
    check("insert 30" in caption, f"the card keeps the operation's caption ({caption!r})")
    check("out of balance" in prompt, f"the question is the quiz's ({prompt!r})")
    # "none", by the mouse: right.
    browser.click("#practise-card .choices button")
    said = browser.evaluate(CARD)[5]
    check(said == "right", f"none, clicked, is right for insert 30 ({said!r})")
    browser.click("#practise-card .go-on")
    title = browser.evaluate("document.getElementById('slide-title').textContent")
    check(title == "step 1: insert 30", f"continue shows the slide answered ({title!r})")
    browser.click("#slide-title")
    browser.key("ArrowRight", 39)
    browser.key("ArrowRight", 39)
    asking, kind, heading = browser.evaluate(CARD)[:3]
    check(asking and kind == "balance" and heading == "step 3: insert 10: a question",
          f"the out-of-balance question comes before the third slide ({[asking, kind, heading]})")
    nodes = browser.evaluate("[...document.querySelectorAll('#practise-card g.node')].map(g => g.dataset.value)")
    check(sorted(nodes) == ["10", "20", "30"], f"the question shows the new leaf in the tree asked of ({nodes})")
    # A wrong node, by the mouse at its centre.
    browser.click('#practise-card g.node[data-value="20"] circle')
    said = browser.evaluate(CARD)[5]
    check(said.startswith("wrong: 30") and "20 is at" in said, f"20 clicked is wrong, and says why ({said!r})")
    browser.key("Enter", 13, "\r")  # continue, from the key
    kind = browser.evaluate(CARD)[1]
    check(kind == "case", f"Enter goes on to the case question ({kind!r})")
    browser.type_keys("LL")
    browser.key("Enter", 13, "\r")
    said = browser.evaluate(CARD)[5]
    check(said.startswith("right"), f"LL typed is right ({said!r})")
    browser.key("Enter", 13, "\r")
    browser.key("ArrowRight", 39)
    asking, kind, heading, caption, prompt, said = browser.evaluate(CARD)
    check(asking and kind == "score" and "quiz: 2 of 3 right" in said,
          f"the end of the sandbox's slides gives the score ({[kind, said]})")
    missed = browser.evaluate("[...document.querySelectorAll('#practise-card .missed a')]"
                              ".map(a => [a.getAttribute('href'), a.textContent])")
    check(len(missed) == 1 and missed[0][0] == "#3" and "out of balance" in missed[0][1],
          f"the end lists the question missed, with a link to its slide ({missed})")
    # More operations while practising: the new slides' questions come first;
    # a traversal's nodes are taken one by one with the mouse.
    browser.click("#sandbox-box")
    browser.type_keys("in-order")
    browser.key("Enter", 13, "\r")
    asking, kind, heading = browser.evaluate(CARD)[:3]
    check(asking and kind == "traversal" and heading.startswith("step 5: inorder"),
          f"a later run's first slide asks its question first ({[asking, kind, heading]})")
    for value in ("10", "20", "30"):
        browser.click(f'#practise-card g.node[data-value="{value}"] circle')
    browser.click("#practise-card .answer")
    said = browser.evaluate(CARD)[5]
    check(said == "right", f"the traversal clicked node by node is right ({said!r})")
    browser.click("#practise-card .go-on")
    title = browser.evaluate("document.getElementById('slide-title').textContent")
    check(title == "step 5: inorder", f"continue shows the traversal's slide ({title!r})")


def check_escape_and_resize(browser, avl, work, check):
    """Escape closes the open sandbox and gives the focus back to its title;
    with the sandbox open, the page still works after the window changes
    size (a projector's, a phone's, and back)."""
    lesson = os.path.join(work, "escape.html")
    subprocess.run([avl, "--html=" + lesson], input=LESSON.encode(), stdout=subprocess.DEVNULL, check=True)
    browser.open(lesson + "#2")
    settle(browser)
    browser.click("#sandbox-title")
    browser.click("#sandbox-box")
    browser.type_keys("insert 99")
    browser.key("Escape", 27)
    state = browser.evaluate("[document.getElementById('sandbox').open, document.activeElement.id]")
    check(state == [False, "sandbox-title"], f"Escape closes the sandbox, its title focused ({state})")
    browser.key("Enter", 13, "\r")
    check(browser.evaluate("document.getElementById('sandbox').open"), "Enter on its title opens it again")
    lesson_count = browser.evaluate("LessonPage.lesson.steps.length")
    for width, height in ((390, 844), (1280, 720), (700, 500)):
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
        settle(browser)
        browser.click("#sandbox-value")
        browser.evaluate("document.getElementById('sandbox-value').value = ''")
        browser.type_keys(str(width))
        browser.click("button[data-operation=insert]")
        title = browser.evaluate("document.getElementById('slide-title').textContent")
        check(title.endswith(f"insert {width}"), f"at {width} x {height} the sandbox still runs ({title!r})")
        browser.click("#back")
        browser.click("#next")
        again = browser.evaluate("document.getElementById('slide-title').textContent")
        check(again == title, f"at {width} x {height} the player still goes on and back ({again!r})")
        box = browser.evaluate("(() => { const r = document.querySelector('#picture svg').getBoundingClientRect();"
                               " return [r.width, r.height, window.innerWidth]; })()")
        check(box[0] > 0 and box[1] > 0 and box[0] <= box[2] + 1,
              f"at {width} x {height} the slide's tree is drawn within the window ({box})")
    check(browser.evaluate("LessonPage.lesson.steps.length") > lesson_count, "the sandbox's slides were added")


def main():
    avl = sys.argv[1]
    auditing = sys.argv[2:] == ["--accessibility"]
    chromium = find_chromium()
    if chromium is None:
        print("SKIPPED: the sandbox's browser test needs chromium-headless-shell")
        return SKIPPED
    if auditing and not os.path.exists(AXE):
        print(f"SKIPPED: the sandbox's accessibility audit needs axe-core ({AXE}; "
              "packaging/install-prerequisites test installs it)")
        return SKIPPED
    work = tempfile.mkdtemp()
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED:", what)

    browser = Browser(chromium, os.path.join(work, "profile"))
    try:
        browser.attach()
        if auditing:
            check_audit(browser, avl, work, check)
            return report(failures)
        check_keyboard(browser, avl, work, check)
        check_practise(browser, avl, work, check)
        check_escape_and_resize(browser, avl, work, check)
        alone = os.path.join(work, "alone.html")
        subprocess.run([avl, "--html=" + alone], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       check=True)
        browser.open(alone)
        check(browser.evaluate("document.getElementById('sandbox') !== null && "
                               "!document.getElementById('sandbox').hidden"),
              "a page of an empty lesson shows the sandbox")
        check(browser.evaluate("document.body.classList.contains('sandbox-only')"),
              "a page of an empty lesson is the sandbox alone")
        browser.evaluate("new Promise(r => setTimeout(r, 300))")

        # 100 random dialogues: the first ten typed key by key and run with
        # Enter, the rest put in as an input method does and run by a click.
        for seed in range(100):
            typed, answers = random_operations(seed)
            said_as = None
            if seed % 20 == 5:
                # A mistake in the sandbox's words in the middle: said, and
                # nothing runs.
                bad, refused_as = random.Random(seed).choice(UNREADABLE)
                browser.click("#sandbox-again")
                browser.evaluate("window.sandboxRun = null")
                browser.click("#sandbox-box")
                browser.call("Input.insertText", {"text": typed + ", " + bad + ", in-order"})
                browser.click("#sandbox-run")
                said = browser.evaluate("document.getElementById('sandbox-said').textContent")
                check(refused_as in said and browser.evaluate("window.sandboxRun === null"),
                      f"seed {seed}: {bad!r} is said ({said!r}) and nothing runs")
            elif seed % 10 == 7:
                # The program's own unreadable answers in the middle: run as
                # the program runs them.
                bad, said_as = DIALOGUE_UNREADABLE[(seed // 10) % len(DIALOGUE_UNREADABLE)]
                typed += ", " + bad + ", in-order"
                answers = answers[:-2] + " y " + bad + " y 4 n"
            browser.click("#sandbox-again")
            browser.evaluate("window.sandboxRun = null")
            browser.click("#sandbox-box")
            if seed < 10:
                browser.type_keys(typed)
                browser.key("Enter", 13, "\r")
            else:
                browser.call("Input.insertText", {"text": typed})
                browser.click("#sandbox-run")
            run = browser.evaluate("JSON.stringify(window.sandboxRun)")
            run = json.loads(run) if run else None
            if run is None:
                check(False, f"seed {seed}: nothing ran for {typed!r}: "
                      + str(browser.evaluate("document.getElementById('sandbox-said').textContent")))
                continue
            check(run["answers"] == answers, f"seed {seed}: {typed!r} read as {run['answers']!r}, not {answers!r}")
            check(run["records"] == native_records(avl, run["answers"]),
                  f"seed {seed}: the records differ from avl --trace=json's for {run['answers']!r}")
            if said_as is not None:
                said = browser.evaluate("document.getElementById('sandbox-said').textContent")
                check(said_as in said, f"seed {seed}: the program's words for {bad!r} are said ({said!r})")
                panel = browser.evaluate("[...document.querySelectorAll('#exchanges .exchange')]"
                                         ".map(e => [...e.querySelectorAll('kbd')].map(k => k.textContent)"
                                         ".join(' '))")
                check(bad in panel, f"seed {seed}: the dialogue panel shows {bad!r} as typed ({panel[-3:]})")
                read_as = browser.evaluate("[...document.querySelectorAll('#exchanges .exchange .unread')]"
                                           ".map(e => e.textContent)")
                check(bad == "9" or any(r in ("(not a number)", "(out of range)") for r in read_as),
                      f"seed {seed}: beside it, how the program read it ({read_as})")

        # An answer that ends the program's dialogue ends the run there; the
        # sandbox goes on from the tree as it stands.
        browser.click("#sandbox-again")
        browser.click("#sandbox-box")
        browser.type_keys("insert 5, abc, insert 7")
        browser.key("Enter", 13, "\r")
        said = browser.evaluate("document.getElementById('sandbox-said').textContent")
        check('the continue question takes its "a", which ends the run' in said and "ends there" in said,
              f"an answer that ends the dialogue is said in the program's words ({said!r})")
        browser.click("#sandbox-box")
        browser.type_keys("insert 6")
        browser.key("Enter", 13, "\r")
        run = json.loads(browser.evaluate("JSON.stringify(window.sandboxRun)") or "null")
        titles = browser.evaluate("LessonPage.lesson.steps.map(s => 'step ' + s.number + ': ' + s.operation)")
        check(run is not None and run["answers"] == "1 5 y 1 6 n" and titles == ["step 1: insert 5", "step 2: insert 6"],
              f"the sandbox goes on from the tree the ended dialogue left ({run and run['answers']!r}, {titles})")

        # Back through the learner's own slides with the left arrow.
        browser.click("#sandbox-again")
        browser.click("#sandbox-box")
        browser.type_keys("insert 30 20 10")
        browser.key("Enter", 13, "\r")
        browser.click("#slide-title")
        browser.key("End", 35)
        last = browser.evaluate("document.getElementById('counter').textContent")
        titles = [browser.evaluate("document.getElementById('slide-title').textContent")]
        for _ in range(3):
            browser.key("ArrowLeft", 37)
            titles.append(browser.evaluate("document.getElementById('slide-title').textContent"))
        check(len(set(titles)) == 4 and titles[-1].startswith("step 1"),
              f"the left arrow goes back through the sandbox's slides: {titles}, from {last}")

        # A drill, from the same code as avl --drill: its records are the
        # program's for the drill's answers.
        browser.click("#sandbox-drill-seed")
        browser.type_keys("7")
        browser.click("#sandbox-drill")
        run = json.loads(browser.evaluate("JSON.stringify(window.sandboxRun)") or "null")
        drilled = subprocess.run([avl, "--drill=20:7", "--trace=json"], stdin=subprocess.DEVNULL,
                                 capture_output=True).stderr.decode()
        check(run is not None and run["records"].split("\n")[1:] == drilled.split("\n")[1:],
              "a drill in the sandbox is avl --drill=20:7")
        said = browser.evaluate("document.getElementById('sandbox-said').textContent")
        check("avl --drill=20:7 gives it again" in said, f"the drill is named: {said!r}")

        # A mistake in typed input is said beside the box; nothing runs.
        browser.evaluate("window.sandboxRun = null")
        browser.click("#sandbox-box")
        browser.type_keys("insert 25x")
        browser.key("Enter", 13, "\r")
        said = browser.evaluate("document.getElementById('sandbox-said').textContent")
        check('"25x" is not a readable number' in said, f"the mistake is said: {said!r}")
        check(browser.evaluate("window.sandboxRun === null"), "a mistake runs nothing")

        # A lesson's sandbox starts from the lesson's tree at the slide shown.
        lesson = os.path.join(work, "lesson.html")
        subprocess.run([avl, "--html=" + lesson], input=LESSON.encode(), stdout=subprocess.DEVNULL,
                       check=True)
        browser.open(lesson + "#4")
        browser.evaluate("new Promise(r => setTimeout(r, 300))")
        shown_pass = browser.evaluate("LessonPage.lesson.steps[LessonPage.current() - 1].pass")
        check(not browser.evaluate("document.getElementById('sandbox').open"),
              "on a lesson's page the sandbox waits closed")
        browser.click("#sandbox-title")
        browser.click("#sandbox-value")
        browser.type_keys("99")
        browser.click("button[data-operation=insert]")
        run = json.loads(browser.evaluate("JSON.stringify(window.sandboxRun)") or "null")
        lesson_answers = LESSON.split(" y ")[:shown_pass]
        expected = " y ".join(a for a in lesson_answers if a.split()[0] in ("1", "2")) + " y 1 99 n"
        check(run is not None and run["answers"] == expected,
              f"the sandbox starts from slide 4's tree: {run and run['answers']!r}, not {expected!r}")
        check(run is not None and run["records"] == native_records(avl, run["answers"]),
              "the records from a lesson's tree are the native ones")

        requests = [e["params"]["request"]["url"] for e in browser.events
                    if e.get("method") == "Network.requestWillBeSent"]
        outside = [u for u in requests if not u.startswith(("file://", "data:", "about:"))]
        check(outside == [], f"no request leaves the file: {outside}")
        errors = [e for e in browser.events if e.get("method") == "Runtime.exceptionThrown"]
        check(errors == [], f"no script error: {errors[:1]}")
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    return report(failures)


def report(failures):
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
