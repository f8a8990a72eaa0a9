// Glyph tables in ".ini" form, as a font reads them beside its texture.
#include <cstddef>
#include <cstdint>

#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Rendering/PWThread.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    static PWThread* thread = (fuzz::home(), new PWThread()); // lives for the process
    const auto path = fuzz::writeInput(data, size, "glyphs.ini").string();
    PWFont font(PWFont::kGlyphTable, thread);
    if (font.loadGlyphsFromIni(path)) font.getWidthOfText("Tonaro 123", 1);
    return 0;
}
