"""The page's model studio in a real headless chromium: typing redraws the picture as the
desktop's sbtool renders the same text, the checker's diagnostics point at their place, Format
gives sbtool fmt's bytes, a share link carries the model to another tab, Download gives the
pane's text with CR LF, and text from anywhere is only ever text.

Run as page_test.py is (WIREDEMO_SITE, WIREDEMO_SBTOOL)."""

import asyncio
import base64
import json
import os
import re
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from browser import PageSession  # noqa: E402

SBTOOL = page_test.SBTOOL

TRIANGLE = ("Point       1       -90       -60         0\n"
            "Point       2        90       -60         0\n"
            "Point       3         0        90        40\n"
            "Line         1        2\nLine         2        3\nLine         3        1\n")

LOOSE = "A title\nPoint 1 -50 -50 0\nPoint 2 50 -50 0\nPoint 3 0 50 0\nLine 1 2\nLine 2 3\nLine 3 1\n"


def scattered_points(count, seed=1):
    """`count` points at places that compress as badly as a real model's, and a line each."""
    state, records = seed, []
    for number in range(1, count + 1):
        fields = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) % 2**31
            fields.append(f"{(state % 30000) / 100 - 150:10.2f}")
        records.append(f"Point     {number % 1000:3d}" + "".join(fields) + "\n")
        records.append(f"Line       {number % 1000:3d}      {(number + 1) % 1000:3d}\n")
    return "".join(records)


# What a visitor sees of the studio: the canvas's and the pane's boxes, and how many columns
# and lines of text the pane shows (a column as wide as the ruler's characters).
PHONE_VIEW = """(() => {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height,
            inside: r.x >= 0 && r.y >= 0 && r.right <= innerWidth + 0.5 &&
                    r.bottom <= innerHeight + 0.5};
  };
  const pane = document.getElementById('model-text');
  const style = getComputedStyle(pane);
  const ruler = document.getElementById('ruler').firstChild;
  const range = document.createRange();
  range.setStart(ruler, 0);
  range.setEnd(ruler, 43);
  const column = range.getBoundingClientRect().width / 43;
  const canvas = box('canvas');
  const text = box('model-text');
  return {
    canvas, pane: text,
    overlap: !(canvas.x + canvas.width <= text.x || text.x + text.width <= canvas.x ||
               canvas.y + canvas.height <= text.y || text.y + text.height <= canvas.y),
    columns: Math.floor((pane.clientWidth - parseFloat(style.paddingLeft) -
                         parseFloat(style.paddingRight)) / column),
    lines: Math.floor(pane.clientHeight / parseFloat(style.lineHeight)),
    scrollWidth: document.documentElement.scrollWidth,
  };
})()"""


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


