// Packed texture files ("pwt"): the header and pixels, the atlas table and the glyph table.
// One glyph-table font reads every input's table: making a font looks its face up and
// makes a GL buffer, which the table does not need.
#include <cstddef>
#include <cstdint>

#include "Pixwell/Texturing/PWAtlas.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Rendering/PWThread.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    static PWThread* thread = (fuzz::home(), new PWThread()); // lives for the process
    static PWFont* font = new PWFont(PWFont::kGlyphTable, thread);
    const auto path = fuzz::writeInput(data, size, "Fuzz.pwt").string();
    PWTexture texture(path, thread);
    if (auto file = texture.openPwtFile(); file && texture.readPwtHeader(file.get())) texture.readPwtPixels(file.get());
    if (const auto atlas = PWAtlas::initWithFilepath(path, thread))
        for (uint16_t i = 0; i < atlas->numTextures(); ++i) atlas->getNameOfTexture(i);
    if (auto file = texture.openPwtFile()) font->readPwtGlyphs(file.get());
    return 0;
}
