/*
 * Checks how a font loads its glyph table, looks characters up in it and turns it into text
 * widths, heights and hit positions. The fixture packs hand-made glyphs into a small .pwt file and
 * hands the resulting texture to a font; other tests feed the table from an INI text or copy it
 * from another font. The expected numbers follow from the glyphs' A, C, width and height, scaled
 * by font size over glyph height. The last test renders through GL and reads the pixels back, so
 * it needs a working driver.
 */
#include "Pixwell/Texturing/PWFont.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "PwtFixtures.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using test::Bytes;

// Fields not passed here stay zero, texture coordinates included, so these glyphs serve for
// metrics and lookups but not for drawing.
PWGlyph glyph(uint16_t character, int16_t a, int16_t c, uint16_t width, uint16_t height) {
    PWGlyph g{};
    g.character = character;
    g.A = a;
    g.C = c;
    g.width = width;
    g.height = height;
    return g;
}

// Builds the table as a 16-bit count followed by the raw bytes of each PWGlyph. The struct's
// memory layout therefore doubles as the file layout: a changed field order, type or padding
// changes what these tests write.
Bytes glyphPayload(const std::vector<PWGlyph>& glyphs) {
    Bytes out;
    test::appendU16(out, uint16_t(glyphs.size()));
    for (const PWGlyph& g : glyphs) {
        const auto* p = reinterpret_cast<const uint8_t*>(&g);
        out.insert(out.end(), p, p + sizeof g);
    }
    return out;
}

class GlyphFont : public ::testing::Test {
protected:
    /** A type-3 font on a packed glyph texture whose "FNT" chunk says `length`. */
    std::unique_ptr<PWFont> fontWith(const std::vector<PWGlyph>& glyphs, int64_t length = -1) {
        // Each call overwrites the same font.pwt, so finish the checks on one font before making
        // the next.
        const std::string path = (home.path() / "font.pwt").string();
        test::writeBytes(
            path, test::concat({test::headerChunk({}), test::chunk("FNT", glyphPayload(glyphs), length),
                                test::chunk("PIX", test::patternPixels(16, 4))}));
        auto font = std::make_unique<PWFont>(PWFont::kGlyphTable, &thread);
        font->setGlyphTexture(PWTexture::initWithFilepath(path, &thread));
        return font;
    }
    std::string writeIni(const std::string& text) {
        const std::string path = (home.path() / "glyphs.ini").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned.
        std::ofstream(path) << text;
        return path;
    }
    // Members are destroyed in reverse order, so the thread goes before the folder. Fonts made in
    // a test body hold a pointer to the thread and are gone before either.
    testing::TempHome home;
    PWThread thread;
};

TEST_F(GlyphFont, TypesOutsideTheRangeBecomeSystemFonts) {
    EXPECT_EQ(PWFont(7, &thread).type(), PWFont::kSystem);
    EXPECT_EQ(PWFont(-1, &thread).type(), PWFont::kSystem);
    EXPECT_EQ(PWFont(2, &thread).type(), PWFont::kCharacterStrip);
}

TEST_F(GlyphFont, PackedTableNeedsALengthForEveryGlyph) {
    const std::vector<PWGlyph> two = {glyph('a', 1, 10, 8, 20), glyph('b', 0, 9, 9, 20)};
    // Two glyphs need 2 + 2 × 28 = 58 bytes. One byte less drops the whole table, not just the
    // second glyph.
    EXPECT_EQ(fontWith(two, 57)->glyphCount(), 0);
    auto font = fontWith(two, 58);
    ASSERT_EQ(font->glyphCount(), 2);
    EXPECT_EQ(font->glyphHeight(), 20);
    // No setSize call was made: loading the table sets the size to the glyph height.
    EXPECT_EQ(font->size(), 20);
    EXPECT_EQ(font->getGlyphForChar('b')->C, 9);
    EXPECT_EQ(fontWith({}, 2)->glyphCount(), 0) << "a count of 0";
}

TEST_F(GlyphFont, MapTakesTheLastGlyphOfACharacterAndSearchesAboveIt) {
    auto font = fontWith({glyph('x', 0, 5, 5, 10), glyph('A', 0, 5, 5, 10), glyph('A', 1, 6, 5, 10)});
    // 'A' is at index 1 and index 2, and the later entry wins. Characters without a glyph map to
    // -1, which must be checked before it is used as an index.
    EXPECT_EQ(font->getGlyphAsciiMap()[size_t('A')], 2);
    EXPECT_EQ(font->getGlyphAsciiMap()[size_t('z')], -1);
    EXPECT_EQ(font->getGlyphForChar(0x20AC), nullptr);
    // U+20AC lies outside the ASCII map, so it has to be found in the table itself.
    auto euro = fontWith({glyph('x', 0, 5, 5, 10), glyph(0x20AC, 0, 7, 6, 10)});
    ASSERT_NE(euro->getGlyphForChar(0x20AC), nullptr);
    EXPECT_EQ(euro->getGlyphForChar(0x20AC)->C, 7);
    // The three bytes E2 82 AC are U+20AC in UTF-8, so the string is decoded before lookup. The
    // newline has no glyph and still does not count as missing.
    EXPECT_TRUE(euro->containsAllCharsOfString("x\xE2\x82\xAC\n"));
    EXPECT_FALSE(euro->containsAllCharsOfString("xy"));
}

