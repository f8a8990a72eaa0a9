/*
 * Describes the rotary speaker's panel as one table of drag knobs and supplies the texts for their
 * values. Each row ties its layout entries and mediator id to a function that reads the effect
 * and, where needed, one that formats the value. The constructor hands the table to
 * EffectKnobPanel, and updateFrom only asks that base to show the knobs again from the current
 * effect.
 */
#include "View/Effects/EffectRotarySpeakerView.h"

#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "View/Effects/EffectLfoPanel.h"
#include "View/Effects/EffectValueText.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr float kRotaryLabelAlpha = 0.6f;
constexpr float kRotaryAngle = 152.5f;
// Slightly under 3 so that a full rate of 1 still truncates to class 2, the last name; a factor of
// 3 would give class 3, which has no name.
constexpr double kRotarySpeedClasses = 2.9;
constexpr const char* kRotarySpeedNames[] = {"Stop", "Slow", "Fast"};

// The cast has no runtime check: the effect must be an SNDravikRotarySpeaker, the class the
// constructor registers.
const SNDravikRotarySpeaker& rotaryOf(const SNEffectTemplate& effect) {
    return static_cast<const SNDravikRotarySpeaker&>(effect);
}

// Drops the effect argument so that a formatter of the value alone fits the signature the knob
// rows use.
std::string rotaryBipolar(const SNEffectTemplate&, float v) {
    return EffectLfoPanel::bipolarText(v);
}

std::string rotaryFrequency(const SNEffectTemplate&, float v) {
    return EffectRotarySpeakerView::frequencyText(v);
}

} // namespace

EffectRotarySpeakerView::EffectRotarySpeakerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikRotarySpeaker>();
    setPanelSize("effect_rotaryspeaker_bg");
    hideLogoAndPreview();
    const KnobLook look{"effect_basic_knob_1", 573, 574, -kRotaryAngle, kRotaryAngle};
    using E = const SNEffectTemplate&;
    // Row order must match the Knob enum in the header, which names knobs by index. The mediator
    // ids do not follow that order: both speeds (138, 140) come before both accelerations (139,
    // 141).
    addDragKnobs(
        {
            {577, 578, 19, true, [](E e) { return rotaryOf(e).dirt(); }, {}},
            {579, 580, 1, true, [](E e) { return rotaryOf(e).rate(); },
             [](E, float v) { return speedClassText(v); }},
            {581, 582, 15, true, [](E e) { return rotaryOf(e).width(); },
             [](E, float v) { return effectValueText("%.0f \u00b0", double(v) * 180); }},
            {583, 584, 20, true, [](E e) { return rotaryOf(e).tone(); }, rotaryFrequency},
            {585, 586, 137, false, [](E e) { return rotaryOf(e).loHi(); }, rotaryFrequency},
            {587, 588, 138, false, [](E e) { return rotaryOf(e).speedLow(); }, rotaryBipolar},
            {589, 590, 140, false, [](E e) { return rotaryOf(e).speedHigh(); }, rotaryBipolar},
            {591, 592, 139, false, [](E e) { return rotaryOf(e).accelLow(); }, {}},
            {593, 594, 141, false, [](E e) { return rotaryOf(e).accelHigh(); }, rotaryBipolar},
            {595, 596, 0, true, [](E e) { return e.dryWet(); }, {}},
        },
        look, kRotaryLabelAlpha);
}

std::string EffectRotarySpeakerView::speedClassText(float rate) {
    // The conversion truncates: 0.3 gives 0.87 and "Stop", 0.5 gives 1.45 and "Slow", 0.7 gives
    // 2.03 and "Fast". A class outside 0..2 yields an empty text instead of reading past the name
    // table.
    const int speedClass = int(double(rate) * kRotarySpeedClasses);
    return speedClass >= 0 && speedClass <= 2 ? platform::L(kRotarySpeedNames[speedClass]) : "";
}

std::string EffectRotarySpeakerView::frequencyText(float value) {
    // Value 0 reads "200 Hz", 0.5 reads "800 Hz" and 1 reads "2600 Hz".
    return effectValueText("%.0f Hz", double(value * 2400 * value + 200));
}

void EffectRotarySpeakerView::updateFrom(SNEffectTemplate& effect) {
    showDragKnobs(effect);
}

} // namespace tonaro
