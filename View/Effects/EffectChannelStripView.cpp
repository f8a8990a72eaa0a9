/*
 * Builds the channel strip's panel from one table of 26 rows and keeps it in step with the effect.
 * A row's position is the parameter's index, which also picks its button, LED, knob and label, so
 * touches, refreshes and resets share one numbering. A touch is matched to a control, written
 * under the mediator id of that index, and shown once updateFrom reads the effect back. The LED
 * chains take another path: level notices set them straight from the effect's reduction values.
 * Some touch rules read the tint or state updateFrom last gave a node, so they follow the last
 * refresh.
 */
#include "View/Effects/EffectChannelStripView.h"

#include <cstdlib>

#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectViewServices.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

// Knob rows are dragged; the other kinds toggle on touch-down. Bypass differs from Switch in faces
// and LED colour, and SatType drives a second button and LED besides its own.
enum class StripControl : uint8_t { Bypass, Switch, Knob, SatType };
/** How a knob's label shows the effect's text. */
enum class StripText : uint8_t { Effect, Frequency, Attack100, Attack10, Q, HighEq };

// One parameter's control. The entries are GuiConstants numbers that give position and, for
// buttons and LEDs, size; knobs share one size entry instead.
struct StripRow {
    StripControl control;
    uint32_t entry;
    /** LED entry of a button, knob texture of a knob. */
    uint32_t ledEntry;
    const char* knobTexture;
    StripText text;
};

constexpr const char* kStripRed = "effect_cstrip_knob_red";
constexpr const char* kStripLightBlue = "effect_cstrip_knob_lightblue";
constexpr const char* kStripDarkBlue = "effect_cstrip_knob_darkblue";
constexpr const char* kStripBlue = "effect_cstrip_knob_blue";

// The row order is the parameter order: the index constants below, the ranges in stripBypassOf and
// the mediator ids count on it, so a row can't be moved or inserted alone. It is also the order in
// which controlAt tests for hits.
constexpr StripRow kStripRows[EffectChannelStripView::kParamCount] = {
    {StripControl::Bypass, 690, 700, nullptr, StripText::Effect},
    {StripControl::Knob, 672, 0, kStripRed, StripText::Frequency},
    {StripControl::Knob, 673, 0, kStripRed, StripText::Frequency},
    {StripControl::Bypass, 691, 701, nullptr, StripText::Effect},
    {StripControl::Switch, 692, 702, nullptr, StripText::Effect},
    {StripControl::Switch, 693, 703, nullptr, StripText::Effect},
    {StripControl::Knob, 674, 0, kStripLightBlue, StripText::Effect},
    {StripControl::Knob, 675, 0, kStripLightBlue, StripText::Effect},
    {StripControl::Knob, 676, 0, kStripLightBlue, StripText::Attack100},
    {StripControl::Knob, 677, 0, kStripLightBlue, StripText::Effect},
    {StripControl::Knob, 678, 0, kStripLightBlue, StripText::Effect},
    {StripControl::Bypass, 694, 705, nullptr, StripText::Effect},
    {StripControl::Switch, 695, 707, nullptr, StripText::Effect},
    {StripControl::Switch, 696, 708, nullptr, StripText::Effect},
    {StripControl::Knob, 679, 0, kStripDarkBlue, StripText::Effect},
    {StripControl::Knob, 680, 0, kStripDarkBlue, StripText::Effect},
    {StripControl::Knob, 681, 0, kStripDarkBlue, StripText::Attack10},
    {StripControl::Knob, 682, 0, kStripDarkBlue, StripText::Effect},
    {StripControl::Knob, 683, 0, kStripDarkBlue, StripText::Frequency},
    {StripControl::Knob, 684, 0, kStripDarkBlue, StripText::Q},
    {StripControl::Bypass, 697, 709, nullptr, StripText::Effect},
    {StripControl::SatType, 698, 710, nullptr, StripText::Effect},
    {StripControl::Knob, 685, 0, kStripBlue, StripText::Effect},
    {StripControl::Knob, 686, 0, kStripRed, StripText::Effect},
    {StripControl::Knob, 687, 0, kStripRed, StripText::HighEq},
    {StripControl::Knob, 688, 0, kStripDarkBlue, StripText::Effect},
};

