/*
 * Lays out a text for its font and draws it in one of three ways: as glyph quads, as a texture
 * rendered by the platform font, or character by character. setText() keeps the given text and
 * stores the laid-out one, with breaks and dots added, under textLock_; updateVBO() then builds
 * quads or a texture from it, and drawTexture() draws them. Font type and overrideFontTypeToNice_
 * choose the way and must be tested alike in building and drawing. A change of font, or of a size
 * that matters, runs the layout again from the original text.
 */
#include "Pixwell/Nodes/PWLabel.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Texturing/PWUtf16.h"
#include "platform/Font.h"

namespace tonaro {

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kMarkSign = u'\u00A7'; // "§"
/** A line-spacing mark: "§", a digit, any character, a digit, any character. */
constexpr size_t kMarkLength = 5;
constexpr float kMaxMarkValue = 9.9f;
constexpr uint32_t kGlyphVBOCapacity = 64;
constexpr size_t kMaxLines = 255;
const std::u16string kEllipsis = u"...";

/** Gap factor of the mark whose "§" is at `at`. */
float markValue(const std::u16string& text, size_t at) {
    // The cast to uint8_t wraps characters below '0' to large numbers, so a first character that
    // is no digit ends above the limit and gives the plain gap of 1. "§1x5y" gives 1 + 5 / 10 =
    // 1.5.
    const auto digit = [&](size_t i) { return float(uint8_t(int(text[i]) - 48)); };
    const float value = digit(at + 1) + digit(at + 3) / 10;
    return value > kMaxMarkValue ? 1.0f : value;
}

/** A line feed at `at` followed by "§" and at least four more characters. */
bool markFollows(const std::u16string& text, size_t at) {
    return at + kMarkLength < text.size() && text[at] == kLineFeed && text[at + 1] == kMarkSign;
}

/** The text with its first line-spacing mark removed (the line feed stays). */
std::u16string withoutFirstMark(const std::u16string& text) {
    // "a\\n§1x5yb" becomes "a\\nb". Later marks stay in the text.
    for (size_t i = 0; i < text.size(); ++i)
        if (markFollows(text, i)) return text.substr(0, i + 1) + text.substr(i + 1 + kMarkLength);
    return text;
}

std::vector<std::u16string> split(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    // The loop runs one past the end to add the last part. There is at least one part, and a
    // separator at the end adds an empty one: "a\\n" gives "a" and "".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

void replaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot be matched again without end.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

size_t lineCount(const std::u16string& text) {
    return size_t(std::count(text.begin(), text.end(), kLineFeed)) + 1;
}

// Plain ASCII letters only; an accented letter counts as neither lower nor upper case.
bool isLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}

bool isUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

} // namespace

PWLabel::PWLabel(PWTextureManager* textureManager, std::shared_ptr<PWFont> font)
    : PWNode(textureManager), font_(std::move(font)) {
    // A label without a font gets the glyph buffer as well, since a glyph-table font may be set
    // later.
    if (textureManager && (!font_ || font_->type() == PWFont::kGlyphTable))
        textureManager->initVBO(&textVBO_, kGlyphVBOCapacity, PWVBO::kRectangles, true, false, false);
}

PWLabel::~PWLabel() {
    PWTextureManager::releaseVBO(&textVBO_, renderThread());
}

std::string PWLabel::description() const {
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "<PWLabel | z=%u | text=%s | alpha=%.2f | frame=%s | %svisible | %sscreen | textWidth=%.0f>",
        unsigned(z()), getText().c_str(), double(getAlpha()), rectText(storedFrame()).c_str(),
        isVisible() ? "" : "in", offScreen() ? "off" : "on", double(textWidth_));
    return text;
}

// Text

std::string PWLabel::getText() const {
    platform::SemaphoreGuard guard(textLock_);
    // This is the text as laid out, so after trimming or line breaks it differs from what
    // setText() was given.
    return text_ ? toUtf8(*text_) : std::string();
}

