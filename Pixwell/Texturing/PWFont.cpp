/*
 * Holds what is needed to show text in the form its type selects: a platform font drawn into
 * bitmaps, one texture per character, a strip with character positions, or a glyph table on a
 * texture. The loading functions check the type before they fill their tables, and measuring by
 * glyph needs a table that setGlyphTexture loaded or copyGlyphTextureFromFont copied. The platform
 * font is rebuilt when face, size or height factor changes and is handed out under a lock, while
 * the quad index buffer is made on the render thread at first use.
 */
#include "Pixwell/Texturing/PWFont.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWUtf16.h"
#include "platform/BitmapContext.h"
#include "platform/Font.h"

namespace tonaro {

namespace {

constexpr const char* kGlyphChunkId = "FNT";
constexpr uint32_t kGlyphCountBytes = 2;
constexpr const char* kNumFontKey = "NumFont";
constexpr GLubyte kQuadIndices[] = {0, 1, 2, 3};
constexpr int kAsciiMapSize = 256;
constexpr uint16_t kFirstPrintable = 32;
// Character textures: the cell height per size, and the base advance per size.
constexpr float kCharCellHeightFactor = 1.325f;
constexpr float kCharBaseWidthFactor = 0.6f;
// A text too wide for its box is set smaller, down to this share of the size and never below
// the legible points.
constexpr double kSmallestShare = 0.8;
constexpr double kLegiblePoints = 6;

struct CharWidth {
    std::string_view characters;
    float factor;
};

// Advance per character of a character-texture font, in units of the base width.
constexpr CharWidth kCharWidths[] = {
    {" .", 0.4f}, {"%", 1.35f},   {"(", 0.75f}, {")-1r", 0.8f}, {"4_", 1.05f},           {":ft", 0.6f},
    {"A", 1.17f}, {"BFT", 1.15f}, {"C", 1.22f}, {"DGm", 1.25f}, {"EHKNPQRSUVXYZ", 1.2f}, {"Iij", 0.5f},
    {"Lw", 1.1f}, {"M", 1.4f},    {"O", 1.3f},  {"W", 1.5f},    {"cdky", 0.95f},         {"l", 0.55f},
    {"s", 0.85f},
};

// The first row that holds the character decides; characters in no row, such as "a", advance by
// exactly the base width.
float charWidthFactor(char c) {
    for (const CharWidth& row : kCharWidths)
        if (row.characters.find(c) != std::string_view::npos) return row.factor;
    return 1.0f;
}

// Only the first byte counts, so strings that begin with the same byte share one entry. The
// unsigned cast keeps keys within 0 to 255 where char is signed.
int characterKey(const std::string& character) {
    return character.empty() ? 0 : int(uint8_t(character[0]));
}

/** Stores `value` under `key` of a glyph; false for no key. */
bool setGlyphField(PWGlyph& glyph, std::string_view key, const std::string& value) {
    // Both conversions stop at the first character that does not fit, so a carriage return left at
    // the end of a line does no harm, and a value without digits becomes 0.
    const auto integer = [&] { return std::strtol(value.c_str(), nullptr, 10); };
    const auto decimal = [&] { return std::strtof(value.c_str(), nullptr); };
    if (key == "Char")
        glyph.character = uint16_t(integer());
    else if (key == "A")
        glyph.A = int16_t(integer());
    else if (key == "C")
        glyph.C = int16_t(integer());
    else if (key == "Wid")
        glyph.width = uint16_t(integer());
    else if (key == "Hgt")
        glyph.height = uint16_t(integer());
    else if (key == "X1")
        glyph.topLeft.x = decimal();
    else if (key == "Y1")
        glyph.topLeft.y = decimal();
    else if (key == "X2")
        glyph.bottomRight.x = decimal();
    else if (key == "Y2")
        glyph.bottomRight.y = decimal();
    else
        return false;
    return true;
}

} // namespace

// A type outside the range becomes kSystem, and a null thread means the shared one. The map is
// filled with -1 because 0 is a valid glyph index.
PWFont::PWFont(int32_t type, PWThread* thread)
    : thread_(thread ? thread : &PWThread::sharedInstance()),
      type_(type >= kSystem && type <= kGlyphTable ? type : kSystem) {
    glyphAsciiMap_.fill(-1);
    rebuildSystemFont();
}

PWFont::~PWFont() {
    // The block captures the buffer's name by value and not the font, which may be gone by the
    // time it runs. A name of 0 means no buffer was made.
    if (const GLuint buffer = textureIBO_.load()) thread_->runBlockAfterRendering([buffer] { glDeleteBuffers(1, &buffer); });
}

uint32_t PWFont::quadIndexBuffer() {
    // Callers that find a name return without the render thread. Several may still see 0 at once,
    // so the block checks again before it creates anything. The result is read back right after
    // runBlock, which therefore has to finish the block before it returns.
    if (const uint32_t made = textureIBO_.load(std::memory_order_acquire)) return made;
    thread_->runBlock([this] {
        if (textureIBO_.load(std::memory_order_relaxed) != 0) return; // made by another string meanwhile
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kQuadIndices, kQuadIndices, GL_STATIC_DRAW);
        // With an element buffer still bound, GL would take the index pointer of a later
        // glDrawElements for an offset into this buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        textureIBO_.store(buffer, std::memory_order_release);
    });
    return textureIBO_.load(std::memory_order_acquire);
}

