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
#include "View/Popup/PopupControls.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
namespace controls = popup_controls;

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
constexpr uint32_t kPulldownLabelClosedEntry = 20; // point y: the closed label's inset
constexpr uint32_t kPulldownLabelOpenEntry = 21;   // point y: an open item's label inset
constexpr uint32_t kPulldownOpenEntry = 22;        // point: offset of the open menu
constexpr uint32_t kEndsTitleEntry = 142;   // point
constexpr uint32_t kEndsBtnEntry = 143;     // point
constexpr uint32_t kEndsBtnSizeEntry = 3;   // size
constexpr uint32_t kSwingTitleEntry = 144;  // point
constexpr uint32_t kSwingValueEntry = 145;  // point and size
constexpr uint32_t kSwingSliderEntry = 146; // point and size
constexpr uint32_t kSwingBoardEntry = 147;  // size

constexpr uint16_t kControlZ = 2;
constexpr uint16_t kPulldownZ = 3;
constexpr uint32_t kPulldownOffColour = 0xBDBFC1;
constexpr uint32_t kPulldownOnColour = 0x0A394F;
constexpr float kSwingPercent = 100.0f;
constexpr float kFullStrength = 1.0f;
constexpr uint16_t kDefaultGridItem = 4; // "1/16"
constexpr uint16_t kDottedShift = 6;
constexpr uint16_t kTripletShift = 11;

constexpr std::array<PopupQuantizeView::GridItem, PopupQuantizeView::kGridItemCount> kGridItems{{
    {"1/1", 1, 1},   {"1/2", 2, 1},    {"1/4", 4, 1},    {"1/8", 8, 1},    {"1/16", 16, 1}, {"1/32", 32, 1},
    {"1/64", 64, 1}, {"1/2D", 2, 2},   {"1/4D", 4, 2},   {"1/8D", 8, 2},   {"1/16D", 16, 2}, {"1/32D", 32, 2},
    {"1/2T", 2, 3},  {"1/4T", 4, 3},   {"1/8T", 8, 3},   {"1/16T", 16, 3}, {"1/32T", 32, 3},
}};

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
    if (grid == 1 || grid == 64) return base;
    if (tuplet == 2) return base + kDottedShift;
    if (tuplet == 3) return base + kTripletShift;
    return base;
}

PopupQuantizeView::PopupQuantizeView(Project& project) : PopupQuantizeView(project, Pixwell::sharedInstance()) {}

PopupQuantizeView::PopupQuantizeView(Project& project, Pixwell& pixwell) : PopupView(pixwell), project_(project) {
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
    const CGPoint arrowShift = c.getPoint(kArrowEntry);
    arrow()->setPosition({size.width / 2 + arrowShift.x, size.height + arrowShift.y});
    arrow()->setVisible(true);
    titleLabel()->setVisible(false);
    textLabel()->setVisible(false);

    const float spacing = pixwell().screenScale();
    const double width = bg()->size().width;
    autoQLabel_ = controls::addTitleLabel(group, width, spacing, "AutoQuantize", c.getPoint(kAutoQLabelEntry));
    autoQBtn_ = group.addNodeAtZ(kControlZ, std::vector<std::string>{"btn_checkbox_0", "btn_checkbox_1"});
    autoQBtn_->setAlignment(0);
    autoQBtn_->setSize(c.getSize(kCheckboxEntry));
    autoQBtn_->setPosition(c.getPoint(kAutoQBtnEntry));
    autoQBtn_->setState(0);
    gridTitleLabel_ = controls::addTitleLabel(group, width, spacing, "Grid", c.getPoint(kGridTitleEntry));
    buildGridPulldown();
    endsTitleLabel_ = controls::addTitleLabel(group, width, spacing, "Ends", c.getPoint(kEndsTitleEntry));
    endsBtn_ = group.addNodeAtZ(kControlZ, std::vector<std::string>{"btn_quantends_0", "btn_quantends_1"});
    endsBtn_->setAlignment(0);
    endsBtn_->setSize(c.getSize(kEndsBtnSizeEntry));
    endsBtn_->setPosition(c.getPoint(kEndsBtnEntry));
    swingTitleLabel_ = controls::addTitleLabel(group, width, spacing, "Swing", c.getPoint(kSwingTitleEntry));
    swingValueLabel_ = controls::addValueLabel(group, kSwingValueEntry, "0%");
    controls::SliderLook look;
    look.entry = kSwingSliderEntry;
    look.boardEntry = kSwingBoardEntry;
    look.minValue = 0;
    look.maxValue = kSwingPercent;
    look.valueLabel = swingValueLabel_;
    look.valueFormat = "%.0f%%";
    swingSlider_ = controls::addSlider(group, look);
}

