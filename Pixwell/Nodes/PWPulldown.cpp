/*
 * Draws and operates a drop-down selector whose open items appear either as a stack of boards or
 * as a scrolling PWList. setOpen() picks the form from the room left in bounds_, and
 * getItemIndexFromPoint() maps a touch back to an item in either form. Changes to the items only
 * set requireListRebuild_; preRender() later refills the rows, steps the list and updates the
 * scrollbar. texLock_ guards the texture sets and is held by drawTexture() for the whole drawing,
 * so code called from there must use the Locked variants and never take the lock again.
 */
#include "Pixwell/Nodes/PWPulldown.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPixelRound.h"
#include "Pixwell/Nodes/PWWidgetLabels.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

// A texture set with at least this many entries is drawn in three parts: left, middle and right
// for boards, top, middle and bottom for the scrollbar. A smaller set uses its first texture
// alone.
constexpr size_t kSliced = 3;
constexpr float kLabelWidthShare = 0.8f;
constexpr float kCapGapShare = 0.25f;
constexpr float kListColumnShare = 0.81f;
constexpr float kScrollSeconds = 0.5f;
// Limits of the scrollbar handle's length, as shares of the visible height.
constexpr float kThumbMin = 0.25f;
constexpr float kThumbMax = 0.9f;
constexpr float kBarWidthShare = 0.05f;

double firstContentHeight(const PWPulldown::TextureSet& set, double fallback) {
    return set.empty() ? fallback : set.front()->contentSize().height;
}

} // namespace

PWPulldown::PWPulldown(PWTextureManager* textureManager) : PWNode(textureManager) {}

PWPulldown::~PWPulldown() = default;

// Items

void PWPulldown::setItemNames(std::vector<std::string> names) {
    // The same names again leave the active flags untouched; different names make every item
    // active, so items are to be disabled after the names are set.
    if (names == itemNames_) return;
    itemNames_ = std::move(names);
    activeItems_.assign(itemNames_.size(), true);
    requireListRebuild_ = true;
}

void PWPulldown::setItem(uint16_t item, bool active) {
    if (item >= itemNames_.size() || item >= activeItems_.size()) return;
    activeItems_[item] = active;
    // Without a list in use the flag alone is enough, since rebuildList() and the drop-down
    // drawing read it. An existing row is changed directly, which spares a rebuild.
    if (!isList_ || !list_) return;
    if (auto row = list_->getRowAtIndex(item)) row->setDisabled(!active);
    list_->setFrameChanged(true);
}

void PWPulldown::clearDisabledItems() {
    if (isList_ && list_)
        list_->setAllRowsDisabled(false);
    else
        activeItems_.assign(activeItems_.size(), true);
}

void PWPulldown::setSelectedItem(uint16_t item) {
    // The index is not checked against the items. One past the end shows the closed board without
    // text.
    if (item == selectedItem_) return;
    selectedItem_ = item;
    if (isList_ && list_) {
        if (auto row = list_->getSelectedRow()) row->setSelected(false);
        if (auto row = list_->getRowAtIndex(item)) row->setSelected(true);
        list_->setFrameChanged(true);
    }
    requestRendering();
}

std::optional<std::string> PWPulldown::getNameOfItemIndex(uint16_t item) const {
    if (item >= itemNames_.size()) return std::nullopt;
    return itemNames_[item];
}

// With duplicate names the first one is found; -1 means none.
int16_t PWPulldown::getIndexOfItemName(const std::string& name) const {
    const auto found = std::find(itemNames_.begin(), itemNames_.end(), name);
    return found == itemNames_.end() ? int16_t(-1) : int16_t(found - itemNames_.begin());
}

// Searches from the first item whatever the selection is, and gives -1 when every item is inactive
// or there are none.
int16_t PWPulldown::getIndexOfNextActiveItem() const {
    const auto found = std::find(activeItems_.begin(), activeItems_.end(), true);
    return found == activeItems_.end() ? int16_t(-1) : int16_t(found - activeItems_.begin());
}

// Opening and picking

float PWPulldown::getOpenHeight() const {
    platform::SemaphoreGuard guard(texLock_);
    return openHeightLocked();
}

