#!/usr/bin/python3
"""Turns a documentation page written in Markdown into the body of an scdoc man page, so that
one text serves the repository's readers and `man`.

    markdown_to_scdoc.py TEMPLATE.scd PAGE.md OUT.scd

The template holds what only the man page has (its title, NAME, SEE ALSO) and a line %BODY%,
replaced by the page without its first heading. Only what our pages use is understood:
headings, paragraphs, bullet lists, fenced code, tables, `code`, **bold** and links. A table
becomes a list of its rows, its first column as the tag, since a man page at 80 columns has
no room for five columns of prose.
"""
import re
import sys
from pathlib import Path


def escaped(text):
    return re.sub(r"([\\*_])", r"\\\1", text)


def inline(text):
    """scdoc markup for one paragraph's text: code and bold are bold, links their text."""
    out = []
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        if i % 2:
            out.append("*%s*" % escaped(part))
            continue
        part = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", part)
        pieces = re.split(r"\*\*(.*?)\*\*", part)
        out.append("".join("*%s*" % escaped(p) if j % 2 else escaped(p)
                           for j, p in enumerate(pieces)))
    return "".join(out)


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def table(rows):
    header = cells(rows[0])
    out = []
    for row in rows[2:]:
        first, *rest = cells(row)
        # A row without a first cell continues the row above, as its own paragraph.
        out += ["", inline(first)] if first else [""]
        out.append("\t" + inline("; ".join("%s: %s" % (name, value)
                                           for name, value in zip(header[1:], rest) if value)))
    return out


def convert(markdown):
    lines = markdown.splitlines()
    # The first heading is the page's title; the man page has its own.
    if lines and lines[0].startswith("# "):
        lines = lines[1:]
    out = []
    paragraph = []

    def flush():
        if paragraph:
            out.append(inline(" ".join(part.strip() for part in paragraph)))
            paragraph.clear()

    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            flush()
            end = next(j for j in range(i + 1, len(lines)) if lines[j].startswith("```"))
            out += ["```", *lines[i + 1:end], "```"]
            i = end + 1
            continue
        if line.startswith("|"):
            flush()
            end = i
            while end < len(lines) and lines[end].startswith("|"):
                end += 1
            out += table(lines[i:end])
            i = end
            continue
        heading = re.match(r"(#+) (.*)", line)
        if heading:
            flush()
            level = len(heading.group(1)) - 1
            out.append("#" * level + " " + heading.group(2).replace("`", "").upper())
        elif line.startswith("- "):
            flush()
            paragraph.append(line)
            while i + 1 < len(lines) and lines[i + 1].startswith("  "):
                i += 1
                paragraph.append(lines[i])
            flush()
        elif not line.strip():
            flush()
            out.append("")
        else:
            paragraph.append(line)
        i += 1
    flush()
    return "\n".join(out).strip("\n")


def main():
    template, page, target = (Path(arg) for arg in sys.argv[1:4])
    text = template.read_text(encoding="utf-8").replace(
        "%BODY%", convert(page.read_text(encoding="utf-8")))
    target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
