#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectSliderPanel.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The tempo delay's panel: the note value (beat), its timing (straight, dotted, triplet),
    feedback and mix; a quick second tap on the mix slider puts the mix in the middle. Threads:
    as every effect panel's (EffectTemplateView). */
class EffectDelayView final : public EffectSliderPanel {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamMix = 0;
    static constexpr uint32_t kParamFeedback = 3;
    static constexpr uint32_t kParamBeat = 101;
    static constexpr uint32_t kParamTiming = 102;

    EffectDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The note denominator a beat slider position writes: 2^position (4 to 64). */
    static float denominatorOfBeat(float position);
    /** The slider position of a denominator; 2 for one the slider has not. */
    static float beatOfDenominator(uint32_t denominator);

    PWSlider* beatSlider() const { return beatSlider_; }
    PWSlider* timingSlider() const { return timingSlider_; }
    PWSlider* feedbackSlider() const { return feedbackSlider_; }
    PWSlider* mixSlider() const { return mixSlider_; }
    PWLabel* beatValueLabel() const { return beatValueLabel_; }
    PWLabel* feedbackValueLabel() const { return feedbackValueLabel_; }
    PWLabel* mixValueLabel() const { return mixValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    PWLabel* mixTitleLabel_ = nullptr;
    PWLabel* mixValueLabel_ = nullptr;
    PWSlider* mixSlider_ = nullptr;
    PWLabel* timingTitleLabel_ = nullptr;
    PWSlider* timingSlider_ = nullptr;
    PWLabel* beatTitleLabel_ = nullptr;
    PWLabel* beatValueLabel_ = nullptr;
    PWSlider* beatSlider_ = nullptr;
    PWLabel* feedbackTitleLabel_ = nullptr;
    PWLabel* feedbackValueLabel_ = nullptr;
    PWSlider* feedbackSlider_ = nullptr;
};

} // namespace tonaro
