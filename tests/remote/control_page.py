#!/usr/bin/env python3
"""The control page in a real headless browser against the real program.

Usage: control_page.py ADDRESS [--taps N | --hold SECONDS | --features | --layout DIR | --quarter DIR |
                               --scan CMD --restart CMD]

ADDRESS is the control address the board shows (with its one-time pairing code). The browser is
driven over the DevTools protocol on a pipe, taps the page's buttons as a finger would (a press and a
release at the button's centre), and the game is read back from the program's /state.json. With
--taps N it measures instead: N taps, each timed from the release to the change in /state.json, and
prints the median and the maximum. With --hold it keeps the page open for SECONDS (for a CPU
measurement). With --layout it measures the page's controls at a phone's and a tablet's size, and
with --quarter it plays a quarter from the page; both leave screenshots in DIR.

The full checks need two commands: --scan prints the address the board shows now, with a code not
read before (each code pairs once); --restart restarts the program (a new token) and prints its
address. With them the checks also cover a spent code, another site's page sending commands, a tab
left open across a restart, and what the browser's history keeps.
"""

import fcntl
import http.client
import http.server
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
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

    def shut(self):
        """Ends the browser as a user would, so that it writes its history and sessions out."""
        try:
            self.call("Browser.close")
        except RuntimeError:
            pass  # gone before it answered
        self.process.wait(timeout=60)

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
        """A tap as an operator makes it, who knows where each button is: a button of the keypad's
        sheet is reached by opening the sheet first, one of the game's buttons by closing it."""
        in_sheet = self.evaluate(f"!!document.querySelector({json.dumps(selector)}).closest('#sheet')")
        if in_sheet and self.evaluate("document.getElementById('sheet').hidden"):
            self.tap_once("#keypad-button")
        elif not in_sheet and not self.evaluate("document.getElementById('sheet').hidden"):
            self.tap_once("#sheet-close")
        self.tap_once(selector)

    def tap_once(self, selector):
        """One tap on the button itself, which must be in view and uncovered where the finger lands."""
        at = self.centre(selector)
        hit = self.evaluate(
            f"(() => {{ const e = document.elementFromPoint({at[0]}, {at[1]});"
            f" return !!e && !!e.closest({json.dumps(selector)}); }})()")
        if not hit:
            raise AssertionError(f"{selector} is not where a finger can tap it")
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

    def pair(self, code):
        """The status of a request that trades `code` for the token."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=10)
        try:
            connection.request("POST", "/control/pair", headers={"Authorization": "Pairing " + code})
            return connection.getresponse().status
        finally:
            connection.close()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run_checks(browser, address, feed, scan, restart):
    page = browser.open(address)
    check("pair=" not in (page.evaluate("location.href") or ""), "the pairing code stays in the address bar")
    wait_for("the page paired", lambda: page.text("status") == "Connected")
    start = feed.state()

    # An entry shows on the page as it is typed, before Enter; the board's game has not changed.
    for selector in ('[data-command="home"]', '[data-key="+"]', '[data-key="2"]'):
        page.tap(selector)
    wait_for("the entry on the page", lambda: page.text("entry") == "home + 2")
    check(feed.state()["home"]["score"] == start["home"]["score"], "the score changed before Enter")
    page.tap('[data-key="enter"]')
    wait_for("the home score on the board", lambda: feed.state()["home"]["score"] == start["home"]["score"] + 2)
    wait_for("the entry cleared on the page", lambda: page.text("entry") == "")

    # A second page, paired with the code the board shows next, sees every change, and both may send.
    second = browser.open(scan())
    wait_for("the second page", lambda: second.text("home-score") == str(start["home"]["score"] + 2))
    second.tap('[data-command="bonus"][data-side="visitor"]')
    wait_for("the bonus on the board", lambda: feed.state()["bonus"] == "visitor")
    wait_for("the bonus on the first page",
             lambda: page.evaluate("document.getElementById('bonus-visitor').classList.contains('on')"))
    check(page.evaluate("document.getElementById('double-bonus-visitor').hidden"),
          "a double bonus lamp without the fouls")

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

    # The first address again, from the browser's history: its code is spent.
    reused = browser.open(address)
    wait_for("the spent code refused", lambda: "used or expired" in (reused.text("status") or ""))
    reused.tap('[data-command="clock"]')
    wait_for("the refusal on the page", lambda: "Not paired" in reused.text("status"))
    check(feed.state()["version"] == settled["version"], "a spent code changed the game")

    another_site(browser, page, feed)
    fresh = stale_tab(browser, page, feed, restart, scan)
    print("control_page: passed")
    return fresh.evaluate("sessionStorage.getItem('tallyrun-control-token')")


ATTACK_PAGE = """<!DOCTYPE html><title>another site</title><script>
(async () => {
  const target = "%s/control/command";
  for (let i = 0; i < 25; i++) {
    try {
      await fetch(target, { method: "POST", mode: "no-cors", body: '{"command":"clock"}',
                            headers: { "Content-Type": "text/plain" } });
    } catch (e) {}
  }
  document.title = "sent";
})();
</script>"""


def another_site(browser, page, feed):
    """A page of another site in the same browser sends commands it may send without reading the
    answers; the operator's own page goes on working."""
    board = f"http://{feed.host}:{feed.port}"

    class Site(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = (ATTACK_PAGE % board).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    try:
        before = feed.state()
        target = browser.call("Target.createTarget", {"url": f"http://127.0.0.1:{site.server_port}/"})["targetId"]
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        hostile = Page(browser, session)
        wait_for("the other site's requests", lambda: hostile.evaluate("document.title") == "sent")
        check(feed.state()["version"] == before["version"], "another site's page changed the game")
    finally:
        site.shutdown()
    # Not locked out: the operator's page still runs the board.
    period = feed.state()["period"]
    for selector in ('[data-command="period"]', '[data-key="+"]', '[data-key="1"]', '[data-key="enter"]'):
        page.tap(selector)
    wait_for("the period from the paired page", lambda: feed.state()["period"] != period)
    check(page.text("status") == "Connected", f"the paired page says {page.text('status')}")


def stale_tab(browser, page, feed, restart, scan):
    """A tab left open across a restart stops at the first refusal, and the new code pairs at once."""
    address = restart()
    feed.port = urllib.parse.urlsplit(address).port
    for _ in range(15):
        page.tap('[data-command="possession"][data-side="home"]')
    wait_for("the stale tab's refusal", lambda: "Not paired" in page.text("status"))
    check(feed.state()["possession"] != "home", "a stale tab changed the game")
    fresh = browser.open(address)
    wait_for("the new code paired", lambda: fresh.text("status") == "Connected")
    fresh.tap('[data-command="possession"][data-side="visitor"]')
    wait_for("a command from the new pairing", lambda: feed.state()["possession"] == "visitor")
    check(fresh.text("status") == "Connected", f"the new pairing says {fresh.text('status')}")
    # A stale tab paired anew by opening the new code in it.
    page.evaluate(f"location.hash = {json.dumps('#' + scan().split('#', 1)[1])}")
    wait_for("the stale tab paired again", lambda: page.text("status") == "Connected")
    page.tap('[data-command="possession"][data-side="home"]')
    wait_for("a command from the tab paired again", lambda: feed.state()["possession"] == "home")
    return fresh


# The browser's history and the sessions it restores.
HISTORY_FILES = ("History", "History-journal", "Visited Links", "Top Sites", "Current Session",
                 "Current Tabs", "Last Session", "Last Tabs", "Sessions")


def history_holds_nothing_usable(browser, feed, token):
    """Once the browser has ended, its history holds pairing codes that are all spent, and no token."""
    found = set()
    for root, _, files in os.walk(browser.profile):
        for name in files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, browser.profile)
            if not any(part in HISTORY_FILES for part in relative.split(os.sep)):
                continue
            with open(path, "rb") as f:
                data = f.read()
            check(token.encode() not in data, f"the token is in the browser's {relative}")
            found.update(m.decode() for m in re.findall(rb"[#&](?:pair|token)=([A-Za-z0-9_-]{16,})", data))
    check(found, "the browser's history holds no control address at all (nothing was checked)")
    for code in found:
        check(code != token, "the browser's history holds the token")
        check(feed.pair(code) != 200, f"a pairing code from the browser's history still pairs: {code}")
    print(f"control_page: {len(found)} codes in the browser's history, all spent")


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
    # With the fouls, each team's double bonus lamp shows beside its bonus lamp, dark in this game.
    for side in ("home", "visitor"):
        lamp = f"document.getElementById('double-bonus-{side}')"
        check(not page.evaluate(lamp + ".hidden") and not page.evaluate(lamp + ".classList.contains('on')"),
              f"the {side} double bonus lamp")
    timeouts = feed.state()["visitor"]["timeouts"]
    page.tap('[data-command="timeout"][data-side="visitor"]')
    wait_for("a timeout for the visitor", lambda: feed.state()["visitor"]["timeouts"] == timeouts - 1)
    page.tap('[data-command="shotClockShort"]')
    wait_for("the short shot clock", lambda: feed.state()["shotClock"]["tenths"] == 140)
    wait_for("the shot clock on the page", lambda: page.text("shot-clock") == "14")
    # Its own start and stop, a second more from the keypad's fixed button, and a time typed there.
    page.tap('[data-command="shotClockRun"]')
    page.tap('#sheet [data-command="shotClock"][data-op="+"]')
    wait_for("a second more on the shot clock", lambda: feed.state()["shotClock"]["tenths"] == 150)
    for selector in ('#sheet [data-command="shotClock"][data-typed]', '[data-key="8"]'):
        page.tap(selector)
    wait_for("the shot clock's time typed", lambda: page.text("entry") == "shot clock = 8")
    page.tap('[data-key="enter"]')
    wait_for("the shot clock set", lambda: feed.state()["shotClock"]["tenths"] == 80)
    # A count corrected on the keypad: the team's fouls, an operator, a number, Enter.
    for selector in ('#sheet [data-command="foul"][data-side="home"]', '[data-key="="]', '[data-key="4"]'):
        page.tap(selector)
    wait_for("the correction typed", lambda: page.text("entry") == "fouls home = 4")
    page.tap('[data-key="enter"]')
    wait_for("the home fouls corrected", lambda: feed.state()["home"]["fouls"] == 4)
    check(feed.state()["visitor"]["timeouts"] == timeouts - 1, "the correction changed the visitor's timeouts")
    print("control_page: features passed")


