#pragma once
// Fonts and textures that the node and widget tests draw with.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Image.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** Every glyph of glyphFont() advances by this at the font's size. */
constexpr float kGlyphWidth = 10;

/** A glyph font of size 10 on a loaded 4 x 4 texture of bytes `texel` (opaque white by
    default): printable ASCII and "§", every glyph 10 pixels wide; "é" is missing. */
inline std::shared_ptr<PWFont> glyphFont(const std::filesystem::path& dir, PWThread& thread, uint8_t texel = 0xFF) {
    Bytes table;
    std::vector<uint16_t> characters;
    for (uint16_t c = 32; c < 127; ++c)
        characters.push_back(c);
    characters.push_back(0xA7);
    appendU16(table, uint16_t(characters.size()));
    for (uint16_t c : characters) {
        PWGlyph g{};
        g.character = c;
        g.C = g.width = g.height = uint16_t(kGlyphWidth);
        g.bottomRight = {1, 1};
        const auto* p = reinterpret_cast<const uint8_t*>(&g);
        table.insert(table.end(), p, p + sizeof g);
    }
    const std::string path = (dir / ("glyphs" + std::to_string(texel) + ".pwt")).string();
    writeBytes(path, concat({headerChunk({}), chunk("FNT", table), chunk("PIX", Bytes(16 * 4, texel))}));
    auto font = std::make_shared<PWFont>(PWFont::kGlyphTable, &thread);
    auto texture = PWTexture::initWithFilepath(path, &thread);
    texture->load();
    font->setGlyphTexture(texture);
    font->setSize(kGlyphWidth);
    return font;
}

inline std::shared_ptr<PWFont> glyphFont(const testing::TempHome& home, PWThread& thread, uint8_t texel = 0xFF) {
    return glyphFont(home.path(), thread, texel);
}

/** A registered, loaded texture of one colour (0xRRGGBB, alpha 0..255) and size. */
inline std::shared_ptr<PWTexture> solidTexture(PWTextureManager& manager, const std::string& name, int width,
                                               int height, uint32_t rgb, uint8_t alpha = 0xFF) {
    platform::Image image(width, height);
    for (int i = 0; i < width * height; ++i) {
        image.pixels[size_t(i) * 4 + 0] = uint8_t(rgb >> 16);
        image.pixels[size_t(i) * 4 + 1] = uint8_t(rgb >> 8);
        image.pixels[size_t(i) * 4 + 2] = uint8_t(rgb);
        image.pixels[size_t(i) * 4 + 3] = alpha;
    }
    return manager.addTextureFromUIImage(&image, name, true);
}

} // namespace tonaro::test
