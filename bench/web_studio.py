#!/usr/bin/python3
"""The studio in headless chromium: how long a key typed in a 1,000-line model takes to reach the
picture (the pane read, the demo reading the new text, and its next frame drawn),
and how long share links are (deflate-raw, then base64url) for the bundled models and for
models of 500, 1,000 and 2,000 points at scattered places (each with a line).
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


async def main():
    with StaticServer(SITE) as server, Chromium() as browser:
        tab, socket_url = browser.new_tab()
        async with PageSession(socket_url) as page:
            await page.open(server.url)
            await page.evaluate("wiredemo.studio.openPanel()")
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
