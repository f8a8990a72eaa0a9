#pragma once
// Private to Font.cpp and BitmapContext.cpp: the FreeType and Cairo objects behind a Font.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace platform {

/** One font file opened through FreeType, shared by every Font of that file. */
struct FontFace {
    FT_Face ftFace = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    std::string file;

    ~FontFace();
    /** A Cairo font of this face at `points` for measuring; the caller destroys it. */
    cairo_scaled_font_t* scaledFont(double points) const;
};

} // namespace platform