// The caller holds texLock_. Each item counts one content height; a top or bottom board of another
// height adds its difference, scaled from texture to content size. With 5 items of height 40, open
// boards 80 high and a top board 100 high, k is 0.5 and the result is 200 + 20 * 0.5 = 210.
float PWPulldown::openHeightLocked() const {
    const double h = contentSize_.height;
    double H = double(itemNames_.size()) * h;
    const double t = firstContentHeight(texturesOpen_[0], h);
    const double k = t != 0 ? h / t : 0;
    if (!texturesOpenTop_[0].empty()) H += (texturesOpenTop_[0].front()->contentSize().height - t) * k;
    if (!texturesOpenBottom_[0].empty()) H += (texturesOpenBottom_[0].front()->contentSize().height - t) * k;
    return float(H);
}

void PWPulldown::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    if (open) {
        const float H = getOpenHeight();
        const platform::CGRect A = getAbsoluteFrame();
        // b is the absolute bottom edge of the open stack. With the frame at y 300, no offset,
        // content height 40 and H 200 it is 140; centred opening adds 100 - 20 and gives 220. With
        // bounds starting at 150 the first case becomes a list and the second stays a stack.
        // Bounds without height never call for a list.
        float b = float(A.origin.y + openOffset_.y + contentSize_.height) - H;
        if (opensVerticallyCentered_) b += 0.5f * H - 0.5f * float(contentSize_.height);
        setIsList(forceList_ || (bounds_.size.height > 0 && b < bounds_.origin.y));
    }
    // The width is worked out again from the closed textures in use now. labelWidth() takes
    // texLock_, so it must not be held here.
    if (itemLabel_) itemLabel_->setSize({labelWidth(), itemLabel_->size().height});
    requestRendering();
}

void PWPulldown::setIsList(bool isList) {
    if (isList == isList_) return;
    isList_ = isList;
    // The list is built on first need and kept when the form changes back, so its size, position,
    // clamping and column come from the values at that moment.
    if (isList && !list_) {
        const platform::CGRect& f = frame();
        const double width = size().width;
        list_ = std::make_shared<PWList>(textureManager());
        list_->setAlignment(0);
        // The list reaches from y 0 to the top of the bounds, while the clamping rectangle set
        // below limits it to the bounds themselves.
        list_->setSize({width, bounds_.origin.y + bounds_.size.height});
        list_->setPosition({f.origin.x, 0});
        list_->setRowHeight(float(contentSize_.height));
        list_->setClampingEnabled(true);
        list_->setClampingRect({{f.origin.x, bounds_.origin.y}, {width, bounds_.size.height}});
        list_->setScrollable(true);
        {
            // Held only while the two textures are read, since the drawing takes the same lock.
            platform::SemaphoreGuard guard(texLock_);
            if (listTexture_[0]) list_->setRowBgVisible(true, listTexture_[0], std::nullopt);
            if (listTexture_[1]) list_->setSelectedRowBgVisible(true, listTexture_[1], std::nullopt);
        }
        auto column = std::make_shared<PWListColumn>(textureManager());
        column->setType(PWListColumn::kText);
        column->setWidth(kListColumnShare * float(width));
        column->setContentX(float(openOffset_.x + labelOpenOffset_.x));
        column->setAlignment(PWListColumn::kLeft);
        column->setTrimming(true);
        column->setFont(itemLabel_ ? itemLabel_->font() : nullptr);
        const PWColor off = labelColorOff_.value_or(PWColor::white());
        column->setColor(off);
        column->setColorDisabled(off.colorWithAlpha(alphaForInactiveItem_));
        list_->addColumn(column);
    }
    requireListRebuild_ = true;
}