void PWLabel::setText(const std::string& utf8) {
    {
        platform::SemaphoreGuard guard(textLock_);
        if (utf8.empty()) {
            multilineWidths_.clear();
            multilineCount_ = 0;
            textAsciiValues_.clear();
            text_.reset();
            textOriginal_.reset();
            return;
        }
        const std::u16string text = toUtf16(utf8);
        // The same text again costs no layout. relayout() has to clear textOriginal_ first, or it
        // would end here.
        if (textOriginal_ && *textOriginal_ == text) return;
        textOriginal_ = text;
        overrideFontTypeToNice_ = false;
        std::u16string laid = text;
        // textLock_ is held through all the layout methods below. They must not call getText(),
        // font() or this class's setSize(), which would wait for the same lock forever.
        const int32_t type = font_ ? font_->type() : PWFont::kSystem;
        if (type == PWFont::kGlyphTable && font_->glyphTexture() && font_->glyphCount() > 0) {
            // The mark only steers line spacing and is not drawn, so its characters need not be in
            // the font. If any other character is missing, the platform font draws the whole text
            // instead.
            if (font_->containsAllCharsOfString(toUtf8(withoutFirstMark(text))))
                laid = multiline_ ? layoutMultiLine(text) : layoutSingleLine(text);
            else
                laid = layoutPlatform(text);
            setFrameChanged(true);
        } else if (type == PWFont::kCharacterTextures || type == PWFont::kCharacterStrip) {
            layoutCharacters(text);
        } else if (type == PWFont::kSystem) {
            laid = layoutSystemFont(text);
            setFrameChanged(true);
        }
        text_ = std::move(laid);
    }
    // The lock is already released here, at the end of the inner block.
    if (autoRequireRendering_) requestRendering();
}

void PWLabel::relayout() {
    std::u16string original;
    {
        platform::SemaphoreGuard guard(textLock_);
        // The original is used, not the laid-out text, so that old breaks and dots do not become
        // part of the new layout.
        if (textOriginal_) original = std::move(*textOriginal_);
        textOriginal_.reset();
    }
    setText(toUtf8(original));
}

void PWLabel::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    bool needed;
    {
        platform::SemaphoreGuard guard(textLock_);
        // With trimming on, even a text that fitted before may need cutting at the new size;
        // otherwise only a text that its layout had changed is laid out again.
        needed = trimming_ || (text_ && textOriginal_ && *text_ != *textOriginal_);
    }
    if (needed) relayout();
}

void PWLabel::setFont(std::shared_ptr<PWFont> font) {
    {
        platform::SemaphoreGuard guard(textLock_);
        if (font == font_) return;
        font_ = std::move(font);
    }
    // Called outside the block because setText() takes textLock_ itself.
    relayout();
}

std::shared_ptr<PWFont> PWLabel::font() const {
    platform::SemaphoreGuard guard(textLock_);
    return font_;
}

void PWLabel::unload() {
    setText("");
    // Clearing the text leaves the width as it was, and getFrameExact() would go on widening the
    // frame by it.
    textWidth_ = 0;
}

// Measuring

float PWLabel::measure(const std::u16string& text) const {
    return font_->getWidthOfText(toUtf8(text), charSpacing_);
}

size_t PWLabel::fitIndex(float width, const std::u16string& text, int32_t alignment) const {
    return font_->getCharIndexAtWidth(width, toUtf8(text), charSpacing_, alignment);
}

float PWLabel::multilineTextHeight(int marks) const {
    // A mark adds half a line, which fits a gap of 1.5. Three lines with one mark at font size 20
    // and factors of 1 give 3.5 × 20 = 70.
    return (float(marks) * 0.5f + float(multilineCount_)) * font_->size() * font_->lineHeightFactor() *
           lineHeightFactor_;
}

