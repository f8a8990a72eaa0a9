/*
 * Shows a MIDI track's effects as a column of slots and lets taps switch, open, add or remove
 * them. update() fills the slots under the section lock and then lays them out, since a name's
 * line count decides its position. A tap on a slot opens a list of processors; a chosen one is
 * installed on a background queue, and the main thread then does the view, the save and the
 * notifications. Changes to the track are announced with midiEffectChanged, which brings update()
 * back, so the editing code need not redraw the slots.
 */
#include "View/Inspector/InspectorMidiEffects.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <variant>

#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Popup/PopupListView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kMidiFxContentEntry = 195;
constexpr uint32_t kMidiFxSlotEntry = 197;
constexpr uint32_t kMidiFxNameEntry = 205;
constexpr uint32_t kMidiFxEmptyEntry = 206;
constexpr uint32_t kMidiFxPowerEntry = 207;
constexpr uint32_t kMidiFxEditEntry = 208;
constexpr uint8_t kMidiFxBottomLeft = 0, kMidiFxBottomCentre = 1, kMidiFxBottomRight = 2;
// Index 0 is the background of an empty, switched off or frozen slot, index 1 that of a working
// effect.
constexpr uint32_t kMidiFxSlotColors[2] = {0x2D363A, 0x212121};
constexpr uint32_t kMidiFxListTextColor = 0xDDDDDD;
constexpr float kMidiFxHintAlpha = 0.5f, kMidiFxDimmedAlpha = 0.5f;
constexpr float kMidiFxNameLineHeight = 0.8f;
constexpr uint8_t kMidiFxNameLines = 2;
constexpr double kMidiFxPowerTouchScale = 1.3;
constexpr double kMidiFxEditPressSeconds = 0.2;
constexpr uint16_t kMidiFxEditLit = 0, kMidiFxEditPressed = 1, kMidiFxEditOff = 2;
// Used untranslated as the row's id and translated as its text, so the id is the same in each
// language.
constexpr const char* kMidiFxNoneRow = "None";

bool midiFxBothIn(const platform::CGRect& r, platform::CGPoint a, platform::CGPoint b) {
    return platform::CGRectContainsPoint(r, a) && platform::CGRectContainsPoint(r, b);
}

} // namespace

InspectorMidiEffects::InspectorMidiEffects(PWNodeGroup* parent, uint16_t z)
    : InspectorMidiEffects(Pixwell::sharedInstance(), parent, z) {}

InspectorMidiEffects::InspectorMidiEffects(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    // The colours come first because buildSlot() reads slotColor_[0].
    for (size_t i = 0; i < slotColor_.size(); ++i)
        slotColor_[i] = PWColor::colorWithHex(kMidiFxSlotColors[i]);
    for (uint8_t i = 0; i < kSlotCount; ++i)
        buildSlot(i);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // Unlike the other sections the header's full height is added.
    setContentHeight(gc.getSize(kMidiFxContentEntry).height + headerHeight());
    headerLabel()->setText(platform::L("MIDI Effects"));
    setHeaderIcon("icon_midieffects");
    noneIcon_ = pixwell.textureManager().addTextureNamed("icon_none");
    changedObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "midiEffectChanged", nullptr, [this](const platform::Notification&) { update(); });
}

InspectorMidiEffects::~InspectorMidiEffects() {
    changedObserver_.reset();
}

// Layers a slot as background at 2, labels at 3 and buttons at 4. Both labels and both buttons
// exist from the start; showSlot() and showEmptySlot() later switch which are visible. Positions
// wait for autoLayout().
void InspectorMidiEffects::buildSlot(uint8_t i) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *groupContent();
    slotBg_[i] = g.addNodeAtZ(2, std::string("inspector_fxslot_insert"));
    slotBg_[i]->setAutoSetSize(false);
    slotBg_[i]->setAlignment(kMidiFxBottomLeft);
    slotBg_[i]->setSize(gc.getSize(kMidiFxSlotEntry));
    slotBg_[i]->setColor(slotColor_[0]);
    PWLabel* name = g.addLabelAtZ(3, gc.fontMedium());
    name->setAlignment(kMidiFxBottomLeft);
    name->setTextAlignment(PWLabel::kLeft);
    name->setTrimming(true);
    name->setLineHeightFactor(kMidiFxNameLineHeight);
    name->setAutoLineBreakLimit(kMidiFxNameLines);
    nameLabel_[i] = name;
    PWLabel* hint = g.addLabelAtZ(3, gc.fontMedium());
    hint->setAlignment(kMidiFxBottomCentre);
    hint->setTextAlignment(PWLabel::kCentre);
    hint->setText(platform::L("Tap to Add Effect"));
    hint->setAlpha(kMidiFxHintAlpha);
    emptyLabel_[i] = hint;
    btnPower_[i] = g.addNodeAtZ(4, std::vector<std::string>{"btn_power_0", "btn_power_1"});
    btnPower_[i]->setAutoSetSize(false);
    btnPower_[i]->setAlignment(kMidiFxBottomLeft);
    btnPower_[i]->setSize(gc.getSize(kMidiFxPowerEntry));
    btnEdit_[i] = g.addNodeAtZ(4, std::vector<std::string>{"btn_effect_0", "btn_effect_1", "btn_effect_0"});
    btnEdit_[i]->setAutoSetSize(false);
    btnEdit_[i]->setAlignment(kMidiFxBottomRight);
    btnEdit_[i]->setSize(gc.getSize(kMidiFxEditEntry));
}