// Properties

// The platform's fonts and bitmap drawing may be used on any thread, so fonts are made and
// strings drawn on the caller's thread: the render thread never waits for the main thread.
void PWFont::rebuildSystemFont() {
    // The font is made before the lock is taken, so readers wait only for the swap. Its point size
    // is the product of both settings: size 20 with a factor of 1.5 gives 30 points.
    auto font = platform::Font::named(fontFace_, double(size_) * double(niceFontHeightFactor_));
    std::lock_guard<std::mutex> guard(systemFontLock_);
    systemFont_ = std::move(font);
}

// Returning a shared pointer keeps the font alive for a caller that is still drawing with it while
// a setter puts another in place.
std::shared_ptr<platform::Font> PWFont::systemFont() const {
    std::lock_guard<std::mutex> guard(systemFontLock_);
    return systemFont_;
}

void PWFont::setFontFace(const std::string& face) {
    if (face == fontFace_) return;
    fontFace_ = face;
    rebuildSystemFont();
}

// Loading or copying a glyph table overwrites size_ with the table's height, so a different size
// for a glyph font has to be set afterwards.
void PWFont::setSize(float size) {
    if (size == size_) return;
    size_ = size;
    rebuildSystemFont();
}

void PWFont::setNiceFontHeightFactor(float factor) {
    if (factor == niceFontHeightFactor_) return;
    niceFontHeightFactor_ = factor;
    rebuildSystemFont();
}

// Glyph tables

void PWFont::setGlyphTexture(std::shared_ptr<PWTexture> texture) {
    // Setting the same texture again does not read its glyphs a second time. For types other than
    // the glyph table the texture is just stored.
    if (texture == glyphTexture_) return;
    glyphTexture_ = std::move(texture);
    if (type_ != kGlyphTable || !glyphTexture_) return;
    if (glyphTexture_->isPwt()) {
        PWTextureTemplate::File file = glyphTexture_->openPwtFile();
        if (file) readPwtGlyphs(file.get());
    } else {
        loadGlyphsFromIni(pathWithExtension(glyphTexture_->filepath(), "ini"));
    }
}

// A glyph-table font accepts only another glyph-table font as its source. The texture is shared,
// while glyphs and map are copied together because the map holds indices into that vector. The
// size becomes the table's own height, not the other font's current size, so the copy starts
// unscaled.
bool PWFont::copyGlyphTextureFromFont(const PWFont* other) {
    if (!other || !other->glyphTexture_) return false;
    if (type_ == kGlyphTable && other->type_ != kGlyphTable) return false;
    glyphTexture_ = other->glyphTexture_;
    if (type_ == kGlyphTable) {
        glyphHeight_ = other->glyphHeight_;
        size_ = other->glyphHeight_;
        glyphs_ = other->glyphs_;
        glyphAsciiMap_ = other->glyphAsciiMap_;
    }
    return true;
}

