"""The demo's web page in a real headless chromium, served from 127.0.0.1.

Run with Debian's python3 (it has python3-websockets):
    WIREDEMO_SITE=build/web/site WIREDEMO_SBTOOL=build/release/tools/sbtool/sbtool \\
        /usr/bin/python3 -m unittest tests/web/page_test.py
The desktop's sbtool renders the expected pictures and run-time error reports, so the page is
checked against what the desktop program draws and writes, frame for frame."""

import asyncio
import base64
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Chromium, PageSession, StaticServer  # noqa: E402

SITE = os.environ.get("WIREDEMO_SITE", "")
SBTOOL = os.environ.get("WIREDEMO_SBTOOL", "")
if SBTOOL and not os.path.exists(SBTOOL):
    print(f"no sbtool at {SBTOOL}: the desktop comparisons are left out", file=sys.stderr)
    SBTOOL = ""
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "models")

# The screen's 16 colours, as the desktop window shows them.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
WIDTH, HEIGHT = 640, 350
RETRACE_MS = 359200 / 25175000 * 1000  # 800 x 449 dots at 25.175 MHz

# The visible canvas, sampled at the centre of each page pixel's whole-number block, as
# hexadecimal RGB; -1 where the canvas is not a whole multiple of the page.
READ_CANVAS = """(async () => {
  const canvas = document.getElementById('canvas');
  if (canvas.width % 640 || canvas.height % 350) return null;
  const sx = canvas.width / 640, sy = canvas.height / 350;
  const data = (await wiredemo.readCanvas()).data;
  const out = new Array(640 * 350);
  for (let y = 0; y < 350; ++y) {
    const row = (y * sy + (sy >> 1)) * canvas.width;
    for (let x = 0; x < 640; ++x) {
      const i = (row + x * sx + (sx >> 1)) * 4;
      out[y * 640 + x] = ((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]).toString(16);
    }
  }
  return out.join(',');
})()"""

# Files dropped on the page: through a real drop event, as a user's drag and drop arrives.
DROP = """((name, text) => {
  const runs = wiredemo.runs;
  const data = new DataTransfer();
  data.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
  const target = document.getElementById('screen');
  target.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true}));
  target.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,
                                              cancelable: true}));
  return runs;
})(%s, %s)"""

SQUARE = ("A square\r\n"
          "Point       1       -80       -80         0\r\n"
          "Point       2        80       -80         0\r\n"
          "Point       3        80        80         0\r\n"
          "Point       4       -80        80         0\r\n"
          "Line         1        2\r\nLine         2        3\r\n"
          "Line         3        4\r\nLine         4        1\r\n")


def png_bytes(data, channels_of):
    """The unfiltered pixel bytes of an 8-bit PNG, and its bytes a pixel; `channels_of` maps
    the colour types accepted to their bytes a pixel."""
    pos, chunks = 8, []
    width = height = bpp = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in channels_of, f"8 bits, colour type {colour}"
            bpp = channels_of[colour]
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - bpp] if x >= bpp else 0
            up, corner = previous[x], previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[x] = (row[x] + pred) & 0xFF
        rows.append(bytes(row))
        previous = row
    return b"".join(rows), bpp


def png_indexes(data):
    """The pixels of an 8-bit palette PNG, one byte each."""
    return png_bytes(data, {3: 1})[0]


def png_rgb(data):
    """The pixels of an 8-bit RGB or RGBA PNG (a screenshot), as (r, g, b)."""
    pixels, bpp = png_bytes(data, {2: 3, 6: 4})
    return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), bpp)]


def sbtool(*args, cwd=None):
    return subprocess.run([SBTOOL, *args], cwd=cwd, capture_output=True)


def desktop_frame(frame, model=None, directory=MODELS):
    """The frame as the desktop's sbtool renders it: the scene from `directory`, or `model`
    alone."""
    with tempfile.TemporaryDirectory() as out:
        png = os.path.join(out, "frame.png")
        source = [model] if model else ["--dir", directory]
        result = sbtool("render", *source, "--frame", str(frame), "-o", png)
        assert result.returncode == 0, result
        with open(png, "rb") as file:
            return png_indexes(file.read())


def colours_in(page, left, top, right, bottom):
    return {page[y * WIDTH + x] for y in range(top, bottom + 1) for x in range(left, right + 1)}


