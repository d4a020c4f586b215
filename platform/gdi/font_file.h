// A face file opened for FreeType through reads of our own instead of the
// whole file mapped: only the tables and glyphs FreeType asks for are read
// into its frames, so a face costs the few tables it keeps (cmap, metrics,
// locations, hinting programs) rather than the file's pages, which the
// kernel's fault-around would otherwise bring in by the 64 kB.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace layer::gdi {

// FT_New_Face's result, or null when the file cannot be read as a face.
// The face owns the open file; FT_Done_Face closes it.
FT_Face open_face_file(FT_Library library, const char* path, int index);

} // namespace layer::gdi
