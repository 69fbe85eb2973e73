#!/usr/bin/python3
"""The installed result, not the build tree: installs with DESTDIR into a fresh directory and
runs what was installed there, as a user's menu or shell would.

    installed_tree_test.py BUILD_DIR PREFIX SOURCE_DIR BUILD_SBTOOL [unittest arguments]

With WIREDEMO_PACKAGE_ROOT set, the tree is not installed but taken from there: the unpacked
Debian packages (PREFIX /usr), whose documentation and man pages Debian's tools have reworked;
with / the packages as installed on this system (BUILD_DIR and BUILD_SBTOOL then "-": the
installed sbtool draws the source's models as the reference).
"""
import configparser
import gzip
import os
import re
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

BUILD_DIR, PREFIX, SOURCE_DIR, BUILD_SBTOOL = (Path(arg) for arg in sys.argv[1:5])
APP_ID = "org.wiredemo.wiredemo"
MODEL_FILES = ["ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# Generous: the suite also runs under the sanitizers, with many tests at once.
START_TIMEOUT_S = 30
EXIT_TIMEOUT_S = 5

# The standard palette's colours the scene draws in, as the window shows them.
DARK_GREY = (0x55, 0x55, 0x55)
LIGHT_GREY = (0xAA, 0xAA, 0xAA)
CYAN = (0x00, 0xAA, 0xAA)
BLACK = (0x00, 0x00, 0x00)

PACKAGE_ROOT = os.environ.get("WIREDEMO_PACKAGE_ROOT")
PACKAGES = ["wiredemo", "sbtool"]
INSTALLED_SYSTEM = PACKAGE_ROOT == "/"
destdir = None


def setUpModule():
    global destdir
    if PACKAGE_ROOT:
        destdir = Path(PACKAGE_ROOT)
        return
    destdir = Path(tempfile.mkdtemp(prefix="wiredemo-install-"))
    subprocess.run(["cmake", "--install", str(BUILD_DIR)], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, DESTDIR=str(destdir)))


def tearDownModule():
    if not PACKAGE_ROOT:
        shutil.rmtree(destdir, ignore_errors=True)


def installed(path):
    """Where the installed copy of the absolute path `path` is below DESTDIR."""
    return destdir / Path(path).relative_to("/")


def under_prefix(relative):
    return installed(PREFIX / relative)


def child_environment(display=None):
    """The caller's environment without any display but `display`."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LSAN_OPTIONS")}
    if display:
        env["DISPLAY"] = display
    # Only read by the sanitizer build: leaks inside system libraries SDL loads are not ours.
    env["LSAN_OPTIONS"] = "suppressions=%s" % (SOURCE_DIR / "tests/fixtures/demo_e2e/lsan.supp")
    return env


def run(argv, **options):
    options.setdefault("env", child_environment())
    return subprocess.run(argv, capture_output=True, text=True, timeout=120,
                          stdin=subprocess.DEVNULL, **options)


def desktop_entry():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(under_prefix("share/applications/%s.desktop" % APP_ID), encoding="utf-8")
    return entry["Desktop Entry"]


# What Debian's tools make of the documentation and the man pages: each package has its own
# directory; the model authors' pages come with sbtool.
if PACKAGE_ROOT:
    # Each package's pages (debian/PACKAGE.docs), compressed above 4 KiB as dh_compress does.
    PAGES = {package: (SOURCE_DIR / "debian" / (package + ".docs")).read_text().split()
             for package in PACKAGES}
    DOCS = {"share/doc/%s/%s" % (package, name) for package in PACKAGES
            for name in ("copyright", "changelog.gz", "changelog.Debian.gz")}
    DOCS |= {"share/doc/%s/%s%s" % (package, Path(page).name,
                                    ".gz" if (SOURCE_DIR / page).stat().st_size > 4096 else "")
             for package in PACKAGES for page in PAGES[package]}
    CHANGELOG = "share/doc/wiredemo/changelog.gz"
    MAN_SUFFIX = ".gz"
else:
    DOCS = {"share/doc/wiredemo/" + name
            for name in ("LICENSE", "CHANGELOG.md", "README.md", "model-files.md", "rendering.md",
                         "editors.md", "exporting.md")}
    CHANGELOG = "share/doc/wiredemo/CHANGELOG.md"
    MAN_SUFFIX = ""


def installed_files():
    """The installed tree's files, relative to the prefix."""
    root = under_prefix("")
    if INSTALLED_SYSTEM:
        listed = subprocess.run(["dpkg-query", "-L", *PACKAGES], capture_output=True, text=True,
                                check=True).stdout.split("\n")
        paths = [Path(line) for line in listed if line.startswith(str(PREFIX) + "/")]
        return {str(path.relative_to(PREFIX)) for path in paths if not path.is_dir()}
    return {str(path.relative_to(root)) for path in root.rglob("*") if not path.is_dir()}


