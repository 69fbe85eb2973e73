"""The page for every visitor, in headless chromium: on a phone, from the keyboard alone, with
a screen reader's eye, without motion, from a careless server, offline. Run as page_test.py."""

import hashlib
import json
import os
import re
import unittest
import urllib.request

from browser import StaticServer
from page_test import DROP, SITE, SQUARE, PageCase

# The files a visitor addresses by name, which therefore carry no hash.
UNHASHED = {"index.html", "model-files.html", "sw.js", "robots.txt"}

# Every visible button's size in CSS pixels, by id.
BUTTON_SIZES = """Object.fromEntries([...document.querySelectorAll('button')]
    .filter((b) => b.offsetParent !== null)
    .map((b) => [b.id, [b.getBoundingClientRect().width, b.getBoundingClientRect().height]]))"""


class VisitorTest(PageCase):
    async def reopen(self, url=None):
        await self.page.open(url or self.server.url)

    async def tap(self, x, y):
        for kind in ("touchStart", "touchEnd"):
            points = [] if kind == "touchEnd" else [dict(x=x, y=y)]
            await self.page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    async def test_phone_visitor_ends_restarts_and_drops(self):
        await self.page.send("Emulation.setDeviceMetricsOverride", width=390, height=844,
                             deviceScaleFactor=3, mobile=True)
        await self.page.send("Emulation.setTouchEmulationEnabled", enabled=True)
        await self.page.evaluate("""window.layoutShift = 0;
          new PerformanceObserver((list) => list.getEntries().forEach((entry) => {
            if (!entry.hadRecentInput) window.layoutShift += entry.value;
          })).observe({type: 'layout-shift', buffered: true}); true""")
        await self.page.send("Page.reload")
        await self.page.wait_for("window.wiredemo && wiredemo.ready && wiredemo.frames > 2")
        await self.page.evaluate("""window.layoutShift = 0;
          new PerformanceObserver((list) => list.getEntries().forEach((entry) => {
            if (!entry.hadRecentInput) window.layoutShift += entry.value;
          })).observe({type: 'layout-shift', buffered: true}); true""")
        # The whole load, buffered: the canvas stood where the first run put it.
        await self.page.wait_for("wiredemo.frames > 10")
        self.assertLess(await self.page.evaluate("window.layoutShift"), 0.001)
        for name, (w, h) in (await self.page.evaluate(BUTTON_SIZES)).items():
            with self.subTest(button=name):
                self.assertGreaterEqual(min(w, h), 44)
        x, y = await self.page.evaluate("""(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2]; })()""")
        # A tap ends the demo as a key does; a tap on the ended picture runs it again.
        await self.tap(x, y)
        await self.page.wait_for("wiredemo.exitCode === 0")
        runs = await self.page.evaluate("wiredemo.runs")
        await self.tap(x, y - 60)
        await self.page.wait_for(f"wiredemo.runs > {runs} && wiredemo.exitCode === null")
        for name, (w, h) in (await self.page.evaluate(BUTTON_SIZES)).items():
            with self.subTest(button=name):
                self.assertGreaterEqual(min(w, h), 44)
        runs = await self.page.evaluate(DROP % (json.dumps("Mine.SB"), json.dumps(SQUARE)))
        await self.page.wait_for(f"wiredemo.runs > {runs} && wiredemo.frames > 2")
        self.assertIn("Mine.SB", await self.page.evaluate(
            "document.getElementById('canvas').getAttribute('aria-label')"))

    async def test_keyboard_visitor_reaches_every_control_and_keeps_the_browser(self):
        await self.page.wait_for("wiredemo.frames > 2")
        focused = []
        for _ in range(6):
            await self.page.key("Tab", "Tab", 9)
            focused.append(await self.page.evaluate(
                "document.activeElement.id || document.activeElement.tagName"))
        self.assertLessEqual({"A", "choose", "fullscreen"}, set(focused))
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))
        # The browser's shortcuts pass, the demo running on; Ctrl+C stays the demo's break.
        passed = await self.page.evaluate("""(() => {
          const keys = [['F5', {}], ['F11', {}], ['F12', {}], ['r', {ctrlKey: true}],
                        ['l', {ctrlKey: true}], ['+', {ctrlKey: true}], ['0', {ctrlKey: true}],
                        ['w', {ctrlKey: true}], ['Tab', {ctrlKey: true}],
                        ['I', {ctrlKey: true, shiftKey: true}], ['ArrowLeft', {altKey: true}],
                        ['q', {metaKey: true}], ['Tab', {shiftKey: true}]];
          return keys.map(([key, modifiers]) => {
            const event = new KeyboardEvent('keydown',
                {key, bubbles: true, cancelable: true, ...modifiers});
            document.body.dispatchEvent(event);
            return [key, !event.defaultPrevented];
          });
        })()""")
        for key, ok in passed:
            with self.subTest(key=key):
                self.assertTrue(ok)
        await self.page.wait_for(f"wiredemo.frames > {await self.page.evaluate('wiredemo.frames')}")
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))
        await self.page.key("c", "KeyC", 67, 2)
        await self.page.wait_for("wiredemo.exitCode === 255")

    async def test_page_says_what_it_is_to_people_and_machines(self):
        facts = await self.page.evaluate("""(() => {
          const q = (s) => document.querySelector(s);
          const canvas = q('#canvas');
          return {
            caption: q('#caption').textContent,
            format: q('#caption a').href,
            heading: q('h1') ? q('h1').textContent : '',
            role: canvas.getAttribute('role'),
            label: canvas.getAttribute('aria-label') || '',
            preLabels: document.querySelectorAll('pre[aria-label]').length,
            description: q('meta[name=description]').content,
            icon: q('link[rel=icon]').href,
            manifest: q('link[rel=manifest]').href,
          };
        })()""")
        self.assertRegex(facts["caption"], r"(?is)any key.*tap.*\.SB.*double click")
        self.assertTrue(facts["heading"])
        self.assertEqual(facts["role"], "img")
        self.assertIn("wireframe models", facts["label"])
        self.assertEqual(facts["preLabels"], 0)
        self.assertGreater(len(facts["description"]), 50)
        with urllib.request.urlopen(facts["format"]) as reply:
            self.assertIn("Point", reply.read().decode())
        self.assertFalse(facts["icon"].startswith("data:"))
        with urllib.request.urlopen(facts["icon"]) as reply:
            self.assertEqual(reply.headers["Content-Type"], "image/svg+xml")
        with urllib.request.urlopen(facts["manifest"]) as reply:
            manifest = json.loads(reply.read())
        self.assertEqual(manifest["start_url"], "./")
        self.assertEqual(await self.page.send("Page.getInstallabilityErrors"),
                         {"installabilityErrors": []})

    async def test_without_motion_the_first_picture_stays_until_play(self):
        await self.page.send("Emulation.setEmulatedMedia", features=[
            {"name": "prefers-reduced-motion", "value": "reduce"}])
        await self.page.send("Page.reload")
        await self.page.wait_for("window.wiredemo && wiredemo.ready && wiredemo.frames >= 2 && "
                                 "!document.getElementById('play').hidden")
        frames, callbacks = await self.page.evaluate("[wiredemo.frames, wiredemo.animationFrames]")
        await self.page.wait_for(f"wiredemo.animationFrames > {callbacks + 10}")
        self.assertEqual(await self.page.evaluate("wiredemo.frames"), frames)
        self.assertLess(frames, 2 + 7)
        colours = await self.page.evaluate(
            "wiredemo.readCanvas().then((image) => new Set(image.data).size)")
        self.assertGreater(colours, 2)
        await self.page.evaluate("document.getElementById('play').click()")
        await self.page.wait_for("wiredemo.frames > 10")

    async def test_wasm_sent_as_another_type_still_runs(self):
        with StaticServer(SITE, wasm_type="application/octet-stream") as careless:
            await self.reopen(careless.url)
            await self.page.wait_for("wiredemo.frames > 2")
            self.assertEqual(await self.page.evaluate(
                "document.getElementById('status').textContent"), "")

    async def test_page_works_offline_after_one_load(self):
        with StaticServer(SITE) as server:
            await self.reopen(server.url)
            await self.page.evaluate("navigator.serviceWorker.ready.then(() => true)")
        # The server is gone.
        await self.page.send("Page.reload")
        await self.page.wait_for("window.wiredemo && wiredemo.ready && wiredemo.frames > 2")
        self.assertTrue(await self.page.evaluate("navigator.serviceWorker.controller !== null"))

    def test_files_are_named_by_their_content(self):
        with open(os.path.join(SITE, "sw.js")) as file:
            listed = set(json.loads(re.search(r"const kSite = (.*);", file.read())[1])["files"])
        for folder, _, names in os.walk(SITE):
            for name in names:
                path = os.path.relpath(os.path.join(folder, name), SITE)
                with self.subTest(path):
                    self.assertIn(path, listed | {"sw.js", "robots.txt"})
                    if path in UNHASHED:
                        continue
                    with open(os.path.join(folder, name), "rb") as file:
                        digest = hashlib.sha256(file.read()).hexdigest()[:10]
                    self.assertEqual(name.split(".")[-2], digest)


if __name__ == "__main__":
    unittest.main()