void PWLabel::adoptMeasuredSize(platform::CGSize measured) {
    const platform::CGSize own = size();
    // One missing dimension is enough to replace both. The base method is called because this
    // class's setSize() would take textLock_, which setText() holds here.
    if (own.width == 0 || own.height == 0) PWNode::setSize(measured);
}

// Layouts

std::u16string PWLabel::layoutSingleLine(const std::u16string& text) {
    textHeight_ = font_->size();
    textWidth_ = measure(text);
    const float w = float(size().width);
    if (!trimming_ || w <= 0 || w > textWidth_) return text;
    const float ellipsis = measure(kEllipsis);
    // The dots go in the middle: in a label 100 wide with dots 10 wide, the head is cut at 45, and
    // the tail gets what the measured head and dots leave.
    const size_t left = fitIndex((w - ellipsis) * 0.5f, text, PWFont::kAlignLeft);
    const std::u16string head = text.substr(0, left + 1) + kEllipsis;
    size_t tail = fitIndex(w - std::ceil(measure(head)), text, PWFont::kAlignRight);
    // substr() throws when its start lies beyond the end, hence the limit.
    std::u16string result = head + text.substr(std::min(tail, text.size()));
    // The joined text is measured again and loses characters from the front of the tail until it
    // is narrower than the label; the last character stays.
    while (measure(result) >= w && tail + 1 < text.size()) {
        ++tail;
        result = head + text.substr(tail);
    }
    textWidth_ = measure(result);
    return result;
}

std::u16string PWLabel::layoutMultiLine(std::u16string text) {
    const float w = float(size().width);
    int marks = 0;
    float widest = 0;
    // A new break changes line numbers, widths and offsets, so everything is split and measured
    // afresh. Each restart adds one line feed and none is added from kMaxLines on, so the loop
    // ends.
    for (bool restart = true; restart;) {
        restart = false;
        const std::vector<std::u16string> lines = split(text, kLineFeed);
        multilineCount_ = uint8_t(std::min(lines.size(), kMaxLines));
        multilineWidths_.assign(multilineCount_, 0);
        widest = 0;
        marks = 0;
        size_t offset = 0;
        for (size_t i = 0; i < multilineCount_; ++i) {
            std::u16string line = lines[i];
            if (line.size() >= kMarkLength && line[0] == kMarkSign) {
                // The mark is left out of the measured width, but the offset moves past it so that
                // insertBreak() still finds the line's place in the full text.
                line = line.substr(kMarkLength);
                ++marks;
                offset += kMarkLength;
            }
            float width = measure(line);
            const size_t fit = w < width ? fitIndex(w, line, PWFont::kAlignLeft) : line.size();
            // A line of which not even one character fits is shown as it is.
            if (autoLineBreaks_ && fit > 0 && fit < line.size()) {
                // A limit of 0 means no limit. With vertical trimming, breaks may exceed the limit
                // because lines that do not fit the height are removed afterwards.
                if (autoLineBreakLimit_ == 0 || lines.size() < autoLineBreakLimit_ || trimVertically_) {
                    if (lines.size() < kMaxLines) {
                        text = insertBreak(text, line, offset, fit);
                        restart = true;
                        break;
                    }
                } else if (i + 1 == lines.size() && trimming_) {
                    const std::u16string before = line;
                    trimLastLine(line, before, fit);
                    replaceAll(text, before, line);
                    width = measure(line);
                }
            }
            multilineWidths_[i] = width;
            widest = std::max(widest, width);
            offset += line.size() + 1;
        }
    }
    textWidth_.store(widest);
    textHeight_ = multilineTextHeight(marks);
    if (trimVertically_ && multilineCount_ >= 2) {
        const uint8_t before = multilineCount_;
        while (float(size().height) < textHeight_ && multilineCount_ > 1) {
            // erase() with a single argument removes everything from there on, so the whole last
            // line goes. Four lines of 20 in a height of 50 shrink from 80 to 60 to 40, leaving
            // two.
            text.erase(text.rfind(kLineFeed));
            --multilineCount_;
            textHeight_ = multilineTextHeight(marks);
        }
        if (multilineCount_ < before) trimToHeight(text);
    }
    return text;
}