# Every control of a game, each a single tap: each team's points, foul, timeout, bonus and
# possession; the shot clock's own start/stop, resets and horn, the clock's start/stop, undo, redo and the keypad.
def points(side, n):
    return f'[data-side="{side}"][data-points="{n}"]'


def team(side, command):
    return f'#team-{side} [data-command="{command}"]'


CLOCK = '[data-command="clock"]'
SHOT_FULL = '[data-command="shotClockFull"]'
SHOT_SHORT = '[data-command="shotClockShort"]'
SHOT_RUN = '[data-command="shotClockRun"]'
SHOT_HORN = '[data-command="shotClockHorn"]'
GAME_CONTROLS = [points(side, n) for side in ("home", "visitor") for n in (1, 2, 3)] + [
    team(side, command) for side in ("home", "visitor") for command in ("foul", "timeout", "bonus", "possession")
] + [SHOT_RUN, SHOT_FULL, SHOT_SHORT, SHOT_HORN, CLOCK, '[data-command="undo"]', '[data-command="redo"]', "#keypad-button"]

# Where each control is, measured in the page: its box, and whether a finger at its centre lands on it.
MEASURE = """((selectors) => selectors.map((selector) => {
  const e = document.querySelector(selector);
  if (!e) return { selector, missing: true };
  const r = e.getBoundingClientRect();
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return { selector, left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
           height: r.height, uncovered: !!hit && e.contains(hit) };
}))(%s)"""

