/*
 * Turns the automation lanes around the selected track into rows, and taps on those rows into lane
 * changes or editor requests. getVisibleAutomationInfo() builds the lane list afresh for drawing
 * and for taps, and a row's number is its place in that list. update() matches the rows to the
 * list under the section lock and has setFrame() lay them out if their count changed. A power tap
 * ends in an "automationChanged" notice, which returns through the observer to update().
 */
#include "View/Inspector/InspectorAutomation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/SectionFormat.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kAutomationHeaderEntry = 161;
constexpr uint32_t kAutomationRowEntry = 197;
constexpr uint32_t kAutomationTitleEntry = 198;
constexpr uint32_t kAutomationPowerEntry = 207;
constexpr uint32_t kAutomationEditEntry = 208;
constexpr uint8_t kAutomationBottomLeft = 0, kAutomationBottomRight = 2, kAutomationTopLeft = 6;
constexpr uint32_t kAutomationRowColors[2] = {0x2D363A, 0x212121};
constexpr float kAutomationTitleLineHeight = 0.8f;
constexpr uint8_t kAutomationTitleLines = 2;
constexpr float kAutomationDimmedAlpha = 0.5f;
constexpr double kAutomationPowerTouchScale = 1.3;
constexpr uint16_t kAutomationEditLit = 0, kAutomationEditOff = 2;
constexpr int32_t kMasterTarget = -100;
// Send bus i has the target -10100 - 100 * i, so the third one (i = 2) is -10300. The master's
// inserts count down from -100, so its first is -101.
constexpr int32_t kFirstSendTarget = -10100, kSendTargetStep = 100;

// Types, names and flags come from three separate calls; cutting them to the shortest keeps the
// four lane lists parallel. With 3 types, 3 names and 2 flags, two lanes are added.
void appendLanesOf(int32_t target, InspectorAutomation::LaneList& lanes) {
    Automator& automator = Automator::sharedInstance();
    const auto types = automator.getAutomationTypesForTarget(target);
    const auto names = automator.getAutomationTypeNamesForTarget(target);
    const auto flags = automator.getAutomationEnabledFlagsForTarget(target);
    const size_t n = std::min({types.size(), names.size(), flags.size()});
    for (size_t i = 0; i < n; ++i) {
        lanes.types.push_back(types[i]);
        lanes.targetIds.push_back(target);
        lanes.names.push_back(names[i]);
        lanes.enabledFlags.push_back(flags[i]);
    }
}

} // namespace

InspectorAutomation::InspectorAutomation(PWNodeGroup* parent, uint16_t z)
    : InspectorAutomation(Pixwell::sharedInstance(), parent, z) {}

InspectorAutomation::InspectorAutomation(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    for (size_t i = 0; i < slotColor_.size(); ++i)
        slotColor_[i] = PWColor::colorWithHex(kAutomationRowColors[i]);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    setContentHeight(gc.getSize(kAutomationRowEntry).height + gc.getSize(kAutomationHeaderEntry).height);
    headerLabel()->setText(platform::L("Automation"));
    setHeaderIcon("icon_automation");
    auto& center = platform::NotificationCenter::defaultCenter();
    changedObserver_ = center.observeOnMain("automationChanged", nullptr, [this](const auto&) { update(); });
    recordedObserver_ =
        center.observeOnMain("automationRecorded", nullptr, [this](const auto&) { update(); });
}

// The callbacks hold a plain this, so the tokens go before any member is destroyed.
InspectorAutomation::~InspectorAutomation() {
    changedObserver_.reset();
    recordedObserver_.reset();
}

uint16_t InspectorAutomation::trackNumber() const {
    const auto t = track();
    return t ? t->trackNumber() : 0;
}

bool InspectorAutomation::trackFrozen() const {
    const auto t = track();
    return t && t->frozenByTrack();
}