// Indices into kStripRows, not mediator ids; stripParam turns them into ids.
constexpr size_t kStripAutoMakeup = 4, kStripAutoRelease = 5, kStripRelease = 9, kStripMakeup = 10;
constexpr size_t kStripCompBypass = 3, kStripGateBypass = 11, kStripSatType = 21;
constexpr size_t kStripLowEq = 23, kStripHighEq = 24, kStripOutput = 25;
constexpr uint32_t kStripTubeEntry = 699, kStripTubeLedEntry = 711, kStripUnitEntry = 689;
constexpr uint32_t kStripKnobSize = 671;
// A point entry gives the first LED's position and, in its height, the spacing of the chain. Size
// entries 703 and 708 are also the LED entries of rows 5 and 13, so a change there resizes both.
constexpr uint32_t kStripReductionPoint = 704, kStripReductionSize = 703;
constexpr uint32_t kStripGatePoint = 706, kStripGateSize = 708;
constexpr uint8_t kStripTopLeft = 6;
constexpr float kStripAngle = 150;
constexpr uint32_t kStripLabelColor = 0x878E92, kStripGreyedTint = 0x888888;
constexpr double kStripLabelDrop = 0.76;
// Lowest reduction at which each LED lights, in rising order so that a chain fills from its first
// LED. The 0 keeps the first LED lit whenever the module is on.
constexpr float kStripReductionSteps[EffectChannelStripView::kReductionLeds] = {0, 0.25f, 0.5f, 0.75f, 1};
constexpr float kStripGateSteps[EffectChannelStripView::kGateLeds] = {0, 0.25f, 0.5f};

// The release knob, index 9, has id 173 + 9 = 182.
constexpr uint32_t stripParam(size_t index) {
    return EffectChannelStripView::kFirstParam + uint32_t(index);
}

bool stripIsButton(size_t index) {
    return kStripRows[index].control != StripControl::Knob;
}

/** The module bypass that the parameter belongs to; its own index for the bypasses. */
size_t stripBypassOf(size_t index) {
    // The ranges run from one bypass up to the next, so index 9 gives 3, while 11 fails the second
    // test and gives itself.
    if (index <= 2) return 0;
    if (index <= 10) return kStripCompBypass;
    if (index <= 19) return kStripGateBypass;
    return 20;
}

// With the format "%.0fk", 250 gives "250", 2500 gives "2.5k" and 12000 gives "12k". The caller's
// format is used only from 10000 up.
std::string stripFrequency(double f, const char* kiloFormat) {
    if (f < 1000) return effectValueText("%.0f", f);
    if (f < 10000) return effectValueText("%.1fk", f / 1000);
    return effectValueText(kiloFormat, f / 1000);
}

} // namespace

