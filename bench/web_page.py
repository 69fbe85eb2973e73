#!/usr/bin/python3
"""Usage: bench/web_page.py [SECONDS] [SITE]

Measures the web page (default build/web/site, from scripts/build-web.sh) in headless chromium:
the size of what a visitor downloads (each file, and gzipped as scripts/site_server.py sends
it), the time from navigation to the first frame and to the first drawn page on the canvas
(median of 7 fresh tabs), and what a frame costs over SECONDS (default 5) of running at three
sizes of the picture (1x: 640 x 480, 2x: 1280 x 960, fullscreen on a 1920 x 1080 screen): the
main thread's whole time (Performance.getMetrics' TaskDuration, which includes putting the
image on the canvas, style, layout and paint) and the animation callback's share of it. The
page is served cross-origin isolated, which gives performance.now() its fine resolution."""

import asyncio
import gzip
import os
import statistics
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
from browser import Chromium, PageSession  # noqa: E402
from site_server import serve  # noqa: E402

ROOT = os.path.join(HERE, "..")
# label, window width and height in CSS pixels (the picture's box is smaller by the page's
# bar and caption), device pixel ratio, fullscreen
SIZES = [("1x", 640, 640, 1, False), ("2x", 1280, 1160, 1, False),
         ("fullscreen 1920 x 1080", 1920, 1080, 1, True)]


async def task_ms(page):
    metrics = await page.send("Performance.getMetrics")
    return {m["name"]: m["value"] for m in metrics["metrics"]}["TaskDuration"] * 1000


async def loads(browser, url):
    times = []
    for _ in range(7):
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(url)
            await page.wait_for("wiredemo.firstPictureMs !== null")
            times.append(await page.evaluate("[wiredemo.firstFrameMs, wiredemo.firstPictureMs, "
                                             "crossOriginIsolated]"))
        browser.close_tab(tab)
    return times


async def frame_cost(browser, url, seconds, width, height, ratio, fullscreen):
    tab, socket_url = browser.new_tab()
    async with PageSession(socket_url) as page:
        await page.send("Performance.enable")
        await page.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=ratio, mobile=False)
        await page.open(url)
        if fullscreen:
            await page.send("Runtime.evaluate", userGesture=True, awaitPromise=True,
                            expression="document.getElementById('screen').requestFullscreen()")
        await page.wait_for("wiredemo.frames > 70")
        picture = await page.evaluate("(() => { const r = document.getElementById('canvas')"
                                      ".getBoundingClientRect(); return [r.width, r.height]; })()")
        await page.evaluate("wiredemo.frameCostMs.length = 0")
        frames0, busy0 = await page.evaluate("wiredemo.frames"), await task_ms(page)
        await page.wait_for(f"wiredemo.frames >= {frames0 + int(seconds * 70)}",
                            timeout_s=seconds * 3)
        frames1, busy1 = await page.evaluate("wiredemo.frames"), await task_ms(page)
        costs = await page.evaluate("wiredemo.frameCostMs.slice()")
    browser.close_tab(tab)
    return picture, (busy1 - busy0) / (frames1 - frames0), costs, frames1 - frames0


async def measure(url, seconds):
    with Chromium(1920, 1080) as browser:
        times = await loads(browser, url)
        costs = [(label, *await frame_cost(browser, url, seconds, w, h, r, full))
                 for label, w, h, r, full in SIZES]
    return times, costs


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5
    site = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "web", "site")
    total = packed = 0
    for folder, _, names in os.walk(site):
        for name in names:
            with open(os.path.join(folder, name), "rb") as file:
                data = file.read()
            total += len(data)
            packed += len(gzip.compress(data, 9))
    print(f"size: the whole folder {total / 1024:.1f} KiB, gzipped {packed / 1024:.1f} KiB")
    server = serve(site, 0, isolated=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        times, costs = asyncio.run(measure(f"http://127.0.0.1:{server.server_port}/", seconds))
    finally:
        server.shutdown()
    print(f"load to first frame: median {statistics.median(t[0] for t in times):.1f} ms, to the "
          f"first drawn page {statistics.median(t[1] for t in times):.1f} ms "
          f"(7 loads; fine timer: {all(t[2] for t in times)})")
    for label, picture, busy_ms, callbacks, frames in costs:
        callbacks.sort()
        print(f"{label} (picture {picture[0]:.0f} x {picture[1]:.0f}): main thread "
              f"{busy_ms:.2f} ms a frame over {frames} frames; the callback: median "
              f"{statistics.median(callbacks) * 1000:.0f} us, 95th percentile "
              f"{callbacks[int(len(callbacks) * 0.95)] * 1000:.0f} us")


if __name__ == "__main__":
    main()
