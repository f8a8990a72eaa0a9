/*
 * Shows a grid of buttons at an anchor point, with an arrow on the left or right, and reports the
 * tapped index to a block. measure() derives the box from button size, gaps, rows and columns, and
 * autoLayout() places board, arrow, title and buttons from it. setButtonSize() lays nothing out
 * and styles are picked when buttons are created, so the size belongs before setButtonCount() and
 * the titles after it. The state block is asked on showing and after each tap; one lock guards
 * both blocks.
 */
#include "View/Popup/PopupBtnMatrixView.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

constexpr uint32_t kMatrixArrowRoomEntry = 63; // point x: room of the arrow
constexpr float kMatrixDistanceFactor = 0.3f;
constexpr double kMatrixSmallFactor = 0.7;
constexpr double kMatrixWideFactor = 1.2;
constexpr double kMatrixMarginFactor = 1.5;
constexpr double kMatrixBoardOverlap = 1.1;
constexpr float kMatrixLeftRotation = 270;
constexpr float kMatrixRightRotation = 90;
constexpr uint16_t kMatrixButtonZ = 3;

bool matrixRectContains(const CGRect& r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

} // namespace

PopupBtnMatrixView::PopupBtnMatrixView() : PopupBtnMatrixView(Pixwell::sharedInstance()) {}

PopupBtnMatrixView::PopupBtnMatrixView(Pixwell& pixwell) : PopupView(pixwell) {
    groupPopup()->setAlignment(0);
    groupPopup()->setPosition({0, 0});
    bg()->setAlignment(PWNodeTemplate::kCentreAlignment);
    bg()->setSize(groupPopup()->size());
    titleLabel()->setAlignment(PWNodeTemplate::kCentreAlignment);
    textLabel()->setVisible(false);
    const std::shared_ptr<PWFont>& font = constants().fontBig();
    const double side = font ? font->size() : 0;
    setButtonSize({side, side});
}

// Matrix

void PopupBtnMatrixView::setButtonSize(const CGSize& size) {
    buttonSize_ = size;
    // The gap is 0.3 of the button's size on each axis: a button of 40 by 30 gets gaps of 12 and
    // 9.
    buttonDistance_ = {double(float(size.width) * kMatrixDistanceFactor),
                       double(float(size.height) * kMatrixDistanceFactor)};
}

const PWButtonStyle* PopupBtnMatrixView::styleForButton(uint16_t index, uint16_t count) const {
    const GuiConstants& c = constants();
    // The spanning last button is tested first, so its style does not depend on the button size.
    // For the others, with a standard width of 100, a width below 70 gives small text and one
    // above 120 the wide style.
    if (lastButtonSpansColumns_ && index + 1 == count) return c.btnStylePopupExtraWide();
    const double w = c.btnStylePopup()->size().width;
    if (buttonSize_.width < kMatrixSmallFactor * w) return c.btnStyleSmallText();
    if (buttonSize_.width > kMatrixWideFactor * w) return c.btnStylePopupWide();
    return c.btnStylePopup();
}

void PopupBtnMatrixView::setButtonCount(uint16_t count, uint16_t columns) {
    // The column count divides here and in placeButtons(), so it must not be 0.
    columns = std::max<uint16_t>(columns, 1);
    columnCount_ = columns;
    // Rounds up: 7 buttons in 3 columns give (7 + 2) / 3 = 3 rows.
    rowCount_ = uint16_t((count + columns - 1) / columns);
    // A spanning last button needs a row of its own: with 3 columns, 7 buttons already leave it
    // alone in row 3, but 6 fill 2 rows, so a third is added.
    if (lastButtonSpansColumns_ && count % columns != 1) ++rowCount_;
    // While the count stays the same, the buttons keep their titles and styles, even if the
    // columns change. Otherwise all are created anew, titled from 1 upwards.
    if (buttons_.size() != count) {
        for (PWButton* button : buttons_)
            groupPopup()->removeNode(button);
        buttons_.clear();
        for (uint16_t i = 0; i < count; ++i) {
            PWButton* button = groupPopup()->addButtonAtZ(kMatrixButtonZ, styleForButton(i, count), "");
            button->setAlignment(0);
            button->setText(std::to_string(i + 1));
            buttons_.push_back(button);
        }
    }
    autoLayout();
}

