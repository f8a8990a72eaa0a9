/*
 * Shows an SNDravikTapeDelay with ten knobs and a sync switch, and turns touches into parameter
 * writes. One table, indexed by the Knob enum, gives each knob its places, its parameter and its
 * flags, and the constructor, the label placement and the touch handling read it. The time knob is
 * treated apart throughout: its look, its text and its way of being dragged differ from those of
 * the other nine. updateFrom sets the switch before the time knob, whose display depends on the
 * switch's state.
 */
#include "View/Effects/EffectTapeDelayView.h"

#include "Model/Effects/SNDravikTapeDelay.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kTapeSyncPoint = 434, kTapeFreePoint = 435;
constexpr uint32_t kTapeSyncStatusPoint = 436, kTapeFreeStatusPoint = 437;
constexpr uint32_t kTapeSwitchSize = 617;
constexpr float kTapeLabelAlpha = 0.6f;
constexpr float kTapeAngle = 152.5f;
/** 50 ms to 3 s, square law. */
constexpr double kTapeTimeSpan = 2.95, kTapeTimeMinimum = 0.05;
// The lowest position is 12.5 % and the highest 100 %; 0.5 gives 43.75 + 12.5 = 56.25, shown as 56
// %.
constexpr EffectLinearText kTapeHeadText{"%.0f %%", 87.5, 12.5};

struct TapeKnobRow {
    uint32_t labelPoint;
    uint32_t knobPoint;
    uint32_t param;
    /** Written with automation. */
    bool automated;
    /** The knob rewrites its label itself. */
    bool ownsLabel;
};

// The order has to match the Knob enum, since the rows are indexed by it. A forgotten last row
// would still compile, filled with zeros, and parameter 0 is the mix's. The time and the heads
// don't own their labels because updateFrom has those texts written.
constexpr TapeKnobRow kTapeKnobs[EffectTapeDelayView::kKnobCount] = {
    {444, 440, EffectSkinView::kParamTime, true, false},
    {447, 446, 0, true, true},
    {449, 448, 3, true, true},
    {451, 450, 131, false, true},
    {453, 452, 132, false, false},
    {455, 454, 133, false, false},
    {457, 456, 134, false, false},
    {459, 458, 135, false, false},
    {461, 460, 13, true, true},
    {463, 462, 10, true, true},
};

const EffectSkinView::KnobLook& tapeTimeKnobLook() {
    static const EffectSkinView::KnobLook look{"effect_tapedelay_knob2", 439, 442, -kTapeAngle, kTapeAngle,
                                               "effect_tapedelay_knob2_base", 443, 445,
                                               "effect_tapedelay_knobscale_100"};
    return look;
}

const EffectSkinView::KnobLook& tapeKnobLook() {
    // One look shared by the nine knobs other than the time; being static, it is built once and
    // outlives the call.
    static const EffectSkinView::KnobLook look{"effect_basic_knob_1", 438, 441, -kTapeAngle, kTapeAngle};
    return look;
}

} // namespace

