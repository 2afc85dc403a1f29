# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# The embedded visual styles, as ":/styles/<file>". Each file names its style in its first line;
# the file name is only where it is kept. A style's images sit in a folder beside it, where the
# search for styles does not look.
set(OVALITH_STYLE_RESOURCES styles/lightgreen.qss styles/pink.qss styles/sky.qss)
foreach(style lightgreen pink sky)
    foreach(image tick tick-selected dot dot-selected)
        list(APPEND OVALITH_STYLE_RESOURCES styles/${style}/${image}.svg)
    endforeach()
endforeach()