// The order of the appends decides which lane a row number means, so drawing and taps both rely on
// it. Without a track the list stays empty, leaving out the send and master lanes too.
InspectorAutomation::LaneList InspectorAutomation::getVisibleAutomationInfo() const {
    LaneList lanes;
    const auto t = track();
    if (!t) return lanes;
    // A track's target is its number times 100, and its inserts add their place counted from 1:
    // track 3 is 300, its second insert 302. A hundredth insert would land on 400, the next
    // track's own target.
    const int32_t own = int32_t(t->trackNumber()) * 100;
    appendLanesOf(own, lanes);
    const uint16_t inserts = t->bus() ? t->bus()->getEffectCount() : 0;
    for (uint16_t k = 1; k <= inserts; ++k)
        appendLanesOf(own + k, lanes);
    const uint16_t sends = AudioController::sharedInstance().getSendBusCount();
    for (uint16_t i = 0; i < sends; ++i)
        appendLanesOf(kFirstSendTarget - kSendTargetStep * i, lanes);
    appendLanesOf(kMasterTarget, lanes);
    const auto master = Sonnery::sharedInstance().router().getOutputBusNumber(1);
    const uint16_t masterInserts = master ? master->getEffectCount() : 0;
    for (uint16_t k = 1; k <= masterInserts; ++k)
        appendLanesOf(kMasterTarget - k, lanes);
    return lanes;
}

// Appends one node to each of the four vectors, so index i means the same row in all of them.
// Texts and states come later from showLaneRow() or showEmptyRow(), positions from layoutRows().
void InspectorAutomation::makeRow() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *groupContent();
    PWNode* bg = g.addNodeAtZ(2, std::string("inspector_fxslot_insert"));
    bg->setAutoSetSize(false);
    bg->setAlignment(kAutomationBottomLeft);
    bg->setSize(gc.getSize(kAutomationRowEntry));
    slotBgs_.push_back(bg);
    PWLabel* title = g.addLabelAtZ(3, gc.fontMedium());
    title->setAlignment(kAutomationTopLeft);
    title->setTextAlignment(PWLabel::kLeft);
    title->setLineHeightFactor(kAutomationTitleLineHeight);
    title->setTrimming(true);
    title->setMultiline(true);
    title->setAutoLineBreaks(true);
    title->setAutoLineBreakLimit(kAutomationTitleLines);
    nameLabels_.push_back(title);
    PWNode* power = g.addNodeAtZ(4, std::vector<std::string>{"btn_power_0", "btn_power_1"});
    power->setAutoSetSize(false);
    power->setAlignment(kAutomationBottomLeft);
    power->setSize(gc.getSize(kAutomationPowerEntry));
    powerBtns_.push_back(power);
    PWNode* edit = g.addNodeAtZ(4, std::vector<std::string>{"btn_effect_0", "btn_effect_1", "btn_effect_0"});
    edit->setAutoSetSize(false);
    edit->setAlignment(kAutomationBottomRight);
    edit->setSize(gc.getSize(kAutomationEditEntry));
    editBtns_.push_back(edit);
}

// Needs at least one row, since back() is undefined on an empty vector; update() keeps one.
void InspectorAutomation::removeLastRow() {
    PWNodeGroup& g = *groupContent();
    g.removeNode(slotBgs_.back());
    g.removeNode(nameLabels_.back());
    g.removeNode(powerBtns_.back());
    g.removeNode(editBtns_.back());
    slotBgs_.pop_back();
    nameLabels_.pop_back();
    powerBtns_.pop_back();
    editBtns_.pop_back();
}

// Reads slotCount_, so update() sets that first. With the mode off, two lanes give a marker in
// kMarkerOff and a lit icon, and no lanes a hidden marker and a dim icon. Read and write keep the
// icon dim.
void InspectorAutomation::updateMarker(int32_t mode) {
    const bool shown = mode != Automator::kModeOff || slotCount_ > 0;
    headerCoverRight()->setVisible(shown);
    const uint32_t colour = mode == Automator::kModeRead    ? kMarkerRead
                            : mode == Automator::kModeWrite ? kMarkerWrite
                                                            : kMarkerOff;
    headerCoverRight()->setColor(PWColor::colorWithHex(colour));
    headerIcon()->setColor(PWColor::colorWithHex(mode == Automator::kModeOff && shown ? kIconLit : kIconDim));
}

