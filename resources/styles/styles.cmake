# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# The embedded visual styles, as ":/styles/<file>". Each file names its style in its first line;
# the file name is only where it is kept. The styles share one sheet and the marks they draw on
# a highlighted item (shared/), and keep their other images in a folder each; the search for
# styles looks in neither.
set(OVALITH_STYLE_RESOURCES styles/lightgreen.qss styles/pink.qss styles/sky.qss
    styles/shared/sheet.qss styles/shared/tick-selected.svg styles/shared/dot-selected.svg)
foreach(style lightgreen pink sky)
    foreach(image tick dot)
        list(APPEND OVALITH_STYLE_RESOURCES styles/${style}/${image}.svg)
    endforeach()
endforeach()
