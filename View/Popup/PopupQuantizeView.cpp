/*
 * Lets the user edit the project's quantize settings and apply them to the notes of the popup's
 * MIDI regions. A touch is matched to a control, whose handler changes a local copy of the
 * settings under recordLock_ and passes the result to the project. The grid, ends and swing
 * handlers then quantize at once if the popup is set to apply immediately. In the other direction,
 * the project's settings are reloaded into the copy and shown on the controls when the popup is
 * built, shown or hidden, and before the grid or auto-quantize getters answer.
 */
#include "View/Popup/PopupQuantizeView.h"

#include <cmath>

#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// Layout entries
constexpr uint32_t kBoardEntry = 136;       // size: the board
constexpr uint32_t kArrowEntry = 137;       // point: arrow from the board's top centre
constexpr uint32_t kAutoQLabelEntry = 138;  // point
constexpr uint32_t kAutoQBtnEntry = 139;    // point
constexpr uint32_t kCheckboxEntry = 19;     // size
constexpr uint32_t kGridTitleEntry = 140;   // point
constexpr uint32_t kPulldownEntry = 141;    // point and size
constexpr uint32_t kPulldownContentEntry = 28;
constexpr uint32_t kEndsTitleEntry = 142;   // point
constexpr uint32_t kEndsBtnEntry = 143;     // point
constexpr uint32_t kEndsBtnSizeEntry = 3;   // size
constexpr uint32_t kSwingTitleEntry = 144;  // point
constexpr uint32_t kSwingValueEntry = 145;  // point and size
constexpr uint32_t kSwingSliderEntry = 146; // point and size

constexpr uint16_t kControlZ = 2;
constexpr uint16_t kPulldownZ = 3;
// The slider works in percent while the record holds a fraction: 25 on the slider is stored as
// 0.25.
constexpr float kSwingPercent = 100.0f;
constexpr float kFullStrength = 1.0f;
constexpr uint16_t kDefaultGridItem = 4; // "1/16"
// Distance in kGridItems from a plain value to its dotted or triplet form: "1/8" is item 3, "1/8D"
// is 3 + 6 = 9 and "1/8T" is 3 + 11 = 14. Reordering the table means changing these shifts and
// baseGridItem() too.
constexpr uint16_t kDottedShift = 6;
constexpr uint16_t kTripletShift = 11;

// The position in this table is also the item number in the pulldown, which is filled from it in
// the same order.
constexpr std::array<PopupQuantizeView::GridItem, PopupQuantizeView::kGridItemCount> kGridItems{{
    {"1/1", 1, 1},   {"1/2", 2, 1},    {"1/4", 4, 1},    {"1/8", 8, 1},    {"1/16", 16, 1}, {"1/32", 32, 1},
    {"1/64", 64, 1}, {"1/2D", 2, 2},   {"1/4D", 4, 2},   {"1/8D", 8, 2},   {"1/16D", 16, 2}, {"1/32D", 32, 2},
    {"1/2T", 2, 3},  {"1/4T", 4, 3},   {"1/8T", 8, 3},   {"1/16T", 16, 3}, {"1/32T", 32, 3},
}};

// Grid 16 takes the default branch, as does a value without an item of its own, so the result is a
// valid index for any input.
uint16_t baseGridItem(uint8_t grid) {
    switch (grid) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 32: return 5;
    case 64: return 6;
    default: return kDefaultGridItem;
    }
}

} // namespace

const std::array<PopupQuantizeView::GridItem, PopupQuantizeView::kGridItemCount>& PopupQuantizeView::gridItems() {
    return kGridItems;
}

uint16_t PopupQuantizeView::gridItemIndex(uint8_t grid, uint8_t tuplet) {
    const uint16_t base = baseGridItem(grid);
    // Whole and 1/64 notes have no dotted or triplet item. Adding a shift would give 0 + 6, which
    // is "1/64", or 6 + 11 = 17, which is past the last index, 16.
    if (grid == 1 || grid == 64) return base;
    if (tuplet == 2) return base + kDottedShift;
    if (tuplet == 3) return base + kTripletShift;
    return base;
}

PopupQuantizeView::PopupQuantizeView(Project& project) : PopupQuantizeView(project, Pixwell::sharedInstance()) {}

PopupQuantizeView::PopupQuantizeView(Project& project, Pixwell& pixwell)
    : PopupToolView(pixwell, ToolPopupServices::forProject(project)), project_(project) {
    // The controls have to exist before the last step, which writes the project's settings into
    // them.
    build();
    configureAsToolPopup(true, false);
    autoLayout();
    updateQuantizationFromProject();
}