void PWLabel::trimLastLine(std::u16string& line, const std::u16string& original, size_t fit) {
    const size_t n = original.size(), kept = n - fit;
    // The dots replace a stretch near the middle of the part that fits. With 20 characters of
    // which 15 fit, start is 6 and count 7, so characters 6 to 12 give way and 16 remain. The
    // caller ensures that fit is above 0 and below the length.
    size_t start = fit / 2;
    if (start > 1) --start;
    const size_t count = std::min(kept + 2, n - start);
    line = original;
    line.replace(start, count, kEllipsis);
}

void PWLabel::trimToHeight(std::u16string& text) {
    const size_t lineStart = text.rfind(kLineFeed) == std::u16string::npos ? 0 : text.rfind(kLineFeed) + 1;
    // Replacing three characters and keeping the final one takes a last line of at least four; a
    // shorter one would lose its line feed, so the dots are appended.
    const size_t length = text.size() - lineStart;
    const float lastWidth = multilineWidths_[multilineCount_ - 1];
    if (float(size().width) > lastWidth - font_->size() || length < 4)
        text += kEllipsis;
    else
        text.replace(text.size() - 4, 3, kEllipsis);
}

std::u16string PWLabel::insertBreak(const std::u16string& text, const std::u16string& line, size_t offset,
                                    size_t fit) const {
    const std::vector<std::u16string> words = split(line, u' ');
    if (words.size() < 2) {
        // A single word is split with a hyphen near its middle, or at a change from lower to upper
        // case right there: "graphWidth" with fit 7 starts at 4, moves to 5 and becomes "graph-"
        // and "Width".
        size_t at = std::min(line.size() / 2 > 0 ? line.size() / 2 - 1 : 0, fit);
        if (at + 1 < line.size() && isLower(line[at]) && isUpper(line[at + 1])) ++at;
        return text.substr(0, offset + at) + u"-\n" + text.substr(offset + at);
    }
    // A first word that is too long by itself is cut where the width ends, without a hyphen.
    if (words[0].size() > fit) return text.substr(0, offset + fit) + u"\n" + text.substr(offset + fit);
    size_t fitting = 0;
    if (words[0].size() + 1 < fit) {
        size_t j = 0;
        do {
            // Each word is counted with the space behind it, so fitting - 1 is the last space that
            // may become a line feed. "one two three" with fit 9 counts 4, then 8, and breaks at
            // 7, behind "two".
            fitting += words[j].size() + 1;
            ++j;
        } while (j < words.size() && words[j].size() + fitting + 1 < fit);
    }
    size_t space = offset + fitting - 1;
    // When no word was counted, the line breaks behind its first word. This also replaces the
    // value of space that wraps below zero when offset and fitting are both 0.
    if (fitting == 0 || space + 2 >= text.size()) space = offset + words[0].size();
    std::u16string result = text;
    result[space] = kLineFeed;
    return result;
}

std::u16string PWLabel::layoutPlatform(const std::u16string& text) {
    platform::CGSize constraint = size();
    if (!trimVertically_) constraint.height *= double(lineCount(text));
    const auto& system = font_->systemFont();
    const platform::CGSize measured =
        system ? system->measure(toUtf8(text), constraint, true) : platform::CGSize{};
    textWidth_ = float(measured.width);
    textHeight_ = float(measured.height);
    adoptMeasuredSize(measured);
    // From here on updateVBO() and drawTexture() treat the label like one with a system font,
    // although its font has a glyph table; the next new text resets this.
    overrideFontTypeToNice_ = true;
    return multiline_ ? withoutFirstMark(text) : text;
}

