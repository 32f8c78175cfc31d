#!/usr/bin/env python3
"""The control page in a real headless browser against the real program.

Usage: control_page.py ADDRESS [--taps N | --hold SECONDS | --features]

ADDRESS is the control address the board shows (with its token). The browser is driven over the
DevTools protocol on a pipe, taps the page's buttons as a finger would (a press and a release at the
button's centre), and the game is read back from the program's /state.json. With --taps N it
measures instead: N taps, each timed from the release to the change in /state.json, and prints the
median and the maximum. With --hold it keeps the page open for SECONDS (for a CPU measurement).
"""

import fcntl
import http.client
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse


class Browser:
    """Headless Chromium with the DevTools protocol on file descriptors 3 (in) and 4 (out)."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="tallyrun-control-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def hand_over():
            # Moved out of the way first: either pipe may sit at 3 or 4 already.
            r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        chromium = shutil.which("chromium")
        if not chromium:
            sys.exit("chromium is not installed (scripts/install-deps.sh installs it)")
        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--window-size=390,844",
             "about:blank"],
            # The pipes' own descriptors close on exec; their copies at 3 and 4 stay open.
            preexec_fn=hand_over, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.profile, "stderr.log"), "wb"))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b""

    def close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        except BrokenPipeError:
            self._read()  # says why the browser has gone
        while True:
            answer = self._read()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def _read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                with open(os.path.join(self.profile, "stderr.log"), errors="replace") as log:
                    raise RuntimeError("the browser has gone: " + log.read()[-2000:])
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, url):
        """A new tab on `url`, once the page follows the board's event stream."""
        target = self.call("Target.createTarget", {"url": url})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        wait_for("the page's event stream", lambda: page.evaluate("document.getElementById('game').dataset.version"))
        return page


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def evaluate(self, expression):
        result = self.browser.call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                                   self.session)
        return result.get("result", {}).get("value")

    def text(self, element_id):
        return self.evaluate(f"(document.getElementById({json.dumps(element_id)}) || {{}}).textContent")

    def centre(self, selector):
        box = self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            f" return [r.x + r.width / 2, r.y + r.height / 2]; }})()")
        if not box:
            raise RuntimeError(f"no button {selector}")
        return box

    def mouse(self, kind, at):
        self.browser.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": at[0], "y": at[1], "button": "left", "clickCount": 1}, self.session)

    def tap(self, selector):
        at = self.centre(selector)
        self.mouse("mousePressed", at)
        self.mouse("mouseReleased", at)


def wait_for(what, condition, seconds=30):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.005)