bool PWFont::readPwtGlyphs(std::FILE* file) {
    if (!PWTextureTemplate::forwardPwt(file, kGlyphChunkId)) return false;
    uint32_t length = 0;
    if (!PWTextureTemplate::readPwtUInt32(file, length) || length < kGlyphCountBytes) return false;
    glyphs_.clear();
    uint16_t count = 0;
    if (!PWTextureTemplate::readPwtUInt16(file, count)) return false;
    if (count == 0 || length < count * sizeof(PWGlyph) + kGlyphCountBytes) return false;
    // The count comes from the file, so it is held against the bytes that remain before any memory
    // is allocated for it.
    if (uint64_t(count) * sizeof(PWGlyph) > PWTextureTemplate::pwtBytesLeft(file)) return false;
    // Reading into a local vector keeps a half-read table out of glyphs_; after a short read the
    // font has no glyphs and lookups return nullptr.
    std::vector<PWGlyph> glyphs(count);
    if (std::fread(glyphs.data(), sizeof(PWGlyph), count, file) != count) return false;
    glyphs_ = std::move(glyphs);
    // The first glyph's height stands for the whole font; the count check above guarantees that it
    // exists.
    glyphHeight_ = size_ = float(glyphs_[0].height);
    buildGlyphAsciiMap();
    return true;
}

bool PWFont::loadGlyphsFromIni(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream contents;
    contents << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(contents, line, '\n');)
        lines.push_back(line);

    long count = -1;
    // The count is needed before any glyph line can be placed, hence a pass of its own; glyph
    // lines may therefore stand above the NumFont line. A line without "=" gives 0 and is refused
    // below.
    for (const std::string& line : lines)
        if (line.starts_with(kNumFontKey)) {
            const size_t eq = line.rfind('=');
            count = eq == std::string::npos ? 0 : std::strtol(line.c_str() + eq + 1, nullptr, 10);
            break;
        }
    if (count <= 0 || count > 0xFFFF) return false;
    glyphs_.assign(size_t(count), PWGlyph{});
    // A line "<j><key>=<value>" belongs to glyph j: its number is all its leading digits,
    // so glyph 12's lines never count for glyph 1.
    for (const std::string& line : lines) {
        size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        // Lines without a leading number, NumFont among them, are passed over, and so are numbers
        // with a leading zero: "0Wid=9" belongs to glyph 0, but "07Wid=9" is ignored.
        if (digits == 0 || (digits > 1 && line[0] == '0')) continue;
        const long index = std::strtol(line.substr(0, digits).c_str(), nullptr, 10);
        // strtol returns the largest long for a run of digits too long to fit, so such a line is
        // dropped here as well.
        if (index >= count) continue;
        const size_t eq = line.find('=', digits);
        if (eq == std::string::npos) continue;
        // "12Wid=9" sets the width of glyph 12 to 9. Unknown keys are ignored, and fields that no
        // line names stay 0.
        setGlyphField(glyphs_[size_t(index)], std::string_view(line).substr(digits, eq - digits),
                      line.substr(eq + 1));
    }
    glyphHeight_ = size_ = float(glyphs_[0].height);
    buildGlyphAsciiMap();
    return true;
}

void PWFont::buildGlyphAsciiMap() {
    glyphAsciiMap_.fill(-1);
    // If two glyphs share a character below 256, the later one wins. Higher characters are left
    // out and found by search in getGlyphForChar.
    for (size_t i = 0; i < glyphs_.size(); ++i)
        if (glyphs_[i].character < kAsciiMapSize) glyphAsciiMap_[glyphs_[i].character] = int16_t(i);
}

// Characters below 256 take one step through the map, others a linear search. The pointer leads
// into glyphs_, so it is valid only until the table is loaded or copied again.
const PWGlyph* PWFont::getGlyphForChar(uint16_t character) const {
    if (type_ != kGlyphTable || !glyphTexture_ || glyphs_.empty()) return nullptr;
    if (character < kAsciiMapSize) {
        const int16_t index = glyphAsciiMap_[character];
        return index < 0 ? nullptr : &glyphs_[size_t(index)];
    }
    for (const PWGlyph& glyph : glyphs_)
        if (glyph.character == character) return &glyph;
    return nullptr;
}