void PopupQuantizeView::build() {
    const GuiConstants& c = constants();
    PWNodeGroup& group = *groupPopup();
    group.setAlignment(1);
    group.setSize(c.getSize(kBoardEntry));
    const platform::CGSize size = group.size();
    bg()->setAlignment(PWNodeTemplate::kCentreAlignment);
    bg()->setSize(size);
    bg()->setPosition({size.width / 2, size.height / 2});
    showArrowOnly(c.getPoint(kArrowEntry));

    autoQLabel_ = addTitleLabel(kControlZ, "AutoQuantize", kAutoQLabelEntry);
    autoQBtn_ = addStateNode(kControlZ, {"btn_checkbox_0", "btn_checkbox_1"}, 0);
    autoQBtn_->setSize(c.getSize(kCheckboxEntry));
    autoQBtn_->setPosition(c.getPoint(kAutoQBtnEntry));
    autoQBtn_->setState(0);
    gridTitleLabel_ = addTitleLabel(kControlZ, "Grid", kGridTitleEntry);
    buildGridPulldown();
    endsTitleLabel_ = addTitleLabel(kControlZ, "Ends", kEndsTitleEntry);
    endsBtn_ = addStateNode(kControlZ, {"btn_quantends_0", "btn_quantends_1"}, 0);
    endsBtn_->setSize(c.getSize(kEndsBtnSizeEntry));
    endsBtn_->setPosition(c.getPoint(kEndsBtnEntry));
    const SliderParts swing = addSliderRow(
        kControlZ, {"Swing", kSwingTitleEntry, kSwingValueEntry, kSwingSliderEntry, 0, kSwingPercent, 0, "%.0f%%", false, false});
    swingTitleLabel_ = swing.title;
    swingValueLabel_ = swing.value;
    swingSlider_ = swing.slider;
}

void PopupQuantizeView::buildGridPulldown() {
    const GuiConstants& c = constants();
    std::vector<std::string> names;
    for (const GridItem& item : kGridItems)
        names.emplace_back(item.name);
    gridPulldown_ = addPulldown(kPulldownZ, 0, std::move(names));
    gridPulldown_->setSize(c.getSize(kPulldownEntry));
    gridPulldown_->setContentSize(c.getSize(kPulldownContentEntry));
    gridPulldown_->setPosition(c.getPoint(kPulldownEntry));
}

// Showing and layout

void PopupQuantizeView::setX(double x) {
    placeUnderToolBar(x);
}

// Reloads on hiding as well as on showing. Edits made in the popup were already passed to the
// project by editRecord(), so they are not waiting to be saved here.
void PopupQuantizeView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    updateQuantizationFromProject();
}

// Does not call the base layout: the board and controls get their places once in build(), which
// leaves just the two buttons to refresh.
void PopupQuantizeView::autoLayout() {
    btnCancel()->setVisible(hasCancelBtn());
    btnOk()->setVisible(hasOkBtn());
}

// The record

void PopupQuantizeView::updateQuantizationFromProject() {
    {
        std::lock_guard guard(recordLock_);
        quantization_ = project_.quantization();
    }
    // Runs after the lock is released, because update() takes recordLock_ again through
    // quantization().
    update();
}

void PopupQuantizeView::update() {
    const QuantParams q = quantization();
    gridPulldown_->setSelectedItem(gridItemIndex(q.grid, q.tuplet));
    endsBtn_->setState(q.ends ? 1 : 0);
    autoQBtn_->setState(q.autoQ ? 1 : 0);
    swingSlider_->setValue(q.swing * kSwingPercent);
    swingSlider_->formatOutputValue();
}

// Finds the name by way of the pulldown, so the call also refreshes the controls: grid 16 with
// tuplet 3 selects item 15 and returns "1/16T".
std::string PopupQuantizeView::getGridString() {
    updateQuantizationFromProject();
    return kGridItems[gridPulldown_->selectedItem()].name;
}

bool PopupQuantizeView::getAutoQuantize() {
    updateQuantizationFromProject();
    return quantization().autoQ;
}

QuantParams PopupQuantizeView::quantization() const {
    std::lock_guard guard(recordLock_);
    return quantization_;
}

// Runs the edit under recordLock_, then gives the project a copy after releasing it. The edit must
// therefore not call quantization() or anything else that takes this lock. The controls are not
// refreshed here; callers do that with update() where needed.
template <typename Edit>
QuantParams PopupQuantizeView::editRecord(Edit edit) {
    QuantParams q;
    {
        std::lock_guard guard(recordLock_);
        edit(quantization_);
        q = quantization_;
    }
    project_.setQuantization(q);
    return q;
}

void PopupQuantizeView::storeRecord() {
    editRecord([](QuantParams&) {});
}

// Completes the record with the song's current bar and beat lengths, full strength and the
// slider's swing before any notes are quantized. With no regions set, the record is still stored
// and the song's events are still recalculated.
void PopupQuantizeView::apply() {
    Song& song = project_.song();
    const float swing = swingSlider_->value() / kSwingPercent;
    const QuantParams q = editRecord([&](QuantParams& r) {
        r.ticksPerBar = song.ticksPerBar();
        r.ticksPerBeat = song.ticksPerBeat();
        r.hardness = kFullStrength;
        r.swing = swing;
    });
    // Read once, so a change of the setting during the loop cannot treat the regions differently.
    const bool selectedOnly = applyToSelectedNotes();
    for (const auto& region : regions()) {
        const auto midi = std::dynamic_pointer_cast<MidiRegion>(region); // a final class
        // Regions of another kind fail the cast and are skipped.
        if (!midi) continue;
        if (selectedOnly)
            midi->quantizeNotes(midi->getSelectedNotes(), q, false);
        else
            midi->quantizeNotes(midi->notes(), q, true);
    }
    // Comes once after the loop, so the events are calculated from the finished notes and not
    // again for each region.
    song.calculateEventsAndNotify(true);
}

