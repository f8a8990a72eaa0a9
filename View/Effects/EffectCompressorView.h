#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectDynamicsView.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The compressor's panel: output and threshold (vertical), ratio, attack and release
    (horizontal), input and gain-reduction meters; a quick second tap on output or threshold
    puts it in the middle. Threads: as every effect panel's (EffectTemplateView). */
class EffectCompressorView final : public EffectDynamicsView {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamThreshold = 4;
    static constexpr uint32_t kParamAttack = 5;
    static constexpr uint32_t kParamRelease = 6;
    static constexpr uint32_t kParamGain = 10;
    static constexpr uint32_t kParamRatio = 126;

    EffectCompressorView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The ratio slider works in ratio units 1..20: rint(19 v^2 + 1) of the parameter. */
    static float ratioOfParam(float value);
    /** sqrt((ratio - 1) / 19). */
    static float paramOfRatio(float ratio);
    static std::string gainText(float value);
    static std::string thresholdText(float value);
    static std::string ratioText(float value);

    PWSlider* gainSlider() const { return gainSlider_; }
    PWSlider* thresholdSlider() const { return thresholdSlider_; }
    PWSlider* ratioSlider() const { return ratioSlider_; }
    PWSlider* attackSlider() const { return attackSlider_; }
    PWSlider* releaseSlider() const { return releaseSlider_; }
    PWLabel* gainValueLabel() const { return gainValueLabel_; }
    PWLabel* thresholdValueLabel() const { return thresholdValueLabel_; }
    PWLabel* ratioValueLabel() const { return ratioValueLabel_; }
    PWLabel* attackValueLabel() const { return attackValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    PWLabel* gainTitleLabel_ = nullptr;
    PWLabel* gainValueLabel_ = nullptr;
    PWSlider* gainSlider_ = nullptr;
    PWLabel* thresholdTitleLabel_ = nullptr;
    PWLabel* thresholdValueLabel_ = nullptr;
    PWSlider* thresholdSlider_ = nullptr;
    PWLabel* ratioTitleLabel_ = nullptr;
    PWLabel* ratioValueLabel_ = nullptr;
    PWSlider* ratioSlider_ = nullptr;
    PWLabel* attackTitleLabel_ = nullptr;
    PWLabel* attackValueLabel_ = nullptr;
    PWSlider* attackSlider_ = nullptr;
    PWLabel* releaseTitleLabel_ = nullptr;
    PWLabel* releaseValueLabel_ = nullptr;
    PWSlider* releaseSlider_ = nullptr;
};

} // namespace tonaro
