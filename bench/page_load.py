#!/usr/bin/env python3
"""Times how long headless Chromium takes to open a lesson page, fresh each
time: the navigation's load event, as the page itself measures it.

Usage: page_load.py PAGE.html [RUNS]"""
import importlib.util
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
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
            loads = []
            for _ in range(runs):
                browser.call("Page.navigate", {"url": "about:blank"})
                browser.wait_for("Page.loadEventFired")
                browser.call("Page.navigate", {"url": "file://" + page})
                browser.wait_for("Page.loadEventFired", timeout=120)
                timing = json.loads(browser.evaluate(
                    "JSON.stringify(performance.getEntriesByType('navigation')[0].toJSON())"))
                loads.append(timing["loadEventEnd"])
            slides = browser.evaluate(
                "document.getElementById('counter').textContent.split(' / ')[1]")
        finally:
            browser.close()
    loads.sort()
    print(f"{slides} slides, {os.path.getsize(page)} bytes; load in ms: "
          f"min {loads[0]:.0f}, median {loads[len(loads) // 2]:.0f}, max {loads[-1]:.0f}")


if __name__ == "__main__":
    main()
