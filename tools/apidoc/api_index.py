#!/usr/bin/env python3
"""The generated part of docs/api.md: every header, its summary and its
families with the functions and records each declares, from the headers.

    python3 api_index.py include/ docs/api.md           fails when the page differs
    python3 api_index.py include/ docs/api.md --write   rewrites the part

The page's own text stays as written; the part between the two markers is
the generated one."""

import sys

import headers

BEGIN = "<!-- The index below is generated from the headers by tools/apidoc/api_index.py. -->"
END = "<!-- End of the generated index. -->"

# The library a header's functions are exported by; the rest are libQZ_VM.so's.
LIBRARY = {"qz_vgfx.h": "libQZ_VGFX.so", "qz_platform.h": "libQZ_PLATFORM.so"}


def index(folder):
    every = headers.headers(folder)
    out = [BEGIN, "", "| header | library | functions | what it declares |", "|---|---|---|---|"]
    for h in every:
        library = LIBRARY.get(h.name, "libQZ_VM.so") if h.functions else "(none)"
        out.append("| %s | %s | %d | %s |" % (h.name, library, len(h.functions), h.summary.replace("|", "\\|")))
    for h in every:
        out += ["", "### %s" % h.name, ""]
        if not h.families:
            out.append("- definitions the other headers use; no functions")
        for family in h.families:
            names = ["`%s`" % d.name for d in family.functions] + ["record `%s`" % r for r in family.records]
            if names:
                out.append("- %s: %s" % (family.title or "(before the first family)", ", ".join(names)))
            else:
                out.append("- %s" % family.title)
    out += ["", END]
    return "\n".join(out)


def main(folder, page, write):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        print("%s: the markers of the generated index are missing" % page, file=sys.stderr)
        return 1
    wanted = text[:start] + index(folder) + text[end + len(END) :]
    if wanted == text:
        return 0
    if write:
        with open(page, "w", encoding="utf-8") as f:
            f.write(wanted)
        return 0
    print("%s is not what the headers give: run  cmake --build <build> --target api_index" % page, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], "--write" in sys.argv[3:]))
