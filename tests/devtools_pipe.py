"""Headless Chromium driven over the DevTools protocol on a pipe, for the
page's browser tests: the browser found on PATH (or AVL_CHROMIUM), started,
sent commands and read for answers and events. What each test does in the
page (clicks, keys, taps) is its own."""
import json
import os
import shutil
import subprocess
import time


def find_chromium():
    named = os.environ.get("AVL_CHROMIUM")
    if named:
        return named
    for name in ("chromium-headless-shell", "chromium", "chrome-headless-shell", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class DevToolsPipe:
    """Chromium over --remote-debugging-pipe: NUL-ended JSON texts on its
    descriptors 3 (commands) and 4 (answers and events). Events that arrive
    while an answer is awaited are kept in `events`."""

    timeout = 20  # seconds a command's answer or an awaited event may take

    def __init__(self, binary, profile):
        to_child, self.commands = os.pipe()
        self.answers, from_child = os.pipe()

        def plumb():
            # Out of the way first: a pipe's own descriptor may be 3 or 4.
            reading, writing = os.dup(to_child), os.dup(from_child)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        args = [binary, "--headless", "--disable-gpu", "--no-first-run", "--disable-quic",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--remote-debugging-pipe", "--user-data-dir=" + profile]
        # Chromium refuses to start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        # The descriptors are placed after the fork, so none are closed then.
        self.process = subprocess.Popen(args + ["about:blank"], preexec_fn=plumb, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child)
        os.close(from_child)
        self.next_id = 0
        self.pending = b""
        self.events = []
        self.session = None

    def _read_message(self, deadline):
        while b"\0" not in self.pending:
            if time.time() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.answers, 1 << 16)
            if not chunk:
                raise EOFError("the browser went away")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=True, timeout=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.time() + (timeout or self.timeout)
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def wait_for(self, method, timeout=None):
        deadline = time.time() + (timeout or self.timeout)
        for i, event in enumerate(self.events):
            if event.get("method") == method:
                return self.events.pop(i)
        while True:
            event = self._read_message(deadline)
            if event.get("method") == method:
                return event
            self.events.append(event)

    def attach_to_page(self, domains=("Page",)):
        """Attaches to the browser's page and enables `domains` there."""
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        target = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in domains:
            self.call(domain + ".enable")

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
