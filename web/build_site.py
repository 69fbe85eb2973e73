#!/usr/bin/python3
"""Usage: build_site.py SOURCE PROGRAM CALLS MODELS DOC ICONS OUT

Lays out the web page in OUT: the page's files from SOURCE (web/), the programs (wiredemo.js and
wiredemo.wasm, and the studio's checker.js and checker.wasm, from PROGRAM) and the page's calls
into them (CALLS, program_calls.js, made from web/program/boundary.json), the bundled models
(MODELS/*.SB), the model format's description
(DOC, Markdown, as HTML) and the PNG icons (ICONS/icon-*.png). Every file but the pages a
visitor addresses (index.html, model-files.html) and the service worker carries a hash of its
content in its name, and the references to it are rewritten; the service worker lists them
all, under a version that changes whenever any file does."""

import hashlib
import html
import json
import os
import re
import shutil
import sys

import markdown

# The page's files, in the order their hashes are made: a file comes after every file it names.
LEAVES = ["icon.svg", "icon-192.png", "icon-512.png", "wiredemo.wasm", "wiredemo.js",
          "checker.wasm", "checker.js", "page.css", "manifest.webmanifest"]
MODULES = ["program_calls.js", "keys.js", "model_directory.js", "demo_program.js",
           "canvas_worker.js",
           "canvas_view.js", "checker_connection.js", "editor_pane.js", "diagnostics_list.js",
           "share_links.js", "model_drafts.js", "studio.js", "demo_page.js", "offline.js", "page.js"]
# The studio's, which the page loads when the studio first opens: no part of the first view.
STUDIO_MODULES = ["checker_connection.js", "editor_pane.js", "diagnostics_list.js",
                  "share_links.js", "model_drafts.js", "studio.js"]
TEXT = (".js", ".css", ".html", ".webmanifest", ".json")

DOC_PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<meta name="description" content="How a .SB model file of the wireframe demo is written.">
<link rel="icon" href="icon.svg" type="image/svg+xml">
<link rel="stylesheet" href="page.css">
</head>
<body class="document">
<main>
<p><a href="./">Back to the demo</a></p>
{body}
</main>
</body>
</html>
"""


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:10]}.{ext}"


def rewrite(text, names):
    """`text` with each quoted or parenthesised reference to a file of `names` renamed."""
    for old, new in names.items():
        text = re.sub(r"(?<=['\"(])(\./)?" + re.escape(old) + r"(?=['\")])",
                      lambda match: (match.group(1) or "") + new, text)
    return text


def main():
    source, program, calls, models_dir, doc, icons, out = sys.argv[1:8]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "models"))
    origin = {name: os.path.join(source, name) for name in LEAVES + MODULES}
    for name in ("wiredemo.js", "wiredemo.wasm", "checker.js", "checker.wasm"):
        origin[name] = os.path.join(program, name)
    origin["program_calls.js"] = calls
    for name in ("icon-192.png", "icon-512.png"):
        origin[name] = os.path.join(icons, name)

    names = {}  # original -> hashed, relative to OUT

    def put(name, data):
        if name.endswith(TEXT):
            data = rewrite(data.decode(), names).encode()
        names[name] = hashed_name(name, data)
        with open(os.path.join(out, names[name]), "wb") as file:
            file.write(data)

    models = []
    for model in sorted(os.listdir(models_dir)):
        if not model.endswith(".SB"):
            continue
        with open(os.path.join(models_dir, model), "rb") as file:
            data = file.read()
        url = hashed_name(model, data)
        with open(os.path.join(out, "models", url), "wb") as file:
            file.write(data)
        models.append({"name": model, "url": url})
    put("models/index.json", (json.dumps(models, indent=1) + "\n").encode())
    for name in LEAVES + MODULES:
        with open(origin[name], "rb") as file:
            put(name, file.read())

    preloads = [f'<link rel="modulepreload" href="{names[m]}">'
                for m in MODULES + ["wiredemo.js"] if m not in STUDIO_MODULES]
    preloads.append(f'<link rel="preload" href="{names["wiredemo.wasm"]}" as="fetch" '
                    'type="application/wasm" crossorigin>')
    preloads.append(f'<link rel="preload" href="{names["models/index.json"]}" as="fetch" '
                    'crossorigin>')
    preloads += [f'<link rel="preload" href="models/{m["url"]}" as="fetch" crossorigin>'
                 for m in models]
    with open(os.path.join(source, "index.html.in")) as file:
        page = file.read().replace("@PRELOADS@", "\n".join(preloads))
    pages = {"index.html": rewrite(page, names)}
    with open(doc) as file:
        text = file.read()
    title = text.splitlines()[0].lstrip("# ").strip()
    body = markdown.markdown(text, extensions=["tables", "fenced_code"])
    pages["model-files.html"] = rewrite(DOC_PAGE.format(title=html.escape(title), body=body), names)
    for name, text in pages.items():
        with open(os.path.join(out, name), "w") as file:
            file.write(text)

    files = ["./", *pages, *names.values(), *(f"models/{m['url']}" for m in models)]
    version = hashlib.sha256("\n".join(sorted(files)).encode()).hexdigest()[:10]
    with open(os.path.join(source, "sw.js")) as file:
        worker = file.read()
    site = f"const kSite = {json.dumps({'version': version, 'files': files})};"
    worker, count = re.subn(r"^const kSite = .*;$", lambda _: site, worker, flags=re.M)
    assert count == 1, "sw.js names its files in one line"
    with open(os.path.join(out, "sw.js"), "w") as file:
        file.write(worker)
    with open(os.path.join(out, "robots.txt"), "w") as file:
        file.write("User-agent: *\nAllow: /\n")


if __name__ == "__main__":
    main()
