# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Files under resources/ that the window needs at run time, as ":/<path>".
set(OVALITH_WINDOW_RESOURCES
    fonts/OvalithSans-Regular.ttf
    fonts/OvalithSans-Bold.ttf
    fonts/OvalithSans-BoldItalic.ttf
    fonts/OFL.txt
    images/ovalith.svg
    images/arrow-down.svg
    images/arrow-up.svg
    images/ignore.svg
    images/ignore-disabled.svg)