void PWPulldown::rebuildList() {
    if (!list_) {
        requireListRebuild_ = false;
        return;
    }
    // Rows are made afresh from itemNames_, with the item index as row id, so the order of rows
    // and items must stay the same for selection and touches.
    list_->deleteAllRows();
    requireListRebuild_ = false;
    if (!isList_) return;
    for (size_t i = 0; i < itemNames_.size(); ++i) {
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(i));
        row->setData({itemNames_[i]});
        row->setDisabled(!itemActive(i));
        list_->addRow(std::move(row));
    }
    list_->autoSetScrollMinMaxPos();
    const double parentY = parentGroup() ? parentGroup()->frame().origin.y : 0;
    // Must follow autoSetScrollMinMaxPos(), whose upper bound it lowers by the parent's bottom
    // edge; without a parent nothing is taken off.
    list_->setScrollMaxPos({list_->scrollMaxPos().x, list_->scrollMaxPos().y - parentY});
    if (auto row = list_->getRowAtIndex(selectedItem_)) row->setSelected(true);
    list_->setFrameChanged(true);
    touchFrame_ = {{frame().origin.x, bounds_.origin.y}, {list_->size().width, bounds_.size.height}};
    // The upper bound is raised to the lower one if needed, because std::clamp requires them in
    // order. With rows of 40, selected item 5 and a range from -100 to 150, the wanted 200 becomes
    // 150.
    const double y = std::clamp(double(list_->rowHeight()) * selectedItem_, list_->scrollMinPos().y,
                                std::max(list_->scrollMinPos().y, list_->scrollMaxPos().y));
    list_->scrollToPos({list_->position().x, y}, kScrollSeconds);
}

void PWPulldown::autoScrollListJump(bool jump) {
    if (!list_) return;
    // Stops a running fling first, so that it does not carry the list away from the new position.
    list_->setVelocity({0, 0});
    list_->setAcceleration({0, 0});
    const int32_t s = list_->getSelectedRowIndex();
    const double lo = list_->scrollMinPos().y, hi = std::max(lo, list_->scrollMaxPos().y);
    // No selection and the first row both go to the lower bound. Otherwise the selected row is
    // brought near the middle: with lo 100, list height 400, rows of 40 and row 9 the target is
    // 100 - 200 + 400 = 300, then held within the range.
    const double y = s < 1 ? lo
                           : std::clamp(lo - 0.5 * list_->size().height + double(list_->rowHeight()) * (s + 1), lo, hi);
    if (!jump) {
        list_->scrollToPos({list_->position().x, y}, kScrollSeconds);
        return;
    }
    list_->setPosition({list_->position().x, y});
    updateScrollbar();
}

void PWPulldown::updateScrollbar() {
    platform::SemaphoreGuard guard(texLock_);
    updateScrollbarLocked();
}

// The caller holds texLock_, as drawList() does during drawing; elsewhere updateScrollbar() takes
// it.
void PWPulldown::updateScrollbarLocked() {
    if (!list_) return;
    const double c = double(list_->rowHeight()) * list_->getRowCount();
    const double range = list_->scrollMaxPos().y - list_->scrollMinPos().y;
    // Share of the range scrolled so far, 0 at the lower bound. An empty range counts as 0, which
    // avoids a division by zero.
    const double p = range != 0 ? (list_->frame().origin.y - list_->scrollMinPos().y) / range : 0;
    const double H = bounds_.size.height > 0 ? bounds_.size.height : list_->size().height;
    // Handle length: the visible share of the content, applied to the visible height. 1000 pixels
    // of rows in a height of 400 give 160, within the limits of 100 and 360. Without rows it
    // starts from the full height and is held to 360.
    const double m = std::clamp(c > 0 ? H * H / c : H, kThumbMin * H, kThumbMax * H);
    // Top edge of the handle, which sinks as the list position rises. With H 400, m 160 and p 0.5
    // it lies 280 above the bounds' bottom, so the handle spans 120 to 280.
    const double T = bounds_.origin.y + pwRound(H - (H - m) * p);
    scrollbarVisible_ = c > H;
    const double right = list_->position().x + list_->size().width;
    const TextureSet& set = texturesScrollbar_;
    if (set.size() >= kSliced) {
        const double w = set[0]->size().width, a = set[0]->size().height, z = set[2]->size().height;
        // B is where the bottom cap meets the middle part. With T 280, m 160 and caps 10 high, B
        // is 130: the bottom cap covers 120 to 130, the middle 130 to 270 and the top cap the
        // rest.
        const double B = pwRound(T - m + z);
        scrollbarRect_[0] = {{right - w, T - a}, {w, a}};
        scrollbarRect_[1] = {{right - w, B}, {w, T - a - B}};
        scrollbarRect_[2] = {{right - w, B - z}, {w, z}};
    } else {
        const double w = set.empty() ? kBarWidthShare * size().width : set[0]->size().width;
        scrollbarRect_[0] = {{right - w, T - m}, {w, m}};
    }
    // Clears the mark that preRender() and drawList() test, so the rectangles are not computed
    // again until the list next moves.
    list_->setScrolled(false);
    requestRendering();
}

