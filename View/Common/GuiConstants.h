#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWButtonStyle.h"

#include "View/Common/GuiConstantsTable.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWFont;
class PWTextureManager;

/** The layout table of the screen class the app runs on: 1133 rectangles, sizes, points
    and numbers addressed by entry number, scaled from the base class, with the seven
    fonts and ten button styles all views share. Loaded once at start before any view
    exists; afterwards read from any thread without a lock. */
class GuiConstants final {
public:
    static constexpr uint32_t kEntryCount = GuiConstantsTable::kEntryCount;
    static constexpr int32_t kScreenClassCount = 9;
    /** The entry whose height is the menu bar's. */
    static constexpr uint32_t kMenuBarHeightEntry = 151;
    /** What getRect() answers out of range: infinite origin, zero size. */
    static const platform::CGRect kNullRect;

    /** Fresh constants (tests); the app uses sharedInstance(). */
    GuiConstants() = default;
    static GuiConstants& sharedInstance();

    /** The screen class 0..8 of a screen w x h pixels (w the longer side). */
    static int32_t screenTypeForSize(double width, double height, bool highDpi);
    /** Layout scale factor of a class; texture and font factors are half of it. */
    static float scaleFactorForScreen(int32_t screenType);

    /** A base value in a derived class: multiplied in double precision, then rounded in
        single precision to the nearest whole number, ties to even. */
    static double scaledEntryValue(double value, float factor);

    /** Fills the table, the fonts and the button styles for class 0..8; other values load
        class 0. The glyph texture and the boards come from `textureManager`; without one
        (tests) the fonts have no glyphs and the styles no boards. */
    void loadConstantsForScreen(int32_t screenType, PWTextureManager* textureManager = nullptr);

    int32_t screenType() const { return screenType_; }
    float scaleFactor() const { return scaleFactor_; }
    float scaleFactorTex() const { return scaleFactorTex_; }

    // Bounds-checked reads of one entry

    /** kNullRect out of range. */
    platform::CGRect getRect(uint32_t index) const {
        return index < kEntryCount ? guiRects_[index] : kNullRect;
    }
    /** Zero out of range. */
    platform::CGSize getSize(uint32_t index) const {
        return index < kEntryCount ? guiRects_[index].size : platform::CGSize{};
    }
    /** Zero out of range. */
    platform::CGPoint getPoint(uint32_t index) const {
        return index < kEntryCount ? guiRects_[index].origin : platform::CGPoint{};
    }
    /** The entry's x in single precision; 0 out of range. */
    float getFloat(uint32_t index) const {
        return index < kEntryCount ? float(guiRects_[index].origin.x) : 0.0f;
    }

    // Fonts (glyph fonts sharing one glyph texture; nullptr before loading)

    enum FontIndex { kFontVeryTiny, kFontTiny, kFontSmall, kFontMedium, kFontBig, kFontVeryBig, kFontHuge, kFontCount };
    const std::shared_ptr<PWFont>& fontVeryTiny() const { return fonts_[kFontVeryTiny]; }
    const std::shared_ptr<PWFont>& fontTiny() const { return fonts_[kFontTiny]; }
    const std::shared_ptr<PWFont>& fontSmall() const { return fonts_[kFontSmall]; }
    const std::shared_ptr<PWFont>& fontMedium() const { return fonts_[kFontMedium]; }
    const std::shared_ptr<PWFont>& fontBig() const { return fonts_[kFontBig]; }
    const std::shared_ptr<PWFont>& fontVeryBig() const { return fonts_[kFontVeryBig]; }
    const std::shared_ptr<PWFont>& fontHuge() const { return fonts_[kFontHuge]; }

    // Button styles (three states each: normal, on, dimmed)

    enum StyleIndex {
        kStyleBottom,
        kStyleSmallIconText,
        kStyleSmallText,
        kStyleCheckbox,
        kStylePopup,
        kStylePopupWide,
        kStylePopupWider,
        kStylePopupExtraWide,
        kStyleEditorTool,
        kStyleSynthelleMenu,
        kStyleCount
    };
    const PWButtonStyle* btnStyleBottom() const { return &styles_[kStyleBottom]; }
    const PWButtonStyle* btnStyleSmallIconText() const { return &styles_[kStyleSmallIconText]; }
    const PWButtonStyle* btnStyleSmallText() const { return &styles_[kStyleSmallText]; }
    const PWButtonStyle* btnStyleCheckbox() const { return &styles_[kStyleCheckbox]; }
    const PWButtonStyle* btnStylePopup() const { return &styles_[kStylePopup]; }
    const PWButtonStyle* btnStylePopupWide() const { return &styles_[kStylePopupWide]; }
    const PWButtonStyle* btnStylePopupWider() const { return &styles_[kStylePopupWider]; }
    const PWButtonStyle* btnStylePopupExtraWide() const { return &styles_[kStylePopupExtraWide]; }
    const PWButtonStyle* btnStyleEditorTool() const { return &styles_[kStyleEditorTool]; }
    const PWButtonStyle* btnStyleSynthelleMenu() const { return &styles_[kStyleSynthelleMenu]; }

private:
    void loadFonts(PWTextureManager* textureManager);
    void loadButtonStyles(PWTextureManager* textureManager);

    int32_t screenType_ = 0;
    float scaleFactor_ = 1.0f;
    float scaleFactorTex_ = 1.0f;
    std::array<platform::CGRect, kEntryCount> guiRects_{};
    std::array<std::shared_ptr<PWFont>, kFontCount> fonts_;
    std::array<PWButtonStyle, kStyleCount> styles_;
};

} // namespace tonaro
