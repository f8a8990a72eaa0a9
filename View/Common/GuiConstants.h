#pragma once

#include <array>
#include <cstdint>

#include "View/Common/GuiConstantsTable.h"
#include "platform/Geometry.h"

namespace tonaro {

/** The layout table of the screen class the app runs on: 1133 rectangles, sizes, points
    and numbers addressed by entry number, scaled from the base class. Loaded once at start
    before any view exists; afterwards read from any thread without a lock. */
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

    /** Fills the table for class 0..8; other values load class 0. */
    void loadConstantsForScreen(int32_t screenType);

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

    /** The style of wide popup buttons (PopupView::setBtnStyle()). */
    int32_t btnStylePopupWide() const { return kBtnStylePopupWide; }

private:
    static constexpr int32_t kBtnStylePopupWide = 2;

    int32_t screenType_ = 0;
    float scaleFactor_ = 1.0f;
    float scaleFactorTex_ = 1.0f;
    std::array<platform::CGRect, kEntryCount> guiRects_{};
};

} // namespace tonaro