// The open height is passed in because the drawing calls this with texLock_ held, where
// getOpenHeight() would wait on its own lock. Centred opening lifts the origin by half the
// surplus: heights of 200 and 40 give 80.
float PWPulldown::dropDownOrigin(float openHeight) const {
    const float y = float(storedFrame().origin.y);
    if (!opensVerticallyCentered_) return y;
    return y + pwRound((openHeight - contentSize_.height) * 0.5);
}

int16_t PWPulldown::getItemIndexFromPoint(platform::CGPoint point, bool ignoreInactive) {
    if (!open_) return -1;
    const size_t n = itemNames_.size();
    // Row and item indices match, so the row under the point is the answer once it passes the
    // active check.
    if (isList_ && list_) {
        const int32_t r = list_->getIndexOfRowAtPoint(point);
        if (r < 0) return -1;
        if (!ignoreInactive && (size_t(r) >= activeItems_.size() || !activeItems_[r])) return -1;
        return size_t(r) < n ? int16_t(r) : int16_t(-1);
    }
    const platform::CGRect& f = frame();
    const double h = contentSize_.height, H = getOpenHeight();
    if (point.x - f.origin.x < 0 || point.x - f.origin.x > contentSize_.width || h <= 0) return -1;
    // Distance of the point above the bottom of the last item. With 5 items of height 40, no
    // offset and an origin at y 100, the bottom is 100 + 40 - 200 = -60.
    const double d = point.y - (openOffset_.y + h - double(n) * h + dropDownOrigin(float(H)));
    if (d < -0.5 * h || d > H) return -1;
    // Items count downwards while d grows upwards. Continuing with 5 items of 40, a point at y 120
    // has d 180, four full rows up, and gives item 0; a point at y -50 has d 10 and gives item 4.
    const int64_t item = int64_t(n) - 1 - int64_t(std::floor(d / h));
    // A d just below 0 gives n, and one above n rows gives a negative number; both mean no item.
    if (item < 0 || item >= int64_t(n)) return -1;
    if (!ignoreInactive && !itemActive(size_t(item))) return -1;
    return int16_t(item);
}

void PWPulldown::touchBegan(platform::CGPoint point) {
    if (isList_ && list_) list_->touchBegan(point);
}

void PWPulldown::touchMovedFrom(platform::CGPoint from, platform::CGPoint to) {
    if (isList_ && list_) list_->touchMovedFrom(from, to);
}

void PWPulldown::touchEnded(platform::CGPoint point) {
    if (!isList_ || !list_) return;
    list_->touchEnded(point);
    list_->setTouched(false);
}

// Node

void PWPulldown::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNode::setVisible(visible);
    // The next preRender() with the list in use then refills the rows and scrolls to the selected
    // one.
    requireListRebuild_ = true;
}

void PWPulldown::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    // The first size that is set also becomes the size of one board; later sizes leave it alone
    // unless it is still zero.
    if (contentSize_.width == 0 && contentSize_.height == 0) contentSize_ = size;
}

void PWPulldown::setAlpha(float alpha) {
    PWNode::setAlpha(alpha);
    // The label is drawn by hand in drawLabel(), so the alpha is handed on here.
    if (itemLabel_) itemLabel_->setAlpha(alpha);
}

void PWPulldown::preRender() {
    PWNode::preRender();
    keepPreRenderRequest(); // the list scrolls and rebuilds here, frame by frame
    if (!isList_ || !list_) return;
    // Comes before the animation step, so the rows and scroll range are up to date when the
    // scrolling begun by the rebuild takes its first step.
    if (requireListRebuild_) rebuildList();
    list_->animate();
    if (list_->scrolled()) {
        updateScrollbar();
        requestRendering();
    }
}