# Every button shown on the page now, measured the same way.
SHOWN_BUTTONS = """[...document.querySelectorAll("button")].filter((b) => b.getClientRects().length > 0)
  .map((b) => { const r = b.getBoundingClientRect();
                return { button: b.outerHTML.slice(0, 80), width: r.width, height: r.height }; })"""


def size(page, width, height):
    """The page seen on a screen of width x height CSS pixels: a phone's (the page's own viewport) when
    either side is narrow, a tablet's otherwise."""
    page.browser.call("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": min(width, height) < 600},
                      page.session)
    wait_for(f"the page at {width}x{height}",
             lambda: page.evaluate(f"innerWidth === {width} && innerHeight === {height}"))


def screenshot(page, path):
    """The page as it looks once its flashes (a tap taken, a refusal) have played out."""
    import base64
    wait_for("the page at rest", lambda: page.evaluate(
        "document.getAnimations().every((a) => a.playState !== 'running')"))
    data = page.browser.call("Page.captureScreenshot", {"format": "png"}, page.session)["data"]
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))


def check_layout(browser, address, feed, shots):
    """At a phone's 390x844 and a tablet's 1024x768, and at the smallest and largest phones upright and
    a phone held sideways, with team fouls, timeouts and the shot clock on: every game control in view
    without scrolling, uncovered, none under 48 px; every button shown, the keypad's too, 48 px or
    more; the clock's start/stop the largest; the teams beside the clock when the screen is wider than
    high, above it otherwise."""
    page = browser.open(address)
    wait_for("the page paired", lambda: page.text("status") == "Connected")
    wait_for("the features' buttons", lambda: page.evaluate("!document.getElementById('extra').hidden"))
    for width, height in ((390, 844), (1024, 768), (360, 640), (430, 932), (844, 390)):
        size(page, width, height)
        check(page.evaluate("scrollY") == 0, "the page is scrolled")
        for box in page.evaluate(MEASURE % json.dumps(GAME_CONTROLS)):
            where = f"{box['selector']} at {width}x{height}: {box}"
            check(not box.get("missing"), f"no {where}")
            check(box["width"] >= 48 and box["height"] >= 48, f"a tap target under 48 px: {where}")
            check(box["left"] >= 0 and box["top"] >= 0 and box["right"] <= width and box["bottom"] <= height,
                  f"out of view without scrolling: {where}")
            check(box["uncovered"], f"covered: {where}")
        for button in page.evaluate(SHOWN_BUTTONS):
            check(button["width"] >= 48 and button["height"] >= 48, f"a button under 48 px at {width}x{height}: {button}")
        teams = page.evaluate("document.getElementById('teams').getBoundingClientRect().toJSON()")
        clock = page.evaluate(f"document.querySelector({json.dumps(CLOCK)}).getBoundingClientRect().toJSON()")
        if width > height:
            check(teams["left"] >= clock["right"], f"one column on a tablet: teams {teams}, clock {clock}")
        else:
            check(teams["bottom"] <= clock["top"], f"two columns on a phone upright: teams {teams}, clock {clock}")
        check(clock["height"] * clock["width"] >= max(b["height"] * b["width"] for b in page.evaluate(SHOWN_BUTTONS)),
              f"the clock's start/stop is not the largest control at {width}x{height}")
        screenshot(page, os.path.join(shots, f"control-{width}x{height}.png"))
        # The keypad, one tap away: its buttons are 48 px or more too, and one tap closes it.
        page.tap_once("#keypad-button")
        wait_for("the keypad", lambda: not page.evaluate("document.getElementById('sheet').hidden"))
        for button in page.evaluate(SHOWN_BUTTONS):
            check(button["width"] >= 48 and button["height"] >= 48,
                  f"a keypad button under 48 px at {width}x{height}: {button}")
        screenshot(page, os.path.join(shots, f"control-{width}x{height}-keypad.png"))
        page.tap_once("#sheet-close")
        wait_for("the keypad closed", lambda: page.evaluate("document.getElementById('sheet').hidden"))
    # A tap shows that it was taken.
    page.tap_once(team("visitor", "possession"))
    check(page.evaluate(f"getComputedStyle(document.querySelector({json.dumps(team('visitor', 'possession'))}))"
                        ".animationName") == "taken", "the tap left no mark on its button")
    wait_for("the possession on the board", lambda: feed.state()["possession"] == "visitor")
    wait_for("the possession lit on its button",
             lambda: page.evaluate(f"document.querySelector({json.dumps(team('visitor', 'possession'))})"
                                   ".classList.contains('on')"))
    lost_command(browser, page, feed)
    print("control_page: layout passed")