// Sets alpha and visibility again too, since row 0 may last have been filled by showEmptyRow().
void InspectorAutomation::showLaneRow(size_t i, const LaneList& lanes, const std::string& prefix) {
    slotBgs_[i]->setColor(slotColor_[1]);
    std::string name = lanes.names[i];
    // Only a prefix at the very start is cut: on track 3, "Track 3 Volume" would become "Volume".
    // The trailing blank keeps "Track 1 " from matching "Track 12 Volume".
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    nameLabels_[i]->setText(name);
    nameLabels_[i]->setAlpha(1.0f);
    const bool enabled = lanes.enabledFlags[i];
    powerBtns_[i]->setVisible(true);
    powerBtns_[i]->setState(enabled ? 1 : 0);
    editBtns_[i]->setVisible(true);
    editBtns_[i]->setState(enabled ? kAutomationEditLit : kAutomationEditOff);
}

// Hiding the power button also takes it out of touchEnded()'s hit test. A tap on this row reaches
// editBtnTouched(0) with no lane to find, which opens the volume lane, or does nothing on a frozen
// track.
void InspectorAutomation::showEmptyRow(bool frozen) {
    slotBgs_[0]->setColor(slotColor_[0]);
    nameLabels_[0]->setText(platform::L(frozen ? "No automation" : "Open editor"));
    nameLabels_[0]->setAlpha(kAutomationDimmedAlpha);
    powerBtns_[0]->setVisible(false);
    editBtns_[0]->setState(kAutomationEditOff);
    editBtns_[0]->setVisible(!frozen);
}

void InspectorAutomation::update() {
    if (!visible()) return;
    bool rowsChanged = false;
    {
        std::lock_guard guard(sectionLock());
        const auto t = track();
        if (!t) return;
        const std::string prefix = sectionFormat(platform::L("Track %hu "), t->trackNumber());
        const LaneList lanes = getVisibleAutomationInfo();
        slotCount_ = uint32_t(lanes.names.size());
        updateMarker(Automator::sharedInstance().getModeForTarget(int32_t(t->trackNumber()) * 100));
        // One row stays even without lanes, for showEmptyRow(). Missing rows are made before the
        // filling, because the show methods index the vectors unchecked.
        const size_t rows = std::max<size_t>(slotCount_, 1);
        const size_t before = slotBgs_.size();
        while (slotBgs_.size() < rows)
            makeRow();
        for (size_t i = 0; i < slotCount_; ++i)
            showLaneRow(i, lanes, prefix);
        if (slotCount_ == 0) showEmptyRow(bool(t->frozenByTrack()));
        while (slotBgs_.size() > rows)
            removeLastRow();
        rowsChanged = before != rows;
    }
    // Called after the lock above is released, since layoutRows() takes the section lock itself.
    // The frame is unchanged; the call is for the new row count.
    if (rowsChanged) setFrame(rootGroup()->frame());
}

void InspectorAutomation::setFrame(const platform::CGRect& frame) {
    // The rows are laid out also for an unchanged frame: update() calls this when their count changed.
    InspectorSectionTemplate::setFrame(frame);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kAutomationRowEntry);
    // The entry's origin.y doubles as the gap between rows. With a row height of 40, a gap of 2
    // and a header of 30, three rows need 2 + 3 * 42 + 15 = 143.
    const double pitch = r.size.height + r.origin.y;
    const size_t rows = std::max<uint32_t>(slotCount_, 1);
    const double top = std::rint(contentHeight() - headerHeight() * 0.5);
    setContentHeight(r.origin.y + double(rows) * pitch + gc.getSize(kAutomationHeaderEntry).height * 0.5);
    // Before the first update() there are no rows, yet a slotCount_ of 0 asks for one, so it is
    // built here. When update() is the caller the counts already agree, which ends the mutual
    // calls.
    if (slotBgs_.size() != rows) update();
    layoutRows(top);
}

