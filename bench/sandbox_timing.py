#!/usr/bin/env python3
"""Times the page's sandbox in headless Chromium: the opening of a
15-operation lesson's page (load event, and the engine started), and 1,000
operations typed into the sandbox at once, from the click on run to the
slides drawn. Usage: bench/sandbox_timing.py AVL [RUNS]"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sandbox"))
from browser_test import Browser, find_chromium  # noqa: E402

avl = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
work = tempfile.mkdtemp()
lesson = " y ".join(f"1 {v}" for v in [50, 30, 70, 20, 40, 60, 80, 10, 25, 35, 45]) + " y 2 30 y 3 45 y 4 y 5 n"
page = os.path.join(work, "lesson.html")
subprocess.run([avl, "--html=" + page], input=lesson.encode(), stdout=subprocess.DEVNULL, check=True)
print("15-operation lesson's page:", os.path.getsize(page), "bytes")
browser = Browser(find_chromium(), os.path.join(work, "profile"))
try:
    browser.attach()
    opened = []
    for _ in range(runs):
        browser.open(page)
        ready = browser.evaluate("new Promise(r => { const w = () => window.sandboxReady ? "
                                 "r(performance.now()) : setTimeout(w, 5); w(); })")
        load = browser.evaluate("performance.getEntriesByType('navigation')[0].loadEventEnd")
        opened.append((round(load), round(ready)))
    print("opened (load event, engine started), ms:", sorted(opened))
    r = random.Random(7)
    typed = ", ".join(r.choice(["insert", "insert", "delete", "search"]) + f" {r.randrange(600)}"
                      for _ in range(1000))
    drawn = []
    browser.evaluate("document.getElementById('sandbox').open = true")
    for _ in range(5):
        browser.click("#sandbox-again")
        browser.click("#sandbox-box")
        browser.call("Input.insertText", {"text": typed})
        start = browser.evaluate("performance.now()")
        browser.click("#sandbox-run")
        end = browser.evaluate("new Promise(r => requestAnimationFrame(() => setTimeout(() => "
                               "r(performance.now()), 0)))")
        drawn.append(round(end - start))
    print("1,000 operations, run to drawn, ms:", drawn,
          browser.evaluate("document.getElementById('counter').textContent"))
finally:
    browser.close()
