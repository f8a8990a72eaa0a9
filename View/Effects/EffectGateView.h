#pragma once

#include <cstdint>

#include "View/Effects/EffectDynamicsView.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The noise gate's panel: output gain and threshold (vertical), range, attack and release
    (horizontal), input and reduction meters whose reduction bar falls slowly and whose
    cool-down stays smoothed; a quick second tap on the output puts it in the middle. Threads:
    as every effect panel's (EffectTemplateView). */
class EffectGateView final : public EffectDynamicsView {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamThreshold = 4;
    static constexpr uint32_t kParamAttack = 5;
    static constexpr uint32_t kParamRelease = 6;
    static constexpr uint32_t kParamGain = 10;
    static constexpr uint32_t kParamRange = 130;

    EffectGateView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    PWSlider* gainSlider() const { return gainSlider_; }
    PWSlider* thresholdSlider() const { return thresholdSlider_; }
    PWSlider* rangeSlider() const { return rangeSlider_; }
    PWSlider* attackSlider() const { return attackSlider_; }
    PWSlider* releaseSlider() const { return releaseSlider_; }
    PWLabel* gainValueLabel() const { return gainValueLabel_; }
    PWLabel* thresholdValueLabel() const { return thresholdValueLabel_; }
    PWLabel* rangeValueLabel() const { return rangeValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    PWLabel* gainTitleLabel_ = nullptr;
    PWLabel* gainValueLabel_ = nullptr;
    PWSlider* gainSlider_ = nullptr;
    PWLabel* thresholdTitleLabel_ = nullptr;
    PWLabel* thresholdValueLabel_ = nullptr;
    PWSlider* thresholdSlider_ = nullptr;
    PWLabel* rangeTitleLabel_ = nullptr;
    PWLabel* rangeValueLabel_ = nullptr;
    PWSlider* rangeSlider_ = nullptr;
    PWLabel* attackTitleLabel_ = nullptr;
    PWLabel* attackValueLabel_ = nullptr;
    PWSlider* attackSlider_ = nullptr;
    PWLabel* releaseTitleLabel_ = nullptr;
    PWLabel* releaseValueLabel_ = nullptr;
    PWSlider* releaseSlider_ = nullptr;
};

} // namespace tonaro