// Nodes are made in table order, with the chains and the unit sign slipped in after the knob they
// follow. The pointers stored here are used unchecked later, so each row must get its nodes in
// this loop.
EffectChannelStripView::EffectChannelStripView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSkinView(pixwell, parent, z) {
    setEffectClass<SNBrimvaleChannelStrip>();
    setPanelSize("effect_cstrip_bg");
    hideLogoAndPreview();
    for (size_t i = 0; i < kParamCount; ++i) {
        switch (kStripRows[i].control) {
        case StripControl::Bypass:
            addButton(i, true);
            break;
        case StripControl::Switch:
        case StripControl::SatType:
            addButton(i, false);
            break;
        case StripControl::Knob:
            addKnob(i);
            // The high EQ's label is put off until the unit sign has been added, further down in
            // the same pass.
            if (i != kStripHighEq) addKnobLabel(i);
            break;
        }
        if (i == kStripMakeup)
            addChain(compReductionLed_.data(), kReductionLeds, kStripReductionPoint, kStripReductionSize,
                     {"effect_cstrip_led_green"});
        if (i == 19)
            addChain(gateStateLed_.data(), kGateLeds, kStripGatePoint, kStripGateSize,
                     {"effect_cstrip_led_green", "effect_cstrip_led_yellow", "effect_cstrip_led_red"});
        // State 0 of this sign shows dB and state 1 kHz; updateFrom switches it with the
        // saturation type.
        if (i == kStripHighEq) {
            satDBkHz_ = rootGroup()->addNodeAtZ(
                2, std::vector<std::string>{"effect_cstrip_label_db", "effect_cstrip_label_khz"});
            satDBkHz_->setPosition(constants().getPoint(kStripUnitEntry));
            satDBkHz_->setSize(constants().getSize(kStripUnitEntry));
            addKnobLabel(i);
        }
    }
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.observeOnMain("levelMetering", nullptr, [this](const auto&) { updateLevels(); }));
    // Both notices darken the chains, so they share one handler.
    for (const char* name : {"levelCooldown", "levelCooldownEnds"})
        observers_.push_back(
            center.observeOnMain(name, nullptr, [this](const auto&) { levelCooldownEnds(); }));
}

EffectChannelStripView::~EffectChannelStripView() {
    // The observers' lambdas hold a bare this, so they are dropped before the members they use are
    // destroyed.
    observers_.clear();
}

// Fills buttons_ and leds_ for this index; the saturation type also gets the tube pair, while its
// regular pair stands for tape.
void EffectChannelStripView::addButton(size_t index, bool bypass) {
    const GuiConstants& c = constants();
    const auto node = [&](uint32_t entry, std::vector<std::string> textures) {
        PWNode* n = rootGroup()->addNodeAtZ(index == 0 ? 2 : 3, textures);
        n->setAlignment(kStripTopLeft);
        n->setPosition(c.getPoint(entry));
        n->setSize(c.getSize(entry));
        return n;
    };
    const char* led = bypass ? "effect_cstrip_led_red" : "effect_cstrip_led_green";
    const std::vector<std::string> faces =
        bypass ? std::vector<std::string>{"effect_cstrip_btn_bypass_0", "effect_cstrip_btn_bypass_1"}
               : std::vector<std::string>{"effect_cstrip_switch_0", "effect_cstrip_switch_1"};
    buttons_[index] = node(kStripRows[index].entry, faces);
    leds_[index] = node(kStripRows[index].ledEntry, {led});
    if (index == kStripSatType) {
        tubeBtn_ = node(kStripTubeEntry, faces);
        tubeLed_ = node(kStripTubeLedEntry, {led});
    }
}

void EffectChannelStripView::addKnob(size_t index) {
    const GuiConstants& c = constants();
    PWKnob* knob = rootGroup()->addKnobAtZ(2);
    knob->setAlignment(PWNodeTemplate::kCentreAlignment);
    knob->setSize(c.getSize(kStripKnobSize));
    knob->setPosition(c.getPoint(kStripRows[index].entry));
    knob->setKnobTex(pixwell_.textureManager().addTextureNamed(kStripRows[index].knobTexture));
    knob->setKnobSize(c.getSize(kStripKnobSize));
    knob->setMinAngle(-kStripAngle);
    knob->setMaxAngle(kStripAngle);
    knobs_[index] = knob;
}

void EffectChannelStripView::addKnobLabel(size_t index) {
    const PWKnob& knob = *knobs_[index];
    PWLabel* label = rootGroup()->addLabelAtZ(2, constants().fontTiny());
    label->setAlignment(PWNodeTemplate::kCentreAlignment);
    label->setTextAlignment(PWLabel::kCentre);
    label->setColor(PWColor::colorWithHex(kStripLabelColor));
    // The drop is measured from the knob's centre, so at 0.76 of the height the label lies below
    // the knob's edge: a knob 50 high has its label 38 below the centre.
    label->setPosition({knob.position().x, knob.position().y - kStripLabelDrop * knob.size().height});
    labels_[index] = label;
}