void InspectorAutomation::layoutRows(double top) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kAutomationRowEntry);
    const double pitch = r.size.height + r.origin.y;
    const platform::CGPoint title = gc.getPoint(kAutomationTitleEntry);
    const platform::CGPoint power = gc.getPoint(kAutomationPowerEntry);
    const platform::CGPoint edit = gc.getPoint(kAutomationEditEntry);
    const double contentWidth = groupContent()->size().width;
    std::lock_guard guard(sectionLock());
    for (size_t i = 0; i < slotBgs_.size(); ++i) {
        // y grows upwards, so later rows get smaller values: with top 128 and pitch 42, three rows
        // lie at 86, 44 and 2.
        const double y = top - double(i + 1) * pitch;
        slotBgs_[i]->setPosition({r.origin.x, y});
        PWLabel& label = *nameLabels_[i];
        const double fontSize = label.font() ? label.font()->size() : 0;
        const double lines = label.multilineCount() > 1 ? label.multilineCount() - 1 : 0;
        // Without lanes the power button is hidden and the title moves left by its width. The
        // label's width is derived from x, so the title gains that room.
        const double x = title.x + r.origin.x - (slotCount_ == 0 ? gc.getSize(kAutomationPowerEntry).width : 0);
        // A wrapped title moves up by 0.4 font sizes for each line after the first: size 20 on two
        // lines gives 8.
        label.setPosition({x, title.y + r.size.height + y + fontSize * lines * 0.4});
        label.setSize({contentWidth - gc.getSize(kAutomationEditEntry).width - x, r.size.height});
        powerBtns_[i]->setPosition({power.x + r.origin.x, power.y + r.size.height + y});
        editBtns_[i]->setPosition({edit.x + r.origin.x + r.size.width, edit.y + r.size.height + y});
    }
}

// Rereads the lanes instead of trusting the drawn row, so a row past the present list is dropped.
// The redraw is left to the observer of the notice.
void InspectorAutomation::powerBtnTouched(uint32_t row) {
    if (trackFrozen()) return;
    const LaneList lanes = getVisibleAutomationInfo();
    if (row >= lanes.types.size() || row >= lanes.targetIds.size() || row >= lanes.enabledFlags.size()) return;
    Automator::sharedInstance().setEnabled(!lanes.enabledFlags[row], lanes.types[row], lanes.targetIds[row]);
    platform::post("automationChanged");
}

// The defaults hold when the row has no lane: on track 3 the editor then gets kVolumeType and
// target 300.
void InspectorAutomation::editBtnTouched(uint32_t row) {
    if (trackFrozen()) return;
    const LaneList lanes = getVisibleAutomationInfo();
    uint32_t type = kVolumeType;
    int32_t target = int32_t(trackNumber()) * 100;
    if (row < lanes.types.size() && row < lanes.targetIds.size()) {
        type = lanes.types[row];
        target = lanes.targetIds[row];
    }
    platform::post("showAutomationEditor",
                   platform::UserInfo{{"type", int64_t(type)}, {"target", int64_t(target)}});
}

void InspectorAutomation::touchEnded(const PWTouch& touch) {
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        const auto [p, q] = localPoints(touch);
        if (headerContains(p, q)) {
            setExtended(!extended());
        } else if (extended()) {
            std::lock_guard guard(sectionLock());
            const platform::CGPoint o = groupContent()->frame().origin;
            const platform::CGPoint cp{p.x - o.x, p.y - o.y}, cq{q.x - o.x, q.y - o.y};
            const auto both = [&](const platform::CGRect& r) {
                return platform::CGRectContainsPoint(r, cp) && platform::CGRectContainsPoint(r, cq);
            };
            std::function<void()> action;
            // Power buttons are tested first, with enlarged frames, and a hit skips the row loop;
            // otherwise the row's edit action would replace the power action.
            for (size_t i = 0; i < powerBtns_.size() && !action; ++i)
                if (powerBtns_[i]->visible() && both(CGRectUpsize(powerBtns_[i]->frame(), kAutomationPowerTouchScale)))
                    action = [this, i] { powerBtnTouched(uint32_t(i)); };
            for (size_t i = 0; i < slotBgs_.size() && !action; ++i)
                if (both(slotBgs_[i]->frame())) action = [this, i] { editBtnTouched(uint32_t(i)); };
            if (action) platform::DispatchQueue::global().async(life_.guarded(action));
        }
    }
    removeTouchId(touch.touchId());
}

} // namespace tonaro
