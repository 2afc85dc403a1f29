# The embedded visual styles, as ":/styles/<file>". Each file names its style in its first line;
# the file name is only where it is kept.
set(OVALITH_STYLE_RESOURCES styles/lightgreen.qss styles/pink.qss styles/sky.qss)