COUNT_SENT = """(() => { window.sentCommands = []; const send = window.fetch;
  window.fetch = (url, options) => { if (String(url).endsWith("/control/command")) window.sentCommands.push(JSON.parse(options.body));
                                     return send(url, options); }; })()"""


def lost_command(browser, page, feed):
    """A command lost on the way is shown at once and never sent again by the page."""
    page.evaluate(COUNT_SENT)
    before = feed.state()
    browser.call("Network.enable", {}, page.session)
    browser.call("Network.emulateNetworkConditions",
                 {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}, page.session)
    page.tap_once(points("home", 3))
    try:
        wait_for("the lost command shown", lambda: page.evaluate("document.getElementById('status').classList.contains('lost')"))
    except AssertionError:
        raise AssertionError(f"no lost command shown: {page.text('status')}, {feed.state()['home']}, "
                             f"{page.evaluate('window.sentCommands')}")
    check("home + 3" in page.text("status"), f"the status names no command: {page.text('status')}")
    browser.call("Network.emulateNetworkConditions",
                 {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}, page.session)
    page.tap_once(team("home", "possession"))
    wait_for("the next command on the board", lambda: feed.state()["possession"] == "home")
    wait_for("the page connected again", lambda: page.text("status") == "Connected")
    check(feed.state()["home"]["score"] == before["home"]["score"], "the lost command was carried out after all")
    check(page.evaluate("window.sentCommands.length") == 2,
          f"the page sent again by itself: {page.evaluate('window.sentCommands')}")


