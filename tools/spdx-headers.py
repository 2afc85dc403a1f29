#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""Puts the licence tag and the copyright line at the top of every source file, or checks them.

    tools/spdx-headers.py [FILE...]          adds the two lines where they are missing
    tools/spdx-headers.py --check [FILE...]  changes nothing; names each file that lacks them

Without FILE it takes every file git knows in the tree (tracked, or new and not ignored), or,
outside a git checkout, every file below the root but the build folders. Safe to run again: a
file that already has both lines is left as it is. The lines go in the file's own comment
syntax, after whatever must stay first (a #! line, an XML declaration, a style file's header).
The licence is GPL-3.0-or-later, but CC0-1.0 for the AppStream metadata; a file that already
names a licence of its own keeps it.

Files that are not source (pictures, fonts and their licence, test fixtures whose bytes
matter, JSON, the licence texts) are skipped by name below. A file of any other kind is an
error until it gets a rule here: a new kind of file gets a decision, not a silent pass.

Exit status: 0 all files have the lines (or got them), 1 some lack them or have no rule.
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path, PurePosixPath

LICENCE = "SPDX-License-Identifier: GPL-3.0-or-later"
# AppStream wants its metadata under a permissive licence; the file says which in its own words.
METADATA_LICENCE = "SPDX-License-Identifier: CC0-1.0"
COPYRIGHT = "SPDX-FileCopyrightText: 2026 Ovalith developers"
# Both lines must lie within this many lines of the top to count.
HEAD_LINES = 12

DEFAULT_ROOT = Path(__file__).resolve().parent.parent

# Not source, or not ours to license.
SKIPPED_NAMES = {"LICENSE", ".gitignore", ".gitattributes", ".clang-format"}
SKIPPED_PATHS = {"packaging/copyright", "packaging/changelog"}  # formats without comments
SKIPPED_FOLDERS = (
    "resources/fonts/",  # the embedded faces and their own OFL notice
    "tests/settings/fuzz_corpus/",  # fuzzer inputs: every byte is the test
)
SKIPPED_SUFFIXES = {
    ".md", ".json", ".dict",
    ".png", ".jpg", ".jpeg", ".gif", ".ico", ".ttf", ".otf", ".woff", ".woff2", ".gz",
}
WALK_SKIPPED_DIRS = re.compile(r"^(\.git|build.*|out|renders|__pycache__)$")

# (opening, closing) of a one-line comment.
LINE_HASH = ("# ", "")
LINE_SLASH = ("// ", "")
BLOCK_C = ("/* ", " */")
BLOCK_XML = ("<!-- ", " -->")
ROFF = ('.\\" ', "")

BY_SUFFIX = {
    ".cpp": LINE_SLASH, ".cc": LINE_SLASH, ".cxx": LINE_SLASH, ".c": LINE_SLASH,
    ".h": LINE_SLASH, ".hpp": LINE_SLASH,
    ".cmake": LINE_HASH, ".sh": LINE_HASH, ".py": LINE_HASH, ".supp": LINE_HASH,
    ".desktop": LINE_HASH,
    ".qss": BLOCK_C, ".css": BLOCK_C,
    ".xml": BLOCK_XML, ".svg": BLOCK_XML, ".ui": BLOCK_XML, ".qrc": BLOCK_XML,
    ".1": ROFF, ".5": ROFF, ".7": ROFF,
}
BY_NAME = {"CMakeLists.txt": LINE_HASH}


def comment_style(path: PurePosixPath, text: str):
    """The comment syntax for the file, None when it is skipped; raises LookupError without a rule."""
    posix = str(path)
    if path.name in SKIPPED_NAMES or posix in SKIPPED_PATHS:
        return None
    if any(posix.startswith(folder) for folder in SKIPPED_FOLDERS):
        return None
    if path.suffix.lower() in SKIPPED_SUFFIXES:
        return None
    if path.name in BY_NAME:
        return BY_NAME[path.name]
    if path.suffix in BY_SUFFIX:
        return BY_SUFFIX[path.suffix]
    if not path.suffix and re.match(r"#!.*\b(sh|bash|python3?)\b", text):
        return LINE_HASH
    raise LookupError(path)


# Lines that must stay above the header, each matched at the current top in turn.
KEPT_FIRST = [
    re.compile(r"#!"),  # interpreter line
    re.compile(r"#.*coding[:=]"),  # Python's encoding line, which may follow it
    re.compile(r"<\?xml\b"),  # XML declaration
    re.compile(r"/\* Ovalith style "),  # a style file's header must be its first line
    re.compile(r"'\\\" "),  # roff's preprocessor line
]


def licence_for(path: PurePosixPath) -> str:
    return METADATA_LICENCE if path.name.endswith(".metainfo.xml") else LICENCE


# A tag counts only at the start of a comment, not inside a string that mentions it.
TAGGED = r"^\s*(?:#|//|/\*|<!--|\.\\\")\s*{}"
LICENCE_LINE = re.compile(TAGGED.format("SPDX-License-Identifier:"))
COPYRIGHT_LINE = re.compile(TAGGED.format("SPDX-FileCopyrightText:"))


def has_header(lines):
    """Whether the top holds a licence tag (any licence: a file may carry its own) and a copyright line."""
    head = lines[:HEAD_LINES]
    return (any(LICENCE_LINE.match(line) for line in head),
            any(COPYRIGHT_LINE.match(line) for line in head))


def with_header(text: str, style, licence: str) -> str:
    newline = "\r\n" if "\r\n" in text else "\n"
    bom = "\ufeff" if text.startswith("\ufeff") else ""
    lines = text[len(bom):].splitlines(keepends=True)
    top = 0
    for pattern in KEPT_FIRST:
        if top < len(lines) and pattern.match(lines[top]):
            top += 1
    if top and not lines[top - 1].endswith(("\n", "\r")):
        lines[top - 1] += newline
    opening, closing = style
    header = [f"{opening}{licence}{closing}{newline}", f"{opening}{COPYRIGHT}{closing}{newline}"]
    rest = lines[top:]
    # Line comments are set off from what follows; roff would print a blank line.
    if style in (LINE_HASH, LINE_SLASH) and rest and rest[0].strip():
        header.append(newline)
    return bom + "".join(lines[:top] + header + rest)


def git(root: Path, *args) -> bytes:
    return subprocess.run(["git", "-C", str(root), *args], check=True, capture_output=True).stdout


def listed_files(root: Path):
    try:
        # Only when root is the checkout's top: a folder inside one would list only itself.
        if Path(git(root, "rev-parse", "--show-toplevel").decode().strip()).resolve() == root:
            out = git(root, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
            names = [name for name in out.decode().split("\0") if name]
            return sorted(PurePosixPath(name) for name in names if (root / name).is_file())
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not WALK_SKIPPED_DIRS.match(d)]
        for name in files:
            found.append(PurePosixPath(Path(folder, name).relative_to(root).as_posix()))
    return sorted(found)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="change nothing, report the files that lack the lines")
    parser.add_argument("--root", type=Path, default=DEFAULT_ROOT, help="the tree's top folder (default: this checkout)")
    parser.add_argument("files", nargs="*", type=Path, help="files to treat (default: the whole tree)")
    args = parser.parse_args()
    root = args.root.resolve()

    if args.files:
        paths = [PurePosixPath(p.resolve().relative_to(root).as_posix()) for p in args.files]
    else:
        paths = listed_files(root)

    problems = []
    changed = []
    for path in paths:
        data = (root / path).read_bytes()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            text = None
        try:
            style = comment_style(path, text or "")
        except LookupError:
            problems.append(f"{path}: no rule for this kind of file; add one to {Path(__file__).name}")
            continue
        if style is None:
            continue
        if text is None:
            problems.append(f"{path}: not UTF-8 text")
            continue
        has_licence, has_copyright = has_header(text.splitlines())
        if has_licence and has_copyright:
            continue
        if has_licence or has_copyright:
            problems.append(f"{path}: has only one of the two lines; complete it by hand")
            continue
        if args.check:
            problems.append(f"{path}: lacks '{licence_for(path)}' and the copyright line")
            continue
        (root / path).write_bytes(with_header(text, style, licence_for(path)).encode("utf-8"))
        changed.append(path)

    for path in changed:
        print(f"added: {path}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
