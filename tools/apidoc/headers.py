"""The exported headers read as their comments lay them out: the file's own
comment, its families (the "/* ---- Title ---- */" headings), the comment of
each declaration and of each record field. The API reference (through
doxygen_filter.py), the index docs/api.md and the comment check all read the
headers through this module, so that the headers' comments stay the one
source."""

import dataclasses
import os
import re

HEADING = re.compile(r"^/\*\s*----\s*(.*?)\s*----\s*(?:\*/)?\s*$")
FUNCTION = re.compile(r"\bQZ_API\b[^(]*?\b(\w+)\s*\(")
RECORD = re.compile(r"^typedef\s+struct\s+(\w+)")


@dataclasses.dataclass
class Comment:
    first: int  # 0-based line numbers, both inclusive
    last: int
    text: str  # without the comment markers
    kind: str = "free"  # file, heading, doc or free
    title: str = ""  # a heading's title


@dataclasses.dataclass
class Declaration:
    name: str
    line: int
    comment: Comment | None  # the comment above it or above the run of declarations it ends


@dataclasses.dataclass
class Family:
    title: str
    functions: list
    records: list


@dataclasses.dataclass
class Header:
    path: str
    lines: list
    comments: list  # every comment that starts a line, in order
    trailing: list  # (line, column) of each comment that follows code on its line
    functions: list  # Declaration
    families: list  # Family, in order; one with an empty title for what precedes the first heading

    @property
    def name(self):
        return os.path.basename(self.path)

    @property
    def summary(self):
        """The first sentence of the file's comment."""
        first = next((c for c in self.comments if c.kind == "file"), None)
        if not first:
            return ""
        text = " ".join(first.text.split("\n\n")[0].split())
        end = text.find(". ")
        return text[: end + 1] if end >= 0 else text


def _scan(lines):
    """Comments that start their line, and the columns of comments after code."""
    comments, trailing = [], []
    inside = None  # the Comment being read, or None
    for number, line in enumerate(lines):
        column = 0
        if inside is not None:
            end = line.find("*/")
            if end < 0:
                inside.text += "\n" + line
                continue
            inside.text += "\n" + line[:end]
            inside.last = number
            inside = None
            column = end + 2
        while True:
            start = _comment_start(line, column)
            if start < 0:
                break
            standalone = not line[:start].strip()
            end = line.find("*/", start + 2)
            if standalone:
                comment = Comment(number, number, line[start + 2 : end if end >= 0 else len(line)])
                comments.append(comment)
                if end < 0:
                    inside = comment
                    break
            else:
                trailing.append((number, start))
                if end < 0:
                    inside = Comment(number, number, "")  # read past, not kept
                    break
            column = end + 2
    return comments, trailing


def _comment_start(line, column):
    """The column of the next "/*" outside a quoted text, or -1."""
    quote = None
    k = column
    while k < len(line) - 1:
        c = line[k]
        if quote:
            if c == "\\":
                k += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("/*", k):
            return k
        k += 1
    return -1


def _is_code(line):
    text = line.strip()
    return bool(text) and not text.startswith("/*")


def parse(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    comments, trailing = _scan(lines)
    by_last = {}
    seen_code = False
    code_before = set(n for n, line in enumerate(lines) if _is_code(line))
    for comment in comments:
        match = HEADING.match(lines[comment.first].strip())
        if not seen_code and not any(n < comment.first for n in code_before) and comment.first == comments[0].first:
            comment.kind = "file"
        elif match:
            comment.kind = "heading"
            comment.title = match.group(1)
        elif comment.last + 1 < len(lines) and _is_code(lines[comment.last + 1]):
            comment.kind = "doc"
        by_last[comment.last] = comment

    functions = []
    families = [Family("", [], [])]
    heading_at = {c.first: c for c in comments if c.kind == "heading"}
    previous = None  # the declaration on the line before, for runs sharing one comment
    number = 0
    while number < len(lines):
        line = lines[number]
        if number in heading_at:
            families.append(Family(heading_at[number].title, [], []))
        text = line.strip()
        record = RECORD.match(text)
        if record:
            families[-1].records.append(record.group(1))
        if text.startswith("QZ_API"):
            first = number
            declaration = line
            while ";" not in declaration and number + 1 < len(lines):
                number += 1
                declaration += " " + lines[number]
            match = FUNCTION.search(declaration)
            if match:
                comment = by_last.get(first - 1)
                # One comment speaks for the run of declarations under it
                # ("Width, height and depth; 0 when not valid.").
                if comment is None and previous is not None and previous[1] == first - 1:
                    comment = previous[0].comment
                d = Declaration(match.group(1), first, comment)
                functions.append(d)
                families[-1].functions.append(d)
                previous = (d, number)
        number += 1
    return Header(path, lines, comments, trailing, functions, [f for f in families if f.title or f.functions or f.records])


def headers(folder):
    """Every exported header of a folder, by name."""
    return [parse(os.path.join(folder, n)) for n in sorted(os.listdir(folder)) if n.startswith("qz_") and n.endswith(".h")]
