#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pixwell/Texturing/PWGlyph.h"
#include "platform/Geometry.h"
#include "platform/TextFit.h"

namespace platform {
class Font;
}

namespace tonaro {

class PWTexture;
class PWThread;

/** How a label turns text into pixels. Type 0 renders whole strings with a platform font;
    type 1 keeps one texture per character; type 2 one strip texture with character
    positions; type 3 a glyph texture with a glyph table, drawn as one quad per character. */
class PWFont {
public:
    enum Type : int32_t { kSystem = 0, kCharacterTextures = 1, kCharacterStrip = 2, kGlyphTable = 3 };
    enum Alignment : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

    /** A type outside 0..3 becomes 0. GL work goes to `thread` (the shared one when null); a
        font is made without any, so that a label may make one under its own locks. */
    explicit PWFont(int32_t type = kSystem, PWThread* thread = nullptr);
    virtual ~PWFont();
    PWFont(const PWFont&) = delete;
    PWFont& operator=(const PWFont&) = delete;

    // Properties (the face, size and factor rebuild the platform font when they change)

    int32_t type() const { return type_; }
    const std::string& fontFace() const { return fontFace_; }
    void setFontFace(const std::string& face);
    float size() const { return size_; }
    void setSize(float size);
    float niceFontHeightFactor() const { return niceFontHeightFactor_; }
    void setNiceFontHeightFactor(float factor);
    float lineHeightFactor() const { return lineHeightFactor_; }
    void setLineHeightFactor(float factor) { lineHeightFactor_ = factor; }
    /** The platform font of the face and size; any thread. */
    std::shared_ptr<platform::Font> systemFont() const;
    /** The index buffer of drawn strings' quads; 0 until the first drawString(). */
    uint32_t textureIBO() const { return textureIBO_.load(); }

    // Glyph tables (type 3)

    const std::shared_ptr<PWTexture>& glyphTexture() const { return glyphTexture_; }
    /** Type 3 also reads the texture's glyph table ("FNT" chunk, or the ".ini" beside it). */
    void setGlyphTexture(std::shared_ptr<PWTexture> texture);
    /** Shares the other font's glyph texture and, for type 3, copies its table. */
    bool copyGlyphTextureFromFont(const PWFont* other);
    const PWGlyph* glyphs() const { return glyphs_.data(); }
    uint16_t glyphCount() const { return uint16_t(glyphs_.size()); }
    float glyphHeight() const { return glyphHeight_; }
    bool readPwtGlyphs(std::FILE* file);
    bool loadGlyphsFromIni(const std::string& path);
    void buildGlyphAsciiMap();
    /** 256 entries: the glyph index of each character code, -1 for none. */
    const int16_t* getGlyphAsciiMap() const { return glyphAsciiMap_.data(); }
    const PWGlyph* getGlyphForChar(uint16_t character) const;
    void debugPrintGlyphData(const PWGlyph& glyph) const;

    // Measuring

    /** Width of one line of text with glyphs; 0 without a glyph table. */
    float getWidthOfText(const std::string& text, float charSpacing) const;
    /** Index of the character whose width makes the sum reach `width`, walking from the
        end for alignment 2; the last index when it never does. */
    uint16_t getCharIndexAtWidth(float width, const std::string& text, float charSpacing,
                                 int32_t alignment) const;
    /** Every character from code 32 up has a glyph. */
    bool containsAllCharsOfString(const std::string& text) const;
    float getHeightOfString(const std::string& text, platform::CGSize constraint) const;

    // Rendering with the platform font

    /** Renders `text` in white into `texture` (format 1, power-of-two size, content
        `dimensions`); alignment 0 left, 2 right, else centred; laid out as fitString() says. */
    void drawString(const std::string& text, PWTexture* texture, platform::CGSize dimensions,
                    int32_t alignment);
    /** How drawString lays `text` out in `dimensions`: wrapped onto the rows they hold, set
        smaller down to legibleFloor() where a line is still too wide, cut in the middle last. */
    platform::FittedText fitString(const std::string& text, platform::CGSize dimensions) const;
    /** The smallest size, in points of the platform font, that a text too wide is set at. */
    double legibleFloor() const;

    // Character textures (type 1) and strips (type 2)

    void createCharacters(const std::vector<std::string>& characters);
    void loadCharactersWithPositionsFromTexture(const std::vector<std::string>& characters,
                                                const std::vector<float>& positions,
                                                std::shared_ptr<PWTexture> texture);
    void loadCharactersWithWidthsFromTexture(const std::vector<std::string>& characters,
                                             const std::vector<float>& widths,
                                             std::shared_ptr<PWTexture> texture);
    const std::map<int, std::shared_ptr<PWTexture>>& charTextures() const { return charTextures_; }
    const std::map<int, float>& charWidths() const { return charWidths_; }
    const std::map<int, float>& charPositions() const { return charPositions_; }

private:
    void rebuildSystemFont();
    /** textureIBO(), made under the GL lock by the first string drawn. */
    uint32_t quadIndexBuffer();
    /** Width of the character at index i of n with glyph g, as the width sums count it. */
    float widthAtIndex(const PWGlyph& glyph, size_t index, size_t count, float charSpacing) const;
    bool measurable(const std::string& text) const;

    PWThread* thread_;
    int32_t type_;
    std::atomic<uint32_t> textureIBO_{0};
    float size_ = 12;
    float lineHeightFactor_ = 1;
    std::string fontFace_ = "Helvetica";
    float niceFontHeightFactor_ = 1;
    mutable std::mutex systemFontLock_;
    std::shared_ptr<platform::Font> systemFont_; // guarded by systemFontLock_
    std::map<int, std::shared_ptr<PWTexture>> charTextures_;
    std::map<int, float> charWidths_;
    std::map<int, float> charPositions_;
    std::shared_ptr<PWTexture> glyphTexture_;
    std::vector<PWGlyph> glyphs_;
    std::array<int16_t, 256> glyphAsciiMap_;
    float glyphHeight_ = 0;
};

} // namespace tonaro
