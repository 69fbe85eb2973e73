#!/usr/bin/python3
"""Usage: bench/web_page.py [SECONDS] [SITE]

Measures the web page (default build/web/site, from scripts/build-web.sh) in headless chromium:
the size of wiredemo.wasm + wiredemo.js, the time from navigation to the first frame and to the
first drawn page on the canvas (median of 7 fresh tabs), and the cost of one animation callback
that runs a frame (the frame step, the palette conversion and putting the image on the canvas)
over SECONDS (default 5) of running. The page is served cross-origin isolated, which gives
performance.now() its fine resolution (5 us instead of 100 us)."""

import asyncio
import functools
import http.server
import os
import statistics
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Chromium, PageSession  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


async def measure(browser, url, seconds):
    loads = []
    for _ in range(7):
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(url)
            await page.wait_for("wiredemo.firstPictureMs !== null")
            loads.append(await page.evaluate("[wiredemo.firstFrameMs, wiredemo.firstPictureMs, "
                                             "crossOriginIsolated]"))
        browser.close_tab(tab)
    tab, socket_url = browser.new_tab()
    async with PageSession(socket_url) as page:
        await page.open(url)
        await asyncio.sleep(1)
        await page.evaluate("wiredemo.frameCostMs.length = 0")
        await asyncio.sleep(seconds)
        costs = await page.evaluate("wiredemo.frameCostMs.slice()")
        frames = await page.evaluate("wiredemo.frames")
    browser.close_tab(tab)
    return loads, costs, frames


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5
    site = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "web", "site")
    sizes = {name: os.path.getsize(os.path.join(site, name))
             for name in ("wiredemo.wasm", "wiredemo.js")}
    handler = functools.partial(IsolatedHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with Chromium() as browser:
            loads, costs, frames = asyncio.run(
                measure(browser, f"http://127.0.0.1:{server.server_port}/", seconds))
    finally:
        server.shutdown()
    total = sum(sizes.values())
    print(f"size: wiredemo.wasm {sizes['wiredemo.wasm'] / 1024:.1f} KiB + wiredemo.js "
          f"{sizes['wiredemo.js'] / 1024:.1f} KiB = {total / 1024:.1f} KiB ({total} bytes)")
    print(f"load to first frame: median {statistics.median(l[0] for l in loads):.1f} ms, to the "
          f"first drawn page {statistics.median(l[1] for l in loads):.1f} ms "
          f"(7 loads; fine timer: {all(l[2] for l in loads)})")
    costs.sort()
    print(f"frame cost: {len(costs)} callbacks over {seconds:g} s: mean "
          f"{statistics.mean(costs) * 1000:.0f} us, median {statistics.median(costs) * 1000:.0f} "
          f"us, 95th percentile {costs[int(len(costs) * 0.95)] * 1000:.0f} us, "
          f"max {costs[-1] * 1000:.0f} us")


if __name__ == "__main__":
    main()