void PopupQuantizeView::buildGridPulldown() {
    const GuiConstants& c = constants();
    gridPulldown_ = groupPopup()->addPulldownAtZ(kPulldownZ);
    PWPulldown& p = *gridPulldown_;
    p.setClosedTextures({"pulldown_control_0"});
    p.setOpenTextures({"pulldown_middle_0"});
    p.setOpenSelectedTextures({"pulldown_middle_1"});
    p.setOpenTopTextures({"pulldown_top_0"});
    p.setOpenTopSelectedTextures({"pulldown_top_1"});
    p.setOpenBottomTextures({"pulldown_bottom_0"});
    p.setOpenBottomSelectedTextures({"pulldown_bottom_1"});
    p.setAlignment(0);
    p.setSize(c.getSize(kPulldownEntry));
    p.setContentSize(c.getSize(kPulldownContentEntry));
    p.setPosition(c.getPoint(kPulldownEntry));
    const double closed = c.getPoint(kPulldownLabelClosedEntry).y, open = c.getPoint(kPulldownLabelOpenEntry).y;
    p.setLabelClosedOffset({2 * closed, closed});
    p.setLabelOpenOffset({2 * open, open});
    p.setOpenOffset(c.getPoint(kPulldownOpenEntry));
    p.setFont(c.fontMedium());
    p.setLabelAlignment(0);
    p.setLabelColorOff(PWColor::colorWithHex(kPulldownOffColour));
    p.setLabelColorOn(PWColor::colorWithHex(kPulldownOnColour));
    p.setBounds({});
    std::vector<std::string> names;
    for (const GridItem& item : kGridItems)
        names.emplace_back(item.name);
    p.setItemNames(std::move(names));
}

// Showing and layout

void PopupQuantizeView::setX(double x) {
    placeUnderToolBar(x);
}

void PopupQuantizeView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    updateQuantizationFromProject();
}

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

void PopupQuantizeView::apply() {
    Song& song = project_.song();
    const float swing = swingSlider_->value() / kSwingPercent;
    const QuantParams q = editRecord([&](QuantParams& r) {
        r.ticksPerBar = song.ticksPerBar();
        r.ticksPerBeat = song.ticksPerBeat();
        r.hardness = kFullStrength;
        r.swing = swing;
    });
    const bool selectedOnly = applyToSelectedNotes();
    for (const auto& region : regions()) {
        const auto midi = std::dynamic_pointer_cast<MidiRegion>(region); // a final class
        if (!midi) continue;
        if (selectedOnly)
            midi->quantizeNotes(midi->getSelectedNotes(), q, false);
        else
            midi->quantizeNotes(midi->notes(), q, true);
    }
    song.calculateEventsAndNotify(true);
}

// Controls

void PopupQuantizeView::gridPulldownTouched(CGPoint point) {
    if (!gridPulldown_->open()) return;
    const int16_t item = gridPulldown_->getItemIndexFromPoint(point, false);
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
    editRecord([](QuantParams& r) { r.autoQ = !r.autoQ; });
    update();
    platform::NotificationCenter::defaultCenter().post("quantizationChanged");
}

void PopupQuantizeView::swingSliderTouchedAt(CGPoint point) {
    swingSlider_->touchedAt(point);
    const float swing = swingSlider_->value() / kSwingPercent;
    editRecord([swing](QuantParams& r) { r.swing = swing; });
    if (applyImmediately()) apply();
}

void PopupQuantizeView::closePulldowns() {
    if (gridPulldown_->open()) gridPulldown_->setOpen(false);
}

void PopupQuantizeView::cancelBtnTouched() {
    if (!beginClosing()) return;
    setRegions({});
    postCloseFromGlobalQueue();
}

// Touches

bool PopupQuantizeView::touchBegan(const PWTouch& touch) {
    PopupView::touchBegan(touch);
    if (closing()) return true;
    if (gridPulldown_->open())
        gridPulldownTouched(controls::relativeTo(localPoints(touch).first, groupPopup()->frame().origin));
    return true;
}

bool PopupQuantizeView::touchMoved(const PWTouch& touch) {
    if (closing()) return true;
    const auto [end, start] = localPoints(touch);
    const CGPoint board = groupPopup()->frame().origin;
    if (gridPulldown_->open())
        gridPulldownTouched(controls::relativeTo(end, board));
    else if (touch.movedX() && controls::onSlider(*swingSlider_, start, board))
        swingSliderTouchedAt(controls::relativeTo(end, board));
    return true;
}

bool PopupQuantizeView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    const uint8_t fingers = releaseTouch(touch);
    if (closing()) return true;
    const CGPoint board = groupPopup()->frame().origin;
    if (gridPulldown_->open()) {
        gridPulldownTouched(controls::relativeTo(end, board));
        closePulldowns();
    } else if (controls::holdsBoth(*gridPulldown_, end, start, board)) {
        gridPulldown_->setOpen(true);
    } else if (controls::holdsBoth(*endsBtn_, end, start, board)) {
        endsButtonTouched();
    } else if (controls::holdsBoth(*autoQBtn_, end, start, board)) {
        autoQButtonTouched();
    } else if (controls::onSlider(*swingSlider_, start, board)) {
        if (!touch.movedAmplyX()) swingSliderTouchedAt(controls::relativeTo(end, board));
    } else if (fingers == 1 && closesOnOutsideTouch() && outsideBoard(start)) {
        const CGRect button = quantBtnRect();
        if (controls::rectHolds(button, touch.pos()) && controls::rectHolds(button, touch.posStart()))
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