class Feed:
    def __init__(self, address):
        parts = urllib.parse.urlsplit(address)
        self.host, self.port = parts.hostname, parts.port

    def state(self):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=10)
        try:
            connection.request("GET", "/state.json")
            return json.loads(connection.getresponse().read())
        finally:
            connection.close()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run_checks(browser, address, feed):
    page = browser.open(address)
    check("token" not in (page.evaluate("location.href") or ""), "the token stays in the address bar")
    start = feed.state()

    # An entry shows on the page as it is typed, before Enter; the board's game has not changed.
    for selector in ('[data-command="home"]', '[data-key="+"]', '[data-key="2"]'):
        page.tap(selector)
    wait_for("the entry on the page", lambda: page.text("entry") == "home + 2")
    check(feed.state()["home"]["score"] == start["home"]["score"], "the score changed before Enter")
    page.tap('[data-key="enter"]')
    wait_for("the home score on the board", lambda: feed.state()["home"]["score"] == start["home"]["score"] + 2)
    wait_for("the entry cleared on the page", lambda: page.text("entry") == "")

    # A second page sees every change, and both may send.
    second = browser.open(address)
    wait_for("the second page", lambda: second.text("home-score") == str(start["home"]["score"] + 2))
    second.tap('[data-command="bonus"][data-side="visitor"]')
    wait_for("the bonus on the board", lambda: feed.state()["bonus"] == "visitor")
    wait_for("the bonus on the first page",
             lambda: page.evaluate("document.getElementById('bonus-visitor').classList.contains('on')"))

    # Rapid taps all arrive, in order: +1 five times, then the clock started and stopped again.
    before = feed.state()["visitor"]["score"]
    for _ in range(5):
        for selector in ('[data-command="visitor"]', '[data-key="+"]', '[data-key="1"]', '[data-key="enter"]'):
            page.tap(selector)
    wait_for("five points for the visitor", lambda: feed.state()["visitor"]["score"] == before + 5)
    page.tap('[data-command="clock"]')
    wait_for("the clock running", lambda: feed.state()["clock"]["running"])
    page.tap('[data-command="clock"]')
    wait_for("the clock stopped", lambda: not feed.state()["clock"]["running"])

    # Undo and redo from the page (starting and stopping the clock are no steps to undo).
    page.tap('[data-command="undo"]')
    wait_for("one step undone", lambda: feed.state()["visitor"]["score"] == before + 4)
    page.tap('[data-command="undo"]')
    wait_for("two steps undone", lambda: feed.state()["visitor"]["score"] == before + 3)
    page.tap('[data-command="redo"]')
    wait_for("one redone", lambda: feed.state()["visitor"]["score"] == before + 4)

    # A page opened without the token changes nothing and says why.
    stranger = browser.open(address.split("#")[0])
    settled = feed.state()
    stranger.tap('[data-command="period"]')
    stranger.tap('[data-key="7"]')
    stranger.tap('[data-key="enter"]')
    wait_for("the refusal on the page", lambda: "Not paired" in stranger.text("status"))
    after = feed.state()
    check(after["period"] == settled["period"] and after["version"] == settled["version"],
          f"a page without the token changed the game: {after}")
    print("control_page: passed")


def measure(browser, address, feed, taps):
    page = browser.open(address)
    times = []
    for i in range(taps):
        side = "home" if i % 2 == 0 else "visitor"
        version = feed.state()["version"]
        at = page.centre(f'[data-command="possession"][data-side="{side}"]')
        page.mouse("mousePressed", at)
        t0 = time.monotonic()
        page.mouse("mouseReleased", at)
        wait_for("the possession", lambda: feed.state()["version"] != version)
        times.append((time.monotonic() - t0) * 1000)
    print(f"tap to board: median {statistics.median(times):.1f} ms, max {max(times):.1f} ms over {taps} taps")


def run_feature_checks(browser, address, feed):
    """Team fouls, timeouts and the shot clock, switched on: shown on the page and run from it."""
    page = browser.open(address)
    check(not page.evaluate("document.getElementById('extra').hidden"), "no buttons for the features")
    page.tap('[data-command="foul"][data-side="home"]')
    wait_for("a foul for home", lambda: feed.state()["home"]["fouls"] == 1)
    wait_for("the foul on the page", lambda: page.text("fouls-home") == "1")
    timeouts = feed.state()["visitor"]["timeouts"]
    page.tap('[data-command="timeout"][data-side="visitor"]')
    wait_for("a timeout for the visitor", lambda: feed.state()["visitor"]["timeouts"] == timeouts - 1)
    page.tap('[data-command="shotClockShort"]')
    wait_for("the short shot clock", lambda: feed.state()["shotClock"]["tenths"] == 140)
    wait_for("the shot clock on the page", lambda: page.text("shot-clock") == "14")
    print("control_page: features passed")


def hold(browser, address, seconds):
    page = browser.open(address)
    print("control_page: open", flush=True)
    time.sleep(seconds)


def main():
    address = sys.argv[1]
    mode, value = (sys.argv[2], int(sys.argv[3])) if len(sys.argv) > 3 else ("", 0)
    feed = Feed(address)
    browser = Browser()
    try:
        if mode == "--taps":
            measure(browser, address, feed, value)
        elif len(sys.argv) > 2 and sys.argv[2] == "--features":
            run_feature_checks(browser, address, feed)
        elif mode == "--hold":
            hold(browser, address, value)
        else:
            run_checks(browser, address, feed)
    except AssertionError as failure:
        sys.exit(f"control_page: FAIL: {failure}")
    finally:
        browser.close()


if __name__ == "__main__":
    main()