std::u16string PWLabel::layoutSystemFont(const std::u16string& text) {
    platform::CGSize own = size();
    own.height *= double(lineCount(text));
    PWNode::setSize(own);
    // setText() treats a missing font as a system font, so one is made before its first use. It is
    // assigned directly because setFont() would wait for the lock held here.
    if (!font_) font_ = std::make_shared<PWFont>(PWFont::kSystem, &renderThread());
    const auto& system = font_->systemFont();
    const platform::CGSize measured = system ? system->measure(toUtf8(text), own, true) : platform::CGSize{};
    textWidth_ = float(measured.width);
    textHeight_ = float(measured.height);
    adoptMeasuredSize(measured);
    return text;
}

void PWLabel::layoutCharacters(const std::u16string& text) {
    textAsciiValues_.clear();
    for (char16_t c : text)
        textAsciiValues_.push_back(uint8_t(c));
    const float h = float(size().height);
    textHeight_ = font_->type() == PWFont::kCharacterTextures ? font_->size() : h;
    const auto& strip = font_->glyphTexture();
    const float contentHeight = strip ? float(strip->contentSize().height) : 0;
    // Characters grow with the label: a strip 20 high in a label 40 high doubles widths and
    // spacing. Without a strip they stay unscaled.
    const float factor = contentHeight > 0 ? h / contentHeight : 1;
    float width = 0;
    for (uint8_t c : textAsciiValues_) {
        const auto it = font_->charWidths().find(c);
        width += ((it != font_->charWidths().end() ? it->second : 0) + charSpacing_) * factor;
    }
    // The sum is built in a local and stored once, so a reader on another thread sees no partial
    // width.
    textWidth_.store(width);
}

// Geometry

platform::CGRect PWLabel::getFrameExact() {
    platform::CGRect rect = frame();
    // Text may be wider than the label; only the width grows, and the origin stays.
    rect.size.width = std::max(rect.size.width, double(textWidth_));
    return rect;
}

platform::CGRect PWLabel::getAbsoluteFrameExact() {
    platform::CGRect rect = getAbsoluteFrame();
    rect.size.width = std::max(rect.size.width, double(textWidth_));
    return rect;
}

void PWLabel::updateIsOffScreen() {
    PWNodeTemplate::updateIsOffScreen();
    if (!textureManager()) return;
    const platform::CGRect exact = getAbsoluteFrameExact(), screen = textureManager()->screenRect();
    // Overrides the template's result with a test that includes overhanging text. Rectangles that
    // merely touch at an edge count as on screen.
    setOffScreen(!(exact.origin.x <= screen.origin.x + screen.size.width &&
                   screen.origin.x <= exact.origin.x + exact.size.width &&
                   exact.origin.y <= screen.origin.y + screen.size.height &&
                   screen.origin.y <= exact.origin.y + exact.size.height));
}

void PWLabel::updateVBO() {
    // Cleared before building, so a change marked in the meantime is not lost.
    setVboChanged(false);
    frame();
    bool hasText;
    std::shared_ptr<PWFont> font;
    {
        platform::SemaphoreGuard guard(textLock_);
        hasText = text_.has_value();
        font = font_;
    }
    if (!hasText || !font) {
        // drawGlyphs() draws nothing at a count of 0, so old quads do not linger.
        if (font && font->type() == PWFont::kGlyphTable) textVBO_.count = 0;
        platform::SemaphoreGuard guard(texLock_);
        dropTexturesLocked();
        return;
    }
    // The two character fonts build nothing here; drawCharacters() fills the buffer while drawing.
    if (font->type() == PWFont::kGlyphTable && !overrideFontTypeToNice_)
        buildGlyphQuads(*font);
    else if (font->type() == PWFont::kSystem || overrideFontTypeToNice_)
        buildPlatformTexture(*font);
}

