/*
 * Shows the project's snap grid as a column of buttons and writes the tapped choice back to the
 * project. touchEnded() finds the tapped button on the main thread, the choice is stored from a
 * global queue, and update() then relights the buttons from the project on the main thread. A
 * tuplet chosen while snapping is off waits in offTuplet_ until the next grid choice takes it. An
 * outside tap closes the popup; on the tool bar's snap button, soon after opening, it also
 * switches snapping off or on. rectsLock_ guards the rectangles and the opening time.
 */
#include "View/Popup/PopupSnapView.h"

#include <cmath>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

constexpr uint32_t kBoardEntry = 148; // size: the board
constexpr uint32_t kArrowEntry = 149; // point: arrow from the board's top centre
constexpr uint32_t kRowsEntry = 150;  // point: x of the buttons, y of the first row from the top; size height: a row

constexpr uint16_t kButtonZ = 2;
// State of a dotted or triplet button that touchEnded() ignores; its texture is the same as that
// of state 0, so it looks unlit.
constexpr uint16_t kInactive = 2;
constexpr double kTouchGrowth = 1.3;
constexpr double kQuickTapSeconds = 0.5;
constexpr uint32_t kWholeNoteBeats = 4;

/** The grid switched off by the quick second tap, shared by every instance; taken from the
    project the first time a tap of the tool bar's button reaches a popup. */
struct RememberedSnap {
    // The defaults below are replaced by the project's values before toggleSnapping() reads them.
    std::once_flag once;
    std::atomic<uint16_t> ticks{0};
    std::atomic<uint8_t> tuplet{1};
};

RememberedSnap& rememberedSnap() {
    static RememberedSnap remembered;
    return remembered;
}

// Widens a button's frame to the whole board and grows it evenly up and down: a frame at y 100
// with height 40 becomes y 94 with height 52.
CGRect grownAcrossBoard(const CGRect& f, double boardWidth) {
    const double h = f.size.height * kTouchGrowth;
    return {{0, f.origin.y + (f.size.height - h) / 2}, {boardWidth, h}};
}

} // namespace

PopupSnapView::PopupSnapView(Project& project) : PopupSnapView(project, Pixwell::sharedInstance()) {}

PopupSnapView::PopupSnapView(Project& project, Pixwell& pixwell)
    : PopupToolView(pixwell, ToolPopupServices::forProject(project)), project_(project), toolbarSnapBtnRect_(GuiConstants::kNullRect),
      openedDate_(now()) {
    const GuiConstants& c = constants();
    PWNodeGroup& group = *groupPopup();
    group.setAlignment(1);
    group.setSize(c.getSize(kBoardEntry));
    const platform::CGSize size = group.size();
    setNodeTexture(bg(), "popup_board_narrow");
    bg()->setAlignment(0);
    bg()->setSize(size);
    bg()->setPosition({0, 0});
    showArrowOnly(c.getPoint(kArrowEntry));
    // The buttons must exist before configureAsToolPopup(), because the layout positions every one
    // of them.
    buildButtons();
    configureAsToolPopup(true, false); // lays the buttons out
}

void PopupSnapView::buildButtons() {
    const PWButtonStyle* style = constants().btnStyleSmallIconText();
    PWNodeGroup& group = *groupPopup();
    const auto add = [&](const std::string& icon) {
        PWButton* button = group.addButtonAtZ(kButtonZ, style, "");
        // The place in this list is the state that setState() selects: 0 unlit, 1 lit, 2 inactive.
        for (const char* state : {"_0", "_1", "_0"})
            button->addTextureNamed(icon + state);
        return button;
    };
    for (uint8_t i = 0; i < kGridButtons; ++i)
        snapBtn_[i] = add(i == kOffButton ? "btn_snap_small_off" : "btn_snap_small_on");
    dottedBtn_ = add("btn_snap_small_dotted");
    tripletBtn_ = add("btn_notetriplet");
}

// Showing and layout

void PopupSnapView::setX(double x) {
    placeUnderToolBar(x);
}

void PopupSnapView::setVisible(bool visible) {
    // A repeated show must not restart the quick-tap period, so an unchanged state returns before
    // openedDate_ is set.
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    if (!visible) return;
    {
        std::lock_guard guard(rectsLock_);
        openedDate_ = now();
    }
    // The project's snap setting may have changed while the popup was hidden.
    update();
}

