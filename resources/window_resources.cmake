# Files under resources/ that the window needs at run time, as ":/<path>".
set(OVALITH_WINDOW_RESOURCES)