TEST_F(GlyphFont, WidthsCountAdvanceFirstAndImageWidthLast) {
    auto font = fontWith({glyph('a', 1, 10, 8, 20), glyph('b', 2, 12, 9, 20)});
    font->setSize(40); // glyphs scale by 40 / 20
    // For a single character the rule for the first glyph wins over the one for the last: C +
    // spacing = 11, not A + width = 9. Spacing is given in glyph units and scales with the font.
    EXPECT_FLOAT_EQ(font->getWidthOfText("a", 1), (10 + 1) * 2.0f);
    // a: C + s; b: A + C + s; a (last): A + width; 'z' has no glyph but keeps its index.
    EXPECT_FLOAT_EQ(font->getWidthOfText("abza", 1), (11 + 15 + 0 + 9) * 2.0f);
    EXPECT_FLOAT_EQ(font->getWidthOfText("", 1), 0);
    EXPECT_FLOAT_EQ(PWFont(PWFont::kSystem, &thread).getWidthOfText("ab", 0), 0);

    EXPECT_EQ(font->getCharIndexAtWidth(1000, "aba", 0, PWFont::kAlignLeft), 2);
    EXPECT_EQ(font->getCharIndexAtWidth(1000, "aba", 0, PWFont::kAlignRight), 2);
    // Counting from the left, a ends at 10 × 2 = 20 and b at 20 + (2 + 12) × 2 = 48, so 21 falls
    // in b.
    EXPECT_EQ(font->getCharIndexAtWidth(21, "aba", 0, PWFont::kAlignLeft), 1);  // 20, then 20 + 28
    // From the right, the last a takes (1 + 8) × 2 = 18. A width of exactly 18 still belongs to
    // it, and 19 moves on to b.
    EXPECT_EQ(font->getCharIndexAtWidth(18, "aba", 0, PWFont::kAlignRight), 2); // the last one: 18
    EXPECT_EQ(font->getCharIndexAtWidth(19, "aba", 0, PWFont::kAlignRight), 1);
}

TEST_F(GlyphFont, TextTableReadsEachGlyphsOwnLines) {
    PWFont font(PWFont::kGlyphTable, &thread);
    // A count of zero is refused like a file that does not exist.
    EXPECT_FALSE(font.loadGlyphsFromIni(writeIni("NumFont=0\n0Char=65\n")));
    EXPECT_FALSE(font.loadGlyphsFromIni((home.path() / "none.ini").string()));
    // The 1001 glyphs give indexes of one to four digits, so a key must match its whole number.
    // The lines also mix spaces around the equals sign, a section heading and glyphs with missing
    // fields.
    std::string text = "[Font]\nNumFont = 1001\n0Char=65\n0Hgt=16\n0C=9\n0X1=0.25\n1Char=66\n1Hgt=16\n"
                       "12Hgt=99\n12Char=67\n1000Char=8364\n1000Wid=70000\n1000A=-3\n";
    ASSERT_TRUE(font.loadGlyphsFromIni(writeIni(text)));
    ASSERT_EQ(font.glyphCount(), 1001);
    EXPECT_EQ(font.glyphs()[0].C, 9);
    EXPECT_FLOAT_EQ(font.glyphs()[0].topLeft.x, 0.25f);
    EXPECT_EQ(font.glyphs()[1].height, 16) << "glyph 12's line must not reach glyph 1";
    EXPECT_EQ(font.glyphs()[12].height, 99);
    EXPECT_EQ(font.glyphs()[1000].character, 8364);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(font.glyphs()[1000].width, uint16_t(70000)) << "truncated to the field";
    EXPECT_EQ(font.glyphs()[1000].A, -3);
    // The size comes out as glyph 0's height, although glyph 12 is 99 high.
    EXPECT_EQ(font.size(), 16);
    EXPECT_EQ(font.getGlyphAsciiMap()[size_t('B')], 1);
}

TEST_F(GlyphFont, FontsShareATableAtOtherSizes) {
    auto source = fontWith({glyph('a', 1, 10, 8, 20)});
    PWFont copy(PWFont::kGlyphTable, &thread);
    ASSERT_TRUE(copy.copyGlyphTextureFromFont(source.get()));
    // The texture object is shared, while the size belongs to each font: at size 10 the advance is
    // 10 × 10 / 20 = 5.
    EXPECT_EQ(copy.glyphTexture(), source->glyphTexture());
    EXPECT_EQ(copy.glyphCount(), 1);
    EXPECT_EQ(copy.size(), 20);
    copy.setSize(10);
    EXPECT_FLOAT_EQ(copy.getWidthOfText("a", 0), 5);
    PWFont system(PWFont::kSystem, &thread);
    EXPECT_FALSE(copy.copyGlyphTextureFromFont(&system));
    EXPECT_FALSE(copy.copyGlyphTextureFromFont(nullptr));
}

