/*
 * Holds the list styling, scroll bar, slide and touch rules for a browser that sits at x 0 when
 * open and at minus its width when closed. The functions keep no state of their own: the caller
 * passes in the nodes, the drag's start and whether the list was scrolling. During a drag dragX
 * gives the position, and on release openAfterDrag picks the side that slideTo can then move to.
 */
#include "View/Effects/RackBrowserParts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"

namespace tonaro::rackbrowser {
namespace {

constexpr uint32_t kRowEntry = 34, kHandleEntry = 41;
/** Where a drag of the closed browser shows it first, in browser widths. */
constexpr double kDragStart = -0.9;
/** A released drag closes the open browser left of this, opens the closed one right of that. */
constexpr double kCloseBelow = 0.7, kOpenAbove = 0.3;

} // namespace

void styleList(PWList& list, PWTextureManager& textures, const GuiConstants& constants) {
    list.setAlignment(0);
    list.setScrollable(true);
    list.setClampingEnabled(true);
    list.setRowHeight(float(constants.getSize(kRowEntry).height));
    list.setDrawDisabledRowOnTop(true);
    list.setRowBgVisible(false, nullptr, std::nullopt);
    list.setRowDividerVisible(false, nullptr, std::nullopt);
    list.setDisabledRowBgVisible(false, nullptr, std::nullopt);
    list.setSelectedRowBgVisible(true, textures.addTextureNamed("trovary_folder_1"), std::nullopt);
}

void updateScrollbar(PWList& list, const PWNodeGroup& listGroup, const PWNode& scrollbarBg, PWNode& handle,
                     const GuiConstants& constants) {
    // The handle shows only when the rows are taller than the list. Its y falls as the list
    // position rises: with a range of 0 to 200, position 50 and a travel of 400, `part` is 0.25
    // and the handle sits at 300.
    const double rowsHeight = double(list.rowHeight()) * list.getVisibleRowCount();
    const bool shown = list.size().height < rowsHeight;
    handle.setVisible(shown);
    if (shown) {
        const double minY = list.scrollMinPos().y, maxY = list.scrollMaxPos().y;
        // An empty scroll range counts as 0, which avoids a division by zero.
        const double part = maxY > minY ? (list.position().y - minY) / (maxY - minY) : 0;
        const double travel = scrollbarBg.size().height - handle.size().height;
        handle.setPosition(
            {std::ceil(listGroup.size().width + constants.getPoint(kHandleEntry).x), travel * (1 - part)});
    }
    list.setScrolled(false);
}

void slideTo(PWNodeGroup& browser, double x, bool hideWhenFinished) {
    // Must come before the position is read below, so that the new slide starts where the previous
    // one ended.
    browser.finishAnimations();
    PWAnimation slide = PWAnimation::move(float(kSlideSeconds), browser.position(), {x, 0});
    slide.setExponent(kSlideExponent);
    slide.setHideWhenFinished(hideWhenFinished);
    browser.addAnimation(slide);
    // An opening browser has to be visible from the first frame; a closing one stays visible until
    // the animation hides it.
    if (!hideWhenFinished) browser.setVisible(true);
}

double dragStartX(double browserWidth) {
    return kDragStart * browserWidth;
}

// Keeps the browser's right edge under the finger: at width 300, a finger at 120 gives x = -180,
// and past 300 it stays at 0.
double dragX(double fingerX, double browserWidth) {
    return std::clamp(fingerX - browserWidth, -browserWidth, 0.0);
}

// Both direction and distance must agree to change the state. At width 300 an open browser closes
// only when dragged left to below 210, so 280 to 220 leaves it open; a closed one opens only when
// dragged right to beyond 90.
bool openAfterDrag(bool wasOpen, double endX, double startX, double browserWidth) {
    if (wasOpen) return !(endX < startX && endX < kCloseBelow * browserWidth);
    return endX > startX && endX > kOpenAbove * browserWidth;
}

// `point` is in list coordinates. `row` is set only for the Row and Rename answers and is null
// otherwise.
ListTouchEnd listTouchEnded(PWList& list, const PWTouch& touch, platform::CGPoint point, bool listWasScrolling,
                            std::shared_ptr<PWListRow>& row) {
    row = nullptr;
    // Tested first, so a diagonal drag counts as scrolling, and the list gets its touch end before
    // anything else is decided.
    if (touch.movedAmplyY()) {
        list.touchEnded(point);
        list.setTouched(false);
        return ListTouchEnd::Scrolled;
    }
    // A tap on a list that was still scrolling selects nothing.
    if (touch.movedAmplyX() || listWasScrolling) return ListTouchEnd::Nothing;
    row = list.getRowAtPoint(point);
    if (!row) return ListTouchEnd::Nothing;
    // The square at the right end of the selected row, as wide as the row is high: in a list 280
    // wide with rows of 44, x above 236 means rename.
    const bool editSquare =
        row == list.getSelectedRow() && point.x > list.size().width - double(list.rowHeight());
    return editSquare ? ListTouchEnd::Rename : ListTouchEnd::Row;
}

} // namespace tonaro::rackbrowser