EffectTapeDelayView::EffectTapeDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSkinView(pixwell, parent, z) {
    setEffectClass<SNDravikTapeDelay>();
    setPanelSize("effect_tapedelay_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    const PWColor labelColor = PWColor::white(kTapeLabelAlpha);
    syncBtn_ = addSwitch(2, "effect_basic_switch_0", "effect_basic_switch_1", PWNodeTemplate::kCentreAlignment,
                         kTapeSwitchSize);
    syncStatusLabel_ = addSyncStatusLabel(labelColor);
    for (size_t k = 0; k < kKnobCount; ++k) {
        const TapeKnobRow& row = kTapeKnobs[k];
        valueLabels_[k] = addSkinValueLabel(c.getPoint(row.labelPoint), labelColor);
        knobs_[k] = addSkinKnob(c.getPoint(row.knobPoint), k == kTime ? tapeTimeKnobLook() : tapeKnobLook());
        // Both widgets must exist before they are tied together, so this comes last in the loop.
        if (row.ownsLabel) letKnobOwnLabel(*knobs_[k], *valueLabels_[k]);
    }
}

uint32_t EffectTapeDelayView::paramOf(Knob knob) {
    // Takes a real knob only: kKnobCount would read past the end of the table.
    return kTapeKnobs[knob].param;
}

double EffectTapeDelayView::freeSeconds(float time) {
    // 0 gives 0.05 s, 0.5 gives 0.7375 + 0.05 = 0.7875 s and 1 gives 3 s, so short times get the
    // finer part of the travel.
    return kTapeTimeSpan * double(time) * double(time) + kTapeTimeMinimum;
}

std::string EffectTapeDelayView::headText(float value) {
    return kTapeHeadText(value);
}

float EffectTapeDelayView::valueOf(const SNDravikTapeDelay& delay, Knob knob) {
    switch (knob) {
    case kTime: return delay.time();
    case kMix: return delay.dryWet();
    case kFeedback: return delay.feedback();
    case kVintage: return delay.vintage();
    case kHead1: return delay.head1();
    case kHead2: return delay.head2();
    case kHead3: return delay.head3();
    case kHead4: return delay.head4();
    case kPan34: return delay.pano34();
    // Stands for kVolume34, but takes any other value as well: a new knob without its own case
    // would silently show and drag from this volume.
    default: return delay.volume34();
    }
}

void EffectTapeDelayView::updateFrom(SNEffectTemplate& effect) {
    // The type isn't checked here; it rests on the class given to setEffectClass in the
    // constructor.
    const auto& delay = static_cast<const SNDravikTapeDelay&>(effect);
    const GuiConstants& c = constants();
    const bool synced = delay.sync();
    // Has to come before updateTimeValueLabel, which reads the sync state back from this switch
    // and not from the effect.
    syncBtn_->setState(synced ? 1 : 0);
    syncBtn_->setPosition(c.getPoint(synced ? kTapeSyncPoint : kTapeFreePoint));
    showSyncStatus(*syncStatusLabel_, synced, c.getPoint(synced ? kTapeSyncStatusPoint : kTapeFreeStatusPoint));
    // Starts after kTime, whose knob is handed to showTime further down together with the sync
    // state.
    for (size_t k = kMix; k < kKnobCount; ++k)
        knobs_[k]->setValue(valueOf(delay, Knob(k)));
    // The heads' texts are made from the knobs' values, so the knobs must have been set by the
    // loop above.
    for (const Knob head : {kHead1, kHead2, kHead3, kHead4})
        valueLabels_[head]->setText(headText(knobs_[head]->value()));
    updateTimeValueLabel(delay);
    updateValueLabelPositions();
}

void EffectTapeDelayView::updateTimeValueLabel(const SNDravikTapeDelay& delay) {
    EffectNoteValues::showTime(*knobs_[kTime], *valueLabels_[kTime], syncBtn_->state() != 0, delay.time(),
                               &freeSeconds);
}

void EffectTapeDelayView::updateValueLabelPositions() {
    for (size_t k = kMix; k < kKnobCount; ++k)
        autoAlignLabelPosition(*valueLabels_[k], constants().getPoint(kTapeKnobs[k].labelPoint));
    autoAlignLabelPosition(*valueLabels_[kTime], constants().getPoint(kTapeKnobs[kTime].labelPoint));
}

void EffectTapeDelayView::syncBtnTouched() {
    const std::shared_ptr<SNDravikTapeDelay> delay = getEffectOf<SNDravikTapeDelay>();
    // The state to toggle comes from the effect, not from the switch on screen; without an effect
    // it is passed as false.
    toggleSync(delay && delay->sync(), knobs_[kTime]);
}

void EffectTapeDelayView::knobTouched(Knob knob, const PWTouch& touch) {
    const TapeKnobRow& row = kTapeKnobs[knob];
    // The time knob is dragged as a widget: no value is read from the effect, and the row's
    // automated flag isn't used.
    if (knob == kTime) {
        knobWidgetTouched(*knobs_[kTime], row.param, touch);
        return;
    }
    const std::shared_ptr<SNDravikTapeDelay> delay = getEffectOf<SNDravikTapeDelay>();
    // The other knobs are dragged from the effect's current value, not from what the widget shows.
    // Without an effect 0 is passed, so nothing is read through a null pointer.
    knobDragged(row.param, delay ? valueOf(*delay, knob) : 0.0f, touch, row.automated);
}

EffectTapeDelayView::Knob EffectTapeDelayView::knobAt(platform::CGPoint point) const {
    for (size_t k = 0; k < kKnobCount; ++k)
        if (hit(*knobs_[k], point)) return Knob(k);
    return kKnobCount;
}

void EffectTapeDelayView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (const Knob k = knobAt(panelPoint(touch.pos())); k != kKnobCount) knobTouched(k, touch);
}

void EffectTapeDelayView::touchMoved(const PWTouch& touch) {
    // Looked up by the start of the touch, so the same knob keeps the drag when the finger crosses
    // its neighbours.
    if (const Knob k = knobAt(panelPoint(touch.posStart())); k != kKnobCount) knobTouched(k, touch);
}

void EffectTapeDelayView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // The return keeps a touch that toggled the sync from also ending as a knob gesture.
    if (hitBoth(*syncBtn_, touch, rootGroup()->frame().origin)) {
        syncBtnTouched();
        return;
    }
    // Passes the end phase to the knob that the touch began on, wherever the finger was lifted.
    if (const Knob k = knobAt(panelPoint(touch.posStart())); k != kKnobCount) knobTouched(k, touch);
}

} // namespace tonaro
