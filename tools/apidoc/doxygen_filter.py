#!/usr/bin/env python3
"""Doxygen's input filter for the headers: turns their plain comments into
documentation, line for line, so that doxygen's line numbers stay right.

- the file's first comment documents the file;
- a "/* ---- Title ---- */" heading opens a member group of that title, its
  further lines the group's description;
- a comment right above a declaration documents it, and every declaration
  of the run under it;
- a comment after code on its line documents that field or enumerator;
- any other comment joins the file's description as a paragraph headed by
  its group's title."""

import sys

import headers


def flat(text):
    return " ".join(text.replace("*/", "").split())


def main(path):
    h = headers.parse(path)
    out = list(h.lines)
    group = None  # the title of the open member group
    notes = []  # the other comments, for the end of the file's comment
    for comment in h.comments:
        first, last = comment.first, comment.last
        indent = out[first][: len(out[first]) - len(out[first].lstrip())]
        if comment.kind == "file":
            out[first] = out[first].replace("/*", "/** @file %s" % h.name, 1)
        elif comment.kind == "heading":
            opening = "/** @} */ " if group is not None else ""
            # The title alone: spaces before a "*/" would read as a markdown line break.
            out[first] = indent + opening + "/** @name " + comment.title + (" */" if first == last else "")
            out[last] = out[last] + " /** @{ */"
            group = comment.title
        elif comment.kind == "doc":
            out[first] = out[first].replace("/*", "/**", 1)
        else:
            notes.append("<p><b>%s</b> %s</p>" % (group + "." if group else "", flat(comment.text)))
            for n in range(first, last + 1):
                out[n] = ""
    # On the file comment's last line, so that no line moves.
    file_comment = next((c for c in h.comments if c.kind == "file"), None)
    if notes and file_comment is not None:
        at = out[file_comment.last].rfind("*/")
        out[file_comment.last] = out[file_comment.last][:at] + " ".join(notes) + " */"
    # Declarations of a run share the comment above its first one.
    for d in h.functions:
        if d.comment is not None and d.comment.last != d.line - 1:
            out[d.line] = "/** %s */ %s" % (flat(d.comment.text), out[d.line])
    for number, column in reversed(h.trailing):
        line = out[number]
        out[number] = line[:column] + "/**<" + line[column + 2 :]
    if group is not None:
        closing = next((n for n in range(len(out) - 1, -1, -1) if out[n].strip() == "QZ_END_DECLS"), None)
        if closing is None:
            closing = max(n for n in range(len(out)) if out[n].strip().startswith("#endif"))
            out[closing - 1] += " /** @} */"
        else:
            out[closing] = "/** @} */ " + out[closing]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