# A quarter's worth of baskets, in the order scored.
BASKETS = [("home", 2), ("visitor", 2), ("home", 3), ("visitor", 2), ("home", 1), ("home", 1), ("visitor", 3),
           ("home", 2), ("visitor", 1), ("visitor", 1), ("home", 2), ("visitor", 2), ("home", 3), ("visitor", 3),
           ("home", 2), ("visitor", 2), ("home", 1), ("visitor", 1), ("home", 2), ("visitor", 2), ("home", 3),
           ("visitor", 2), ("home", 2), ("visitor", 3), ("home", 1), ("visitor", 2), ("home", 2), ("visitor", 1),
           ("home", 3), ("visitor", 2)]


def quarter_taps():
    """The quarter as taps, each with the one command it sends: the clock started, 30 baskets with
    fouls between them, three timeouts each with the clock stopped and started again, the shot clock
    reset, and at the end the clock stopped, the shot clock short, the possession and the bonus."""
    taps = [(CLOCK, {"command": "clock"})]
    fouls = {3: "visitor", 5: "home", 8: "home", 11: "visitor", 14: "home", 17: "home", 20: "visitor", 23: "home"}
    timeouts = {9: "home", 18: "visitor", 26: "home"}
    for i, (side, n) in enumerate(BASKETS):
        taps.append((points(side, n), {"command": side, "op": "+", "value": str(n)}))
        if i in fouls:
            taps.append((team(fouls[i], "foul"), {"command": "foul", "side": fouls[i]}))
        if i % 6 == 2:
            taps.append((SHOT_FULL, {"command": "shotClockFull"}))
        if i in timeouts:
            taps.append((CLOCK, {"command": "clock"}))
            taps.append((team(timeouts[i], "timeout"), {"command": "timeout", "side": timeouts[i]}))
            taps.append((SHOT_SHORT, {"command": "shotClockShort"}))
            taps.append((CLOCK, {"command": "clock"}))
    taps += [(CLOCK, {"command": "clock"}), (SHOT_SHORT, {"command": "shotClockShort"}),
             (team("visitor", "possession"), {"command": "possession", "side": "visitor"}),
             (team("home", "possession"), {"command": "possession", "side": "home"}),
             (team("home", "bonus"), {"command": "toggleBonus", "side": "home"})]
    return taps