void PopupSnapView::autoLayout() {
    btnOk()->setVisible(false);
    btnCancel()->setVisible(false);
    const GuiConstants& c = constants();
    const CGRect rows = c.getRect(kRowsEntry);
    const double x = rows.origin.x, rowHeight = rows.size.height;
    // Runs down the board: it is lowered by a row before each button is placed, and the loop
    // leaves it at the last grid row, from which the two tuplet buttons are placed.
    double y = rows.origin.y + groupPopup()->size().height;
    // Divided by a button's ticks this gives the label: at 480 ticks per beat a whole note is
    // 1920, and button 4 with 120 ticks reads 1/16. The divisor is kept at 1 or more, so a grid of
    // 0 ticks cannot divide by zero.
    const uint32_t wholeNote = kWholeNoteBeats * project_.song().ticksPerBeat();
    for (uint8_t i = 0; i < kGridButtons; ++i) {
        y -= rowHeight;
        snapBtn_[i]->setPosition({x, y});
        if (i == kBarsButton)
            snapBtn_[i]->setText(platform::L("BARS"));
        else if (i == kOffButton)
            snapBtn_[i]->setText(platform::L("OFF"));
        else
            snapBtn_[i]->setText("1/" + std::to_string(wholeNote / std::max<uint16_t>(1, getSnapTicksForBtnIndex(i))));
    }
    dottedBtn_->setPosition({x, y - rowHeight});
    tripletBtn_->setPosition({x, y - 2 * rowHeight});
    const double width = groupPopup()->size().width;
    std::lock_guard guard(rectsLock_);
    dottedBtnTouchRect_ = grownAcrossBoard(dottedBtn_->frame(), width);
    tripletBtnTouchRect_ = grownAcrossBoard(tripletBtn_->frame(), width);
}

void PopupSnapView::update() {
    const uint16_t ticks = project_.snapTicks();
    const uint8_t lit = getSnapBtnIndexForTicks(ticks);
    // A tuplet waiting for a grid takes the light from the grid buttons: with snapping off and
    // dotted pending, the dotted button is lit and Off is not.
    const uint8_t pending = offTuplet();
    for (uint8_t i = 0; i < kGridButtons; ++i)
        snapBtn_[i]->setState(i == lit && pending == kStraight ? 1 : 0);
    if (ticks != 0) {
        const uint8_t tuplet = project_.snapTuplet();
        // A bar makes the tuplet buttons inactive, except one whose tuplet is already set: it
        // stays at state 1 and can still be tapped to go back to straight.
        const bool bar = lit == kBarsButton;
        dottedBtn_->setState(tuplet == kDotted ? 1 : (bar ? kInactive : 0));
        tripletBtn_->setState(tuplet == kTriplet ? 1 : (bar ? kInactive : 0));
    } else {
        dottedBtn_->setState(pending == kDotted ? 1 : 0);
        tripletBtn_->setState(pending == kTriplet ? 1 : 0);
    }
}

uint16_t PopupSnapView::getSnapTicksForBtnIndex(uint8_t index) const {
    if (index == kOffButton) return 0;
    const Song& song = project_.song();
    if (index == kBarsButton) return song.ticksPerBar();
    // Halves the whole note once per index: at 480 ticks per beat, index 1 gives 960 and index 6
    // gives 30. The shift is capped at 15 for larger indexes.
    return uint16_t((kWholeNoteBeats * song.ticksPerBeat()) >> std::min<uint8_t>(index, 15));
}

uint8_t PopupSnapView::getSnapBtnIndexForTicks(uint16_t ticks) const {
    if (ticks == 0) return kOffButton;
    const Song& song = project_.song();
    // Tested before the ratio, so a bar as long as a half note lights the bar button.
    if (ticks == song.ticksPerBar()) return kBarsButton;
    // The reverse of the shift: 1920 / 120 = 16, and log2 gives button 4. The cast drops the
    // fraction, so a ratio of 3 lights button 1. A grid longer than a whole note gives 0, which
    // has no logarithm, and is shown as a bar.
    const uint32_t ratio = kWholeNoteBeats * song.ticksPerBeat() / ticks;
    return ratio == 0 ? kBarsButton : uint8_t(std::log2(double(ratio)));
}

// Choices

void PopupSnapView::onGlobalQueue(std::function<void()> task) {
    // The tasks capture a bare this, so the shared pointer in the closure is what keeps the popup
    // alive until they have run.
    platform::DispatchQueue::global(platform::QueuePriority::Default)
        .async([keepAlive = weak_from_this().lock(), task = std::move(task)] { task(); });
}

