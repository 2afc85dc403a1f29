# Files under resources/ that the window needs at run time, as ":/<path>".
set(OVALITH_WINDOW_RESOURCES
    fonts/LiberationSans-Regular.ttf
    fonts/LiberationSans-Bold.ttf
    fonts/LiberationSans-BoldItalic.ttf
    fonts/OFL.txt
    images/ovalith.svg
    images/arrow-down.svg
    images/arrow-up.svg
    images/ignore.svg
    images/ignore-disabled.svg)
