#!/usr/bin/python3
"""The studio in headless chromium: how long a key typed in the pane takes to reach the picture
(from the key's text input to the end of the first frame drawn with the new text: the pane, the
demo reading the text, the frame), on a desktop window and in a phone's emulation (390 x 844,
3 device pixels a CSS pixel, touch; and once more with the CPU slowed down 4 times), with a bundled model and with one at the
format's limits (16,380 points and 16,380 lines, in fmt's columns); then how long a key typed in
a 1,000-line model takes to hand to the demo, and how long share links are (deflate-raw, then
base64url) for the bundled models and for models of 500, 1,000 and 2,000 points at scattered
places (each with a line).
    bench/web_studio.py [build/web/site]"""

import asyncio
import json
import statistics
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
from browser import Chromium, PageSession, StaticServer  # noqa: E402
from studio_test import scattered_points  # noqa: E402

SITE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "web", "site")
MODELS = os.path.join(here, "..", "models")

LENGTH = """(async (text) => {
  wiredemo.studio.edit(text);
  const bytes = wiredemo.studio.fileBytes();
  const packed = new Uint8Array(await new Response(new Blob([bytes]).stream()
      .pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
  let binary = '';
  for (const byte of packed) binary += String.fromCharCode(byte);
  return [bytes.length, location.href.split('#')[0].length + '#model=Model.SB&z='.length +
          btoa(binary).replace(/=+$/, '').length];
})(%s)"""


# Types `keys` keys into the pane holding `text`, one at a time, each once the one before has
# been drawn and checked; resolves to each key's time to its picture, in ms.
KEY_TO_PICTURE = """(async (text, keys) => {
  const studio = wiredemo.studio;
  const pane = document.getElementById('model-text');
  let checks = studio.checks;
  studio.edit(text);
  const settled = async () => {
    while (studio.checks <= checks) await new Promise((done) => setTimeout(done, 5));
    checks = studio.checks;
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  };
  await settled();
  const framed = wiredemo.framed;
  const times = [];
  for (let key = 0; key < keys; ++key) {
    pane.focus();
    pane.setSelectionRange(20 + key % 5, 20 + key % 5);
    const edits = studio.editCostMs.length;
    const drawn = new Promise((done) => {
      wiredemo.framed = (...args) => {
        framed.apply(wiredemo, args);
        if (studio.editCostMs.length > edits) done(performance.now());
      };
    });
    const typed = performance.now();
    document.execCommand('insertText', false, String(key % 10));
    times.push(await drawn - typed);
    wiredemo.framed = framed;
    await settled();
  }
  return times;
})(TEXT, KEYS)"""

# Puts `text` in the pane as the studio does (its line numbers too) and waits for the frame
# that shows it laid out; resolves to the time that took, in ms.
PANE_LAYOUT = """(async (records) => {
  // A studio without a pane of its own (before it had one) numbers no lines here.
  const area = document.getElementById('model-text');
  const pane = wiredemo.studio.pane || {set value(text) { area.value = text; }, text: area};
  const text = window.benchLines.slice(0, records).join('');
  const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  await frame();
  const started = performance.now();
  pane.value = text;
  pane.text.scrollHeight;
  await frame();
  const took = performance.now() - started;
  pane.value = '';
  await frame();
  return [text.length, took];
})(RECORDS)"""

# The studio's panel opened (a page from before the studio loaded on demand has it at once).
OPEN_STUDIO = ("(wiredemo.openStudio ? wiredemo.openStudio() : Promise.resolve(wiredemo.studio))"
               ".then((studio) => studio.openPanel())")

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