def page_name(page):
    """"man6/wiredemo.6" as man names it: "wiredemo(6)"."""
    name, section = Path(page).name.rsplit(".", 1)
    return "%s(%s)" % (name, section)


def read_text(path):
    opener = gzip.open if str(path).endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as file:
        return file.read()


def png_size(path):
    header = Path(path).read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class InstalledTreeTest(unittest.TestCase):
    def test_tree_holds_exactly_the_programs_and_their_files(self):
        expected = {
            "bin/sbtool",
            "games/wiredemo",
            "libexec/xscreensaver/wiredemo",
            "share/applications/%s.desktop" % APP_ID,
            "share/applications/screensavers/wiredemo.desktop",
            "share/xscreensaver/config/wiredemo.xml",
            "share/metainfo/%s.metainfo.xml" % APP_ID,
            "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
            "share/bash-completion/completions/sbtool",
            "share/man/man1/sbtool.1" + MAN_SUFFIX,
            "share/man/man5/sbmodel.5" + MAN_SUFFIX,
            "share/man/man6/wiredemo.6" + MAN_SUFFIX,
        } | DOCS
        expected |= {"share/games/wiredemo/models/" + name for name in MODEL_FILES}
        expected |= {"share/%s/%s/sbmodel.vim" % (editor, kind)
                     for editor in ("vim/vimfiles", "nvim/site") for kind in ("ftdetect", "syntax")}
        expected |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID)
                     for size in ICON_SIZES}
        # No tests, benchmarks or fuzzers; nothing outside the prefix.
        self.assertEqual(installed_files(), expected)
        if not INSTALLED_SYSTEM:
            self.assertEqual({str(path.relative_to(destdir)) for path in destdir.iterdir()},
                             {str(PREFIX.relative_to("/")).split("/")[0]})
        for name in MODEL_FILES:
            self.assertEqual(under_prefix("share/games/wiredemo/models/" + name).read_bytes(),
                             (SOURCE_DIR / "models" / name).read_bytes(), name)
        for program in ("bin/sbtool", "games/wiredemo", "libexec/xscreensaver/wiredemo"):
            self.assertTrue(os.access(under_prefix(program), os.X_OK), program)

    def test_icons_have_their_sizes(self):
        for size in ICON_SIZES:
            path = under_prefix("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            self.assertEqual(png_size(path), (size, size))
        svg = ElementTree.parse(under_prefix("share/icons/hicolor/scalable/apps/%s.svg" % APP_ID))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")
        self.assertGreater(len(svg.getroot().findall(".//{http://www.w3.org/2000/svg}line")), 100)

    def test_the_version_agrees_everywhere(self):
        demo = run([under_prefix("games/wiredemo"), "--version"])
        self.assertEqual(demo.returncode, 0)
        match = re.fullmatch(r"wiredemo (\d+\.\d+\.\d+)\n", demo.stdout)
        self.assertIsNotNone(match, demo.stdout)
        version = match.group(1)
        tool = run([under_prefix("bin/sbtool"), "--version"])
        self.assertEqual((tool.returncode, tool.stdout), (0, "sbtool %s\n" % version))
        changelog = read_text(under_prefix(CHANGELOG))
        self.assertEqual(re.search(r"^## (\S+)", changelog, re.M).group(1), version)
        metainfo = ElementTree.parse(under_prefix("share/metainfo/%s.metainfo.xml" % APP_ID))
        self.assertEqual(metainfo.find("releases/release").get("version"), version)
        debian = (SOURCE_DIR / "debian/changelog").read_text().splitlines()[0]
        self.assertRegex(debian, r"^wiredemo \(%s-\d+\) " % re.escape(version))

    def test_help_prints_without_opening_a_window(self):
        # No display: a program that tried to open its window would end with code 1.
        result = run([under_prefix("games/wiredemo"), "--help"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("Usage: wiredemo"))
        self.assertIn(str(PREFIX / "share/games/wiredemo/models"), result.stdout)

    def test_started_without_models_the_demo_points_at_the_installed_ones(self):
        # The build tree's wiredemo points at the source tree's models; an installed one, with
        # no note beside it, at the installed folder.
        with tempfile.TemporaryDirectory() as empty:
            result = run([under_prefix("games/wiredemo")], cwd=empty)
        self.assertEqual(result.returncode, 1)
        self.assertIn("; the models are in %s\n" % (PREFIX / "share/games/wiredemo/models"),
                      result.stderr)

    def test_installed_sbtool_draws_the_installed_models_as_the_build_tree_does(self):
        with tempfile.TemporaryDirectory() as out:
            for name in ("scene.png", "scene.gif", "scene.svg"):
                frames = ["--frames", "12"] if name.endswith(".gif") else ["--frame", "40"]
                mine = run([under_prefix("bin/sbtool"), "render", *frames, "-o",
                            "%s/installed-%s" % (out, name)],
                           cwd=under_prefix("share/games/wiredemo/models"))
                self.assertEqual(mine.returncode, 0, mine.stderr)
                reference_sbtool = under_prefix("bin/sbtool") if str(BUILD_SBTOOL) == "-" \
                    else BUILD_SBTOOL
                reference = run([reference_sbtool, "render", "--dir", SOURCE_DIR / "models", *frames,
                                 "-o", "%s/build-%s" % (out, name)])
                self.assertEqual(reference.returncode, 0, reference.stderr)
                self.assertEqual(Path(out, "installed-" + name).read_bytes(),
                                 Path(out, "build-" + name).read_bytes(), name)

    def test_man_pages_render_without_warnings(self):
        for page, headings in (("man6/wiredemo.6", ["OPTIONS", "SCREENSAVER", "EXIT STATUS"]),
                               ("man1/sbtool.1", ["CHECK", "DUMP", "RENDER"]),
                               ("man5/sbmodel.5", ["RECORDS", "THE QUIRKS", "SBTOOL CHECK"])):
            result = run(["man", "--warnings", "-l", under_prefix("share/man/" + page + MAN_SUFFIX)],
                         env=dict(child_environment(), MANWIDTH="80", MANPAGER="cat",
                                  LC_ALL="C.UTF-8"))
            self.assertEqual((result.returncode, result.stderr), (0, ""), page)
            for heading in ["NAME", "SYNOPSIS", *headings, "SEE ALSO"]:
                self.assertRegex(result.stdout, r"(?m)^%s$" % heading, page)
            # Each page leads to the others.
            for other in {"wiredemo(6)", "sbtool(1)", "sbmodel(5)"} - {page_name(page)}:
                self.assertIn(other, result.stdout.split("SEE ALSO")[-1], page)
            # At 80 columns every example command stands on its own lines: a line of an example
            # starts a command or continues one that ends in a backslash.
            examples = re.search(r"(?ms)^EXAMPLES$(.*?)^\S", result.stdout)
            lines = [line.strip() for line in (examples.group(1) if examples else "").splitlines()
                     if line.startswith(" " * 11)]
            for previous, line in zip([""] + lines, lines):
                self.assertTrue(previous.endswith("\\") or
                                re.match(r"(cd|mkdir|cp|wiredemo|sbtool) ", line), (page, line))

    def test_screensaver_entries_start_the_demo_among_the_models(self):
        path = under_prefix("share/applications/screensavers/wiredemo.desktop")
        result = run(["desktop-file-validate", path])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(path, encoding="utf-8")
        program = PREFIX / "libexec/xscreensaver/wiredemo"
        self.assertEqual(entry["Desktop Entry"]["Exec"], "%s --root" % program)
        config = ElementTree.parse(under_prefix("share/xscreensaver/config/wiredemo.xml"))
        self.assertEqual(config.getroot().get("name"), program.name)
        self.assertEqual(config.find("command").get("arg"), "--root")
        script = installed(program).read_text()
        self.assertIn("cd '%s'" % (PREFIX / "share/games/wiredemo/models"), script)
        self.assertIn("exec '%s'" % (PREFIX / "games/wiredemo"), script)

    def test_desktop_entry_validates_and_starts_the_demo_among_the_models(self):
        path = under_prefix("share/applications/%s.desktop" % APP_ID)
        result = run(["desktop-file-validate", path])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = desktop_entry()
        self.assertEqual(entry["Exec"], str(PREFIX / "games/wiredemo"))
        self.assertEqual(entry["Path"], str(PREFIX / "share/games/wiredemo/models"))
        self.assertTrue(under_prefix("share/icons/hicolor/48x48/apps/%s.png" % entry["Icon"])
                        .is_file())

    def test_appstream_metadata_validates(self):
        path = under_prefix("share/metainfo/%s.metainfo.xml" % APP_ID)
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", path])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:", result.stdout)
        metainfo = ElementTree.parse(path)
        self.assertEqual(metainfo.find("launchable").text, APP_ID + ".desktop")
        # Screenshots live on the homepage; without one (the default) there are none.
        homepage = metainfo.find("url[@type='homepage']")
        for image in metainfo.findall("screenshots/screenshot/image"):
            self.assertIsNotNone(homepage)
            self.assertTrue(image.text.startswith(homepage.text + "/"), image.text)

    def test_completion_offers_subcommands_and_model_files(self):
        completion = under_prefix("share/bash-completion/completions/sbtool")
        script = r"""
            source /usr/share/bash-completion/bash_completion
            source "$1"
            complete_line() {
              COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
              COMPREPLY=(); _sbtool; printf '%s ' "${COMPREPLY[@]}"; echo
            }
            complete_line sbtool ''
            complete_line sbtool check ''
            complete_line sbtool render --tim
            complete_line sbtool import mesh.obj --up ''
        """
        with tempfile.TemporaryDirectory() as work:
            for name in ("Mine.SB", "other.sb", "notes.txt"):
                Path(work, name).touch()
            result = run(["bash", "-c", script, "bash", completion], cwd=work)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [sorted(line.split()) for line in result.stdout.splitlines()]
        self.assertEqual(lines, [["--help", "--version", "check", "dump", "explain", "export", "fmt",
                                  "help", "import", "lsp", "render", "view"],
                                 ["Mine.SB", "other.sb"], ["--timing"], ["y", "z"]])


class XServer:
    """Xvfb on a display number it picks itself, so that runs side by side never meet. It
    does not reset when its last client leaves: a client that connects during a reset fails."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-br",
             "-screen", "0", "1024x768x24"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT_S
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if select.select([read_end], [], [], 0.1)[0]:
                byte = os.read(read_end, 1)
                if not byte:
                    break
                number += byte
        os.close(read_end)
        self.display = ":" + number.decode().strip() if number.endswith(b"\n") else None

    def client(self, argv):
        return run(argv, env=child_environment(self.display))

    def close(self):
        self.process.kill()
        self.process.wait()


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM with 8-bit samples."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not match:
        return None
    width, height = int(match.group(1)), int(match.group(2))
    return width, height, data[match.end():match.end() + width * height * 3]


def count_near(picture, color, box=None):
    """Pixels within 8 of `color` in each channel, in `box` (x0, y0, x1, y1 as window
    fractions) or the whole picture."""
    width, height, rgb = picture
    x0, y0, x1, y1 = box or (0, 0, 1, 1)
    count = 0
    for y in range(int(y0 * height), int(y1 * height)):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(int(x0 * width), int(x1 * width)):
            if all(abs(row[3 * x + i] - color[i]) <= 8 for i in range(3)):
                count += 1
    return count


class MenuEntryTest(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.close)
        self.assertIsNotNone(self.x.display, "Xvfb did not start")

    def test_the_menu_entry_shows_the_four_models_and_ends_on_a_key(self):
        entry = desktop_entry()
        stderr = tempfile.TemporaryFile()
        self.addCleanup(stderr.close)
        program, *arguments = shlex.split(entry["Exec"])
        demo = subprocess.Popen([installed(program), *arguments], cwd=installed(entry["Path"]),
                                env=child_environment(self.x.display), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=stderr)
        self.addCleanup(demo.stdout.close)
        self.addCleanup(lambda: demo.poll() is None and (demo.kill(), demo.wait()))
        window, picture = self.wait_for_scene(demo)
        self.assertIsNotNone(picture, "no window titled \"Wireframe Demo\" showing the scene")
        # The page is 640 x 350 in a 640 x 480 window: the big models in the middle, the
        # small black ones in the top corners (their boxes reach 120 of the 350 lines).
        self.assertGreater(count_near(picture, LIGHT_GREY), 50)
        self.assertGreater(count_near(picture, CYAN), 50)
        self.assertGreater(count_near(picture, BLACK, (0, 0, 0.25, 0.35)), 20)
        self.assertGreater(count_near(picture, BLACK, (0.8, 0, 1, 0.35)), 20)
        # The window's icon is the installed 64 px one (drawn at build time, compiled in).
        icon = self.x.client(["xprop", "-id", window, "_NET_WM_ICON"]).stdout
        self.assertIn("Icon (64 x 64):", icon)
        # The window belongs to its menu entry: its class is the entry's desktop ID.
        window_class = self.x.client(["xprop", "-id", window, "WM_CLASS"]).stdout
        self.assertEqual(window_class, 'WM_CLASS(STRING) = "%s", "%s"\n' % (APP_ID, APP_ID))
        # A key that ends the demo closes the window before the key's release is sent, so
        # xdotool may fail here: only the demo's reaction counts.
        self.x.client(["xdotool", "key", "--window", window, "space"])
        self.assertEqual(demo.wait(EXIT_TIMEOUT_S), 0)
        self.assertEqual(demo.stdout.read(), b"")
        stderr.seek(0)
        self.assertNotIn(b"no model files", stderr.read())

    def test_the_screensaver_draws_the_models_in_the_root_window_and_ends_on_sigterm(self):
        program = installed(PREFIX / "libexec/xscreensaver/wiredemo")
        with tempfile.TemporaryDirectory() as elsewhere:
            # The script names the installed paths; below DESTDIR they are there instead.
            staged = Path(elsewhere, "wiredemo")
            staged.write_text(program.read_text().replace("'%s/" % PREFIX,
                                                          "'%s/" % installed(PREFIX)))
            staged.chmod(0o755)
            demo = subprocess.Popen([staged, "--root"], cwd=elsewhere,
                                    env=child_environment(self.x.display),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
            self.addCleanup(demo.stdout.close)
            self.addCleanup(lambda: demo.poll() is None and (demo.kill(), demo.wait()))
            _, picture = self.wait_for_scene(demo, "root")
            self.assertIsNotNone(picture, "the root window does not show the scene")
            self.assertGreater(count_near(picture, LIGHT_GREY), 50)
            self.assertGreater(count_near(picture, CYAN), 50)
            demo.terminate()
            self.assertEqual(demo.wait(EXIT_TIMEOUT_S), 0)
            self.assertEqual(demo.stdout.read(), b"")

    def wait_for_scene(self, demo, window=None):
        """The window (the demo's own, unless given) and its first capture that is mostly the
        dark grey background (the page shown before the first frame is black), or None."""
        given = window
        deadline = time.monotonic() + START_TIMEOUT_S
        while time.monotonic() < deadline:
            self.assertIsNone(demo.poll(), "wiredemo ended before its window showed")
            window = given
            if not window:
                found = self.x.client(["xdotool", "search", "--onlyvisible", "--name",
                                       "Wireframe Demo"])
                window = found.stdout.split("\n")[0]
            if window:
                capture = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                                         capture_output=True,
                                         env=child_environment(self.x.display))
                picture = read_ppm(capture.stdout)
                if picture and count_near(picture, DARK_GREY) * 2 > picture[0] * picture[1]:
                    return window, picture
            time.sleep(0.05)
        return None, None


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]], verbosity=2)