void PWLabel::buildGlyphQuads(const PWFont& font) {
    PWTextureManager* manager = textureManager();
    if (!manager || textVBO_.glDesignation == 0) return;
    std::u16string text;
    std::vector<float> widths;
    {
        platform::SemaphoreGuard guard(textLock_);
        text = *text_;
        widths = multilineWidths_;
    }
    const bool lines = multiline_;
    const int32_t alignment = textAlignment_;
    const float spacing = charSpacing_;
    // Four vertices per character is the upper bound. If the maximum cuts it, the loop below stops
    // at the allocated size and the rest of the text is not drawn.
    manager->allocVBO(&textVBO_,
                      uint32_t(std::min<size_t>(4 * text.size(), PWTextureManager::kMaxRectVertices)));
    manager->resizeIndexBufferForVBO(&textVBO_);
    const float size = font.size();
    const float lineStep = size * font.lineHeightFactor() * lineHeightFactor_;
    // Start of a line relative to the label's position: 0, minus the width or minus half of it, in
    // whole units. Rounding differs by mode: right-aligned text 10.5 wide starts at -10 in
    // multiline labels and at -11 otherwise.
    const auto lineStart = [&](size_t line) -> float {
        const float w = lines ? (line < widths.size() ? widths[line] : 0) : textWidth_.load();
        if (alignment == kRight) return lines ? -std::floor(w) : std::floor(-w);
        if (alignment == kCentre) return lines ? -std::floor(w * 0.5f) : std::floor(-0.5f * w);
        return 0;
    };
    float bottom = 0, top = size, pen = lineStart(0);
    size_t line = 0, vertex = 0;
    bool lineBegins = true;
    for (size_t i = 0; i < text.size() && vertex + 4 <= textVBO_.allocated; ++i) {
        const char16_t c = text[i];
        if (lines && c == kLineFeed && i > 0) {
            float gap = 1;
            if (markFollows(text, i)) {
                gap = markValue(text, i + 1);
                // Skips to the mark's last character; the loop's own step then passes it.
                i += kMarkLength;
            }
            // Lines run downwards from 0. With a line step of 24, a mark of 1.5 and size 20, the
            // second line lies between -36 and -16.
            bottom = std::floor(bottom - gap * lineStep);
            top = bottom + size;
            ++line;
            pen = lineStart(line);
            lineBegins = true;
            continue;
        }
        const PWGlyph* glyph = font.getGlyphForChar(uint16_t(c));
        if (!glyph) continue; // skipped, no vertices
        const float s = size / float(glyph->height);
        // The first glyph of a line in a multiline label starts exactly at the pen, without its A.
        const float left = pen + (lines && lineBegins ? 0 : s * float(glyph->A));
        const float right = left + s * float(glyph->width);
        const float u0 = glyph->topLeft.x, v0 = glyph->topLeft.y, u1 = glyph->bottomRight.x,
                    v1 = glyph->bottomRight.y;
        const float quad[4][4] = {
            {left, bottom, u0, v1}, {right, bottom, u1, v1}, {left, top, u0, v0}, {right, top, u1, v0}};
        for (const auto& v : quad) {
            uint8_t* at = textVBO_.data + size_t(vertex++) * textVBO_.dataStructSize;
            // Position and texture coordinates are interleaved, so each pair is copied to its own
            // offset within the vertex.
            std::memcpy(at + textVBO_.dataStructOffsetP, v, 2 * sizeof(float));
            std::memcpy(at + textVBO_.dataStructOffsetT, v + 2, 2 * sizeof(float));
        }
        pen = left + s * (spacing + float(glyph->C));
        lineBegins = false;
    }
    // Line feeds, marks and characters without a glyph leave this below four per character.
    textVBO_.count = uint32_t(vertex);
    manager->finalizeVBO(&textVBO_);
}

