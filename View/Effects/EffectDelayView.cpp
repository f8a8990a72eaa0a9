/*
 * Lays out the delay's panel and translates between slider positions and the effect's values. The
 * beat slider moves in exponents of two while the effect keeps the note's denominator, so one
 * function converts on writing and another searches for the position on the way back. The other
 * sliders pass their values through unchanged. The base class gets the controls and their routing
 * from the constructor, and updateFrom refreshes the sliders and read-outs from the effect.
 */
#include "View/Effects/EffectDelayView.h"

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Effects/SNDelay.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kDelayMixTitleEntry = 802, kDelayMixSliderEntry = 803, kDelayMixValueEntry = 804;
// Titles with a Point and a Size constant take their position and their size from different layout
// entries.
constexpr uint32_t kDelayTimingTitlePoint = 826, kDelayTimingTitleSize = 808, kDelayTimingSliderEntry = 810;
constexpr uint32_t kDelayBeatTitlePoint = 823, kDelayBeatTitleSize = 811, kDelayBeatValueEntry = 812,
                   kDelayBeatSliderEntry = 813;
constexpr uint32_t kDelayFeedbackTitleEntry = 829, kDelayFeedbackValueEntry = 815,
                   kDelayFeedbackSliderEntry = 816;
/** Beat positions 2..6 stand for 1/4 to 1/64. */
constexpr float kDelayFirstBeat = 2, kDelayLastBeat = 6;
constexpr float kDelayFirstTiming = 1, kDelayLastTiming = 3;
constexpr EffectLinearText kDelayPercent{"%.0f%%", 100, 0};

} // namespace

EffectDelayView::EffectDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSliderPanel(pixwell, parent, z) {
    setEffectClass<SNDelay>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_delay");
    addPanelArtwork("effect_panel_delay");

    mixTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kDelayMixTitleEntry, kDelayMixTitleEntry, "Mix");
    // The read-out has its own position but borrows the title's size.
    mixValueLabel_ = addCaption(2, 1, PWLabel::kCentre, kDelayMixValueEntry, kDelayMixTitleEntry, "");
    mixSlider_ = addVerticalSlider(2, kDelayMixSliderEntry);
    timingTitleLabel_ =
        addCaption(3, 0, PWLabel::kLeft, kDelayTimingTitlePoint, kDelayTimingTitleSize, "Timing");
    timingSlider_ = addHorizontalSlider(3, kDelayTimingSliderEntry);
    timingSlider_->setMinValue(kDelayFirstTiming);
    timingSlider_->setMaxValue(kDelayLastTiming);
    // Three positions, 1, 2 and 3, which are written to the effect as they stand; the timing has
    // no read-out of its own.
    timingSlider_->setSteps(3);
    beatTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, kDelayBeatTitlePoint, kDelayBeatTitleSize, "Beat");
    beatValueLabel_ = addCaption(3, 2, PWLabel::kRight, kDelayBeatValueEntry, kDelayBeatValueEntry, "");
    beatSlider_ = addHorizontalSlider(3, kDelayBeatSliderEntry);
    beatSlider_->setMinValue(kDelayFirstBeat);
    beatSlider_->setMaxValue(kDelayLastBeat);
    // Five positions, 2 to 6, for the denominators 4, 8, 16, 32 and 64. A change to the first or
    // last beat needs a new count here.
    beatSlider_->setSteps(5);
    feedbackTitleLabel_ =
        addCaption(3, 0, PWLabel::kLeft, kDelayFeedbackTitleEntry, kDelayFeedbackTitleEntry, "Feedback");
    feedbackValueLabel_ =
        addCaption(3, 2, PWLabel::kRight, kDelayFeedbackValueEntry, kDelayFeedbackValueEntry, "");
    feedbackSlider_ = addHorizontalSlider(3, kDelayFeedbackSliderEntry);

    // The converter makes the write carry the denominator: position 3 is sent as 8.
    const size_t beat = addControl({beatSlider_, kParamBeat, &denominatorOfBeat});
    const size_t timing = addControl({timingSlider_, kParamTiming});
    const size_t feedback = addControl({feedbackSlider_, kParamFeedback});
    // The final true gives the mix slider its reset by a quick second tap.
    const size_t mix = addControl({mixSlider_, kParamMix, nullptr, true});
    // Indices from addControl, so every control must be added first. The second list has the
    // horizontal sliders, the third the vertical one, and the outer two have all four.
    setRouting({{beat, timing, feedback, mix}, {beat, timing, feedback}, {mix}, {beat, timing, feedback, mix}});
}

float EffectDelayView::denominatorOfBeat(float position) {
    return std::exp2(position);
}

float EffectDelayView::beatOfDenominator(uint32_t denominator) {
    // Searches by running the forward law over each position, so the two directions cannot drift
    // apart. A denominator of 16 is found at 4; 12 matches nothing and falls through to 2.
    // Counting in float is exact for these small whole numbers.
    for (float beat = kDelayFirstBeat; beat <= kDelayLastBeat; ++beat)
        if (uint32_t(std::exp2(beat)) == denominator) return beat;
    return kDelayFirstBeat;
}

void EffectDelayView::updateFrom(SNEffectTemplate& effect) {
    const auto& delay = static_cast<const SNDelay&>(effect);
    // The label prints the effect's own denominator, so a value that the slider lacks, such as 12,
    // still reads "1/12" while the slider rests at its first position.
    beatValueLabel_->setText(effectValueText("1/%.0f", delay.time()));
    beatSlider_->setValue(beatOfDenominator(delay.time()));
    timingSlider_->setValue(delay.timing());
    feedbackValueLabel_->setText(kDelayPercent(delay.feedback()));
    feedbackSlider_->setValue(delay.feedback());
    mixValueLabel_->setText(kDelayPercent(delay.dryWet()));
    mixSlider_->setValue(delay.dryWet());
}

} // namespace tonaro
