#!/usr/bin/env python3
"""Times how long headless Chromium takes to open a lesson page, fresh each
time, as the page itself measures it: the navigation's load event, and its
first slide drawn (the mark "lesson-shown", after a long lesson's packed
records are unpacked; a page from before the mark draws it before the load
event).

Usage: page_load.py PAGE.html [RUNS]"""
import importlib.util
import json
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))  # the driver's own modules
driver_source = importlib.util.spec_from_file_location(
    "driver", os.path.join(HERE, "..", "tests", "lesson_page_browser_test.py"))
driver = importlib.util.module_from_spec(driver_source)
driver_source.loader.exec_module(driver)


def main():
    page = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    chromium = driver.find_chromium()
    if chromium is None:
        sys.exit("no Chromium found")
    with tempfile.TemporaryDirectory() as profile:
        browser = driver.Browser(chromium, profile)
        try:
            browser.attach_to_page()
            loads, shown = [], []
            for _ in range(runs):
                browser.call("Page.navigate", {"url": "about:blank"})
                browser.wait_for("Page.loadEventFired")
                browser.call("Page.navigate", {"url": "file://" + page})
                browser.wait_for("Page.loadEventFired", timeout=120)
                timing = json.loads(browser.evaluate(
                    "JSON.stringify(performance.getEntriesByType('navigation')[0].toJSON())"))
                loads.append(timing["loadEventEnd"])
                deadline = time.time() + 120
                while True:
                    mark = browser.evaluate(
                        "typeof whenLessonPageReady === 'undefined' ? -1 :"
                        " (performance.getEntriesByName('lesson-shown')[0] || {}).startTime || 0")
                    if mark:
                        break
                    if time.time() > deadline:
                        sys.exit("the page drew no first slide")
                    time.sleep(0.01)
                shown.append(mark if mark > 0 else timing["loadEventEnd"])
            slides = browser.evaluate(
                "document.getElementById('counter').textContent.split(' / ')[1]")
        finally:
            browser.close()
    loads.sort()
    shown.sort()
    print(f"{slides} slides, {os.path.getsize(page)} bytes; load in ms: "
          f"min {loads[0]:.0f}, median {loads[len(loads) // 2]:.0f}, max {loads[-1]:.0f}; "
          f"first slide drawn in ms: min {shown[0]:.0f}, median {shown[len(shown) // 2]:.0f}, "
          f"max {shown[-1]:.0f}")


if __name__ == "__main__":
    main()