void PopupBtnMatrixView::setButtonTitles(std::initializer_list<std::string> titles) {
    size_t i = 0;
    for (const std::string& title : titles) {
        if (i >= buttons_.size()) break;
        buttons_[i++]->setText(title);
    }
}

void PopupBtnMatrixView::setButton(uint16_t index, const std::string& title) {
    if (index < buttons_.size()) buttons_[index]->setText(title);
}

// Settings

void PopupBtnMatrixView::setArrowRight(bool right) {
    arrowRight_ = right;
    autoLayout();
}

void PopupBtnMatrixView::setAnchor(const CGPoint& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    autoLayout();
}

void PopupBtnMatrixView::setGetBtnStateBlock(StateBlock block) {
    std::lock_guard guard(blocksLock_);
    getBtnStateBlock_ = std::move(block);
}

void PopupBtnMatrixView::setBtnTapBlock(TapBlock block) {
    std::lock_guard guard(blocksLock_);
    btnTapBlock_ = std::move(block);
}

// Showing and layout

void PopupBtnMatrixView::setFrame(const CGRect&) {
    // The given rectangle is ignored, because the size follows from the matrix and the place from
    // the anchor.
    autoLayout();
}

void PopupBtnMatrixView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    if (visible) update();
}

void PopupBtnMatrixView::update() {
    StateBlock state;
    {
        // The block is copied under the lock and called after its release, so it can set a new
        // block itself without waiting on this lock.
        std::lock_guard guard(blocksLock_);
        state = getBtnStateBlock_;
    }
    if (!state) return;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setState(uint16_t(state(uint16_t(i)) & 0xFFFF));
}

PopupBtnMatrixView::MatrixBox PopupBtnMatrixView::measure() const {
    const double bw = buttonSize_.width, bh = buttonSize_.height;
    const double dw = buttonDistance_.width, dh = buttonDistance_.height;
    const double a = constants().getPoint(kMatrixArrowRoomEntry).x;
    const double left = arrowRight_ ? dw : dw + a, right = arrowRight_ ? dw + a : dw;
    MatrixBox box{};
    // There is one gap fewer than buttons: 3 columns of 40 with gaps of 12 make 144. The max keeps
    // 0 rows from giving a negative gap.
    box.gridWidth = bw * columnCount_ + dw * std::max(0, columnCount_ - 1);
    box.gridHeight = bh * rowCount_ + dh * std::max(0, rowCount_ - 1);
    box.bottom = kMatrixMarginFactor * dh;
    const std::shared_ptr<PWFont>& font = titleLabel()->font();
    const bool titled = !title().empty();
    box.top = titled ? 2.0 * (font ? font->size() : 0) : kMatrixMarginFactor * dh;
    box.width = left + box.gridWidth + right;
    box.height = box.top + box.gridHeight + box.bottom;
    box.gridX = arrowRight_ ? 2 * dw : dw + a;
    return box;
}

void PopupBtnMatrixView::autoLayout() {
    btnOk()->setVisible(false);
    btnCancel()->setVisible(false);
    titleLabel()->setVisible(!title().empty());
    const MatrixBox box = measure();
    rootGroup()->setSize({box.width, box.height});
    groupPopup()->setSize({box.width, box.height});

    const CGSize screen = screenSize();
    double x = anchor_.x;
    // anchor_.x is the box's left edge and anchor_.y its middle, unless the box would leave the
    // screen: with a screen height of 600, a box of 200 and an anchor at 550, y starts at 450,
    // would end at 650 and becomes 400.
    if (x + box.width > screen.width) x = screen.width - box.width;
    double y = std::max(anchor_.y - box.height / 2, 0.0);
    if (y + box.height > screen.height) y = screen.height - box.height;
    rootGroup()->setPosition({x, y});
    groupPopup()->setPosition({0, 0});
    screenCover()->setSize(rootGroup()->size());

    placeBoardAndArrow(box);
    titleLabel()->setPosition(
        {std::nearbyint(float(box.gridX + box.gridWidth / 2)), box.height - box.top / 2});
    placeButtons(box);
}