// Label

float PWPulldown::labelWidth() const {
    // Takes texLock_, so callers must not hold it.
    platform::SemaphoreGuard guard(texLock_);
    const TextureSet& closed = texturesClosed_[0];
    const float width = float(size().width);
    if (closed.size() < kSliced) return kLabelWidthShare * width;
    const float w = float(closed[2]->contentSize().width);
    // Leaves out the right cap and a gap of a quarter of its width. A width of 200 with a cap 20
    // wide leaves 200 - 5 - 20 = 175; without three slices the label gets 160.
    return width - pwRound(kCapGapShare * w) - w;
}

void PWPulldown::setFont(std::shared_ptr<PWFont> font) {
    setFont(std::move(font), std::nullopt);
}

void PWPulldown::setFont(std::shared_ptr<PWFont> font, std::optional<PWColor> shadowColor) {
    const float height = font ? font->size() : 0;
    auto label = std::make_shared<PWLabel>(textureManager(), std::move(font));
    label->setAlignment(0);
    label->setTextAlignment(PWLabel::kLeft);
    label->setSize({labelWidth(), height});
    label->setTrimming(true);
    // The label's text changes for every item while drawing, and those changes must not ask for
    // frames by themselves.
    label->setAutoRequireRendering(false);
    if (labelColorOff_) label->setColor(*labelColorOff_);
    if (shadowColor) applyFontShadow(*label, shadowColor);
    // Stored only when it is set up; the remembered alignment is then applied over the left
    // alignment given above.
    itemLabel_ = std::move(label);
    setLabelAlignment(labelAlignment_);
}

void PWPulldown::setLabelAlignment(int32_t alignment) {
    // Remembered even without a label, since setFont() applies it to the one it creates.
    labelAlignment_ = alignment;
    if (!itemLabel_) return;
    itemLabel_->setTextAlignment(alignment);
    // Only values from kLeft to kRight also serve as the node's own alignment.
    if (alignment >= PWLabel::kLeft && alignment <= PWLabel::kRight) itemLabel_->setAlignment(uint8_t(alignment));
}

void PWPulldown::setLabelTrimming(bool trimming) {
    if (itemLabel_) itemLabel_->setTrimming(trimming);
}

void PWPulldown::setLabelCharSpacing(float spacing) {
    if (itemLabel_) itemLabel_->setCharSpacing(spacing);
    if (isList_ && list_) list_->setLabelCharSpacing(spacing);
}

void PWPulldown::setLabelColorOff(const PWColor& color) {
    if (labelColorOff_ == color) return;
    labelColorOff_ = color;
    if (itemLabel_) itemLabel_->setColor(color);
}

// Texture sets

void PWPulldown::setTextures(TextureSet& set, const std::vector<std::string>& names) {
    // Loaded before the lock, which the drawing takes under the GL lock that a load waits for.
    TextureSet loaded;
    PWTextureManager* manager = textureManager();
    for (size_t i = 0; i < names.size() && manager; ++i) {
        auto texture = manager->addTextureNamed(names[i]);
        // A missing first texture is passed over, while a later one ends the set, so what follows
        // it is not loaded. Without a manager the set becomes empty.
        if (!texture) {
            if (i == 0) continue;
            break;
        }
        loaded.push_back(std::move(texture));
    }
    platform::SemaphoreGuard guard(texLock_);
    set.swap(loaded); // the set let go of goes after the lock
}

void PWPulldown::setClosedTextures(const std::vector<std::string>& names) {
    setTextures(texturesClosed_[0], names);
}
// Shown in place of the closed board while the stack is open and the closed board is always drawn.
void PWPulldown::setClosedOpenTextures(const std::vector<std::string>& names) {
    setTextures(texturesClosed_[1], names);
}
void PWPulldown::setOpenTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpen_[0], names);
}
// Index 1 of each open set belongs to the selected item and is used in the second pass of
// drawDropDown().
void PWPulldown::setOpenSelectedTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpen_[1], names);
}
void PWPulldown::setOpenTopTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpenTop_[0], names);
}
void PWPulldown::setOpenTopSelectedTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpenTop_[1], names);
}
void PWPulldown::setOpenBottomTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpenBottom_[0], names);
}
void PWPulldown::setOpenBottomSelectedTextures(const std::vector<std::string>& names) {
    setTextures(texturesOpenBottom_[1], names);
}
void PWPulldown::setScrollbarTextures(const std::vector<std::string>& names) {
    setTextures(texturesScrollbar_, names);
}