@unittest.skipUnless(SITE and os.path.exists(os.path.join(SITE, "index.html")),
                     "WIREDEMO_SITE names no built page")
class PageCase(unittest.IsolatedAsyncioTestCase):
    """A fresh tab on the built page for each test, one server and browser for all."""

    @classmethod
    def setUpClass(cls):
        cls.server = StaticServer(SITE).__enter__()
        cls.browser = Chromium().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__()
        cls.server.__exit__()

    async def asyncSetUp(self):
        # The desktop renderer runs in between; asyncio's debug warnings about it are noise.
        asyncio.get_running_loop().set_debug(False)
        self.tab, socket_url = self.browser.new_tab()
        self.page = await PageSession(socket_url).__aenter__()
        await self.page.open(self.server.url)

    async def asyncTearDown(self):
        await self.page.__aexit__()
        self.browser.close_tab(self.tab)

    async def shown_page(self):
        """The canvas as colour indexes, one per page pixel."""
        sampled = await self.page.evaluate(READ_CANVAS)
        self.assertIsNotNone(sampled, "the canvas is a whole multiple of the page")
        colours = {(r << 16) | (g << 8) | b: i for i, (r, g, b) in enumerate(PALETTE)}
        pixels = bytearray()
        for value in sampled.split(","):
            self.assertIn(int(value, 16), colours, f"#{value} is none of the 16 colours")
            pixels.append(colours[int(value, 16)])
        return bytes(pixels)

    async def manual_restart(self):
        """A new run on a clock that only the test moves."""
        runs = await self.page.evaluate("wiredemo.runs")
        await self.page.evaluate("wiredemo.useManualClock(1000)")
        await self.page.evaluate("wiredemo.restart()")
        await self.page.wait_for(f"wiredemo.runs > {runs}")

    async def run_to_frame(self, frames):
        """Moves the clock until exactly `frames` frames have run."""
        count = await self.page.evaluate("wiredemo.frames")
        while count < frames:
            # A call runs a handful of frames at most (more would be a backlog), so go in steps.
            remaining = frames - count
            step = RETRACE_MS / 2 if remaining < 4 else RETRACE_MS * min(remaining - 2, 5)
            count = await self.page.evaluate(f"wiredemo.advance({step})")
        self.assertEqual(count, frames)

    async def drop(self, name, text):
        runs = await self.page.evaluate(DROP % (json.dumps(name), json.dumps(text)))
        await self.page.wait_for(f"wiredemo.runs > {runs} || wiredemo.exitCode !== null")

    async def choose_file(self, path):
        """A file chosen with the page's file button."""
        runs = await self.page.evaluate("wiredemo.runs")
        document = await self.page.send("DOM.getDocument")
        node = await self.page.send("DOM.querySelector", nodeId=document["root"]["nodeId"],
                                    selector="#file")
        await self.page.send("DOM.setFileInputFiles", files=[path], nodeId=node["nodeId"])
        await self.page.wait_for(f"wiredemo.runs > {runs}")

    async def ended(self):
        await self.page.wait_for("wiredemo.exitCode !== null")
        return (await self.page.evaluate("wiredemo.exitCode"),
                await self.page.evaluate("wiredemo.output"))