// Controls

void PopupQuantizeView::gridPulldownTouched(CGPoint point) {
    if (!gridPulldown_->open()) return;
    const int16_t item = gridPulldown_->getItemIndexFromPoint(point, false);
    // Runs for touches that begin, move or end while the list is open, so dragging across items
    // changes the grid along the way. Item 8 sets grid 4 and tuplet 2, "1/4D"; an index outside
    // the table leaves both values as they were.
    editRecord([item](QuantParams& r) {
        if (item < 0 || item >= int16_t(kGridItemCount)) return;
        r.grid = kGridItems[size_t(item)].grid;
        r.tuplet = kGridItems[size_t(item)].tuplet;
    });
    update();
    if (applyImmediately()) apply();
    platform::NotificationCenter::defaultCenter().post("quantizationChanged");
}

void PopupQuantizeView::endsButtonTouched() {
    editRecord([](QuantParams& r) { r.ends = !r.ends; });
    update();
    if (applyImmediately()) apply();
}

void PopupQuantizeView::autoQButtonTouched() {
    // Changes the setting and announces it, but leaves existing notes alone even when the popup
    // applies immediately.
    editRecord([](QuantParams& r) { r.autoQ = !r.autoQ; });
    update();
    platform::NotificationCenter::defaultCenter().post("quantizationChanged");
}

void PopupQuantizeView::swingSliderTouchedAt(CGPoint point) {
    // The slider has to take the touch first, since its new value is what gets stored. It already
    // shows that value, so update() is not needed.
    swingSlider_->touchedAt(point);
    const float swing = swingSlider_->value() / kSwingPercent;
    editRecord([swing](QuantParams& r) { r.swing = swing; });
    if (applyImmediately()) apply();
}

void PopupQuantizeView::closePulldowns() {
    if (gridPulldown_->open()) gridPulldown_->setOpen(false);
}

void PopupQuantizeView::cancelBtnTouched() {
    // Lets the closing steps run once, even if another tap arrives while the popup is closing. The
    // settings are not rolled back; the regions are let go.
    if (!beginClosing()) return;
    setRegions({});
    postCloseFromGlobalQueue();
}

// Touches

bool PopupQuantizeView::touchBegan(const PWTouch& touch) {
    PopupView::touchBegan(touch);
    if (closing()) return true;
    if (gridPulldown_->open())
        gridPulldownTouched(toPanel(localPoints(touch).first));
    return true;
}

bool PopupQuantizeView::touchMoved(const PWTouch& touch) {
    if (closing()) return true;
    // The slider is matched by where the touch started, so a drag keeps hold of it after the
    // finger slides off.
    const auto [end, start] = localPoints(touch);
    if (gridPulldown_->open())
        gridPulldownTouched(toPanel(end));
    else if (touch.movedX() && onSlider(swingSlider_, start))
        swingSliderTouchedAt(toPanel(end));
    return true;
}

bool PopupQuantizeView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Comes before the closing check so that a touch is released even when the popup is already
    // closing.
    const uint8_t fingers = releaseTouch(touch);
    if (closing()) return true;
    // An open list takes the touch wherever it ends, which keeps the controls beneath it from
    // reacting.
    if (gridPulldown_->open()) {
        gridPulldownTouched(toPanel(end));
        closePulldowns();
    } else if (hitBoth(gridPulldown_, end, start)) {
        gridPulldown_->setOpen(true);
    } else if (hitBoth(endsBtn_, end, start)) {
        endsButtonTouched();
    } else if (hitBoth(autoQBtn_, end, start)) {
        autoQButtonTouched();
    } else if (onSlider(swingSlider_, start)) {
        // A wide horizontal drag was already followed by touchMoved(); this handles a tap or a
        // small movement.
        if (!touch.movedAmplyX()) swingSliderTouchedAt(toPanel(end));
    } else if (fingers == 1 && closesOnOutsideTouch() && outsideBoard(start)) {
        // A tap that starts and ends on this button asks for quantizing as well as closing the
        // popup. The rectangle is compared with the touch's own position, not with the local
        // points used above, so it must be given in those coordinates. The post precedes
        // cancelBtnTouched(), which clears the regions.
        const CGRect button = quantBtnRect();
        if (contains(button, touch.pos()) && contains(button, touch.posStart()))
            platform::NotificationCenter::defaultCenter().post("quantize");
        cancelBtnTouched();
    }
    return true;
}

void PopupQuantizeView::setQuantBtnRect(const CGRect& rect) {
    std::lock_guard guard(recordLock_);
    quantBtnRect_ = rect;
}

CGRect PopupQuantizeView::quantBtnRect() const {
    std::lock_guard guard(recordLock_);
    return quantBtnRect_;
}

} // namespace tonaro