// Only the exact class passes: a track of a class derived from MidiTrack gives null here. The null
// test must precede the dereference that typeid needs.
std::shared_ptr<MidiTrack> InspectorMidiEffects::midiTrack() const {
    const auto t = track();
    if (!t) return nullptr;
    const TrackTemplate& kind = *t;
    return typeid(kind) == typeid(MidiTrack) ? std::static_pointer_cast<MidiTrack>(t) : nullptr;
}

void InspectorMidiEffects::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    autoLayout();
}

void InspectorMidiEffects::autoLayout() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kMidiFxSlotEntry);
    const double w = r.size.width, h = r.size.height;
    // Slots are placed from the top down, v being a slot's bottom edge. With a content height of
    // 200, a header of 40, h = 50 and a gap of 6, v starts at 180; the first slot lies at 124 with
    // its top at 174, the next at 68.
    double v = std::rint(contentHeight() - headerHeight() * 0.5);
    for (uint8_t i = 0; i < kSlotCount; ++i) {
        v -= h + r.origin.y;
        const double top = v + h;
        slotBg_[i]->setPosition({r.origin.x, v});
        btnPower_[i]->setPosition(
            {gc.getPoint(kMidiFxPowerEntry).x + r.origin.x, gc.getPoint(kMidiFxPowerEntry).y + top});
        btnEdit_[i]->setPosition(
            {gc.getPoint(kMidiFxEditEntry).x + r.origin.x + w, gc.getPoint(kMidiFxEditEntry).y + top});
        PWLabel& name = *nameLabel_[i];
        const double fontSize = name.font() ? name.font()->size() : 0;
        double y = top;
        // Lowers a name of several lines: with a font size of 20, two lines shift it by 0.4 × 20 ×
        // 1 = 8. A missing font gives size 0 and so no shift.
        if (name.multiline() && name.multilineCount() > 1) y -= 0.4 * fontSize * (name.multilineCount() - 1);
        const platform::CGPoint p{gc.getPoint(kMidiFxNameEntry).x + r.origin.x, gc.getPoint(kMidiFxNameEntry).y + y};
        name.setPosition(p);
        // The name ends where the edit button begins: a button edge at 200 and a name at 40 leave
        // 160. The button must therefore be placed first, and max() keeps the width from going
        // negative.
        name.setSize({std::max(0.0, btnEdit_[i]->frame().origin.x - p.x), h});
        emptyLabel_[i]->setPosition({gc.getPoint(kMidiFxEmptyEntry).x + r.origin.x + std::rint(w * 0.5),
                                     gc.getPoint(kMidiFxEmptyEntry).y + top});
        emptyLabel_[i]->setSize(r.size);
    }
}

platform::CGRect InspectorMidiEffects::getSelectionPopupRectForSlot(uint8_t slot) const {
    return InspectorInserts::selectionPopupRectBeside(slotBg_[std::min<uint8_t>(slot, kSlotCount - 1)]);
}

void InspectorMidiEffects::update() {
    if (!visible()) return;
    const auto t = midiTrack();
    if (!t) return;
    {
        // The lock covers only the filling; autoLayout() runs after it is released and needs the
        // names set here.
        std::lock_guard guard(sectionLock());
        const bool frozen = bool(t->frozenByTrack());
        const uint8_t n = t->getMidiEffectCount();
        for (uint8_t i = 0; i < kSlotCount; ++i) {
            if (i < n)
                showSlot(i, *t, frozen);
            else
                showEmptySlot(i);
        }
        headerCoverRight()->setVisible(n > 0);
    }
    autoLayout();
}

