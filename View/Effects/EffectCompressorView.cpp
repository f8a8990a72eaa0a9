/*
 * Lays out the compressor's panel, ties each slider to a mediator id and turns the effect's values
 * into read-outs. Four sliders hold the parameter itself; the ratio slider holds whole ratio
 * units, with a square law in one direction and its inverse in the other. The constructor hands
 * the controls, their routing and the meter layout to the base classes, which have the touch and
 * meter handling. updateFrom is the way back from the effect to the screen.
 */
#include "View/Effects/EffectCompressorView.h"

#include <cmath>

#include "Model/Effects/SNDravikCompressor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr float kCompressorMinRatio = 1, kCompressorMaxRatio = 20;
constexpr float kCompressorRatioSpan = kCompressorMaxRatio - kCompressorMinRatio;
// Scale, then offset: 40 v - 20 runs from -20 dB to 20 dB, with 0 dB in the middle. The
// threshold's 40 v - 30 runs from -30 dB to 10 dB.
constexpr EffectLinearText kCompressorGain{"%.1fdB", 40, -20};
constexpr EffectLinearText kCompressorThreshold{"%.1fdB", 40, -30};
constexpr EffectLinearText kCompressorPercent{"%.0f%%", 100, 0};

// A function's static is made on first use and outlives every panel, as the base class requires of
// the state it keeps by reference. All compressor panels share this one.
EffectDynamicsView::MeterState& compressorMeterState() {
    static EffectDynamicsView::MeterState state;
    return state;
}

} // namespace

EffectCompressorView::EffectCompressorView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectDynamicsView(pixwell, parent, z, compressorMeterState(), {}) {
    setEffectClass<SNDravikCompressor>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_compressor");
    addPanelArtwork("effect_panel_compressor");

    gainTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 802, 802, "Output");
    gainValueLabel_ = addCaption(2, 1, PWLabel::kCentre, 804, 802, "");
    gainSlider_ = addVerticalSlider(2, 803);
    thresholdTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 805, 805, "Threshold");
    thresholdValueLabel_ = addCaption(2, 2, PWLabel::kCentre, 807, 805, "");
    thresholdSlider_ = addVerticalSlider(2, 806);
    ratioTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 808, 808, "Ratio");
    ratioValueLabel_ = addCaption(3, 2, PWLabel::kRight, 809, 809, "");
    ratioSlider_ = addHorizontalSlider(3, 810);
    ratioSlider_->setMinValue(kCompressorMinRatio);
    ratioSlider_->setMaxValue(kCompressorMaxRatio);
    // Steps count positions, not gaps: 1 to 20 gives 20 of them, one for each whole ratio.
    ratioSlider_->setSteps(uint8_t(kCompressorMaxRatio));
    attackTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 811, 811, "Attack");
    attackValueLabel_ = addCaption(3, 2, PWLabel::kRight, 812, 812, "");
    attackSlider_ = addHorizontalSlider(3, 813);
    releaseTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 814, 814, "Release");
    releaseValueLabel_ = addCaption(3, 2, PWLabel::kRight, 815, 815, "");
    releaseSlider_ = addHorizontalSlider(3, 816);
    // The values are matched to MeterLayout by position: title, value, bar and bar z of the input
    // meter, then title, value, bar and caption of the reduction meter. Reordering that struct's
    // fields would silently misplace them.
    addMeters({874, 875, 894, 3, 876, 877, 897, "Gain Red."});

    // The final true marks the sliders that a quick second tap puts in the middle.
    const size_t output = addControl({gainSlider_, kParamGain, nullptr, true});
    const size_t threshold = addControl({thresholdSlider_, kParamThreshold, nullptr, true});
    // The slider's ratio goes through paramOfRatio before it is written; the controls without a
    // converter write their slider value as it is.
    const size_t ratio = addControl({ratioSlider_, kParamRatio, &paramOfRatio});
    const size_t attack = addControl({attackSlider_, kParamAttack});
    const size_t release = addControl({releaseSlider_, kParamRelease});
    // The lists hold indices returned by addControl. The second has just the horizontal sliders
    // and the third just the vertical ones; the first and last have all five, in different orders.
    setRouting({{ratio, attack, release, output, threshold},
                {ratio, attack, release},
                {output, threshold},
                {output, threshold, ratio, attack, release}});
}

float EffectCompressorView::ratioOfParam(float value) {
    // v = 0.5 gives 19 * 0.25 + 1 = 5.75, rounded to 6. Going back, paramOfRatio(6) is about
    // 0.513, so a round trip lands on the step and not on the original parameter.
    return std::rint(kCompressorRatioSpan * value * value + kCompressorMinRatio);
}

float EffectCompressorView::paramOfRatio(float ratio) {
    // Needs a ratio of at least 1, which the slider's minimum provides; below that the root is of
    // a negative number and the result is NaN.
    return std::sqrt((ratio - kCompressorMinRatio) / kCompressorRatioSpan);
}

std::string EffectCompressorView::gainText(float value) {
    return kCompressorGain(value);
}

std::string EffectCompressorView::thresholdText(float value) {
    return kCompressorThreshold(value);
}

std::string EffectCompressorView::ratioText(float value) {
    // The format does the rounding here, so 5.75 reads "1:6" and agrees with the slider's step.
    return effectValueText("1:%.0f", kCompressorRatioSpan * value * value + kCompressorMinRatio);
}

void EffectCompressorView::updateFrom(SNEffectTemplate& effect) {
    const auto& compressor = static_cast<const SNDravikCompressor&>(effect);
    gainValueLabel_->setText(gainText(compressor.gain()));
    gainSlider_->setValue(compressor.gain());
    thresholdValueLabel_->setText(thresholdText(compressor.threshold()));
    thresholdSlider_->setValue(compressor.threshold());
    ratioValueLabel_->setText(ratioText(compressor.ratio()));
    // The slider needs ratio units, while the label above takes the raw parameter and applies the
    // law itself.
    ratioSlider_->setValue(ratioOfParam(compressor.ratio()));
    attackValueLabel_->setText(kCompressorPercent(compressor.attackTime()));
    attackSlider_->setValue(compressor.attackTime());
    releaseValueLabel_->setText(kCompressorPercent(compressor.releaseTime()));
    releaseSlider_->setValue(compressor.releaseTime());
}

} // namespace tonaro