class PageTest(PageCase):
    async def test_page_is_local_and_canvas_is_sharp_and_4_to_3(self):
        requested = [e["params"]["request"]["url"] for e in self.page.events
                     if e.get("method") == "Network.requestWillBeSent"]
        self.assertTrue(requested)
        for url in requested:
            self.assertTrue(url.startswith(self.server.url), url)
        # One 640 x 350 canvas in the largest centred 4:3 box, which the browser scales: with
        # nearest pixels (each a block of whole device pixels, in none but the 16 colours)
        # from twice the page's width on, smoothly below.
        for width, height, ratio, nearest in [(1280, 1000, 1, False), (700, 420, 1, False),
                                              (500, 900, 1, False), (800, 600, 2, True),
                                              (1500, 1200, 1, True)]:
            await self.page.send("Emulation.setDeviceMetricsOverride", width=width,
                                 height=height, deviceScaleFactor=ratio, mobile=False)
            # Placed for this window: the picture fills the screen box one way.
            await self.page.wait_for(f"""(() => {{
              const c = document.getElementById('canvas').getBoundingClientRect();
              const s = document.getElementById('screen').getBoundingClientRect();
              return innerWidth === {width} && (Math.abs(c.width - s.width) <= 1 ||
                                                Math.abs(c.height - s.height) <= 1);
            }})()""")
            box = await self.page.evaluate("""(() => {
              const c = document.getElementById('canvas').getBoundingClientRect();
              const s = document.getElementById('screen').getBoundingClientRect();
              const canvas = document.getElementById('canvas');
              return [canvas.width, canvas.height, c.left - s.left, c.top - s.top, c.width,
                      c.height, s.width, s.height, getComputedStyle(canvas).imageRendering,
                      c.left, c.top];
            })()""")
            pixels_w, pixels_h, left, top, w, h, screen_w, screen_h, rendering, x, y = box
            with self.subTest(window=(width, height, ratio), box=box):
                self.assertEqual((pixels_w, pixels_h), (WIDTH, HEIGHT))
                self.assertLessEqual(abs(w * 3 - h * 4), 4)
                self.assertTrue(abs(w - screen_w) <= 1 or abs(h - screen_h) <= 1)
                self.assertLessEqual(abs(left * 2 + w - screen_w), 2)
                self.assertLessEqual(abs(top * 2 + h - screen_h), 2)
                self.assertEqual(rendering, "pixelated" if nearest else "auto")
                if nearest:
                    shot = await self.page.send(
                        "Page.captureScreenshot", format="png",
                        clip=dict(x=x, y=y, width=w, height=h, scale=1))
                    colours = set(png_rgb(base64.b64decode(shot["data"])))
                    self.assertLessEqual(colours, set(PALETTE))
                    self.assertGreaterEqual(len(colours), 3)
        await self.page.send("Emulation.clearDeviceMetricsOverride")
        # A double click on the picture toggles fullscreen, as in the desktop window.
        for expected in (True, False):
            for clicks in (1, 2):
                for kind in ("mousePressed", "mouseReleased"):
                    await self.page.send("Input.dispatchMouseEvent", type=kind, x=400, y=300,
                                         button="left", clickCount=clicks)
            await self.page.wait_for(
                "(document.fullscreenElement !== null) === " + ("true" if expected else "false"))

    async def test_canvas_shows_the_shown_page_as_the_desktop_draws_it(self):
        # The canvas drawn in its own worker; by the page itself where the browser cannot hand
        # a canvas over; and by the page on a fresh canvas when the worker fails after it took
        # the canvas (here: its script cannot be loaded).
        breakers = {
            "worker": None,
            "page": "delete HTMLCanvasElement.prototype.transferControlToOffscreen;",
            "page after a failed worker": "window.Worker = class extends Worker { "
                                          "constructor(url, options) { "
                                          "super(new URL('no-such-worker.js', location.href), "
                                          "options); } };",
        }
        for drawn_by, breaker in breakers.items():
            if breaker is not None:
                script = await self.page.send("Page.addScriptToEvaluateOnNewDocument",
                                              source=breaker)
                await self.page.send("Page.reload")
                await self.page.wait_for("window.wiredemo !== undefined && wiredemo.ready")
            with self.subTest(drawn_by=drawn_by):
                if drawn_by != "worker":
                    await self.page.wait_for("!wiredemo.canvasInWorker()")
                self.assertEqual(await self.page.evaluate("wiredemo.canvasInWorker()"),
                                 drawn_by == "worker")
                canvases = await self.page.evaluate("document.querySelectorAll('canvas').length")
                self.assertEqual(canvases, 1)
                await self.check_shown_pages()
            if breaker is not None:
                await self.page.send("Page.removeScriptToEvaluateOnNewDocument",
                                     identifier=script["identifier"])

    async def check_shown_pages(self):
        await self.manual_restart()
        await self.run_to_frame(1)
        # The first frame is drawn on page 1 while page 0, still black, is shown.
        self.assertEqual(set(await self.shown_page()), {0})
        for frames in (2, 3, 300):
            await self.run_to_frame(frames)
            page = await self.shown_page()
            with self.subTest(frames=frames):
                # Dark grey behind, light grey and cyan in the big box, black in the corners.
                self.assertEqual(set(page), {0, 3, 7, 8})
                self.assertGreater(page.count(8), WIDTH * HEIGHT // 2)
                self.assertLessEqual({3, 7}, colours_in(page, 120, 25, 519, 324))
                self.assertIn(0, colours_in(page, 0, 0, 149, 119))
                self.assertIn(0, colours_in(page, 520, 0, 639, 119))
                if SBTOOL:
                    self.assertEqual(page, desktop_frame(frames - 1))

    async def test_pace_is_the_retrace_not_the_browser(self):
        # Frames against the time the page ran them at, so the sampling adds no error.
        sample = "[wiredemo.frames, wiredemo.lastTickMs, wiredemo.animationFrames]"
        await self.page.wait_for("wiredemo.frames > 10")
        frames0, ms0, callbacks0 = await self.page.evaluate(sample)
        # Five seconds' worth of frames, whenever they come.
        await self.page.wait_for(f"wiredemo.frames >= {frames0 + 350}", timeout_s=20)
        frames1, ms1, callbacks1 = await self.page.evaluate(sample)
        rate = (frames1 - frames0) * 1000 / (ms1 - ms0)
        print(f"\npace: {rate:.3f} frames/s; the browser called "
              f"{(callbacks1 - callbacks0) * 1000 / (ms1 - ms0):.1f} times/s", file=sys.stderr)
        self.assertAlmostEqual(rate, 70.086, delta=0.70086)
        # A frozen tab gets no animation frames; on return the clock jumps instead of running
        # the missed frames.
        callbacks = await self.page.evaluate("wiredemo.animationFrames")
        await self.page.send("Page.setWebLifecycleState", state="frozen")
        # The time away is what this checks, not a wait for something to happen.
        await asyncio.sleep(2)
        await self.page.send("Page.setWebLifecycleState", state="active")
        # Headless chromium leaves a thawed tab hidden until it is brought back into view.
        await self.page.send("Page.bringToFront")
        await self.page.send("Emulation.setFocusEmulationEnabled", enabled=True)
        await self.page.wait_for(f"wiredemo.animationFrames > {callbacks} + 3")
        frames2 = await self.page.evaluate("wiredemo.frames")
        self.assertLess(frames2 - frames1, 70)
        # On a clock the test moves: the same pace whatever the screen's refresh rate, and a
        # minute away runs only a handful of frames.
        for refresh_hz in (60, 75, 144):
            await self.manual_restart()
            frames = await self.page.evaluate(
                f"(() => {{ for (let i = 0; i < {refresh_hz * 4}; ++i) "
                f"wiredemo.advance(1000 / {refresh_hz}); return wiredemo.frames; }})()")
            self.assertAlmostEqual(frames, 4 * 70.086, delta=1.5, msg=f"{refresh_hz} Hz")
        self.assertLess(await self.page.evaluate("wiredemo.advance(60000)") - frames, 20)

    async def test_keys_end_the_demo(self):
        ctrl = 2
        cases = [
            # name, (key, code, virtual key, modifiers, text), exit code, output
            ("letter", ("a", "KeyA", 65, 0, "a"), 0, ""),
            ("extended key", ("ArrowDown", "ArrowDown", 40, 0, ""), 0, ""),
            ("letter outside ASCII", ("\u00e4", "Quote", 222, 0, "\u00e4"), 0, ""),
            ("Ctrl+C", ("c", "KeyC", 67, ctrl, ""), 255, "^C\r\n"),
            ("Ctrl+Break", ("Cancel", "Pause", 3, ctrl, ""), 255, "^C\r\n"),
        ]
        await self.page.evaluate("""window.addEventListener('keydown', (event) => {
          window.lastKeyPrevented = event.defaultPrevented; }, true)""")
        for name, key, code, output in cases:
            with self.subTest(name):
                await self.page.wait_for("wiredemo.frames > 2")
                await self.page.key(*key)
                self.assertEqual(await self.ended(), (code, output))
                self.assertTrue(await self.page.evaluate("window.lastKeyPrevented"))
                self.assertEqual(await self.page.evaluate(
                    "document.getElementById('ended').hidden"), False)
                self.assertEqual(await self.page.evaluate(
                    "document.getElementById('exit-code').textContent"), str(code))
                self.assertEqual(await self.page.evaluate(
                    "document.getElementById('console').textContent"), output.replace("\r", ""))
                # A key on the end screen runs it again.
                await self.page.key("Enter", "Enter", 13, 0, "\r")
                await self.page.wait_for("wiredemo.exitCode === null")
        # Modifiers alone are no keystroke.
        await self.page.wait_for("wiredemo.frames > 2")
        await self.page.key("Shift", "ShiftLeft", 16)
        frames = await self.page.evaluate("wiredemo.frames")
        await self.page.wait_for(f"wiredemo.frames > {frames + 5}")
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))

    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_dropped_models(self):
        await self.page.evaluate("wiredemo.useManualClock(1000)")
        # Named after a scene model in another case: it takes that model's place.
        await self.drop("threed.sb", SQUARE)
        await self.run_to_frame(41)
        with tempfile.TemporaryDirectory() as directory:
            for name in ("Crystal.SB", "AirPlane.SB", "StarWars.SB"):
                with open(os.path.join(MODELS, name), "rb") as source, \
                        open(os.path.join(directory, name), "wb") as copy:
                    copy.write(source.read())
            with open(os.path.join(directory, "threed.sb"), "w", newline="") as file:
                file.write(SQUARE)
            page = await self.shown_page()
            self.assertEqual(page, desktop_frame(40, directory=directory))
            self.assertNotEqual(page, desktop_frame(40))
            # Named after none: it tumbles alone in the big box.
            mine = os.path.join(directory, "Mine.SB")
            with open(mine, "w", newline="") as file:
                file.write(SQUARE)
            await self.choose_file(mine)
            await self.run_to_frame(41)
            self.assertEqual(await self.shown_page(), desktop_frame(40, model=mine))
            # Models that end the demo with a run-time error: the report, as the desktop
            # writes it, and the exit code; the page goes on working.
            far = ("Point       1         0         0         0\r\n"
                   "Point       2       3E9         0         0\r\nLine         1        2\r\n")
            full = "Point       1\r\n" * 16381
            for name, text in [("Far.SB", far), ("crystal.SB", full)]:
                with self.subTest(name):
                    path = os.path.join(directory, "bad", name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", newline="") as file:
                        file.write(text)
                    desktop = sbtool("render", path, "-o", os.path.join(directory, "bad.png"))
                    await self.drop(name, text)
                    await self.page.evaluate("wiredemo.advance(100)")
                    code, output = await self.ended()
                    # sbtool writes the demo's report on its standard error, keeping its
                    # standard output for images; the page shows what the demo writes.
                    self.assertEqual((code, output.encode("latin-1")),
                                     (desktop.returncode, desktop.stdout + desktop.stderr))
                    self.assertIn(str(code), await self.page.evaluate(
                        "document.getElementById('exit-code').textContent"))
            await self.drop("Mine.SB", SQUARE)
            await self.run_to_frame(3)
            self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))


    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_quick_drops_all_count_and_unreadable_ones_say_so(self):
        await self.page.evaluate("wiredemo.useManualClock(1000)")
        triangle = SQUARE.replace("Line         4        1\r\n", "")
        # Two adoptions in one go, the second before the first has started its run.
        runs = await self.page.evaluate(f"""(() => {{
          const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
          wiredemo.adopt('ThreeD.SB', bytes({json.dumps(SQUARE)}));
          wiredemo.adopt('Crystal.SB', bytes({json.dumps(triangle)}));
          return wiredemo.runs;
        }})()""")
        await self.page.wait_for(f"wiredemo.runs >= {runs + 2}")
        await self.run_to_frame(41)
        with tempfile.TemporaryDirectory() as directory:
            for name, text in [("ThreeD.SB", SQUARE), ("Crystal.SB", triangle)]:
                with open(os.path.join(directory, name), "w", newline="") as file:
                    file.write(text)
            for name in ("AirPlane.SB", "StarWars.SB"):
                with open(os.path.join(MODELS, name), "rb") as source, \
                        open(os.path.join(directory, name), "wb") as copy:
                    copy.write(source.read())
            self.assertEqual(await self.shown_page(), desktop_frame(40, directory=directory))
        # A file that cannot be read (a folder dropped) leaves the demo running and says so.
        runs = await self.page.evaluate("""(() => {
          class Unreadable extends File {
            arrayBuffer() { return Promise.reject(new DOMException('gone', 'NotFoundError')); }
          }
          const data = new DataTransfer();
          data.items.add(new Unreadable([], 'Folder'));
          document.getElementById('screen').dispatchEvent(
              new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
          return wiredemo.runs;
        })()""")
        await self.page.wait_for(
            "document.getElementById('status').textContent.includes('could not be read')")
        self.assertEqual(await self.page.evaluate("wiredemo.runs"), runs)
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))

if __name__ == "__main__":
    unittest.main()