void InspectorMidiEffects::showSlot(uint8_t i, const MidiTrack& t, bool frozen) {
    // A frozen track dims each effect, even an enabled one, while the enabled flag in the track
    // stays as it was.
    const bool lit = t.isMidiEffectEnabled(i) && !frozen;
    slotBg_[i]->setColor(slotColor_[lit ? 1 : 0]);
    btnPower_[i]->setVisible(true);
    btnPower_[i]->setState(lit ? 1 : 0);
    std::string name = t.getMidiEffectName(i, true);
    if (name.empty()) name = t.getMidiEffectName(i, false);
    if (name.empty()) name = "Audio Unit";
    InspectorInserts::fitEffectName(*nameLabel_[i], name, true);
    nameLabel_[i]->setAlpha(lit ? 1.0f : kMidiFxDimmedAlpha);
    nameLabel_[i]->setVisible(true);
    emptyLabel_[i]->setVisible(false);
    btnEdit_[i]->setVisible(true);
    btnEdit_[i]->setState(lit ? kMidiFxEditLit : kMidiFxEditOff);
}

void InspectorMidiEffects::showEmptySlot(uint8_t i) {
    slotBg_[i]->setColor(slotColor_[0]);
    btnPower_[i]->setVisible(false);
    btnEdit_[i]->setVisible(false);
    nameLabel_[i]->setVisible(false);
    nameLabel_[i]->setText("");
    emptyLabel_[i]->setVisible(true);
}

