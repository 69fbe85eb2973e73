#!/usr/bin/python3
"""Usage: bench/web_page.py [--trace] [SECONDS] [SITE]

Measures the web page (default build/web/site, from scripts/build-web.sh) in headless chromium:
the size of what a visitor downloads (the whole folder, and gzipped as scripts/site_server.py
sends it: what the first view fetches, in a fresh browser, until 2 s after its first drawn
page, and what the service worker keeps), the time from navigation to the first frame and to the first drawn page on the canvas
(median of 7 fresh tabs), and what a frame costs over SECONDS (default 5) of running at three
sizes of the picture (1x: 640 x 480, 2x: 1280 x 960, fullscreen on a 1920 x 1080 screen): the
main thread's whole time (Performance.getMetrics' TaskDuration, which includes putting the
image on the canvas, style, layout and paint), the animation callback's share of it, and the
CPU time of the whole browser (every process and thread: the canvas's worker, the
compositor, the display) over the same frames. The
page is served cross-origin isolated, which gives performance.now() its fine resolution.
With --trace, a DevTools trace of 2 more seconds at each size breaks the main thread's time
down by what the browser did; tracing slows the page, so its figures are for proportions."""

import asyncio
import collections
import gzip
import json
import os
import statistics
import sys
import threading
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
from browser import Chromium, PageSession  # noqa: E402
from site_server import COMPRESSED, serve  # noqa: E402

ROOT = os.path.join(HERE, "..")
# label, window width and height in CSS pixels (the picture's box is smaller by the page's
# bar and caption), device pixel ratio, fullscreen
SIZES = [("1x", 640, 640, 1, False), ("2x", 1280, 1160, 1, False),
         ("fullscreen 1920 x 1080", 1920, 1080, 1, True)]


TRACE_SECONDS = 2
TRACE_CATEGORIES = "devtools.timeline,disabled-by-default-devtools.timeline,blink,cc"
# What the main thread did, as the trace names it: label, the events' names. Each event holds
# its children's time, so a label's figure includes what the labels under it (indented) count.
BREAKDOWN = [
    ("all tasks", ["RunTask"]),
    ("animation callback", ["FireAnimationFrame"]),
    ("  putImageData", ["Canvas2DResourceProvider::WritePixels"]),
    ("canvas handed to the compositor", ["Canvas2DResourceProvider::ProduceCanvasResource"]),
    ("waiting for the commit", ["Commit"]),
    ("pre-paint and paint", ["PrePaint", "LocalFrameView::RunPaintLifecyclePhase"]),
    ("style and layout", ["LocalFrameView::RunStyleAndLayoutLifecyclePhases"]),
    ("garbage collection", ["MinorGC", "MajorGC", "V8.GCScavenger", "V8.GCFinalizeMC"]),
]


async def trace_breakdown(page, frames_expression):
    """Milliseconds a frame for each row of BREAKDOWN, on the page's main thread."""
    await page.send("Tracing.start", categories=TRACE_CATEGORIES, transferMode="ReportEvents")
    frames0 = await page.evaluate(frames_expression)
    await asyncio.sleep(TRACE_SECONDS)
    frames = await page.evaluate(frames_expression) - frames0
    await page.send("Tracing.end")
    while not any(message.get("method") == "Tracing.tracingComplete" for message in page.events):
        await asyncio.sleep(0.05)
    events = [event for message in page.events if message.get("method") == "Tracing.dataCollected"
              for event in message["params"]["value"]]
    # The renderer's main thread that ran the animation callbacks.
    callbacks = collections.Counter((e["pid"], e["tid"]) for e in events
                                    if e.get("name") == "FireAnimationFrame")
    main = callbacks.most_common(1)[0][0]
    spent = collections.Counter()
    for event in events:
        if (event["pid"], event["tid"]) == main and event.get("ph") == "X":
            spent[event["name"]] += event.get("dur", 0)
    return [(label, sum(spent[name] for name in names) / 1000 / frames)
            for label, names in BREAKDOWN]


def browser_cpu_ms(browser):
    """The CPU time so far of the browser's processes (its own and all below it), in ms."""
    parents, times = {}, {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(pid)] = int(fields[1])
        times[int(pid)] = int(fields[11]) + int(fields[12])  # utime, stime
    ours = {browser.process.pid}
    grown = True
    while grown:
        below = {pid for pid, parent in parents.items() if parent in ours} - ours
        grown = bool(below)
        ours |= below
    return sum(times[pid] for pid in ours) * 1000 / os.sysconf("SC_CLK_TCK")