TEST_F(GlyphFont, HeightsCountLines) {
    PWFont font(PWFont::kGlyphTable, &thread);
    font.setSize(20);
    font.setLineHeightFactor(1.2f);
    // Two lines of 20 × 1.2 = 24 each.
    EXPECT_FLOAT_EQ(font.getHeightOfString("one\ntwo", {100, 100}), 48);
    EXPECT_FLOAT_EQ(font.getHeightOfString("", {100, 100}), 20);
    PWFont system(PWFont::kSystem, &thread);
    system.setSize(20);
    // A zero constraint does not clip the height. The exact line height depends on the font used,
    // so the test checks a lower bound and the ratio of two lines to one.
    const float one = system.getHeightOfString("one", {0, 0});
    EXPECT_GT(one, 15);
    EXPECT_FLOAT_EQ(system.getHeightOfString("one\ntwo", {0, 0}), 2 * one);
}

TEST_F(GlyphFont, CharacterTexturesAndStripsKeepWidthsByCharacter) {
    PWFont chars(PWFont::kCharacterTextures, &thread);
    chars.setSize(20); // base width 12
    chars.createCharacters({"W", "i", "q"});
    // Widths depend on the character: W takes 1.5 times the base width, i half of it and q the
    // base itself.
    EXPECT_FLOAT_EQ(chars.charWidths().at('W'), 18);
    EXPECT_FLOAT_EQ(chars.charWidths().at('i'), 6);
    EXPECT_FLOAT_EQ(chars.charWidths().at('q'), 12);
    ASSERT_EQ(chars.charTextures().size(), 3u);
    EXPECT_EQ(chars.charTextures().at('W')->contentSize(), (platform::CGSize{20, 26.5}));

    auto strip = PWTexture::initEmptyWithSize({100, 16}, &thread);
    PWFont positions(PWFont::kCharacterStrip, &thread);
    positions.loadCharactersWithPositionsFromTexture({"a", "b", "c"}, {0, 10, 25}, strip);
    // A width is the distance to the next position: 25 - 10 = 15. The last character has no next
    // one and gets 100 - 25 = 75.
    EXPECT_FLOAT_EQ(positions.charWidths().at('b'), 15);
    EXPECT_FLOAT_EQ(positions.charWidths().at('c'), 75) << "the last runs to the content's edge";
    PWFont widths(PWFont::kCharacterStrip, &thread);
    widths.loadCharactersWithWidthsFromTexture({"a", "b", "c"}, {10, 15, 5}, strip);
    // The reverse case sums the widths before the character: 10 + 15 = 25.
    EXPECT_FLOAT_EQ(widths.charPositions().at('c'), 25);
    EXPECT_EQ(widths.glyphTexture(), strip);
}

TEST_F(GlyphFont, StringsRenderWhiteIntoTheContentArea) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    PWFont font(PWFont::kSystem, &thread);
    font.setFontFace("HelveticaNeue-Bold");
    font.setSize(20);
    PWTexture texture(&thread);
    font.drawString("Tonaro", &texture, {90, 24}, PWFont::kAlignLeft);
    EXPECT_EQ(texture.size(), (platform::CGSize{128, 32}));
    EXPECT_EQ(texture.pixelFormat(), 1);
    EXPECT_EQ(texture.indexBuffer(), font.textureIBO());
    texture.createFrameBuffer();
    platform::Image back;
    // The block fills a local by reference that is read straight afterwards, so the test relies on
    // runBlock finishing the block before it returns.
    thread.runBlock([&] {
        platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, texture.glFrameBuffer());
        back = platform::GLContext::readPixels(0, 0, 128, 32);
        platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    });
    // Stops here if the read-back failed, because the loop below would otherwise index outside the
    // image.
    ASSERT_EQ(back.width, 128);
    // Texture row r is read-back row 31 - r; the content is rows 0..23, columns 0..89.
    int covered = 0, outside = 0;
    for (int r = 0; r < 32; ++r)
        for (int x = 0; x < 128; ++x) {
            const uint8_t* p = back.at(x, 31 - r);
            if (p[3] == 0) continue;
            EXPECT_EQ(p[0], p[3]) << "white, premultiplied";
            (r < 24 && x < 90) ? ++covered : ++outside;
        }
    // A loose lower bound, since the exact coverage depends on the font and its rasterizer.
    EXPECT_GT(covered, 100);
    EXPECT_EQ(outside, 0);
    back.writePng(tonaro::testing::outputPath("font_string.png"));
}

} // namespace
} // namespace tonaro