void PWPulldown::setListTexture(const std::string& normal, const std::string& selected) {
    PWTextureManager* manager = textureManager();
    const auto load = [manager](const std::string& name) {
        return manager && !name.empty() ? manager->addTextureNamed(name) : nullptr;
    };
    // Loaded before the lock for the same reason as in setTextures(). An empty name gives no
    // texture, which takes away the earlier one. The old textures are let go of after the guard,
    // since locals are destroyed in reverse order.
    std::array<std::shared_ptr<PWTexture>, 2> loaded{load(normal), load(selected)};
    platform::SemaphoreGuard guard(texLock_);
    listTexture_.swap(loaded);
}

// Drawing

void PWPulldown::drawSet(const TextureSet& set, const platform::CGRect& rect) {
    // The manager must not be null; drawTexture() checks this before any drawing.
    PWTextureManager& manager = *textureManager();
    if (set.size() >= kSliced) {
        // The outer parts keep their content width and the middle takes the rest: 200 wide with
        // parts of 10 and 20 leaves 170.
        const double left = set[0]->contentSize().width, right = set[2]->contentSize().width;
        const double y = rect.origin.y, h = rect.size.height, x = rect.origin.x, w = rect.size.width;
        manager.drawTexture(set[0].get(), {{x, y}, {left, h}});
        manager.drawTexture(set[1].get(), {{x + left, y}, {w - left - right, h}});
        manager.drawTexture(set[2].get(), {{x + w - right, y}, {right, h}});
    } else if (!set.empty()) {
        manager.drawTexture(set[0].get(), rect);
    } else {
        manager.drawBlankTextureWithDynamicVBOinRect(rect);
    }
}

void PWPulldown::drawLabel(const std::string& text, platform::CGPoint position, const PWColor* color, float alpha) {
    PWThread& thread = renderThread();
    // The render request is saved and put back at the end, so that changing the shared label's
    // text and position while drawing does not cause another frame.
    const bool require = thread.requireRendering();
    parentGlColor().glColorMultipliedWithColor(color, alpha);
    itemLabel_->setText(text);
    itemLabel_->setPosition(position);
    // One label serves all items in turn, so its new text and position must be taken in before
    // each render.
    itemLabel_->preRender();
    itemLabel_->render();
    // Puts the node's own colour back for the boards drawn next.
    parentGlColor().glColor();
    thread.setRequireRendering(require);
}

void PWPulldown::drawClosed() {
    const platform::CGRect& f = storedFrame();
    glTranslatef(GLfloat(f.origin.x), GLfloat(f.origin.y), 0);
    const TextureSet* set = &texturesClosed_[0];
    double y = 0;
    // The list form keeps the normal closed board; only an open stack switches to the other set.
    if (open_ && !isList_ && drawClosedAlways_ && !texturesClosed_[1].empty()) {
        set = &texturesClosed_[1];
        // Moves the board by the difference in texture height: 60 for the normal one and 50 for
        // this one raise it by 10.
        y = firstContentHeight(texturesClosed_[0], 0) - texturesClosed_[1].front()->contentSize().height;
    }
    drawSet(*set, {{0, y}, contentSize_});
    if (itemLabel_ && selectedItem_ < itemNames_.size()) {
        const PWColor color = itemLabel_->getColor();
        drawLabel(itemNames_[selectedItem_], labelClosedOffset_, &color, 1);
    }
    glTranslatef(-GLfloat(f.origin.x), -GLfloat(f.origin.y), 0);
}

