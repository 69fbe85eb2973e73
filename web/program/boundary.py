#!/usr/bin/python3
"""Usage: boundary.py DECLARATION OUT

Makes, from the page's boundary with its programs (boundary.json), what each side builds on:
OUT/program_boundary.h (the records, enums and entry points, which the programs define: a
definition that differs from its declaration does not compile), OUT/program_calls.js (a
function for each entry point, which turns the page's values into the program's and back)
and OUT/NAME.exports for each program (its exported functions, for the linker)."""

import json
import os
import re
import sys

SCALARS = {"i32": "std::int32_t", "f64": "double", "bool": "bool", "string": "const char*",
           "address": "const void*", "void": "void"}
# Words of the program's memory that a record's field of each kind takes.
TWO_WORDS = ("bytes", "list")
GENERATED = "Made by web/program/boundary.py from web/program/boundary.json: change that, not this."


def camel(name):
    return re.sub(r"_([a-z])", lambda m: m.group(1).upper(), name)


def enum_constant(name):
    return "k" + "".join(part.capitalize() for part in re.split(r"[_ ]", name))


class Boundary:
    def __init__(self, declaration):
        self.handles = declaration["handles"]
        self.enums = declaration["enums"]
        self.records = declaration["records"]
        self.programs = declaration["programs"]
        for name, fields in self.records.items():
            for field, kind in fields:
                self.field_kind(kind, f"{name}.{field}")
        for program, calls in self.programs.items():
            for call, signature in calls.items():
                for param, kind in signature[:-1]:
                    self.param_kind(kind, f"{program}.{call}({param})")
                self.return_kind(signature[-1], f"{program}.{call}")

    def field_kind(self, kind, where):
        if kind in ("i32", "bool", "string", "bytes") or kind in self.enums:
            return
        if kind.startswith("list ") and kind[5:] in self.records:
            return
        raise SystemExit(f"boundary: {where}: no such field type {kind!r}")

    def param_kind(self, kind, where):
        if kind in ("i32", "f64", "bool", "string", "bytes", "address") or kind in self.handles:
            return
        raise SystemExit(f"boundary: {where}: no such parameter type {kind!r}")

    def return_kind(self, kind, where):
        if (kind in ("void", "i32", "f64", "bool", "address") or kind in self.handles or
                kind in self.enums or kind in self.records):
            return
        raise SystemExit(f"boundary: {where}: no such result type {kind!r}")

    # The C++ side.
    def cpp_type(self, kind):
        if kind in SCALARS:
            return SCALARS[kind]
        if kind in self.handles:
            return self.handles[kind].split()[1] + "*"
        if kind in self.enums:
            return f"wire::boundary::{kind}"
        return f"const wire::boundary::{kind}*"

    def cpp_field(self, kind):
        if kind in ("i32", "bool"):
            return "std::int32_t", " = 0"
        if kind == "string":
            return "const char*", " = \"\""
        if kind == "bytes":
            return "Bytes", ""
        if kind in self.enums:
            return kind, "{}"
        return f"List<{kind[5:]}>", ""

    def words(self, record):
        return sum(2 if kind.startswith(TWO_WORDS) else 1 for _, kind in self.records[record])

    def records_in_order(self):
        done, order = set(), []

        def visit(name):
            if name in done:
                return
            done.add(name)
            for _, kind in self.records[name]:
                if kind.startswith("list "):
                    visit(kind[5:])
            order.append(name)

        for name in self.records:
            visit(name)
        return order

    def header(self):
        out = ["// " + GENERATED, "#pragma once", "", "#include <cstdint>", ""]
        for declared in self.handles.values():
            tag, qualified = declared.split()
            space, _, name = qualified.rpartition("::")
            out.append(f"namespace {space} {{ {tag} {name}; }}")
        out += ["", "namespace wire::boundary {", "",
                "// A field of a record: what the page reads, in the program's memory.",
                "template <typename Item>",
                "struct List {", "  const Item* items = nullptr;", "  std::int32_t count = 0;",
                "};", "struct Bytes {", "  const char* data = nullptr;",
                "  std::int32_t size = 0;", "};", ""]
        for name, values in self.enums.items():
            constants = ", ".join(f"{enum_constant(v)} = {i}" for i, v in enumerate(values))
            out.append(f"enum class {name} : std::int32_t {{ {constants} }};")
        out.append("")
        for name in self.records_in_order():
            out.append(f"struct {name} {{")
            for field, kind in self.records[name]:
                cpp, init = self.cpp_field(kind)
                out.append(f"  {cpp} {field}{init};")
            out.append("};")
            out.append(f"static_assert(sizeof({name}) == {self.words(name) * 4}, "
                       "\"the page reads it a word a field\");")
        out += ["", "}  // namespace wire::boundary", "", "extern \"C\" {"]
        for program, calls in self.programs.items():
            out.append(f"// The {program} program's.")
            for call, signature in calls.items():
                params = []
                for param, kind in signature[:-1]:
                    if kind == "bytes":
                        params += [f"const char* {param}", f"std::int32_t {param}_size"]
                    else:
                        params.append(f"{self.cpp_type(kind)} {param}")
                out.append(f"{self.cpp_type(signature[-1])} wire_web_{call}("
                           f"{', '.join(params)});")
        out += ["}", ""]
        return "\n".join(out)

    # The page's side.
    def js_field(self, kind, word):
        at = f"w[i + {word}]" if word else "w[i]"
        after = f"w[i + {word + 1}]"
        if kind == "i32":
            return at
        if kind == "bool":
            return f"{at} !== 0"
        if kind == "string":
            return f"m.UTF8ToString({at})"
        if kind == "bytes":
            return f"m.HEAPU8.slice({at}, {at} + {after})"
        if kind in self.enums:
            return f"k{kind}[{at}]"
        item = kind[5:]
        return f"list(m, {at}, {after}, read{item}, {self.words(item)})"

    def js_result(self, kind, value):
        if kind == "bool":
            return f"{value} !== 0"
        if kind in self.enums:
            return f"k{kind}[{value}]"
        if kind in self.records:
            return f"read{kind}(m, {value})"
        return value

    def calls_js(self):
        out = ["// " + GENERATED,
               "// Each function calls the entry point of its name in `m`, an instance of the",
               "// program that declares it, and turns the page's values into the program's and",
               "// back: strings and bytes copied in, records read out as objects.", "",
               "function list(m, at, count, read, words) {",
               "  const items = new Array(count);",
               "  for (let k = 0; k < count; ++k) items[k] = read(m, at + k * words * 4);",
               "  return items;", "}", "",
               "function copyIn(m, bytes) {",
               "  const at = m._malloc(bytes.length + 1);",
               "  m.HEAPU8.set(bytes, at);",
               "  return at;", "}", ""]
        for name, values in self.enums.items():
            out.append(f"const k{name} = {json.dumps(values)};")
        out.append("")
        for name in self.records_in_order():
            fields, word = [], 0
            for field, kind in self.records[name]:
                fields.append(f"    {camel(field)}: {self.js_field(kind, word)},")
                word += 2 if kind.startswith(TWO_WORDS) else 1
            out += [f"function read{name}(m, at) {{", "  const w = m.HEAP32;",
                    "  const i = at >> 2;", "  return {", *fields, "  };", "}", ""]
        for program, calls in self.programs.items():
            for call, signature in calls.items():
                params = signature[:-1]
                names = [camel(param) for param, _ in params]
                kinds, values, copies = [], [], []
                for (param, kind), js in zip(params, names):
                    if kind == "bytes":
                        copies.append(js)
                        kinds += ["'number'", "'number'"]
                        values += [f"{js}At", f"{js}.length"]
                    else:
                        kinds.append("'string'" if kind == "string" else "'number'")
                        values.append(f"{js} ? 1 : 0" if kind == "bool" else js)
                if "'string'" in kinds:
                    invoke = (f"m.ccall('wire_web_{call}', 'number', [{', '.join(kinds)}], "
                              f"[{', '.join(values)}])")
                else:
                    invoke = f"m._wire_web_{call}({', '.join(values)})"
                result = signature[-1]
                body = (f"{invoke};" if result == "void" else
                        f"return {self.js_result(result, invoke)};")
                out.append(f"export function {camel(call)}({', '.join(['m', *names])}) {{")
                if copies:
                    out += [f"  const {js}At = copyIn(m, {js});" for js in copies]
                    out += ["  try {", f"    {body}", "  } finally {"]
                    out += [f"    m._free({js}At);" for js in copies]
                    out.append("  }")
                else:
                    out.append(f"  {body}")
                out += ["}", ""]
        return "\n".join(out)

    def exports(self, program):
        names = [f"_wire_web_{call}" for call in self.programs[program]]
        takes_bytes = any(kind == "bytes" for signature in self.programs[program].values()
                          for _, kind in signature[:-1])
        return json.dumps((["_malloc", "_free"] if takes_bytes else []) + names) + "\n"


def write(path, text):
    # Unchanged files keep their time, so that what depends on them is not built again.
    if os.path.exists(path):
        with open(path) as file:
            if file.read() == text:
                return
    with open(path, "w") as file:
        file.write(text)


def main():
    declaration, out = sys.argv[1:3]
    with open(declaration) as file:
        boundary = Boundary(json.load(file))
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "program_boundary.h"), boundary.header())
    write(os.path.join(out, "program_calls.js"), boundary.calls_js())
    for program in boundary.programs:
        write(os.path.join(out, f"{program}.exports"), boundary.exports(program))


if __name__ == "__main__":
    main()
