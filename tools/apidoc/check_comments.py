#!/usr/bin/env python3
"""Fails when an exported function of the headers has no comment: above its
declaration, or above the run of declarations it belongs to.

    python3 check_comments.py include/"""

import sys

import headers


def main(folder):
    missing = [
        "%s:%d: %s has no comment" % (h.path, d.line + 1, d.name)
        for h in headers.headers(folder)
        for d in h.functions
        if d.comment is None
    ]
    for line in missing:
        print(line, file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