void PWFont::debugPrintGlyphData(const PWGlyph& glyph) const {
    const std::string file = glyphTexture_ ? glyphTexture_->filepath() : std::string();
    std::printf("========== Glyph Data from %s ==========\n", file.c_str());
    std::printf("[Glyph Data]  Character: %d (%c)\n", glyph.character, char(glyph.character));
    std::printf("[Glyph Data]  A--------: %d\n", glyph.A);
    std::printf("[Glyph Data]  C--------: %d\n", glyph.C);
    std::printf("[Glyph Data]  Width----: %d\n", glyph.width);
    std::printf("[Glyph Data]  Height---: %d\n", glyph.height);
    std::printf("[Glyph Data]  TopLeft--: (%f,%f)\n", double(glyph.topLeft.x), double(glyph.topLeft.y));
    std::printf("[Glyph Data]  BtmRight-: (%f,%f)\n", double(glyph.bottomRight.x),
                double(glyph.bottomRight.y));
}

// Measuring

bool PWFont::measurable(const std::string& text) const {
    return type_ == kGlyphTable && glyphTexture_ && !text.empty() && !glyphs_.empty();
}

// The first glyph counts C, the last A plus its width, those between A plus C, and spacing follows
// every glyph but the last. The sum is scaled from the glyph's height to the font size. With A 1,
// C 10, width 8, height 20, spacing 2 and size 10, three such glyphs give 6, 6.5 and 4.5, together
// 17.
float PWFont::widthAtIndex(const PWGlyph& glyph, size_t index, size_t count, float charSpacing) const {
    float width;
    if (index == 0)
        width = float(glyph.C) + charSpacing;
    else if (index == count - 1)
        width = float(glyph.A) + float(glyph.width);
    else
        width = float(glyph.A) + float(glyph.C) + charSpacing;
    return width * (size_ / float(glyph.height));
}

float PWFont::getWidthOfText(const std::string& text, float charSpacing) const {
    if (!measurable(text)) return 0;
    const std::u16string units = toUtf16(text);
    float width = 0;
    for (size_t i = 0; i < units.size(); ++i)
        if (const PWGlyph* glyph = getGlyphForChar(units[i]))
            width += widthAtIndex(*glyph, i, units.size(), charSpacing);
    return width;
}

uint16_t PWFont::getCharIndexAtWidth(float width, const std::string& text, float charSpacing,
                                     int32_t alignment) const {
    if (!measurable(text)) return 0;
    const std::u16string units = toUtf16(text);
    const size_t n = units.size();
    float sum = 0;
    for (size_t step = 0; step < n; ++step) {
        // For right alignment the walk starts at the last character and width is measured from the
        // right edge. With glyph widths 6, 6.5 and 4.5, a width of 5 gives index 0 from the left,
        // but index 1 from the right, where 4.5 falls short and 11 reaches it. Indices count
        // UTF-16 units.
        const size_t i = alignment == kAlignRight ? n - 1 - step : step;
        const PWGlyph* glyph = getGlyphForChar(units[i]);
        if (!glyph) continue;
        sum += widthAtIndex(*glyph, i, n, charSpacing);
        if (sum >= width) return uint16_t(i);
    }
    return uint16_t(n - 1);
}

bool PWFont::containsAllCharsOfString(const std::string& text) const {
    // Control characters such as line breaks need no glyph. A font without a loaded glyph table
    // fails for any text with a unit of 32 or above.
    for (char16_t unit : toUtf16(text))
        if (unit >= kFirstPrintable && !getGlyphForChar(uint16_t(unit))) return false;
    return true;
}

float PWFont::getHeightOfString(const std::string& text, platform::CGSize constraint) const {
    if (type_ != kSystem) {
        // Only the platform font heeds the constraint; the other types count line breaks. "a\nb"
        // at size 20 with a line factor of 1.5 is 2 × 20 × 1.5 = 60 high, while an empty text is
        // 20, without the factor.
        if (text.empty()) return size_;
        const auto lines = float(std::count(text.begin(), text.end(), '\n') + 1);
        return lines * size_ * lineHeightFactor_;
    }
    const auto font = systemFont();
    if (!font) return 0;
    return float(font->measure(text, constraint, true).height);
}

// Rendering with the platform font

