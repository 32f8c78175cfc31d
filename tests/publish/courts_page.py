#!/usr/bin/env python3
"""The tournament page (courts.html) in a real headless browser, for a test script to question.

Usage: courts_page.py URL

Opens URL in headless Chromium (driven over the DevTools protocol, as tests/remote does) and then
reads JavaScript conditions from standard input, one a line. For each it waits until the page makes
it true (60 s at most) and prints "ok VALUE"; on a timeout it prints what the page shows and ends
with status 1.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "remote"))
from control_page import Browser, Page  # noqa: E402


def main():
    browser = Browser()
    try:
        target = browser.call("Target.createTarget", {"url": sys.argv[1]})["targetId"]
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(browser, session)
        print("ready", flush=True)
        for line in sys.stdin:
            condition = line.strip()
            if not condition:
                continue
            deadline = time.monotonic() + 60
            while True:
                value = page.evaluate(f"(() => {{ try {{ return {condition}; }} catch (e) {{ return null; }} }})()")
                if value:
                    print("ok", json.dumps(value), flush=True)
                    break
                if time.monotonic() > deadline:
                    print("timeout:", condition, "page:", page.evaluate("document.getElementById('courts').innerText"),
                          "link:", page.evaluate("document.getElementById('link').textContent"), flush=True)
                    return 1
                time.sleep(0.05)
        return 0
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