async def task_ms(page):
    metrics = await page.send("Performance.getMetrics")
    return {m["name"]: m["value"] for m in metrics["metrics"]}["TaskDuration"] * 1000


FIRST_VIEW_SECONDS = 2


def sent_bytes(site, path):
    """How many bytes of the site's file at `path` scripts/site_server.py sends (gzipped)."""
    name = path or "index.html"
    with open(os.path.join(site, name), "rb") as file:
        data = file.read()
    return len(gzip.compress(data, 9)) if os.path.splitext(name)[1] in COMPRESSED else len(data)


def kept_files(site):
    """The files the service worker keeps, as web/build_site.py lists them in sw.js."""
    with open(os.path.join(site, "sw.js")) as file:
        line = next(line for line in file if line.startswith("const kSite = "))
    return [name.removeprefix("./") for name in json.loads(line[len("const kSite = "):-2])["files"]]


async def loads(browser, url):
    """The first frame's and picture's times of 7 loads, and the paths the first one fetched."""
    times, first_view = [], []
    for _ in range(7):
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(url)
            await page.wait_for("wiredemo.firstPictureMs !== null")
            times.append(await page.evaluate("[wiredemo.firstFrameMs, wiredemo.firstPictureMs, "
                                             "crossOriginIsolated]"))
            if not first_view:
                await asyncio.sleep(FIRST_VIEW_SECONDS)
                first_view = sorted({urllib.parse.urlsplit(m["params"]["request"]["url"]).path
                                     for m in page.events
                                     if m.get("method") == "Network.requestWillBeSent"
                                     and m["params"]["request"]["url"].startswith(url)})
        browser.close_tab(tab)
    return times, [path.removeprefix("/") for path in first_view]


async def frame_cost(browser, url, seconds, width, height, ratio, fullscreen, trace):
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
        cpu0 = browser_cpu_ms(browser)
        # A sleep, not a poll: every look into the page is a task on its main thread too.
        await asyncio.sleep(seconds)
        cpu1 = browser_cpu_ms(browser)
        frames1, busy1 = await page.evaluate("wiredemo.frames"), await task_ms(page)
        costs = await page.evaluate("wiredemo.frameCostMs.slice()")
        breakdown = await trace_breakdown(page, "wiredemo.frames") if trace else []
    browser.close_tab(tab)
    frames = frames1 - frames0
    return picture, (busy1 - busy0) / frames, (cpu1 - cpu0) / frames, costs, frames, breakdown


async def measure(url, seconds, trace):
    with Chromium(1920, 1080) as browser:
        times, first_view = await loads(browser, url)
        costs = [(label, *await frame_cost(browser, url, seconds, w, h, r, full, trace))
                 for label, w, h, r, full in SIZES]
    return times, first_view, costs


def main():
    args = sys.argv[1:]
    trace = "--trace" in args
    args = [arg for arg in args if arg != "--trace"]
    seconds = float(args[0]) if args else 5
    site = args[1] if len(args) > 1 else os.path.join(ROOT, "build", "web", "site")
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
        times, first_view, costs = asyncio.run(
            measure(f"http://127.0.0.1:{server.server_port}/", seconds, trace))
    finally:
        server.shutdown()
    for label, paths in [("the first view", first_view), ("the service worker", kept_files(site))]:
        sizes = {path or "index.html": sent_bytes(site, path) for path in paths}
        program = sum(size for path, size in sizes.items() if path.startswith("wiredemo."))
        print(f"size: {label} {sum(sizes.values()) / 1000:.1f} kB gzipped in {len(sizes)} files "
              f"(the program, wiredemo.js and .wasm: {program / 1000:.1f} kB)")
    print(f"load to first frame: median {statistics.median(t[0] for t in times):.1f} ms, to the "
          f"first drawn page {statistics.median(t[1] for t in times):.1f} ms "
          f"(7 loads; fine timer: {all(t[2] for t in times)})")
    for label, picture, busy_ms, cpu_ms, callbacks, frames, breakdown in costs:
        callbacks.sort()
        print(f"{label} (picture {picture[0]:.0f} x {picture[1]:.0f}): main thread "
              f"{busy_ms:.2f} ms a frame over {frames} frames, the whole browser's CPU "
              f"{cpu_ms:.2f} ms; the callback: median "
              f"{statistics.median(callbacks) * 1000:.0f} us, 95th percentile "
              f"{callbacks[int(len(callbacks) * 0.95)] * 1000:.0f} us")
        if breakdown:
            print("  traced, ms a frame: " +
                  ", ".join(f"{name.strip()} {ms:.3f}" for name, ms in breakdown))


if __name__ == "__main__":
    main()
