# The fixed sizes, in bytes, of the data that quillex embeds; the build checks
# each built file against its size (check_sizes.cmake).
set(QUILLEX_VIEWER_IMAGE_SIZE 6208)    # 0x1840
set(QUILLEX_GLYPH_TABLE_SIZE 261696)   # 87 rows of 94 glyphs of 32 bytes
set(QUILLEX_BUILTIN_PICTURE_SIZE 2380) # width and height words, 54 rows of 44 bytes