class StudioTest(page_test.PageCase):
    async def asyncSetUp(self):
        await super().asyncSetUp()
        self.other_tabs = []
        # Each test starts with no drafts of its own: the browser keeps them across tabs.
        await self.page.evaluate("localStorage.clear()")

    async def asyncTearDown(self):
        for tab, session in self.other_tabs:
            await session.__aexit__()
            self.browser.close_tab(tab)
        await super().asyncTearDown()

    async def open_tab(self, url):
        tab, socket_url = self.browser.new_tab()
        session = await PageSession(socket_url).__aenter__()
        self.other_tabs.append((tab, session))
        await session.open(url)
        return session

    async def frame_in(self, page, frame):
        """Frame `frame` of the run in `page`'s tab, shown as that tab's canvas shows it."""
        mine, self.page = self.page, page
        try:
            await self.run_to_frame(frame + 1)
            return await self.shown_page()
        finally:
            self.page = mine

    async def studio_ready(self, page):
        await page.wait_for("wiredemo.studio !== null && wiredemo.studio.ready !== null")
        await page.evaluate("wiredemo.studio.ready")
        await page.wait_for("wiredemo.studio.counts !== null")

    async def new_model(self, page, text, typed=True):
        """A new model in the pane, alone in the big box, on a clock only the test moves."""
        runs = await page.evaluate("wiredemo.runs")
        await page.evaluate("wiredemo.useManualClock(1000)")
        await page.evaluate("document.getElementById('studio-toggle').click()")
        await self.studio_ready(page)
        await page.evaluate("""(() => {
          const picker = document.getElementById('studio-model');
          picker.value = '';
          picker.dispatchEvent(new Event('change'));
        })()""")
        await page.wait_for(f"wiredemo.runs > {runs}")
        if typed:
            await self.type_text(page, text)
        else:
            await page.wait_for("!wiredemo.studio.busy()")
            checks = await page.evaluate("wiredemo.studio.checks")
            await page.evaluate(f"wiredemo.studio.edit({json.dumps(text)})")
            await page.wait_for(f"wiredemo.studio.checks > {checks}")

    async def type_text(self, page, text, at=None):
        """Typed into the pane as a user types: the browser's own text input."""
        await page.wait_for("!wiredemo.studio.busy()")
        checks = await page.evaluate("wiredemo.studio.checks")
        await page.evaluate(f"""(() => {{
          const pane = document.getElementById('model-text');
          pane.focus();
          const at = {json.dumps(at)} === null ? pane.value.length : {json.dumps(at)};
          pane.setSelectionRange(at, at);
        }})()""")
        await page.send("Input.insertText", text=text)
        await page.wait_for(f"wiredemo.studio.checks > {checks}")

    def write(self, directory, name, text):
        path = os.path.join(directory, name)
        with open(path, "w", newline="") as file:
            file.write(crlf(text))
        return path

    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_typing_redraws_the_next_frame_as_render_draws_the_text(self):
        await self.new_model(self.page, TRIANGLE)
        await self.run_to_frame(30)
        # One more point and line, typed mid-tumble: the next frame drawn is the new text's own,
        # and the motion goes on (frame 31 of the edited file, not frame 1).
        await self.type_text(self.page, "Point       4         0         0       120\n"
                                        "Line         4        1\n")
        with tempfile.TemporaryDirectory() as directory:
            path = self.write(directory, "Model.SB", TRIANGLE + "Point       4         0"
                              "         0       120\nLine         4        1\n")
            self.assertEqual(await self.frame_in(self.page, 31),
                             page_test.desktop_frame(31, model=path))
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))

    async def test_a_bad_field_is_listed_and_choosing_it_marks_its_place(self):
        await self.new_model(self.page, TRIANGLE.replace("       -60", "     -6X  ", 1))
        diagnostics = await self.page.evaluate("wiredemo.studio.diagnostics")
        bad = [d for d in diagnostics if d["code"] == "SB030"]
        self.assertTrue(bad, diagnostics)
        self.assertEqual((bad[0]["line"], bad[0]["first"]), (1, 27))
        listed = await self.page.evaluate(
            "[...document.querySelectorAll('#diagnostics button.place')].map((b) => b.textContent)")
        self.assertTrue(any("SB030" in text and "line 1, column 27" in text for text in listed))
        index = [i for i, d in enumerate(diagnostics) if d["code"] == "SB030"][0]
        await self.page.evaluate(
            f"document.querySelectorAll('#diagnostics button.place')[{index}].click()")
        selected = await self.page.evaluate("""(() => {
          const pane = document.getElementById('model-text');
          return [document.activeElement === pane, pane.selectionStart, pane.selectionEnd];
        })()""")
        self.assertEqual(selected, [True, 26, 33])

    async def test_a_model_with_nothing_to_draw_says_why(self):
        await self.new_model(self.page, "point 1 0 0 0\n")
        summary = await self.page.evaluate(
            "document.getElementById('studio-summary').textContent")
        self.assertTrue(summary.startswith("0 points, 0 lines: line 1"), summary)
        self.assertRegex(summary, r"\[SB0\d\d\]$")

    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_a_list_past_the_limit_counts_the_rest_as_check_does(self):
        text = "".join(f"Point {n} {n} 0 0\nLine {n} {n + 1}\n" for n in range(1, 151))
        await self.new_model(self.page, text, typed=False)
        summary = await self.page.evaluate(
            "document.getElementById('studio-summary').textContent")
        with tempfile.TemporaryDirectory() as directory:
            self.write(directory, "Model.SB", text)
            report = page_test.sbtool("check", "Model.SB", cwd=directory).stderr.decode()
        counted = re.search(r"too many \w+; (.*) not shown", report)
        self.assertTrue(counted, report)
        self.assertTrue(summary.endswith(f"; {counted.group(1)} not listed"), summary)

    async def test_a_text_the_demo_cannot_read_says_why_in_words(self):
        await self.new_model(self.page, TRIANGLE)
        await self.page.wait_for("!wiredemo.studio.busy()")
        checks = await self.page.evaluate("wiredemo.studio.checks")
        await self.page.evaluate("wiredemo.studio.edit('Point       1\\n'.repeat(16381))")
        await self.page.wait_for(f"wiredemo.studio.checks > {checks}")
        status = await self.page.evaluate("document.getElementById('studio-status').textContent")
        self.assertEqual(status,
                         "Not drawn: run-time error 214 (more than 16380 points or lines)")
        # The last good model goes on tumbling.
        self.assertIsNone(await self.page.evaluate("wiredemo.exitCode"))

    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_format_gives_the_bytes_of_sbtool_fmt(self):
        await self.new_model(self.page, LOOSE)
        await self.page.evaluate("wiredemo.studio.format()")
        await self.page.wait_for("!document.getElementById('model-text').value.includes('Point 1')")
        formatted = await self.page.evaluate(
            "String.fromCharCode(...wiredemo.studio.fileBytes())")
        with tempfile.TemporaryDirectory() as directory:
            path = self.write(directory, "Model.SB", LOOSE)
            result = page_test.sbtool("fmt", path)
            self.assertEqual(result.returncode, 0, result)
            self.assertEqual(formatted.encode("latin-1"), result.stdout)

    async def test_a_share_link_carries_the_model_to_another_tab(self):
        await self.new_model(self.page, TRIANGLE)
        link = await self.page.evaluate("wiredemo.studio.share()")
        self.assertTrue(link.startswith(self.server.url), link)
        self.assertIn("#model=Model.SB&z=", link)
        other = await self.open_tab(link)
        await self.studio_ready(other)
        text = await other.evaluate("document.getElementById('model-text').value")
        self.assertEqual(text, TRIANGLE)
        self.assertEqual(await other.evaluate("wiredemo.studio.counts"), {"points": 3, "lines": 3})
        if SBTOOL:
            await other.evaluate("wiredemo.useManualClock(1000)")
            await other.evaluate("wiredemo.restart()")
            with tempfile.TemporaryDirectory() as directory:
                path = self.write(directory, "Model.SB", TRIANGLE)
                self.assertEqual(await self.frame_in(other, 20),
                                 page_test.desktop_frame(20, model=path))

    async def test_a_model_too_large_for_a_link_says_so(self):
        # Pasted rather than typed: typing a whole model takes the browser far too long.
        await self.new_model(self.page, scattered_points(2000), typed=False)
        self.assertIsNone(await self.page.evaluate("wiredemo.studio.share()"))
        status = await self.page.evaluate("document.getElementById('studio-status').textContent")
        self.assertIn("Too large to share as a link", status)

    async def answers(self, page):
        """The page's main thread is free: a round trip through it comes back within a second."""
        self.assertEqual(await asyncio.wait_for(page.evaluate("1 + 1"), 1.0), 2)

    async def status(self, page):
        return await page.evaluate("document.getElementById('studio-status').textContent")

    async def test_a_link_that_inflates_past_the_limit_is_refused_and_the_page_answers(self):
        # 22,000 characters of link that would inflate to 8 MiB.
        bomb = b"Point 1 2 3 4\r\n" * (8 * 1024 * 1024 // 15)
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = base64.urlsafe_b64encode(packer.compress(bomb) + packer.flush()).rstrip(b"=")
        self.assertLess(len(packed), 32000)
        other = await self.open_tab(f"{self.server.url}#model=Bomb.SB&z={packed.decode()}")
        await other.wait_for("document.getElementById('studio-status').textContent !== ''")
        self.assertIn("too large for the editor", await self.status(other))
        await self.answers(other)
        self.assertEqual(await other.evaluate("document.getElementById('model-text').value"), "")
        # The page goes on: the studio opens on a bundled model as ever.
        await other.evaluate("wiredemo.openStudio().then((studio) => studio.openPanel())")
        await self.studio_ready(other)
        self.assertEqual(await other.evaluate("wiredemo.studio.name()"), "ThreeD.SB")

    async def test_a_dropped_file_too_large_for_the_pane_is_shown_and_downloaded_not_edited(self):
        runs = await self.page.evaluate("wiredemo.runs")
        await self.page.evaluate("wiredemo.adopt('Big.SB', new TextEncoder().encode("
                                 "'Point       1         2         3         4\\r\\n'"
                                 ".repeat(8 * 1024 * 1024 / 45)))")
        # The demo reads it as the desktop does (too many points: it ends with its error).
        await self.page.wait_for(f"wiredemo.runs > {runs} || wiredemo.exitCode !== null")
        await self.page.evaluate("document.getElementById('studio-toggle').click()")
        await self.page.wait_for("wiredemo.studio !== null && wiredemo.studio.ready !== null")
        await self.answers(self.page)
        self.assertIn("Big.SB is too large for the editor", await self.status(self.page))
        self.assertIn("download it", await self.status(self.page))
        self.assertEqual(await self.page.evaluate("document.getElementById('model-text').value"),
                         "")
        self.assertTrue(await self.page.evaluate("document.getElementById('model-text').readOnly"))
        self.assertEqual(await self.page.evaluate("wiredemo.studio.bytes().length"),
                         8 * 1024 * 1024 // 45 * 45)
        # Another model is edited as ever.
        await self.page.evaluate("""(() => {
          const picker = document.getElementById('studio-model');
          picker.value = 'ThreeD.SB';
          picker.dispatchEvent(new Event('change'));
        })()""")
        await self.studio_ready(self.page)
        self.assertFalse(await self.page.evaluate("document.getElementById('model-text').readOnly"))
        self.assertTrue(await self.page.evaluate(
            "document.getElementById('model-text').value.startsWith('ThreeD') || "
            "document.getElementById('model-text').value.length > 100"))

    async def test_a_paste_too_large_for_the_pane_is_refused_and_the_page_answers(self):
        await self.new_model(self.page, TRIANGLE)
        taken = await self.page.evaluate("""(() => {
          const pasted = new DataTransfer();
          pasted.setData('text/plain', 'Point       1         2         3         4\\n'
                                       .repeat(8 * 1024 * 1024 / 45));
          const pane = document.getElementById('model-text');
          return pane.dispatchEvent(new ClipboardEvent('paste', {clipboardData: pasted,
                                                                 cancelable: true}));
        })()""")
        self.assertFalse(taken)
        await self.answers(self.page)
        self.assertIn("Not pasted: the text would be too large for the editor",
                      await self.status(self.page))
        self.assertEqual(await self.pane(self.page), TRIANGLE)

    async def test_download_gives_the_pane_with_cr_lf(self):
        with tempfile.TemporaryDirectory() as downloads:
            await self.page.send("Browser.setDownloadBehavior", behavior="allow",
                                 downloadPath=downloads)
            await self.new_model(self.page, TRIANGLE)
            await self.page.evaluate("document.getElementById('studio-download').click()")
            path = os.path.join(downloads, "Model.SB")
            for _ in range(250):
                if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                    break
                await asyncio.sleep(0.02)
            with open(path, "rb") as file:
                self.assertEqual(file.read(), crlf(TRIANGLE).encode())

    async def test_text_from_a_link_is_never_markup(self):
        hostile = "<img src=x onerror=\"window.pwned=1\"> a comment\n" + TRIANGLE
        await self.new_model(self.page, hostile)
        link = await self.page.evaluate("wiredemo.studio.share()")
        other = await self.open_tab(link)
        await self.studio_ready(other)
        self.assertEqual(await other.evaluate("document.getElementById('model-text').value"),
                         hostile)
        self.assertEqual(await other.evaluate("document.querySelectorAll('img').length"), 0)
        self.assertIsNone(await other.evaluate("window.pwned === undefined ? null : 1"))

    async def test_back_to_the_four_models(self):
        await self.new_model(self.page, TRIANGLE)
        runs = await self.page.evaluate("wiredemo.runs")
        await self.page.evaluate("document.getElementById('studio-back').click()")
        await self.page.wait_for(f"wiredemo.runs > {runs}")
        await self.studio_ready(self.page)
        self.assertEqual(await self.page.evaluate("wiredemo.studio.name()"), "ThreeD.SB")
        # The four models, the new one typed (kept, not lost) and "New model".
        self.assertEqual(await self.picker_names(self.page),
                         ["AirPlane.SB", "Crystal.SB", "StarWars.SB", "ThreeD.SB",
                          "Model.SB (edited)", "New model"])

    async def picker_names(self, page):
        return await page.evaluate(
            "[...document.getElementById('studio-model').options].map((o) => o.textContent)")

    async def pick(self, page, name):
        await page.wait_for("!wiredemo.studio.busy()")
        checks = await page.evaluate("wiredemo.studio.checks")
        await page.evaluate(f"""(() => {{
          const picker = document.getElementById('studio-model');
          picker.value = {json.dumps(name)};
          picker.dispatchEvent(new Event('change'));
        }})()""")
        await page.wait_for(f"wiredemo.studio.checks > {checks}")

    async def pane(self, page):
        return await page.evaluate("document.getElementById('model-text').value")

    async def test_typed_text_is_kept_per_model_across_switches_back_and_reloads(self):
        await self.new_model(self.page, TRIANGLE)
        self.assertEqual(await self.page.evaluate(
            "document.getElementById('studio-model').selectedOptions[0].value"), "Model.SB")
        await self.pick(self.page, "ThreeD.SB")
        original = await self.pane(self.page)
        await self.type_text(self.page, "A comment of mine\n", at=0)
        await self.pick(self.page, "Model.SB")
        self.assertEqual(await self.pane(self.page), TRIANGLE)
        await self.page.evaluate("document.getElementById('studio-back').click()")
        await self.studio_ready(self.page)
        self.assertEqual(await self.pane(self.page), "A comment of mine\n" + original)
        # A reload: both drafts are still there, and what was typed is what the demo shows.
        await self.page.open(self.server.url)
        await self.page.evaluate("wiredemo.openStudio().then((studio) => studio.openPanel())")
        await self.studio_ready(self.page)
        self.assertEqual(await self.pane(self.page), "A comment of mine\n" + original)
        await self.pick(self.page, "Model.SB")
        self.assertEqual(await self.pane(self.page), TRIANGLE)
        self.assertEqual(await self.page.evaluate("wiredemo.studio.counts"),
                         {"points": 3, "lines": 3})
        # Thrown away only when the author says so.
        await self.pick(self.page, "ThreeD.SB")
        await self.page.wait_for("!wiredemo.studio.busy()")
        checks = await self.page.evaluate("wiredemo.studio.checks")
        await self.page.evaluate("document.getElementById('studio-revert').click()")
        await self.page.wait_for(f"wiredemo.studio.checks > {checks}")
        self.assertEqual(await self.pane(self.page), original)
        self.assertIn("ThreeD.SB", await self.picker_names(self.page))
        self.assertTrue(await self.page.evaluate("document.getElementById('studio-revert').hidden"))

    async def test_the_ruler_marks_stand_over_the_columns_fmt_writes(self):
        await self.new_model(self.page, "Point 123 -1.5 22 333\nLine 45 678\n", typed=False)
        await self.page.evaluate("wiredemo.studio.format()")
        await self.page.wait_for(
            "!document.getElementById('model-text').value.startsWith('Point 123')")
        point, line = (await self.pane(self.page)).splitlines()[:2]
        ruler = (await self.page.evaluate(
            "document.getElementById('ruler').textContent")).splitlines()
        self.assertEqual([row.split()[0] for row in ruler], ["Point", "Line"])
        for row, record, fields in ((ruler[0], point, ["123", "-1.5", "22", "333"]),
                                    (ruler[1], line, ["45", "678"])):
            keyword = row.split()[0]
            marks = list(re.finditer(r"(\S)\1*", row[len(keyword):]))
            self.assertEqual(len(marks), len(fields), row)
            for mark, field in zip(marks, fields):
                first, last = mark.start() + len(keyword), mark.end() + len(keyword)
                # fmt writes each number right-aligned in the columns its mark stands over.
                self.assertEqual(record[first:last].strip(), field, (row, record))
                self.assertNotEqual(record[last - 1], " ", (row, record))
        # And the marks stand over the pane's text: the same font, the text starting at the
        # same place.
        place = await self.page.evaluate("""(() => {
          const left = (id) => {
            const box = document.getElementById(id);
            const style = getComputedStyle(box);
            return [box.getBoundingClientRect().left + parseFloat(style.borderLeftWidth) +
                    parseFloat(style.paddingLeft), style.fontFamily, style.fontSize,
                    style.letterSpacing];
          };
          return [left('ruler'), left('model-text')];
        })()""")
        self.assertAlmostEqual(place[0][0], place[1][0], delta=0.5)
        self.assertEqual(place[0][1:], place[1][1:])

    async def test_each_fix_has_a_button_that_applies_it(self):
        await self.new_model(self.page, "Point 1 -90 -60 0\n" + TRIANGLE.split("\n", 1)[1])
        fixes = await self.page.evaluate(
            "[...document.querySelectorAll('#diagnostics button.fix')].map((b) => b.textContent)")
        self.assertIn("Fix: put the fields in their columns, as `sbtool fmt` writes them", fixes)
        await self.page.wait_for("!wiredemo.studio.busy()")
        checks = await self.page.evaluate("wiredemo.studio.checks")
        await self.page.evaluate("document.querySelector('#diagnostics button.fix').click()")
        await self.page.wait_for(f"wiredemo.studio.checks > {checks}")
        self.assertEqual(await self.pane(self.page), TRIANGLE)
        self.assertEqual(await self.page.evaluate("wiredemo.studio.diagnostics"), [])

    async def test_fix_all_applies_the_certain_fixes_and_leaves_the_guesses(self):
        slips = ("Point 1 -90 -60 0\n"
                 "Point       2      80,5         0         0\n"
                 "point       3         0        90        40\n"
                 "Line         1        2\n")
        await self.new_model(self.page, slips, typed=False)
        self.assertFalse(await self.page.evaluate(
            "document.getElementById('studio-fix-all').hidden"))
        guesses = await self.page.evaluate(
            "[...document.querySelectorAll('#diagnostics button.fix')]"
            ".filter((b) => b.textContent.startsWith('Fix (a guess)')).length")
        self.assertEqual(guesses, 1)
        await self.page.wait_for("!wiredemo.studio.busy()")
        checks = await self.page.evaluate("wiredemo.studio.checks")
        await self.page.evaluate("document.getElementById('studio-fix-all').click()")
        await self.page.wait_for(f"wiredemo.studio.checks > {checks}")
        self.assertEqual((await self.pane(self.page)).splitlines(), [
            "Point       1       -90       -60         0",
            "Point       2      80.5         0         0",
            "point       3         0        90        40",
            "Line         1        2"])
        self.assertEqual([d["code"] for d in await self.page.evaluate("wiredemo.studio.diagnostics")],
                         ["SB021"])
        self.assertTrue(await self.page.evaluate(
            "document.getElementById('studio-fix-all').hidden"))

    @unittest.skipUnless(SBTOOL, "WIREDEMO_SBTOOL names no sbtool to compare with")
    async def test_format_formats_every_record_it_can_and_leaves_the_rest(self):
        await self.new_model(self.page, LOOSE + "Point 4 80,5 0 0\n", typed=False)
        await self.page.evaluate("wiredemo.studio.format()")
        await self.page.wait_for("!document.getElementById('model-text').value.includes('Point 1')")
        lines = (await self.pane(self.page)).splitlines()
        with tempfile.TemporaryDirectory() as directory:
            path = self.write(directory, "Model.SB", LOOSE)
            self.assertEqual(lines[:-1], page_test.sbtool("fmt", path).stdout.decode().splitlines())
        self.assertEqual(lines[-1], "Point 4 80,5 0 0")
        self.assertIn("Format: 1 record left as it was (line 8", await self.status(self.page))
        await self.page.wait_for("wiredemo.studio.diagnostics.some((d) => d.code === 'SB035')")

    async def test_on_a_phone_the_studio_shows_the_picture_and_a_whole_record(self):
        for width, height in ((390, 844), (844, 390)):
            await self.page.send("Emulation.setDeviceMetricsOverride", width=width,
                                 height=height, deviceScaleFactor=3, mobile=True)
            await self.page.open(self.server.url)
            await self.page.evaluate("wiredemo.openStudio().then((studio) => studio.openPanel())")
            await self.studio_ready(self.page)
            seen = await self.page.evaluate(PHONE_VIEW)
            where = f"{width} x {height}: {seen}"
            # The picture whole on the screen, beside or above the pane, which shows a whole
            # record (43 columns) and some lines of it; nothing wider than the screen.
            self.assertGreaterEqual(seen["canvas"]["width"], 300, where)
            self.assertTrue(seen["canvas"]["inside"] and seen["pane"]["inside"], where)
            self.assertFalse(seen["overlap"], where)
            self.assertGreaterEqual(seen["columns"], 43, where)
            self.assertGreaterEqual(seen["lines"], 3, where)
            self.assertLessEqual(seen["scrollWidth"], width, where)

    async def test_line_numbers_follow_typing_at_the_bottom(self):
        await self.new_model(self.page, TRIANGLE * 20, typed=False)
        for _ in range(5):
            await self.type_text(self.page, "Line         1        2\n")
        place = await self.page.evaluate("""new Promise((done) => requestAnimationFrame(() => {
          const text = document.getElementById('model-text');
          const numbers = document.getElementById('line-numbers');
          done([text.scrollTop, numbers.scrollTop]);
        }))""")
        self.assertGreater(place[0], 0)
        self.assertAlmostEqual(place[1], place[0], delta=1)


if __name__ == "__main__":
    unittest.main()