def play_quarter(browser, address, feed, shots):
    """A quarter played from the page at 390x844, each command one tap; the board ends with the right
    scores and counts, and the page is photographed as it then looks."""
    page = browser.open(address)
    wait_for("the page paired", lambda: page.text("status") == "Connected")
    size(page, 390, 844)
    # The first period, set on the keypad.
    for selector in ('[data-command="period"]', '[data-key="1"]', '[data-key="enter"]', "#sheet-close"):
        page.tap(selector)
    wait_for("the first period", lambda: feed.state()["period"] == 1)
    start = feed.state()
    page.evaluate(COUNT_SENT)
    taps = quarter_taps()
    for i, (selector, _) in enumerate(taps):
        page.tap_once(selector)
        if i == 0:
            # The clock runs down before the game goes on.
            wait_for("the clock running down", lambda: feed.state()["clock"]["tenths"] < start["clock"]["tenths"])
    wait_for("every tap sent", lambda: page.evaluate("window.sentCommands.length") >= len(taps))
    sent = page.evaluate("window.sentCommands")
    check(sent == [body for _, body in taps], f"taps and commands differ: {sent}")

    home = sum(n for side, n in BASKETS if side == "home")
    visitor = sum(n for side, n in BASKETS if side == "visitor")
    count = lambda what, side: sum(1 for s, body in taps if body.get("command") == what and body.get("side") == side)
    expected = {
        "home": {"score": home, "fouls": count("foul", "home"), "timeouts": start["home"]["timeouts"] - count("timeout", "home")},
        "visitor": {"score": visitor, "fouls": count("foul", "visitor"),
                    "timeouts": start["visitor"]["timeouts"] - count("timeout", "visitor")},
    }

    def board():
        state = feed.state()
        return {side: {k: state[side][k] for k in ("score", "fouls", "timeouts")} for side in ("home", "visitor")}
    try:
        wait_for("the board at the quarter's end", lambda: board() == expected)
    except AssertionError:
        raise AssertionError(f"the board shows {board()}, not {expected}")
    end = feed.state()
    check(not end["clock"]["running"], "the clock still runs")
    check(end["clock"]["tenths"] < start["clock"]["tenths"], "the clock never ran")
    check(end["shotClock"]["tenths"] == 140 and not end["shotClock"]["running"], f"the shot clock: {end['shotClock']}")
    check(end["possession"] == "home", f"the possession: {end['possession']}")
    # Home's fifth foul lit the visitor's bonus; home's own bonus was lit by a tap.
    check(end["bonus"] == "both", f"the bonus: {end['bonus']}")
    check(page.text("status") == "Connected", f"the page says {page.text('status')}")
    check(page.evaluate("document.getElementById('sheet').hidden"), "the keypad opened during the quarter")
    wait_for("the page showing the board", lambda: page.text("home-score") == str(home)
             and page.text("visitor-score") == str(visitor) and page.text("clock") == end["clock"]["text"])
    screenshot(page, os.path.join(shots, "control-phone.png"))
    print(f"control_page: a quarter of {len(taps)} taps played, {home}:{visitor}")


def hold(browser, address, seconds):
    page = browser.open(address)
    print("control_page: open", flush=True)
    time.sleep(seconds)


def main():
    address = sys.argv[1]
    mode, value = (sys.argv[2], sys.argv[3]) if len(sys.argv) > 3 else ("", "")
    options = dict(zip(sys.argv[2::2], sys.argv[3::2]))
    feed = Feed(address)
    browser = Browser()

    def command(name):
        def run():
            return subprocess.run(options[name], shell=True, check=True, capture_output=True,
                                  text=True).stdout.strip()
        return run

    try:
        if mode == "--taps":
            measure(browser, address, feed, int(value))
        elif len(sys.argv) > 2 and sys.argv[2] == "--features":
            run_feature_checks(browser, address, feed)
        elif mode == "--layout":
            check_layout(browser, address, feed, value)
        elif mode == "--quarter":
            play_quarter(browser, address, feed, value)
        elif mode == "--hold":
            hold(browser, address, int(value))
        else:
            token = run_checks(browser, address, feed, command("--scan"), command("--restart"))
            check(token, "the paired page keeps no token")
            browser.shut()
            history_holds_nothing_usable(browser, feed, token)
    except AssertionError as failure:
        sys.exit(f"control_page: FAIL: {failure}")
    finally:
        browser.close()


if __name__ == "__main__":
    main()