void PWLabel::buildPlatformTexture(PWFont& font) {
    PWTextureManager* manager = textureManager();
    // Held until the new texture is stored, so drawing never meets a half-built one. textLock_ is
    // taken inside it; code that holds textLock_ must not ask for texLock_, or two threads could
    // block each other.
    platform::SemaphoreGuard textures(texLock_);
    dropTexturesLocked();
    auto texture = std::make_shared<PWTexture>(&renderThread());
    // The text is copied under its lock and drawn after it, so that a new text set meanwhile
    // waits for no drawing.
    std::string text;
    {
        platform::SemaphoreGuard guard(textLock_);
        if (text_) text = toUtf8(*text_);
    }
    const int32_t textAlignment = textAlignment_;
    font.drawString(text, texture.get(), size(), textAlignment);
    platform::CGRect rect = frame();
    if (alignment() == 7) {
        if (textAlignment == kLeft) rect.origin.x += size().width / 2;
        if (textAlignment == kRight) rect.origin.x -= size().width / 2;
    }
    if (manager) manager->addTextureMemoryByteCount(int32_t(texture->getByteSize()));
    texture->fillVBO(vertexBufferName(), rect, isStatic());
    textures_.assign(1, std::move(texture));
}

// Drawing

void PWLabel::drawTexture() {
    std::shared_ptr<PWFont> font;
    {
        platform::SemaphoreGuard guard(textLock_);
        if (!text_) return;
        // The shared pointer keeps the font alive if another thread sets a new one during drawing.
        font = font_;
    }
    if (!font) return;
    parentGlColor().setCurrentGlColor();
    if (font->type() == PWFont::kGlyphTable && !overrideFontTypeToNice_)
        drawGlyphs(*font);
    else if (font->type() == PWFont::kSystem || overrideFontTypeToNice_)
        drawPlatformTexture();
    else
        drawCharacters(*font);
}

void PWLabel::drawCharacters(const PWFont& font) {
    std::vector<uint8_t> characters;
    {
        platform::SemaphoreGuard guard(textLock_);
        characters = textAsciiValues_;
    }
    const bool strip = font.type() == PWFont::kCharacterStrip;
    const auto& stripTexture = font.glyphTexture();
    // The height is a divisor further down, so a strip without one is not drawn.
    if (strip && (!stripTexture || stripTexture->contentSize().height <= 0)) return;
    const platform::CGRect& f = storedFrame();
    const int32_t alignment = textAlignment_;
    const double spacing = charSpacing_;
    const bool backwards = alignment == kRight;
    // Right-aligned text is drawn from its last character leftwards, starting at the frame's right
    // edge, so it needs no total width.
    if (backwards) std::reverse(characters.begin(), characters.end());
    double pen = backwards              ? f.origin.x + f.size.width
                 : alignment == kCentre ? f.origin.x + (f.size.width - textWidth_) / 2
                                        : f.origin.x;
    const auto widthOf = [&font](uint8_t c) {
        const auto it = font.charWidths().find(c);
        return it == font.charWidths().end() ? 0.0 : double(it->second);
    };
    bool first = true;
    for (uint8_t c : characters) {
        double advance = widthOf(c) + (strip && first ? 0 : spacing);
        first = false;
        PWTexture* texture = nullptr;
        platform::CGRect rect{{0, f.origin.y}, {font.size(), f.size.height}};
        std::optional<platform::CGRect> clipping;
        if (strip) {
            const double stripWidth = stripTexture->contentSize().width;
            const auto position = font.charPositions().find(c);
            // A character without an entry is skipped and does not move the pen.
            if (position == font.charPositions().end() || stripWidth <= 0) continue;
            advance *= f.size.height / stripTexture->contentSize().height;
            rect.size.width = advance;
            // The section is given as fractions of the strip: position 50 and width 10 in a strip
            // 200 wide give 0.25 and 0.05.
            clipping = platform::CGRect{{position->second / stripWidth, 0}, {widthOf(c) / stripWidth, 1}};
            texture = stripTexture.get();
        } else {
            const auto it = font.charTextures().find(c);
            if (it == font.charTextures().end() || !it->second) continue;
            texture = it->second.get();
        }
        // The rectangle starts at its left edge, so going backwards the pen moves before drawing,
        // otherwise after it. It is cut to whole units: 100 - 7.6 gives 92.
        if (backwards) pen = std::trunc(pen - advance);
        rect.origin.x = pen;
        if (clipping)
            texture->fillVBO(vertexBufferName(), rect, false, *clipping);
        else
            texture->fillVBO(vertexBufferName(), rect, false);
        // One buffer serves all characters, so each must be drawn before the next one overwrites
        // it.
        texture->setVBO(*vertexBufferName());
        texture->draw();
        if (!backwards) pen = std::trunc(pen + advance);
    }
}

