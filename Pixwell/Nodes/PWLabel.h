#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSharedValue.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

class PWFont;

/** The scene graph's text node. Setting the text lays it out once (measuring, line
    breaking, trimming with "..."); the render thread then builds the geometry and draws
    it, optionally with a drop shadow. A glyph font gives one quad per character from the
    shared glyph texture; a text with characters the glyph table lacks, or a type-0 font,
    is rendered by the platform's text drawing into one texture. */
class PWLabel : public PWNode {
public:
    enum TextAlignment : int32_t { kLeft = 0, kCentre = 1, kRight = 2 };

    /** With a font or none; the glyph vertex buffer is made for none or a glyph font. */
    explicit PWLabel(PWTextureManager* textureManager, std::shared_ptr<PWFont> font = nullptr);
    ~PWLabel() override;

    std::string description() const override;

    // Text (any thread; the layout runs under the text lock)

    /** Lays the text out; an empty text clears the label, an unchanged one does nothing. */
    void setText(const std::string& text);
    /** The text as laid out (with inserted breaks, hyphens and ellipses); empty for none. */
    std::string getText() const;
    /** The node's size, then a new layout of the caller's text when needed. */
    void setSize(const platform::CGSize& size) override;
    /** A different font lays the caller's text out again. */
    void setFont(std::shared_ptr<PWFont> font);
    /** Any thread: the font as it stands, kept alive for the caller while another is set. */
    std::shared_ptr<PWFont> font() const;
    /** Clears the text. */
    void unload();

    // Geometry and drawing (render thread)

    /** Glyph quads, or a texture of the platform's text drawing. */
    void updateVBO() override;
    /** The shadow first, then the text; the group has set the label's colour. */
    void drawTexture() override;
    /** Off screen by the exact frame. */
    void updateIsOffScreen() override;
    /** The node's key, the laid-out text, font and text settings; false for character fonts. */
    bool addPictureKey(PWPictureCache::Key& key) const override;
    /** The frame with its width raised to textWidth. */
    platform::CGRect getFrameExact();
    platform::CGRect getAbsoluteFrameExact();

    // Settings (any thread; they take effect at the next layout). Those the drawing reads are
    // stored whole: the main thread sets them while the render thread draws.

