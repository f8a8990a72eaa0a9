/*
 * Shows a grid of colour cells and gives the selected track the colour of the tapped one. Each
 * cell is a pair of nodes, a frame behind and a button in front, and the button's own colour is
 * the value compared and assigned. A choice is not marked directly: colorTouched() posts
 * "trackColorChanged", and the observer has update() repaint the frames.
 */
#include "View/Inspector/InspectorColor.h"

#include <cmath>

#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kColorSectionEntry = 199;
constexpr uint32_t kColorGridEntry = 200;
constexpr uint8_t kColorBottomLeft = 0;
constexpr uint32_t kCellFrameOff = 0x000000, kCellFrameOn = 0xFFFFFF;

} // namespace

InspectorColor::InspectorColor(PWNodeGroup* parent, uint16_t z)
    : InspectorColor(Pixwell::sharedInstance(), parent, z) {}

InspectorColor::InspectorColor(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    setContentHeight(gc.getSize(kColorSectionEntry).height - std::rint(headerHeight() * 0.5));
    headerLabel()->setText(platform::L("Color"));
    setHeaderIcon("icon_color");
    for (uint8_t i = 0; i < kCellCount; ++i) {
        // The frame lies one z below the button and shows only as a border around it, so selecting
        // a cell means recolouring this node.
        colorBg_[i] = groupContent()->addNodeWithBlankTextureAtZ(2);
        colorBg_[i]->setAutoSetSize(false);
        colorBg_[i]->setAlignment(kColorBottomLeft);
        colorBg_[i]->setColor(PWColor::colorWithHex(kCellFrameOff));
        colorBtn_[i] = groupContent()->addNodeWithBlankTextureAtZ(3);
        colorBtn_[i]->setAutoSetSize(false);
        colorBtn_[i]->setAlignment(kColorBottomLeft);
        colorBtn_[i]->setColor(SongTrackList::getTrackColor(i));
    }
    colorObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "trackColorChanged", nullptr, [this](const platform::Notification&) { update(); });
}

InspectorColor::~InspectorColor() {
    colorObserver_.reset();
}

void InspectorColor::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    layoutGrid();
}

void InspectorColor::layoutGrid() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double h = std::rint(contentHeight() - headerHeight() * 0.5);
    const double w = groupContent()->size().width;
    const platform::CGRect grid = gc.getRect(kColorGridEntry);
    const double px = grid.origin.x, py = grid.origin.y, s = grid.size.width;
    // One step of the grid, gap included. With w 212, px 4 and four columns, cw would be 50,
    // making the frames 46 wide and 4 apart.
    const double cw = (w - 3 * px) / kColumns, ch = (h - 3 * py) / kColumns;
    const double x0 = (w - kColumns * cw) / 2 + 2 * px;
    const double top = 2 * py + h - (h - kColumns * ch) / 2;
    for (uint8_t i = 0; i < kCellCount; ++i) {
        const int column = i % kColumns, row = i / kColumns;
        const double x = std::rint(px / 2 + x0 + cw * column);
        // Rows count down from the top because y grows upwards; the + 1 turns the row's upper edge
        // into the bottom-left corner being placed.
        const double y = std::rint(py / 2 + top - ch * (row + 1));
        colorBg_[i]->setSize({cw - px, ch - py});
        colorBg_[i]->setPosition({x, y});
        // The entry's width serves as the border thickness s, taken off on both sides: a frame 46
        // wide with s = 2 holds a button 42 wide.
        colorBtn_[i]->setSize({cw - px - 2 * s, ch - py - 2 * s});
        colorBtn_[i]->setPosition({x + s, y + s});
    }
}

void InspectorColor::update() {
    if (!extended() || !visible()) return;
    std::lock_guard guard(sectionLock());
    const auto t = track();
    if (!t) return;
    // Every frame is set each time, which also clears the former choice. A track colour outside
    // the grid leaves all frames off, and equal cells light up together.
    for (uint8_t i = 0; i < kCellCount; ++i)
        colorBg_[i]->setColor(
            PWColor::colorWithHex(colorBtn_[i]->color().isEqual(t->color()) ? kCellFrameOn : kCellFrameOff));
}

// Without a track, past the grid or while the actions refuse because of a rebuild, the colour
// stays as it is and no notice goes out.
void InspectorColor::colorTouched(uint8_t cell) {
    const auto t = track();
    if (!t || cell >= kCellCount || actions().refusedWhileRebuilding()) return;
    t->setColor(colorBtn_[cell]->color());
    platform::post("trackColorChanged");
}

void InspectorColor::touchEnded(const PWTouch& touch) {
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        const auto [p, q] = localPoints(touch);
        if (headerContains(p, q)) {
            setExtended(!extended());
        } else if (extended()) {
            const platform::CGPoint o = groupContent()->frame().origin;
            const platform::CGPoint cp{p.x - o.x, p.y - o.y}, cq{q.x - o.x, q.y - o.y};
            // Both points of the touch must lie in the same frame. The border counts as part of
            // the cell, and a tap in the gap between cells chooses nothing.
            for (uint8_t i = 0; i < kCellCount; ++i)
                if (platform::CGRectContainsPoint(colorBg_[i]->frame(), cp) &&
                    platform::CGRectContainsPoint(colorBg_[i]->frame(), cq))
                    colorTouched(i);
        }
    }
    removeTouchId(touch.touchId());
}

} // namespace tonaro
