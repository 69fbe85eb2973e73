#!/usr/bin/python3
"""Usage: site_server.py [--port N] [--wasm-type TYPE] [--isolated] FOLDER

Serves the web page's folder on 127.0.0.1 as a real server should (and as README's "Serving
the page" asks of one): the right types (application/wasm above all), gzip for what
compresses, files whose names carry a content hash cached for a year, everything else
revalidated on every load. Port 0, or a port that is taken, picks a free one; the address is
printed on the first line. --wasm-type sends .wasm under another type, as some servers do;
--isolated adds the headers that make the page cross-origin isolated (fine timers)."""

import argparse
import functools
import gzip
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
    ".SB": "text/plain; charset=us-ascii",
}
COMPRESSED = (".html", ".js", ".css", ".json", ".webmanifest", ".wasm", ".svg", ".txt", ".SB")
# build_site.py names a file NAME.HASH.EXT, HASH being ten hexadecimal digits.
HASHED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z]+$")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    wasm_type = TYPES[".wasm"]
    isolated = False
    compressed = {}  # path -> (modification time, gzip bytes)

    def do_GET(self):
        self.serve(body=True)

    def do_HEAD(self):
        self.serve(body=False)

    def serve(self, body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        ext = os.path.splitext(path)[1]
        with open(path, "rb") as file:
            data = file.read()
        self.send_response(200)
        self.send_header("Content-Type", self.wasm_type if ext == ".wasm" else
                         TYPES.get(ext, "application/octet-stream"))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable"
                         if HASHED.search(path) else "no-cache")
        if ext in COMPRESSED:
            self.send_header("Vary", "Accept-Encoding")
            if "gzip" in self.headers.get("Accept-Encoding", ""):
                data = self.gzipped(path, data)
                self.send_header("Content-Encoding", "gzip")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)

    def gzipped(self, path, data):
        mtime = os.path.getmtime(path)
        kept = self.compressed.get(path)
        if kept is None or kept[0] != mtime:
            kept = self.compressed[path] = (mtime, gzip.compress(data, 9))
        return kept[1]

    def log_message(self, *args):
        pass


def serve(folder, port=8000, wasm_type=None, isolated=False):
    """A server for `folder` on 127.0.0.1, not yet started: call serve_forever()."""
    handler = type("Handler", (SiteHandler,), {"wasm_type": wasm_type or TYPES[".wasm"],
                                               "isolated": isolated, "compressed": {}})
    handler = functools.partial(handler, directory=folder)
    try:
        return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        return http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--wasm-type")
    parser.add_argument("--isolated", action="store_true")
    parser.add_argument("folder")
    args = parser.parse_args()
    server = serve(args.folder, args.port, args.wasm_type, args.isolated)
    print(f"http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