    int32_t textAlignment() const { return textAlignment_; }
    void setTextAlignment(int32_t alignment) { textAlignment_ = alignment; }
    bool multiline() const { return multiline_; }
    void setMultiline(bool multiline) { multiline_ = multiline; }
    uint8_t multilineCount() const { return multilineCount_; }
    const std::vector<float>& multilineWidths() const { return multilineWidths_; }
    bool trimming() const { return trimming_; }
    void setTrimming(bool trimming) { trimming_ = trimming; }
    bool trimVertically() const { return trimVertically_; }
    void setTrimVertically(bool trim) { trimVertically_ = trim; }
    bool autoLineBreaks() const { return autoLineBreaks_; }
    void setAutoLineBreaks(bool breaks) { autoLineBreaks_ = breaks; }
    /** 0: no limit; otherwise lines are broken only while there are fewer lines. */
    uint8_t autoLineBreakLimit() const { return autoLineBreakLimit_; }
    void setAutoLineBreakLimit(uint8_t limit) { autoLineBreakLimit_ = limit; }
    float charSpacing() const { return charSpacing_; }
    void setCharSpacing(float spacing) { charSpacing_ = spacing; }
    float lineHeightFactor() const { return lineHeightFactor_; }
    void setLineHeightFactor(float factor) { lineHeightFactor_ = factor; }
    float textWidth() const { return textWidth_.load(); }
    float textHeight() const { return textHeight_.load(); }
    bool autoRequireRendering() const { return autoRequireRendering_; }
    void setAutoRequireRendering(bool require) { autoRequireRendering_ = require; }
    /** The current text is drawn by the platform although the font has glyphs. */
    bool overrideFontTypeToNice() const { return overrideFontTypeToNice_; }
    bool shadowEnabled() const { return shadowEnabled_; }
    void setShadowEnabled(bool enabled) { shadowEnabled_ = enabled; }
    PWColor shadowColor() const { return shadowColor_.load(); }
    void setShadowColor(const PWColor& color) { shadowColor_.store(color); }
    platform::CGPoint shadowOffset() const { return shadowOffset_.load(); }
    void setShadowOffset(platform::CGPoint offset) { shadowOffset_.store(offset); }
    platform::CGSize shadowSizeFactor() const { return shadowSizeFactor_.load(); }
    void setShadowSizeFactor(platform::CGSize factor) { shadowSizeFactor_.store(factor); }
    const PWVBO& textVBO() const { return textVBO_; }
    /** Font types 1 and 2: the characters of the text. */
    const std::vector<uint8_t>& textAsciiValues() const { return textAsciiValues_; }

private:
    // Layouts, each answering the laid-out text; the caller holds textLock_.
    std::u16string layoutSingleLine(const std::u16string& text);
    std::u16string layoutMultiLine(std::u16string text);
    std::u16string layoutPlatform(const std::u16string& text);
    std::u16string layoutSystemFont(const std::u16string& text);
    void layoutCharacters(const std::u16string& text);
    std::u16string insertBreak(const std::u16string& text, const std::u16string& line, size_t offset,
                               size_t fit) const;
    void trimLastLine(std::u16string& text, const std::u16string& line, size_t fit);
    void trimToHeight(std::u16string& text);
    float measure(const std::u16string& text) const;
    size_t fitIndex(float width, const std::u16string& text, int32_t alignment) const;
    float multilineTextHeight(int marks) const;
    /** Takes the size given when the node's own is zero on an axis. */
    void adoptMeasuredSize(platform::CGSize measured);
    void relayout();

    // The render thread's passes draw with the font they took at their start.
    void buildGlyphQuads(const PWFont& font);
    void buildPlatformTexture(PWFont& font);
    void drawGlyphs(const PWFont& font);
    void drawPlatformTexture();
    /** Types 1 and 2: each character in turn from its own texture or the strip. */
    void drawCharacters(const PWFont& font);

    std::shared_ptr<PWFont> font_; // written under textLock_; the render thread reads it there
    // Read by the render thread's passes, as are the line height factor, the spacing and the
    // shadow.
    std::atomic<int32_t> textAlignment_{kCentre};
    std::atomic<bool> multiline_{false};
    uint8_t multilineCount_ = 0;
    std::vector<float> multilineWidths_; // guarded by textLock_
    bool trimming_ = false;
    bool trimVertically_ = false;
    bool autoLineBreaks_ = false;
    uint8_t autoLineBreakLimit_ = 0;
    // The measures of the layout, read by the render thread's passes.
    std::atomic<float> textWidth_{0};
    std::atomic<float> textHeight_{0};
    std::atomic<float> lineHeightFactor_{1};
    std::atomic<float> charSpacing_{0};
    std::optional<std::u16string> text_;         // guarded by textLock_
    std::optional<std::u16string> textOriginal_; // guarded by textLock_
    mutable platform::Semaphore textLock_{1};
    std::vector<uint8_t> textAsciiValues_; // guarded by textLock_
    PWVBO textVBO_;                        // render thread
    bool autoRequireRendering_ = true;
    std::atomic<bool> overrideFontTypeToNice_{false}; // set with the text, read by the drawing
    std::atomic<bool> shadowEnabled_{false};
    PWSharedValue<PWColor> shadowColor_{PWColor::black()};
    PWSharedValue<platform::CGPoint> shadowOffset_{platform::CGPoint{1, 1}};
    PWSharedValue<platform::CGSize> shadowSizeFactor_{platform::CGSize{1, 1}};
};

} // namespace tonaro