void PopupBtnMatrixView::placeBoardAndArrow(const MatrixBox& box) {
    const float angle = arrowRight_ ? kMatrixRightRotation : kMatrixLeftRotation;
    // The turn by 90 or 270 degrees swaps the sides, so the board's width comes from the box's
    // height: a box of 200 by 100 gives a board of 110 by 220, seen as 220 by 110.
    const CGSize boardSize{std::nearbyint(float(kMatrixBoardOverlap * box.height)),
                           std::nearbyint(float(kMatrixBoardOverlap * box.width))};
    bg()->setSize(boardSize);
    bg()->setRotationAnchor({boardSize.width / 2, boardSize.height / 2});
    bg()->setRotationAngle(angle);
    bg()->setPosition({(arrowRight_ ? 0.55 : 0.51) * box.width, 0.5 * box.height});

    PWNode* pointer = arrow();
    pointer->setAlignment(PWNodeTemplate::kCentreAlignment);
    pointer->setRotationAnchor({pointer->size().width / 2, pointer->size().height / 2});
    pointer->setRotationAngle(angle);
    pointer->setPosition({std::nearbyint(float((arrowRight_ ? 1.053 : 0.005) * box.width)), 0.5 * box.height});
    pointer->setVisible(true);
}

void PopupBtnMatrixView::placeButtons(const MatrixBox& box) {
    const double bw = buttonSize_.width, bh = buttonSize_.height;
    const double dw = buttonDistance_.width, dh = buttonDistance_.height;
    // y grows upwards, so row 0 has the largest y: with 2 rows of 40, a gap of 12 and a bottom of
    // 18, it lies at 18 + 92 - 40 = 70 and row 1 at 18.
    const double topRowY = box.bottom + box.gridHeight - bh;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const size_t row = i / columnCount_, column = i % columnCount_;
        buttons_[i]->setSize(buttonSize_);
        buttons_[i]->setPosition({box.gridX + (bw + dw) * double(column), topRowY - (bh + dh) * double(row)});
    }
    // Overrides the place and size the loop gave the last button.
    if (lastButtonSpansColumns_ && !buttons_.empty()) {
        PWButton* last = buttons_.back();
        last->setSize({box.gridWidth, bh});
        last->setPosition({box.gridX, topRowY - (bh + dh) * double(rowCount_ - 1)});
    }
}

// Touches

int32_t PopupBtnMatrixView::buttonAt(CGPoint end, CGPoint start) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        PWButton* button = buttons_[i];
        if (!button->visible() || button->state() == kDisabledState) continue;
        const CGRect f = button->frame();
        // Both ends of the touch have to lie in the same button, so a finger that slides off
        // before lifting taps nothing.
        if (matrixRectContains(f, end) && matrixRectContains(f, start)) return int32_t(i);
    }
    return -1;
}

bool PopupBtnMatrixView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    const uint8_t active = releaseTouch(touch);
    if (closing()) return true;
    if (active == 1 && closesOnOutsideTouch() && outsideBoard(start)) {
        okBtnTouched();
        return true;
    }
    TapBlock tap;
    {
        std::lock_guard guard(blocksLock_);
        tap = btnTapBlock_;
    }
    if (!tap) return true;
    const int32_t index = buttonAt(end, start);
    if (index < 0) return true;
    tap(uint16_t(index));
    // The tap may have changed what the state block answers, so the states are read again before
    // the popup closes or stays.
    update();
    if (closesAfterSelection_) okBtnTouched();
    return true;
}

} // namespace tonaro
