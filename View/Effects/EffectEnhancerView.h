#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class SNDravikEnhancer;

/** The enhancer panel: four drag knobs (low depth, low tune, high depth, high tune) with value
    texts centred under them. Threads: as every effect panel's (EffectTemplateView). */
class EffectEnhancerView final : public EffectTemplateView {
public:
    /** Knobs in their order of hit testing. */
    enum Knob : size_t { kLowDepth = 0, kLowTune, kHighDepth, kHighTune, kKnobCount };
    /** Knob value change per point of drag (right and up raise it). */
    static constexpr float kDragPerPoint = 0.004f;

    EffectEnhancerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    static uint32_t paramOf(Knob knob);
    /** The knob's value text: "18.0 dB", "80 Hz", "12.0 kHz". */
    static std::string valueText(Knob knob, float value);
    /** The drag law: the value moved by the touch's step since the previous point, `perPoint`
        per point, kept within minimum..1. */
    static float draggedValue(float current, const PWTouch& touch, float screenScale,
                              float perPoint = kDragPerPoint, float minimum = 0.0f);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWKnob* knob(Knob knob) const { return knobs_[knob]; }
    PWLabel* valueLabel(Knob knob) const { return valueLabels_[knob]; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    static float valueOf(const SNDravikEnhancer& enhancer, Knob knob);
    void knobTouched(Knob knob, const PWTouch& touch);
    void routeTouch(const PWTouch& touch, platform::CGPoint hit);
    void updateValueLabelPositions();

    std::array<PWKnob*, kKnobCount> knobs_{};
    std::array<PWLabel*, kKnobCount> valueLabels_{};
};

} // namespace tonaro