// Fills the caller's array, which must hold count pointers. LEDs run downwards from the top point
// and start dark.
void EffectChannelStripView::addChain(PWNode** leds, size_t count, uint32_t pointEntry, uint32_t sizeEntry,
                                      const std::vector<const char*>& textures) {
    const GuiConstants& c = constants();
    const platform::CGPoint top = c.getPoint(pointEntry);
    const double step = c.getSize(pointEntry).height;
    for (size_t i = 0; i < count; ++i) {
        // LEDs beyond the list repeat its last texture: the reduction chain is green throughout,
        // while the gate's three LEDs each get their own colour. The list must not be empty.
        PWNode* led = rootGroup()->addNodeAtZ(2, std::string(textures[std::min(i, textures.size() - 1)]));
        led->setSize(c.getSize(sizeEntry));
        led->setPosition({top.x, top.y - double(i) * step});
        led->setVisible(false);
        leds[i] = led;
    }
}

std::string EffectChannelStripView::labelText(size_t index, const std::string& text, bool tape) {
    // Without this, strtod would read an empty text as 0 and the label would show a number.
    if (text.empty()) return text;
    const double f = std::strtod(text.c_str(), nullptr);
    switch (kStripRows[index].text) {
    case StripText::Frequency:
        return stripFrequency(f, "%.0fk");
    case StripText::Attack100:
        return effectValueText(f < 100 ? "%.1f" : "%.0f", f);
    case StripText::Attack10:
        return effectValueText(f < 10 ? "%.1f" : "%.0f", f);
    case StripText::Q:
        return effectValueText("%.2f", f);
    case StripText::HighEq:
        // Only the tape mode shows a frequency here, without a "k" because the unit sign carries
        // kHz: 2500 gives "2.5" and 12000 gives "12.00". The tube's text is shown as the effect
        // wrote it.
        if (!tape) return text;
        if (f < 1000) return effectValueText("%.0f", f);
        return effectValueText(f < 10000 ? "%.1f" : "%.2f", f / 1000);
    default:
        return text;
    }
}

// The unchecked cast needs an SNBrimvaleChannelStrip, the class the constructor names in
// setEffectClass. Rows are refreshed in index order, so the saturation type at 21 is already set
// when the high EQ's label at 24 reads its button.
void EffectChannelStripView::updateFrom(SNEffectTemplate& effect) {
    auto& strip = static_cast<SNBrimvaleChannelStrip&>(effect);
    for (size_t i = 0; i < kParamCount; ++i) {
        const float value = strip.getParam(int(i));
        if (i == kStripSatType) {
            // Below 0.5 is tape, otherwise tube; exactly one of the two buttons and LEDs is on.
            const bool tape = value < 0.5f;
            buttons_[i]->setState(tape ? 1 : 0);
            leds_[i]->setVisible(tape);
            tubeBtn_->setState(tape ? 0 : 1);
            tubeLed_->setVisible(!tape);
            satDBkHz_->setState(tape ? 1 : 0);
            continue;
        }
        if (stripIsButton(i)) {
            buttons_[i]->setState(value == 1.0f ? 1 : 0);
            leds_[i]->setVisible(buttons_[i]->state() == 1);
            continue;
        }
        knobs_[i]->setValue(value);
        // Release and makeup turn grey while their auto switch is on. The tint is more than looks:
        // knobActive reads it to refuse touches.
        if (i == kStripRelease || i == kStripMakeup) {
            const size_t autoSwitch = i == kStripRelease ? kStripAutoRelease : kStripAutoMakeup;
            knobs_[i]->setColor(strip.getParam(int(autoSwitch)) == 0.0f ? PWColor::white()
                                                                        : PWColor::colorWithHex(kStripGreyedTint));
        }
        const std::string text = strip.getStringForParam(int(i), value, false);
        labels_[i]->setText(labelText(i, text, buttons_[kStripSatType]->state() == 1));
    }
}