async def key_to_picture(browser, server, phone, slowdown, text, keys):
    tab, socket_url = browser.new_tab()
    async with PageSession(socket_url) as page:
        if phone:
            await page.send("Emulation.setDeviceMetricsOverride", **PHONE)
            await page.send("Emulation.setTouchEmulationEnabled", enabled=True)
        if slowdown > 1:
            await page.send("Emulation.setCPUThrottlingRate", rate=slowdown)
        await page.open(server.url)
        await page.evaluate(OPEN_STUDIO)
        await page.evaluate("wiredemo.studio.ready")
        times = await page.evaluate(KEY_TO_PICTURE.replace("TEXT", json.dumps(text))
                                    .replace("KEYS", str(keys)))
    browser.close_tab(tab)
    return times


async def main():
    with open(os.path.join(MODELS, "ThreeD.SB"), "rb") as file:
        bundled = file.read().decode("latin-1").replace("\r\n", "\n")
    limits = scattered_points(16380)
    with StaticServer(SITE) as server, Chromium() as browser:
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(server.url)
            await page.evaluate(OPEN_STUDIO)
            await page.evaluate("wiredemo.studio.ready")
            lines = scattered_points(4 * 16380).splitlines(True)
            await page.evaluate(f"window.benchLines = {json.dumps(lines)}; 0")
            for records in (8190, 16380, 32760, 65520, 131040):
                size, took = await page.evaluate(PANE_LAYOUT.replace("RECORDS", str(records)))
                print(f"the pane given {size:9,d} bytes ({records:7,d} records): laid out and "
                      f"shown in {took:6.0f} ms")
        browser.close_tab(tab)
        for where, phone, slowdown in (("desktop", False, 1), ("phone", True, 1),
                                       ("phone, CPU / 4", True, 4)):
            for name, text, keys in (("ThreeD.SB", bundled, 20),
                                     ("16,380 + 16,380 records", limits, 5)):
                times = await key_to_picture(browser, server, phone, slowdown, text, keys)
                print(f"{where:>14}, {name}: a key to its picture in "
                      f"{statistics.median(times):.1f} ms (median of {keys}), "
                      f"{max(times):.1f} ms (worst)")
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(server.url)
            await page.evaluate(OPEN_STUDIO)
            await page.evaluate("wiredemo.studio.ready")
            await page.evaluate("wiredemo.useManualClock(1000)")
            # 500 points and 500 lines: 1,000 records, then 20 keys typed into the first one.
            thousand = scattered_points(500)
            await page.evaluate(f"wiredemo.studio.edit({json.dumps(thousand)})")
            await page.evaluate("document.getElementById('model-text').value = "
                                f"{json.dumps(thousand)}")
            await page.wait_for("wiredemo.studio.editCostMs.length > 0")
            for key in range(20):
                done = await page.evaluate("wiredemo.studio.editCostMs.length")
                await page.evaluate("(() => { const p = document.getElementById('model-text');"
                                    f"p.focus(); p.setSelectionRange({20 + key % 5}, {20 + key % 5}); }})()")
                await page.send("Input.insertText", text=str(key % 10))
                await page.wait_for(f"wiredemo.studio.editCostMs.length > {done}")
            costs = (await page.evaluate("wiredemo.studio.editCostMs"))[-20:]
            frames = (await page.evaluate("wiredemo.frameCostMs"))[-20:]
            print(f"a key typed in a 1,000-record model: read and handed to the demo in "
                  f"{statistics.median(costs):.2f} ms (median), {max(costs):.2f} ms (worst); "
                  f"the frame with it then draws in {statistics.median(frames):.2f} ms (median)")
            texts = []
            for name in sorted(os.listdir(MODELS)):
                with open(os.path.join(MODELS, name), "rb") as file:
                    texts.append((name, file.read().decode("latin-1").replace("\r\n", "\n")))
            texts += [(f"{n} points", scattered_points(n)) for n in (500, 1000, 2000)]
            for name, text in texts:
                size, length = await page.evaluate(LENGTH % json.dumps(text))
                print(f"{name:>12}: {size:7d} bytes, link {length:6d} characters")
        browser.close_tab(tab)


asyncio.run(main())
