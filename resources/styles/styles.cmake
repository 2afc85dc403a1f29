# The embedded visual styles, as ":/styles/<file>".
set(OVALITH_STYLE_RESOURCES)