void PWPulldown::drawList() {
    // Uses the variant without a lock, as drawTexture() already holds it. It covers a list that
    // was marked scrolled since preRender().
    if (list_->scrolled()) updateScrollbarLocked();
    if (listTexture_[0]) textureManager()->drawTexture(listTexture_[0].get(), list_->clampingRect());
    list_->preRender();
    list_->render();
    if (!scrollbarVisible_) return;
    parentGlColor().glColorWithAlpha(scrollbarHandleAlpha_);
    PWTextureManager& manager = *textureManager();
    if (texturesScrollbar_.size() >= kSliced)
        for (size_t i = 0; i < kSliced; ++i)
            manager.drawTexture(texturesScrollbar_[i].get(), scrollbarRect_[i]);
    else if (!texturesScrollbar_.empty())
        manager.drawTexture(texturesScrollbar_[0].get(), scrollbarRect_[0]);
    else
        manager.drawBlankTextureWithDynamicVBOinRect(scrollbarRect_[0]);
    parentGlColor().glColor();
}

void PWPulldown::drawDropDown() {
    const size_t n = itemNames_.size();
    if (n == 0) return;
    // The same origin is used for touches in getItemIndexFromPoint(), so a change to one must be
    // made in the other.
    const GLfloat x0 = GLfloat(storedFrame().origin.x), y0 = dropDownOrigin(openHeightLocked());
    glTranslatef(x0, y0, 0);
    const double h = contentSize_.height;
    for (size_t i = 0; i < n; ++i) {
        const bool selected = i == selectedItem_;
        // Pass 0 draws the normal board and pass 1 the selected one. A selected item gets both
        // only when drawSelectionOverlays_ is set, otherwise pass 1 alone; the other items get
        // pass 0 alone.
        const int firstPass = selected && !drawSelectionOverlays_ ? 1 : 0;
        const int lastPass = selected ? 1 : 0;
        for (int j = firstPass; j <= lastPass; ++j) {
            platform::CGPoint o = openOffset_;
            if (j == 1) o = {o.x + selectionOffset_.x, o.y + selectionOffset_.y};
            const TextureSet* set = &texturesOpen_[j];
            const double base = firstContentHeight(texturesOpen_[j], h);
            // Item 0 is at the top and each further one lies a content height lower, so item 3
            // with height 40 starts at -120.
            double y = o.y - double(i) * h, height = h;
            if (i == 0 && !texturesOpenTop_[j].empty()) {
                set = &texturesOpenTop_[j];
                // A taller top board grows upwards, since y stays: texture heights 100 over 80
                // turn 40 into 50.
                height *= base != 0 ? texturesOpenTop_[j].front()->contentSize().height / base : 1;
            } else if (i == n - 1 && i > 0 && !texturesOpenBottom_[j].empty()) {
                set = &texturesOpenBottom_[j];
                const double r = base != 0 ? texturesOpenBottom_[j].front()->contentSize().height / base : 1;
                // A taller bottom board grows downwards instead: with a ratio of 1.25 and height
                // 40 it starts 10 lower, and its upper edge still meets the item above.
                y -= (r - 1) * h;
                height = r * h;
            }
            drawSet(*set, {{o.x, y}, {contentSize_.width, height}});
        }
        if (!itemLabel_) continue;
        const float alpha = itemActive(i) ? 1 : alphaForInactiveItem_;
        const std::optional<PWColor>& color = selected ? labelColorOn_ : labelColorOff_;
        platform::CGPoint position = {openOffset_.x + labelOpenOffset_.x, openOffset_.y + labelOpenOffset_.y};
        // The text moves by the same offset as the selected board, so the two stay together.
        if (selected) position = {position.x + selectionOffset_.x, position.y + selectionOffset_.y};
        position.y -= double(i) * h;
        drawLabel(itemNames_[i], position, color ? &*color : nullptr, alpha);
    }
    glTranslatef(-x0, -y0, 0);
}

void PWPulldown::drawTexture() {
    if (!textureManager()) return;
    parentGlColor().setCurrentGlColor();
    // Held until the drawing ends, so a setter that swaps textures waits and no set changes
    // halfway through.
    platform::SemaphoreGuard guard(texLock_);
    // The closed board comes first, so the open items are drawn over it where they overlap.
    if (!open_ || drawClosedAlways_) drawClosed();
    if (!open_) return;
    if (isList_ && list_)
        drawList();
    else
        drawDropDown();
}

} // namespace tonaro