void PopupSnapView::snapBtnTouched(uint8_t index) {
    onGlobalQueue([this, index] {
        project_.setSnapTicks(getSnapTicksForBtnIndex(index));
        // Taking and clearing the waiting tuplet in one step lets just one grid choice use it.
        // Without one the project's tuplet stays, so going from 1/8 triplet to 1/16 keeps the
        // triplet.
        const uint8_t pending = offTuplet_.exchange(kStraight);
        if (pending > kStraight) project_.setSnapTuplet(pending);
        onMainThread([this] { update(); });
        platform::NotificationCenter::defaultCenter().post("closePopupOnTop");
    });
}

void PopupSnapView::chooseTuplet(uint8_t code) {
    onGlobalQueue([this, code] {
        // With no grid to apply it to, the tuplet is only remembered, and the popup stays open for
        // a grid choice.
        if (project_.snapTicks() == 0) {
            offTuplet_.store(code);
            onMainThread([this] { update(); });
            return;
        }
        // A second tap on the tuplet already set goes back to straight.
        project_.setSnapTuplet(project_.snapTuplet() == code ? kStraight : code);
        onMainThread([this] { update(); });
        platform::NotificationCenter::defaultCenter().post("closePopupOnTop");
    });
}

void PopupSnapView::dottedBtnTouched() {
    chooseTuplet(kDotted);
}

void PopupSnapView::tripletBtnTouched() {
    chooseTuplet(kTriplet);
}

void PopupSnapView::toggleSnapping() {
    RememberedSnap& remembered = rememberedSnap();
    // Runs before the time check, so the first tap records the grid even if it comes too late to
    // toggle.
    std::call_once(remembered.once, [&] {
        remembered.ticks.store(project_.snapTicks());
        remembered.tuplet.store(project_.snapTuplet());
    });
    std::chrono::steady_clock::time_point opened;
    {
        std::lock_guard guard(rectsLock_);
        opened = openedDate_;
    }
    // A slower tap changes nothing here; touchEnded() then just closes the popup.
    if (std::chrono::duration<double>(now() - opened).count() >= kQuickTapSeconds) return;
    // With 120 ticks and triplet set, one quick tap remembers 120 and 3 and sets 0 and straight;
    // the next one writes 120 and 3 back.
    if (project_.snapTicks() != 0) {
        remembered.ticks.store(project_.snapTicks());
        remembered.tuplet.store(project_.snapTuplet());
        project_.setSnapTicks(0);
        project_.setSnapTuplet(kStraight);
    } else {
        project_.setSnapTicks(remembered.ticks.load());
        project_.setSnapTuplet(remembered.tuplet.load());
    }
}

// Touches

bool PopupSnapView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    const uint8_t fingers = releaseTouch(touch);
    if (fingers == 1 && closesOnOutsideTouch() && outsideBoard(start)) {
        // Compared with the touch's raw positions, since this rectangle is kept in screen pixels
        // and not in board coordinates.
        const CGRect button = toolbarSnapBtnRect();
        if (contains(button, touch.pos()) && contains(button, touch.posStart()))
            toggleSnapping();
        PopupView::cancelBtnTouched();
        return true;
    }
    const CGPoint e = toPanel(end), s = toPanel(start);
    // Both ends of the touch must lie in the area, so a finger that slides off a button chooses
    // nothing.
    const auto hit = [&](const CGRect& area) { return contains(area, e) && contains(area, s); };
    CGRect dotted, triplet;
    {
        std::lock_guard guard(rectsLock_);
        dotted = dottedBtnTouchRect_;
        triplet = tripletBtnTouchRect_;
    }
    if (dottedBtn_->state() != kInactive && hit(dotted)) {
        dottedBtnTouched();
        return true;
    }
    if (tripletBtn_->state() != kInactive && hit(triplet)) {
        tripletBtnTouched();
        return true;
    }
    const double width = groupPopup()->size().width;
    for (uint8_t i = 0; i < kGridButtons; ++i) {
        // Where grown areas overlap the first match wins, and the tuplet buttons were tested
        // before these.
        if (hit(grownAcrossBoard(snapBtn_[i]->frame(), width))) {
            snapBtnTouched(i);
            return true;
        }
    }
    // A touch that hits no button is still used up, and the popup stays open.
    return true;
}

void PopupSnapView::setToolbarSnapBtnRect(const CGRect& rect) {
    std::lock_guard guard(rectsLock_);
    toolbarSnapBtnRect_ = rect;
}

CGRect PopupSnapView::toolbarSnapBtnRect() const {
    std::lock_guard guard(rectsLock_);
    return toolbarSnapBtnRect_;
}

} // namespace tonaro