void PWLabel::drawGlyphs(const PWFont& font) {
    const auto& glyphs = font.glyphTexture();
    PWTextureManager* manager = textureManager();
    if (!glyphs || !manager || textVBO_.count == 0) return;
    glyphs->bind();
    const platform::CGRect& f = storedFrame();
    // The quads already contain the shift for their alignment, so x comes from the label's
    // position and not from the frame's left edge.
    const GLfloat x = GLfloat(position().x);
    GLfloat y = GLfloat(f.origin.y);
    // The first line's quads begin at 0, so the origin is raised to put that line at the top: in a
    // frame 100 high with size 20 it covers 80 to 100.
    if (multiline_) y += GLfloat(f.size.height) - font.size();
    glTranslatef(x, y, 0);
    if (shadowEnabled_) {
        // The shadow is drawn first, so the text covers it. It takes the parent's alpha and fades
        // along with it; the copied colour is set again for the text.
        const PWColor saved = parentGlColor();
        shadowColor_.load().glColorWithAlpha(saved.alpha());
        const platform::CGPoint offset = shadowOffset_.load();
        const platform::CGSize factor = shadowSizeFactor_.load();
        const GLfloat dx = GLfloat(offset.x), dy = GLfloat(offset.y);
        const GLfloat sx = GLfloat(factor.width), sy = GLfloat(factor.height);
        glTranslatef(dx, dy, 0);
        glScalef(sx, sy, 1);
        manager->drawVBO(&textVBO_);
        glScalef(1 / sx, 1 / sy, 1);
        glTranslatef(-dx, -dy, 0);
        glColor4f(saved.r(), saved.g(), saved.b(), saved.alpha());
    }
    manager->drawVBO(&textVBO_);
    glTranslatef(-x, -y, 0);
}

void PWLabel::drawPlatformTexture() {
    platform::SemaphoreGuard guard(texLock_);
    if (textures_.empty()) return;
    PWTexture& texture = *textures_.front();
    texture.setVBO(*vertexBufferName());
    if (shadowEnabled_) {
        const PWColor saved = parentGlColor();
        shadowColor_.load().glColorWithAlpha(saved.alpha());
        const platform::CGRect& f = storedFrame();
        const platform::CGPoint offset = shadowOffset_.load();
        const platform::CGSize factor = shadowSizeFactor_.load();
        const GLfloat sx = GLfloat(factor.width), sy = GLfloat(factor.height);
        // The vertices contain the frame's origin, which scaling would move as well; this term
        // takes that back. With origin 100, factor 1.1 and offset 2, dx is -8, and the left edge
        // lands at 110 - 8 = 102.
        const GLfloat dx = GLfloat(offset.x + f.origin.x * (1 - sx));
        const GLfloat dy = GLfloat(offset.y + f.origin.y * (1 - sy));
        glTranslatef(dx, dy, 0);
        glScalef(sx, sy, 1);
        texture.draw();
        glScalef(1 / sx, 1 / sy, 1);
        glTranslatef(-dx, -dy, 0);
        glColor4f(saved.r(), saved.g(), saved.b(), saved.alpha());
    }
    texture.draw();
    PWTextureTemplate::unbind();
}

} // namespace tonaro
