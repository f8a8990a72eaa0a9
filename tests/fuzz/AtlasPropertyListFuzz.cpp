// Texture-atlas property lists: the entry table of an atlas in its property-list form.
#include <cstddef>
#include <cstdint>

#include "Pixwell/Texturing/PWAtlas.h"
#include "Pixwell/Rendering/PWThread.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    static PWThread* thread = (fuzz::home(), new PWThread()); // lives for the process
    const auto path = fuzz::writeInput(data, size, "atlas.plist").string();
    PWAtlas atlas(thread);
    if (atlas.readPlistAtlas(path))
        for (uint16_t i = 0; i < atlas.numTextures(); ++i) atlas.getNameOfTexture(i);
    return 0;
}
