#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""Makes the window's embedded faces from Debian's Liberation Sans 2.1.5.

The faces keep Western and Central European Latin and the common symbols; anything else
falls back to the system's fonts. A smaller face is cheaper to register at start-up (the font configuration
reads the whole of it) and to keep mapped. The licence reserves the name "Liberation" for
the unmodified fonts, so the cut faces are called "Ovalith Sans".

    sudo apt-get install fonts-liberation2 python3-fonttools
    tools/subset-fonts.py            # writes resources/fonts/OvalithSans-*.ttf

The output is byte-for-byte the same on every run.
"""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = pathlib.Path("/usr/share/fonts/truetype/liberation2")
TARGET = pathlib.Path(__file__).resolve().parent.parent / "resources" / "fonts"
FACES = ("Regular", "Bold", "BoldItalic")

# Western and Central European Latin with the punctuation, currency and symbols a date, a
# message or a typed value may hold. Anything else falls back to the system's fonts.
RANGES = (
    (0x0020, 0x007E), (0x00A0, 0x017F), (0x0192, 0x0192), (0x0218, 0x021B),
    (0x02C6, 0x02C7), (0x02D8, 0x02DD), (0x2013, 0x2014), (0x2018, 0x201A),
    (0x201C, 0x201E), (0x2020, 0x2022), (0x2026, 0x2026), (0x2030, 0x2030),
    (0x2039, 0x203A), (0x2044, 0x2044), (0x20AC, 0x20AC), (0x2122, 0x2122),
    (0x2190, 0x2193), (0x2212, 0x2212), (0x2215, 0x2215), (0x2219, 0x2219),
    (0x221E, 0x221E), (0x2248, 0x2248), (0x2260, 0x2260), (0x2264, 0x2265),
    (0x25CA, 0x25CA), (0xFB01, 0xFB02), (0xFFFD, 0xFFFD),
)

OLD_FAMILY, NEW_FAMILY = "Liberation Sans", "Ovalith Sans"


def cut(face: str) -> None:
    source = SOURCE / f"LiberationSans-{face}.ttf"
    font = TTFont(source, recalcTimestamp=False)

    options = subset.Options()
    options.layout_features = ["*"]  # kerning and every other feature the shaper may use
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    # Keep the old kerning table too: some shapers read it when a face has one.
    options.legacy_kern = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for lo, hi in RANGES for c in range(lo, hi + 1)])
    subsetter.subset(font)

    names = font["name"]
    # The trademark line names the reserved name.
    names.removeNames(nameID=7)
    for record in names.names:
        text = record.toUnicode()
        text = text.replace(OLD_FAMILY, NEW_FAMILY)
        text = text.replace(OLD_FAMILY.replace(" ", ""), NEW_FAMILY.replace(" ", ""))
        if record.nameID == 5:
            text += "; Latin subset"
        record.string = text

    out = TARGET / f"{NEW_FAMILY.replace(' ', '')}-{face}.ttf"
    font.save(out)
    print(f"{out.relative_to(TARGET.parent.parent)}: {out.stat().st_size} bytes, "
          f"{len(font.getGlyphOrder())} glyphs")


def main() -> int:
    for face in FACES:
        cut(face)
    return 0


if __name__ == "__main__":
    sys.exit(main())
