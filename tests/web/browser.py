"""A static server and a headless chromium driven over the DevTools protocol, for the page's
tests and its benchmark. Needs Debian's python3-websockets (run with /usr/bin/python3)."""

import asyncio
import base64
import contextlib
import itertools
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websockets

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "probe.js")
SITE_SERVER = os.path.join(HERE, "..", "..", "scripts", "site_server.py")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process, timeout_s=10):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), 0.2):
            return True
        time.sleep(0.05)
    return False


class StaticServer:
    """The page's own server (scripts/site_server.py) on 127.0.0.1, on a free port, serving
    `folder`; `wasm_type` sends .wasm under another content type."""

    def __init__(self, folder, wasm_type=None):
        self.folder = folder
        self.wasm_type = wasm_type
        self.process = None
        self.port = None

    def __enter__(self):
        for _ in range(5):
            self.port = free_port()
            extra = ["--wasm-type", self.wasm_type] if self.wasm_type else []
            self.process = subprocess.Popen(
                [sys.executable, SITE_SERVER, "--port", str(self.port), *extra, self.folder],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if wait_for_port(self.port, self.process):
                return self
            self.process.kill()
            self.process.wait()
        raise RuntimeError("the static server did not start")

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH")


class Chromium:
    """Headless chromium with its DevTools endpoint on a free port, and a fresh profile."""

    def __init__(self, width=1280, height=1000):
        self.size = (width, height)
        self.profile = None
        self.process = None
        self.port = None

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="wiredemo-chromium-")
        args = [
            find_chromium(), "--headless=new", "--no-sandbox", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--disable-sync",
            "--disable-background-networking", "--disable-component-update",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows", "--mute-audio",
            f"--window-size={self.size[0]},{self.size[1]}",
            f"--user-data-dir={self.profile}", "--remote-debugging-port=0", "about:blank",
        ]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        active_port = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(active_port):
                with open(active_port) as file:
                    first = file.readline().strip()
                if first:
                    self.port = int(first)
                    return self
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.__exit__()
        raise RuntimeError("chromium did not start")

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _endpoint(self, path, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/{path}",
                                         method=method)
        with urllib.request.urlopen(request) as reply:
            return json.loads(reply.read() or b"null")

    def new_tab(self):
        """A fresh tab: its id and its DevTools socket."""
        target = self._endpoint("new?about:blank", method="PUT")
        return target["id"], target["webSocketDebuggerUrl"]

    def close_tab(self, tab_id):
        with contextlib.suppress(OSError):
            urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{tab_id}").close()


class PageSession:
    """One page's DevTools session: commands, and the events that arrived."""

    def __init__(self, socket_url):
        self.socket_url = socket_url
        self.socket = None
        self.ids = itertools.count(1)
        self.pending = {}
        self.events = []
        self.reader = None

    async def __aenter__(self):
        self.socket = await websockets.connect(self.socket_url, max_size=64 << 20)
        self.reader = asyncio.create_task(self._read())
        return self

    async def __aexit__(self, *exc):
        self.reader.cancel()
        await self.socket.close()

    async def _read(self):
        async for text in self.socket:
            message = json.loads(text)
            if "id" in message:
                future = self.pending.pop(message["id"], None)
                if future and not future.done():
                    future.set_result(message)
            else:
                self.events.append(message)

    async def send(self, method, **params):
        command_id = next(self.ids)
        future = asyncio.get_running_loop().create_future()
        self.pending[command_id] = future
        await self.socket.send(json.dumps({"id": command_id, "method": method,
                                           "params": params}))
        reply = await asyncio.wait_for(future, 30)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply["result"]

    async def evaluate(self, expression):
        """The value of a JavaScript expression in the page, promises awaited."""
        result = await self.send("Runtime.evaluate", expression=expression,
                                 awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    async def wait_for(self, expression, timeout_s=10):
        deadline = time.monotonic() + timeout_s
        while True:
            value = await self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(expression)
            await asyncio.sleep(0.02)

    async def open(self, url, wait=True):
        """Loads the page with the probe (probe.js) put in before the page's own scripts."""
        await self.send("Page.enable")
        await self.send("Network.enable")
        with open(PROBE) as file:
            await self.send("Page.addScriptToEvaluateOnNewDocument", source=file.read())
        await self.send("Page.navigate", url=url)
        if wait:
            await self.wait_for("window.wiredemo !== undefined && wiredemo.ready")

    async def key(self, key, code, key_code, modifiers=0, text=""):
        """A real key press and release, as the browser's input handling gets it."""
        common = dict(key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code, modifiers=modifiers)
        await self.send("Input.dispatchKeyEvent", type="keyDown", text=text, **common)
        await self.send("Input.dispatchKeyEvent", type="keyUp", **common)

    async def screenshot_png(self):
        result = await self.send("Page.captureScreenshot", format="png")
        return base64.b64decode(result["data"])
