/*
 * Builds the gate's sliders, captions and meters and keeps them in step with the effect. The
 * constructor creates the nodes first, then registers the sliders as controls, and last hands the
 * returned indices to the routing. A refresh runs through updateFrom, which reads the effect's
 * values and writes a text and a slider position per parameter. The meter state sits outside the
 * panel object and is shared by the gate panels.
 */
#include "View/Effects/EffectGateView.h"

#include "Model/Effects/SNDravikGate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

// Value x 40 - 20: 0 reads -20.0 dB, 0.5 reads 0.0 dB and 1 reads 20.0 dB.
constexpr EffectLinearText kGateGain{"%.1f dB", 40, -20};
// The same 40 dB span ending at zero: 0.5 reads -20.0 dB, 1 reads 0.0 dB.
constexpr EffectLinearText kGateThreshold{"%.1f dB", 40, -40};
constexpr EffectLinearText kGatePercent{"%.0f %%", 100, 0};

// Created on the first call and kept until the program ends, so it outlives the panels that are
// given it.
EffectDynamicsView::MeterState& gateMeterState() {
    static EffectDynamicsView::MeterState state;
    return state;
}

EffectDynamicsView::MeterRules gateMeterRules() {
    EffectDynamicsView::MeterRules rules;
    rules.gateTexts = true;
    rules.reductionFalls = true;
    rules.coolDownUnsmoothed = false;
    return rules;
}

} // namespace

EffectGateView::EffectGateView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectDynamicsView(pixwell, parent, z, gateMeterState(), gateMeterRules()) {
    setEffectClass<SNDravikGate>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_gate");
    addPanelArtwork("effect_panel_noisegate");

    gainTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 859, 859, "Output");
    gainValueLabel_ = addCaption(2, 1, PWLabel::kCentre, 860, 859, "");
    gainSlider_ = addVerticalSlider(2, 861);
    thresholdTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 862, 862, "Threshold");
    thresholdValueLabel_ = addCaption(2, 2, PWLabel::kCentre, 863, 862, "");
    thresholdSlider_ = addVerticalSlider(2, 864);
    rangeTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 865, 865, "Range");
    rangeValueLabel_ = addCaption(3, 2, PWLabel::kRight, 866, 866, "");
    rangeSlider_ = addHorizontalSlider(3, 867);
    attackTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 868, 868, "Attack");
    attackValueLabel_ = addCaption(3, 2, PWLabel::kRight, 869, 869, "");
    attackSlider_ = addHorizontalSlider(3, 870);
    releaseTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 871, 871, "Release");
    releaseValueLabel_ = addCaption(3, 2, PWLabel::kRight, 872, 872, "");
    releaseSlider_ = addHorizontalSlider(3, 873);
    addMeters({874, 875, 894, 2, 876, 877, 897, "Reduction"});

    // The last field is set for the gain alone, the slider with the second-tap rule; its middle,
    // 0.5, reads 0.0 dB.
    const size_t gain = addControl({gainSlider_, kParamGain, nullptr, true});
    const size_t threshold = addControl({thresholdSlider_, kParamThreshold});
    const size_t range = addControl({rangeSlider_, kParamRange});
    const size_t attack = addControl({attackSlider_, kParamAttack});
    const size_t release = addControl({releaseSlider_, kParamRelease});
    // The lists hold the indices addControl returned, not mediator ids, so the sliders must be
    // registered before this call.
    setRouting({{range, attack, release, gain, threshold},
                {range, attack, release},
                {gain, threshold},
                {gain, threshold, range, attack, release}});
}

void EffectGateView::updateFrom(SNEffectTemplate& effect) {
    // The cast is unchecked: it relies on the effect being the class the constructor named in
    // setEffectClass.
    const auto& gate = static_cast<const SNDravikGate&>(effect);
    gainValueLabel_->setText(kGateGain(gate.gain()));
    gainSlider_->setValue(gate.gain());
    thresholdValueLabel_->setText(kGateThreshold(gate.threshold()));
    thresholdSlider_->setValue(gate.threshold());
    rangeValueLabel_->setText(kGatePercent(gate.range()));
    rangeSlider_->setValue(gate.range());
    attackValueLabel_->setText(kGatePercent(gate.attackTime()));
    attackSlider_->setValue(gate.attackTime());
    releaseValueLabel_->setText(kGatePercent(gate.releaseTime()));
    releaseSlider_->setValue(gate.releaseTime());
}

} // namespace tonaro
