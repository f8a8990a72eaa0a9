#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "View/Popup/PopupView.h"

namespace tonaro {

/** A small popup that points with an arrow at the control that opened it and offers a grid of
    numbered buttons (MIDI channels, inputs, output pairs). Its size follows from the button
    size and the rows and columns; it is placed by an anchor point. A block tells each button's
    display state, another receives the tapped index (main thread). */
class PopupBtnMatrixView : public PopupView {
public:
    using StateBlock = std::function<int32_t(uint16_t)>;
    using TapBlock = std::function<void(uint16_t)>;
    /** Display state of a button that ignores taps. */
    static constexpr int32_t kDisabledState = 2;

    PopupBtnMatrixView();
    explicit PopupBtnMatrixView(Pixwell& pixwell);

    // Matrix

    /** Stores the size and sets the distance to 0.3 times it; no new layout. Set it
        before setButtonCount(), which picks the style from it. */
    void setButtonSize(const platform::CGSize& size);
    const platform::CGSize& buttonSize() const { return buttonSize_; }
    void setButtonDistance(const platform::CGSize& distance) { buttonDistance_ = distance; }
    const platform::CGSize& buttonDistance() const { return buttonDistance_; }
    /** `columns` of at least 1; the same count keeps the buttons and their titles. */
    void setButtonCount(uint16_t count, uint16_t columns);
    /** Titles from button 0 on; an empty list does nothing, surplus titles are ignored. */
    void setButtonTitles(std::initializer_list<std::string> titles);
    /** An index at or beyond the count is ignored. */
    void setButton(uint16_t index, const std::string& title);
    uint16_t columnCount() const { return columnCount_; }
    uint16_t rowCount() const { return rowCount_; }
    const std::vector<PWButton*>& buttons() const { return buttons_; }

    // Settings

    bool closesAfterSelection() const { return closesAfterSelection_; }
    void setClosesAfterSelection(bool v) { closesAfterSelection_ = v; }
    bool lastButtonSpansColumns() const { return lastButtonSpansColumns_; }
    void setLastButtonSpansColumns(bool v) { lastButtonSpansColumns_ = v; }
    bool arrowRight() const { return arrowRight_; }
    /** Stores it and lays out again. */
    void setArrowRight(bool right);
    const platform::CGPoint& anchor() const { return anchor_; }
    /** The left end of the popup's vertical middle; a change lays out again. */
    void setAnchor(const platform::CGPoint& anchor);
    void setGetBtnStateBlock(StateBlock block);
    void setBtnTapBlock(TapBlock block);

    // Showing and layout

    /** Ignores the rectangle: placement comes from the anchor. */
    void setFrame(const platform::CGRect& frame) override;
    /** Showing refreshes the states. */
    void setVisible(bool visible) override;
    /** Every button's display state from the state block. */
    void update();
    void autoLayout() override;
    bool touchEnded(const PWTouch& touch) override;

private:
    struct MatrixBox {
        double width, height, gridWidth, gridHeight, bottom, top, gridX;
    };
    MatrixBox measure() const;
    void placeBoardAndArrow(const MatrixBox& box);
    void placeButtons(const MatrixBox& box);
    const PWButtonStyle* styleForButton(uint16_t index, uint16_t count) const;
    /** The first tappable button under both points; -1 for none. */
    int32_t buttonAt(platform::CGPoint end, platform::CGPoint start) const;

    bool closesAfterSelection_ = false;
    bool lastButtonSpansColumns_ = false;
    bool arrowRight_ = false;
    platform::CGSize buttonSize_;
    platform::CGSize buttonDistance_;
    platform::CGPoint anchor_;
    mutable std::mutex blocksLock_;
    StateBlock getBtnStateBlock_; // guarded by blocksLock_
    TapBlock btnTapBlock_;        // guarded by blocksLock_
    std::vector<PWButton*> buttons_; // owned by the board group
    uint16_t columnCount_ = 0;
    uint16_t rowCount_ = 0;
};

} // namespace tonaro