void PWFont::drawString(const std::string& text, PWTexture* texture, platform::CGSize dimensions,
                        int32_t alignment) {
    if (!texture) return;
    texture->setIBO(quadIndexBuffer(), 4);
    // The format has to agree with the layout of the bitmap context below, whose bytes are
    // uploaded as they are.
    texture->setPixelFormat(PWTextureTemplate::kPixelFormatRGBA8888);
    texture->setContentSize(dimensions);
    texture->setSize({double(PWTextureTemplate::makePowerOfTwo(uint32_t(dimensions.width))),
                      double(PWTextureTemplate::makePowerOfTwo(uint32_t(dimensions.height)))});
    texture->calculateDefaultTextureCoords();
    const int width = int(texture->size().width), height = int(texture->size().height);
    const platform::FittedText fitted = fitString(text, dimensions);
    platform::BitmapContext context(width, height, platform::BitmapContext::Layout::RGBA8888);
    if (context.valid() && fitted.font) {
        // Turns the y axis over: y = 0 of the text rectangle lands on height and y = height on 0.
        context.translate(0, height);
        context.scale(1, -1);
        const auto align = alignment == kAlignLeft    ? platform::BitmapContext::TextAlignment::Left
                           : alignment == kAlignRight ? platform::BitmapContext::TextAlignment::Right
                                                      : platform::BitmapContext::TextAlignment::Centre;
        context.drawLines(fitted.lines, platform::CGRectMake(0, 0, dimensions.width, dimensions.height),
                          *fitted.font, align, 1, 1, 1, 1);
    }
    const std::vector<uint8_t> pixels = context.pixels();
    texture->loadData(pixels.empty() ? nullptr : pixels.data());
}

platform::FittedText PWFont::fitString(const std::string& text, platform::CGSize dimensions) const {
    const auto font = systemFont();
    if (!font) return {};
    return platform::fitText(text, dimensions, *font, legibleFloor());
}

// The lowest size fitString may shrink to: 80 percent of the font's size, at least 6 points, yet
// never more than the font itself. 20 points may go down to 16, 7 points to 6, and a 5-point font
// stays at 5.
double PWFont::legibleFloor() const {
    const auto font = systemFont();
    if (!font) return 0;
    return std::min(font->pointSize(), std::max(kLegiblePoints, kSmallestShare * font->pointSize()));
}

// Character textures and strips

void PWFont::createCharacters(const std::vector<std::string>& characters) {
    if (type_ != kCharacterTextures) return;
    // Every cell has the same size and only the advance differs. At size 40 a cell is 40 × 53 and
    // the base 24, so "W" advances by 36 and "i" by 12. Characters made earlier are kept unless
    // they are named again.
    const float base = size_ * kCharBaseWidthFactor;
    for (const std::string& character : characters) {
        const int key = characterKey(character);
        charWidths_[key] = charWidthFactor(char(key)) * base;
        auto texture = std::make_shared<PWTexture>(thread_);
        drawString(character, texture.get(), {size_, size_ * kCharCellHeightFactor}, kAlignLeft);
        charTextures_[key] = std::move(texture);
    }
}

void PWFont::loadCharactersWithPositionsFromTexture(const std::vector<std::string>& characters,
                                                    const std::vector<float>& positions,
                                                    std::shared_ptr<PWTexture> texture) {
    if (!texture || type_ != kCharacterStrip) return;
    glyphTexture_ = std::move(texture);
    charPositions_.clear();
    charWidths_.clear();
    const size_t n = std::min(characters.size(), positions.size());
    for (size_t k = 0; k < n; ++k) {
        // A character reaches to the start of the next, and the last one to the edge of the
        // texture's content: positions 0, 12 and 30 on a content width of 50 give widths 12, 18
        // and 20. Positions must therefore ascend.
        const float end = k + 1 < n ? positions[k + 1] : float(glyphTexture_->contentSize().width);
        charPositions_[characterKey(characters[k])] = positions[k];
        charWidths_[characterKey(characters[k])] = end - positions[k];
    }
}

void PWFont::loadCharactersWithWidthsFromTexture(const std::vector<std::string>& characters,
                                                 const std::vector<float>& widths,
                                                 std::shared_ptr<PWTexture> texture) {
    if (!texture || type_ != kCharacterStrip) return;
    glyphTexture_ = std::move(texture);
    charPositions_.clear();
    charWidths_.clear();
    // The reverse derivation: starts are the running sum of the widths, so 12, 18 and 20 give
    // positions 0, 12 and 30. The characters have to lie side by side from the left edge, without
    // gaps.
    float position = 0;
    const size_t n = std::min(characters.size(), widths.size());
    for (size_t k = 0; k < n; ++k) {
        charPositions_[characterKey(characters[k])] = position;
        charWidths_[characterKey(characters[k])] = widths[k];
        position += widths[k];
    }
}

} // namespace tonaro
