#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""tools/spdx-headers.py on a small tree of its own: where the lines go, what stays first,
what is left alone, and that a second run changes nothing."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "spdx-headers.py"
GPL = "SPDX-License-Identifier: GPL-3.0-or-later"
COPYRIGHT = "SPDX-FileCopyrightText: 2026 Ovalith developers"

# name: (content before, expected content after)
CASES = {
    "script.sh": (
        "#!/usr/bin/env bash\necho hi\n",
        f"#!/usr/bin/env bash\n# {GPL}\n# {COPYRIGHT}\n\necho hi\n"),
    "src/guard.h": (
        "#pragma once\n\nint f();\n",
        f"// {GPL}\n// {COPYRIGHT}\n\n#pragma once\n\nint f();\n"),
    "data/page.xml": (
        '<?xml version="1.0" encoding="UTF-8"?>\n<page/>\n',
        f'<?xml version="1.0" encoding="UTF-8"?>\n<!-- {GPL} -->\n<!-- {COPYRIGHT} -->\n<page/>\n'),
    "app.metainfo.xml": (
        '<?xml version="1.0"?>\n<component/>\n',
        f'<?xml version="1.0"?>\n<!-- SPDX-License-Identifier: CC0-1.0 -->\n<!-- {COPYRIGHT} -->\n<component/>\n'),
    "look.qss": (
        "/* Ovalith style 1.0; name: Look */\nQWidget { }\n",
        f"/* Ovalith style 1.0; name: Look */\n/* {GPL} */\n/* {COPYRIGHT} */\nQWidget {{ }}\n"),
    "tool.py": (
        "#!/usr/bin/python3\n# -*- coding: utf-8 -*-\nprint()\n",
        f"#!/usr/bin/python3\n# -*- coding: utf-8 -*-\n# {GPL}\n# {COPYRIGHT}\n\nprint()\n"),
    "prog.1": (
        ".TH PROG 1\n",
        f'.\\" {GPL}\n.\\" {COPYRIGHT}\n.TH PROG 1\n'),
    "CMakeLists.txt": (
        "project(x)",  # no final newline
        f"# {GPL}\n# {COPYRIGHT}\n\nproject(x)"),
    "crlf.cpp": (
        "int x;\r\n",
        f"// {GPL}\r\n// {COPYRIGHT}\r\n\r\nint x;\r\n"),
    "run": (
        "#!/bin/sh",  # a lone interpreter line without its newline
        f"#!/bin/sh\n# {GPL}\n# {COPYRIGHT}\n"),
    "mentions.py": (  # a tag inside a string is no header
        'TAG = "SPDX-License-Identifier: MIT"\n',
        f'# {GPL}\n# {COPYRIGHT}\n\nTAG = "SPDX-License-Identifier: MIT"\n'),
    # Left alone: a file with its own licence, and files that are not source.
    "third_party.cpp": (
        "// SPDX-License-Identifier: MIT\n// SPDX-FileCopyrightText: 2020 Someone\nint y;\n",
        None),
    "README.md": ("# Title\n", None),
    "resources/fonts/OFL.txt": ("Open Font License\n", None),
    "CMakePresets.json": ("{}\n", None),
}


def run(root, *args):
    return subprocess.run([sys.executable, str(TOOL), "--root", str(root), *args],
                          capture_output=True, text=True)


class SpdxHeaders(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name)
        for name, (before, _) in CASES.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(before.encode())

    def tearDown(self):
        self.tmp.cleanup()

    def contents(self):
        return {p.relative_to(self.root).as_posix(): p.read_bytes()
                for p in self.root.rglob("*") if p.is_file()}

    def test_adds_the_lines_in_each_syntax_then_changes_nothing(self):
        result = run(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)
        for name, (before, after) in CASES.items():
            with self.subTest(file=name):
                expected = before if after is None else after
                self.assertEqual((self.root / name).read_bytes().decode(), expected)
        first = self.contents()
        again = run(self.root)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, "")
        self.assertEqual(self.contents(), first)
        self.assertEqual(run(self.root, "--check").returncode, 0)

    def test_check_names_each_file_that_lacks_them_and_changes_nothing(self):
        before = self.contents()
        result = run(self.root, "--check")
        self.assertEqual(result.returncode, 1)
        for name, (_, after) in CASES.items():
            with self.subTest(file=name):
                if after is None:
                    self.assertNotIn(name, result.stderr)
                else:
                    self.assertIn(f"{name}: lacks", result.stderr)
        self.assertEqual(self.contents(), before)

    def test_a_file_without_a_rule_or_with_half_a_header_is_an_error(self):
        (self.root / "notes.xyz").write_text("hello\n")
        (self.root / "half.cpp").write_text(f"// {GPL}\nint z;\n")
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("notes.xyz: no rule", result.stderr)
        self.assertIn("half.cpp: has only one", result.stderr)
        self.assertEqual((self.root / "half.cpp").read_text(), f"// {GPL}\nint z;\n")
        self.assertEqual((self.root / "notes.xyz").read_text(), "hello\n")


if __name__ == "__main__":
    unittest.main()