void InspectorMidiEffects::showAUXEffectSelectionPopup(uint8_t s) {
    const auto t = midiTrack();
    if (!t) return;
    auto popup = std::make_shared<PopupListView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setAnimateFadeIn(true);
    popup->setAnimateFadeOut(true);
    popup->setReopenClosedViews(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setClosesAfterRowSelection(true);
    popup->setLeftIconColumnVisible(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(platform::L("AU MIDI Effects"));
    popup->setRowDividerVisible(false);
    popup->setTextColor(PWColor::colorWithHex(kMidiFxListTextColor));
    popup->setFrame(getSelectionPopupRectForSlot(s));
    // Read as the list opens, before a choice replaces the effect. It marks the current row and
    // later tells an added effect from a changed one; 0 counts as an empty slot.
    const uint32_t previous = t->getMidiEffectBlueprintId(s);
    popup->setAddRowsBlock([noneIcon = noneIcon_, previous](PWList& list) {
        auto none = std::make_shared<PWListRow>();
        none->setRowId(std::string(kMidiFxNoneRow));
        none->setData({noneIcon ? PWListRow::Cell(noneIcon) : PWListRow::Cell(std::monostate{}),
                       platform::L(kMidiFxNoneRow)});
        none->setSortData({0, 0});
        list.addRow(none);
        Sonnery& sonnery = Sonnery::sharedInstance();
        SNAudioUnitExt* host = sonnery.audioUnitExt();
        // Without a host the list holds the None row alone, so an effect can still be removed.
        if (!sonnery.isAudioUnitExtAvailable() || !host) return;
        for (const auto& node : host->getBlueprintNodesOfType(kMidiProcessorType, true, false)) {
            if (!node) continue;
            auto row = std::make_shared<PWListRow>();
            // An int64_t id marks a unit and a string id the None row; the selection block tells
            // them apart by this type alone.
            row->setRowId(int64_t(node->blueprintId()));
            // Hosted units of this platform carry no picture: the icon column stays empty.
            row->setData({std::monostate{}, node->name()});
            row->setSortData({1, PWListRow::kNoSortValue});
            row->setSelected(node->blueprintId() == previous);
            list.addRow(row);
        }
    });
    popup->setRowSelectionBlock([this, s, previous](PWList& list) {
        const auto row = list.getSelectedRow();
        if (!row) return;
        const PWListRow::Id id = row->rowId();
        if (std::holds_alternative<std::string>(id)) {
            removeChosen(s);
            return;
        }
        // The row is captured as a shared pointer, so its id stays readable even if the list goes
        // when the popup closes. The call is wrapped by life_.guarded() because the section may be
        // gone before the queue gets to it.
        platform::DispatchQueue::global().async(life_.guarded([this, row, s, previous] {
            const PWListRow::Id chosen = row->rowId();
            if (const auto* blueprint = std::get_if<int64_t>(&chosen))
                processorChosen(uint32_t(*blueprint), s, previous);
        }));
    });
    actions().showPopup(popup, false);
}

// Refusal and track are checked at the time of the choice, not when the list opened, since either
// may have changed in between.
void InspectorMidiEffects::removeChosen(uint8_t s) {
    if (actions().refusedWhileRebuilding()) return;
    const auto t = midiTrack();
    if (!t) return;
    t->deleteMidiEffect(s);
    platform::post("hideMidiEffectView");
    actions().save(kUndoEffectRemoved, t->trackNumber());
    platform::post("midiEffectChanged");
}

void InspectorMidiEffects::processorChosen(uint32_t blueprintId, uint8_t s, uint32_t previous) {
    // A rebuild may have begun since the tap: the track is left as it is then.
    if (actions().refusedWhileRebuilding()) return;
    const auto t = midiTrack();
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    // Only the id comes from the list, so the node is looked up again; a missing host, track or
    // blueprint ends the call with the track unchanged.
    const auto blueprint = host ? host->getBlueprintNodeWithId(blueprintId) : nullptr;
    if (!t || !blueprint) return;
    t->setAuxMidiEffectFromBlueprint(blueprint, s);
    t->enableMidiEffect(true, s);
    // The slot's edit button changes on the main thread, which owns the view; what follows it
    // keeps its place after it.
    afterOnMain(0, [this, s, undoType = previous != 0 ? kUndoEffectChanged : kUndoEffectAdded,
                    trackNumber = t->trackNumber()] {
        editBtnTouched(s);
        actions().save(undoType, trackNumber);
        platform::post("disableFullscreenMidiEffectView");
        platform::post("midiEffectChanged");
    });
}

void InspectorMidiEffects::effectSlotTouched(uint8_t s) {
    const auto t = midiTrack();
    if (!t) return;
    // New effects go in without gaps: with one effect present, a tap on index 2 is brought down to
    // 1, the first free slot, while a tap on index 0 stays at 0.
    showAUXEffectSelectionPopup(std::min<uint8_t>(s, t->getMidiEffectCount()));
}

void InspectorMidiEffects::powerBtnTouched(uint8_t s) {
    if (actions().refusedWhileRebuilding()) return;
    std::unique_lock guard(sectionLock());
    const auto t = midiTrack();
    if (!t) return;
    if (s < t->getMidiEffectCount()) {
        t->enableMidiEffect(!t->isMidiEffectEnabled(s), s);
        platform::post("midiEffectChanged");
        actions().save(kUndoEffectToggled, t->trackNumber());
        return;
    }
    // Reached only for a slot without an effect. The section lock is released first, so it is not
    // held here while the popup is built and shown.
    guard.unlock();
    effectSlotTouched(s);
}

void InspectorMidiEffects::editBtnTouched(uint8_t s) {
    const auto t = midiTrack();
    if (!t || s >= kSlotCount) return;
    // Opening an effect that is off also switches it on. After processorChosen(), which has just
    // enabled the effect, this step normally has nothing to do.
    if (s < t->getMidiEffectCount() && !t->isMidiEffectEnabled(s)) {
        t->enableMidiEffect(true, s);
        platform::post("midiEffectChanged");
    }
    btnEdit_[s]->overrideState(kMidiFxEditPressed, kMidiFxEditPressSeconds);
    platform::post("toggleMidiEffectView", platform::UserInfo{{"slot", int64_t(s)}});
}

void InspectorMidiEffects::touchEnded(const PWTouch& touch) {
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        const auto [p, q] = localPoints(touch);
        const auto t = track();
        // The header still opens and closes the section for a frozen track; the slots take no taps
        // then.
        if (headerContains(p, q)) {
            setExtended(!extended());
        } else if (extended() && t && !t->frozenByTrack()) {
            const platform::CGPoint o = groupContent()->frame().origin;
            const platform::CGPoint cp{p.x - o.x, p.y - o.y}, cq{q.x - o.x, q.y - o.y};
            for (uint8_t i = 0; i < kSlotCount; ++i) {
                // The order matters: both buttons are layered above the slot's background, so they
                // are tested before it, and the first hit ends the loop. Hidden buttons are passed
                // over, which lets a tap anywhere on an empty slot open the list.
                if (btnPower_[i]->visible() &&
                    midiFxBothIn(CGRectUpsize(btnPower_[i]->frame(), kMidiFxPowerTouchScale), cp, cq)) {
                    powerBtnTouched(i);
                    break;
                }
                if (btnEdit_[i]->visible() && midiFxBothIn(btnEdit_[i]->frame(), cp, cq)) {
                    editBtnTouched(i);
                    break;
                }
                if (midiFxBothIn(slotBg_[i]->frame(), cp, cq)) {
                    effectSlotTouched(i);
                    break;
                }
            }
        }
    }
    removeTouchId(touch.touchId());
}

} // namespace tonaro