// For the release knob, id 182, index 9 leads to bypass 3, so id 176 is set to 0 if it stands at
// 1.
void EffectChannelStripView::autoEnableEffectForParam(uint32_t param) {
    std::lock_guard lock(panelLock());
    const std::shared_ptr<SNBrimvaleChannelStrip> strip = getEffectOf<SNBrimvaleChannelStrip>();
    // The range test comes before the subtraction, which would wrap for ids below 173. The first
    // id drops out too, being a bypass itself.
    if (!strip || param <= kFirstParam || param >= kFirstParam + kParamCount) return;
    const size_t index = param - kFirstParam;
    const size_t bypass = stripBypassOf(index);
    if (bypass == index || strip->getParam(int(bypass)) != 1.0f) return;
    services().writeCurrentValueOfEffectId(targetId(), stripParam(bypass));
    services().setEffectId(targetId(), stripParam(bypass), 0.0f, true, false);
}

// Runs for every phase of a drag, and the last one passes the end of the touch to writeContinuous.
// Without an effect the drag starts from 0.
void EffectChannelStripView::knobTouched(uint32_t param, const PWTouch& touch) {
    if (touch.phase() == kPhaseBegan) {
        // Switching a bypassed module on is the gesture's first edit.
        if (gestureRefused(kPhaseBegan)) return;
        autoEnableEffectForParam(param);
    }
    const std::shared_ptr<SNBrimvaleChannelStrip> strip = getEffectOf<SNBrimvaleChannelStrip>();
    const float current = strip ? strip->getParam(int(param - kFirstParam)) : 0.0f;
    writeContinuous({{param, EffectEnhancerView::draggedValue(current, touch, pixwell_.screenScale())}},
                    touch.phase());
}

void EffectChannelStripView::effectBtnTouched(uint32_t param) {
    if (tapRefused()) return;
    // This takes the panel lock itself and gives it back before the block below takes it for the
    // toggle.
    autoEnableEffectForParam(param);
    {
        std::lock_guard lock(panelLock());
        const std::shared_ptr<SNBrimvaleChannelStrip> strip = getEffectOf<SNBrimvaleChannelStrip>();
        const float current = strip ? strip->getParam(int(param - kFirstParam)) : 0.0f;
        services().writeCurrentValueOfEffectId(targetId(), param);
        // Button values are 0 or 1, so 1 minus the current value flips them. Tape and tube share
        // one parameter, so touching either one swaps them, even the one already lit.
        services().setEffectId(targetId(), param, 1.0f - current, true, false);
    }
    update();
}

// touchEnded skips its closing knobTouched after a reset, so this method has to end the touch
// itself on both paths.
void EffectChannelStripView::resetKnob(uint32_t param, float value) {
    if (gestureStepRefused()) {
        // The automation pass the tap's touch began still ends.
        services().touchEndedForEffectId(targetId(), services().getAutomationTypeForParam(param));
        return;
    }
    // The value is set first, so the current value written next is the new one.
    services().setEffectId(targetId(), param, value, true, false);
    services().writeCurrentValueOfEffectId(targetId(), param);
    services().touchEndedForEffectId(targetId(), services().getAutomationTypeForParam(param));
    saveUndo();
    update();
}

