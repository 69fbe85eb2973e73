#!/usr/bin/env python3
"""Usage: bench/lsp_session.py [SBTOOL] — `sbtool lsp` as an editor drives it, timed whole.

Each figure is a session of its own, the client a thread that writes while another reads:
  big      one 50 MB document of "Pont 7 1.5 -20 3" lines (a warning each): the seconds to
           its diagnostics, the bytes of that publish, the server's peak resident size;
  burst    2,000 whole-document changes of a 2,000-record document, written as fast as the
           pipe takes them: publishes received, and the seconds from the last change written
           to the diagnostics of its version;
  many     1,000 documents of 40 bytes: the server's resident size before, with them open,
           and after closing them all;
  keys     a model at the lists' limits (16,380 points and 16,380 lines): one key typed
           (a piece of a line changed) and the milliseconds to its diagnostics; then ten keys
           typed 30 ms apart, as Neovim sends them, and the milliseconds from the last to its.
"""
import json
import random
import subprocess
import sys
import threading
import time

SBTOOL = sys.argv[1] if len(sys.argv) > 1 else "build/release/tools/sbtool/sbtool"


class Server:
    def __init__(self):
        self.process = subprocess.Popen([SBTOOL, "lsp"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, bufsize=0)
        self.lock = threading.Condition()
        self.publishes = []  # (time received, version, diagnostics count, bytes)
        self.replies = {}
        threading.Thread(target=self._read, daemon=True).start()
        self.request(0, "initialize", {"capabilities": {}})
        self.notify("initialized", {})

    def _read(self):
        out = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = out.read(1)
                if not byte:
                    return
                header += byte
            length = int(header.split(b":")[1])
            body = b""
            while len(body) < length:
                body += out.read(length - len(body))
            now = time.perf_counter()
            message = json.loads(body)
            with self.lock:
                if message.get("method") == "textDocument/publishDiagnostics":
                    params = message["params"]
                    self.publishes.append((now, params.get("version"), len(params["diagnostics"]),
                                           length))
                elif "id" in message:
                    self.replies[message["id"]] = now
                self.lock.notify_all()

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def request(self, id, method, params):
        self.send({"jsonrpc": "2.0", "id": id, "method": method, "params": params})
        self.wait(lambda: id in self.replies)

    def wait(self, done, timeout=600):
        with self.lock:
            if not self.lock.wait_for(done, timeout):
                raise RuntimeError("no answer")

    def published(self, version):
        self.wait(lambda: any(p[1] == version for p in self.publishes))
        return next(p for p in self.publishes if p[1] == version)

    def status(self, key):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(key):
                    return int(line.split()[1])

    def close(self):
        self.request(99999, "shutdown", None)
        self.notify("exit", None)
        self.process.stdin.close()
        self.process.wait()


def open_document(server, uri, text, version=1):
    server.notify("textDocument/didOpen",
                  {"textDocument": {"uri": uri, "languageId": "sb", "version": version,
                                    "text": text}})


def big():
    server = Server()
    text = "Pont 7 1.5 -20 3\r\n" * (50_000_000 // 18)
    start = time.perf_counter()
    open_document(server, "file:///bench/Big.SB", text)
    received, _, count, length = server.published(1)
    print(f"big: {len(text) / 1e6:.0f} MB answered in {received - start:.2f} s, one publish of "
          f"{count} diagnostics, {length} bytes; peak resident {server.status('VmHWM') / 1024:.0f} MiB")
    server.close()


def record_text(records):
    lines = [f"Point     {i % 999 + 1:3d}{i * 0.001:10.3f}{-i * 0.002:10.3f}{i * 0.005:10.3f}"
             for i in range(records)]
    rng = random.Random(12345)
    lines += [f"Line       {rng.randint(1, 999):3d}      {rng.randint(1, 999):3d}"
              for _ in range(records)]
    return "\r\n".join(lines) + "\r\n"


def burst():
    server = Server()
    uri = "file:///bench/Burst.SB"
    text = record_text(1000)  # 2,000 records
    open_document(server, uri, text)
    server.published(1)
    for version in range(2, 2002):
        changed = text.replace("Point       1", f"Point     {version % 999 + 1:3d}", 1)
        server.notify("textDocument/didChange",
                      {"textDocument": {"uri": uri, "version": version},
                       "contentChanges": [{"text": changed}]})
    written = time.perf_counter()
    received, *_ = server.published(2001)
    print(f"burst: 2,000 changes of {len(text)} bytes: {len(server.publishes) - 1} publishes, "
          f"the last version's {received - written:.3f} s after its change was written")
    server.close()


def many():
    server = Server()
    before = server.status("VmRSS")
    for i in range(1000):
        open_document(server, f"file:///bench/m{i}.SB", "Point       1         1         2    3\r\n")
    server.wait(lambda: len(server.publishes) >= 1000)
    opened = server.status("VmRSS")
    for i in range(1000):
        server.notify("textDocument/didClose", {"textDocument": {"uri": f"file:///bench/m{i}.SB"}})
    server.wait(lambda: len(server.publishes) >= 2000)
    closed = server.status("VmRSS")
    print(f"many: 1,000 documents of 40 bytes: resident {before / 1024:.1f} MiB before, "
          f"{opened / 1024:.1f} MiB open, {closed / 1024:.1f} MiB after closing them")
    server.close()


def keys():
    server = Server()
    uri = "file:///bench/Full.SB"
    text = record_text(16380)
    open_document(server, uri, text)
    server.published(1)
    # A key on the 100th point's X field: "1" becomes "2" there and back.
    def key(version):
        digit = "2" if version % 2 == 0 else "1"
        start = {"line": 99, "character": 22}
        server.notify("textDocument/didChange",
                      {"textDocument": {"uri": uri, "version": version},
                       "contentChanges": [{"range": {"start": start,
                                                     "end": {"line": 99, "character": 23}},
                                           "text": digit}]})
    sent = time.perf_counter()
    key(2)
    received, _, count, _ = server.published(2)
    print(f"keys: one key in a model at the limits: diagnostics ({count}) after "
          f"{(received - sent) * 1000:.1f} ms")
    for version in range(3, 13):
        key(version)
        sent = time.perf_counter()
        time.sleep(0.03)
    received, *_ = server.published(12)
    print(f"keys: ten keys 30 ms apart: the last one's diagnostics after "
          f"{(received - sent) * 1000:.1f} ms; {len(server.publishes) - 2} publishes for the ten")
    server.close()


for figure in sys.argv[2:] or ["big", "burst", "many", "keys"]:
    globals()[figure]()