void EffectChannelStripView::updateLevels() {
    if (!visible()) return;
    std::lock_guard lock(panelLock());
    const std::shared_ptr<SNBrimvaleChannelStrip> strip = getEffectOf<SNBrimvaleChannelStrip>();
    if (!strip) return;
    // A bypassed module's chain stays dark even though its reduction counts as 0, which alone
    // would reach the first step. With the compressor on, a reduction of 0.6 lights the first
    // three LEDs.
    const bool compressing = strip->getParam(int(kStripCompBypass)) == 0.0f;
    const float r = compressing ? strip->getCompReduction() : 0.0f;
    for (size_t i = 0; i < kReductionLeds; ++i)
        compReductionLed_[i]->setVisible(compressing && r >= kStripReductionSteps[i]);
    const bool gating = strip->getParam(int(kStripGateBypass)) == 0.0f;
    const float s = gating ? strip->getGateReduction() : 0.0f;
    for (size_t i = 0; i < kGateLeds; ++i)
        gateStateLed_[i]->setVisible(gating && s >= kStripGateSteps[i]);
}

void EffectChannelStripView::levelCooldownEnds() {
    for (PWNode* led : compReductionLed_)
        led->setVisible(false);
    for (PWNode* led : gateStateLed_)
        led->setVisible(false);
}

bool EffectChannelStripView::knobActive(size_t index) const {
    if (index != kStripRelease && index != kStripMakeup) return true;
    // Goes by the tint from the last updateFrom, not by the auto switch's present value.
    return knobs_[index]->getColor().isWhite();
}

int EffectChannelStripView::controlAt(platform::CGPoint point, bool knobsOnly) const {
    for (size_t i = 0; i < kParamCount; ++i) {
        if (stripIsButton(i)) {
            if (knobsOnly) continue;
            // The tube button has no index of its own, so it answers as the saturation type.
            if (hit(*buttons_[i], point) || (i == kStripSatType && hit(*tubeBtn_, point))) return int(i);
        } else if (knobActive(i) && hit(*knobs_[i], point)) {
            return int(i);
        }
    }
    return -1;
}

void EffectChannelStripView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const int i = controlAt(panelPoint(touch.pos()), false);
    // A touch that hits no control still had its id added; touchEnded removes it.
    if (i < 0) return;
    if (stripIsButton(size_t(i)))
        effectBtnTouched(stripParam(size_t(i)));
    else
        knobTouched(stripParam(size_t(i)), touch);
}

void EffectChannelStripView::touchMoved(const PWTouch& touch) {
    // Looking up the start point keeps a drag on its knob after the finger has left it. Buttons
    // are left out because they already acted on touch-down.
    const int i = controlAt(panelPoint(touch.posStart()), true);
    if (i >= 0) knobTouched(stripParam(size_t(i)), touch);
}

bool EffectChannelStripView::doubleTapReset(platform::CGPoint start) {
    if (hit(*knobs_[kStripLowEq], start)) {
        resetKnob(stripParam(kStripLowEq), kEqDefault);
    } else if (hit(*knobs_[kStripHighEq], start) && tubeBtn_->state() == 1) {
        resetKnob(stripParam(kStripHighEq), kEqDefault);
    } else if (hit(*knobs_[kStripOutput], start)) {
        resetKnob(stripParam(kStripOutput), kOutputDefault);
    } else {
        return false;
    }
    return true;
}

// Tells a double tap by the time between touch ends and picks the knob by the second touch's start
// point.
void EffectChannelStripView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint start = panelPoint(touch.posStart());
    PWThread& clock = pixwell_.renderThread();
    const uint64_t last = lastTouchTime_.load();
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
        // Cleared so that a third quick tap begins a new pair: with ends at 0, 0.3 and 0.6
        // seconds, only the second counts as a double tap.
        lastTouchTime_.store(0);
        if (doubleTapReset(start)) return;
    } else {
        lastTouchTime_.store(clock.getMachTime());
    }
    const int i = controlAt(start, true);
    // Also reached when a double tap found nothing to reset, so the drag that touchBegan opened
    // still gets its end.
    if (i >= 0) knobTouched(stripParam(size_t(i)), touch);
}

} // namespace tonaro
