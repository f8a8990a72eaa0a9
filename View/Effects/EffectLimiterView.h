#pragma once

#include <cstdint>

#include "View/Effects/EffectDynamicsView.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The limiter's panel: output and drive (vertical), attack and release (horizontal), input and
    gain-reduction meters; a quick second tap on the output puts it in the middle. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectLimiterView final : public EffectDynamicsView {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamAttack = 5;
    static constexpr uint32_t kParamRelease = 6;
    static constexpr uint32_t kParamDrive = 7;
    static constexpr uint32_t kParamGain = 10;

    EffectLimiterView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    PWSlider* gainSlider() const { return gainSlider_; }
    PWSlider* driveSlider() const { return driveSlider_; }
    PWSlider* attackSlider() const { return attackSlider_; }
    PWSlider* releaseSlider() const { return releaseSlider_; }
    PWLabel* gainValueLabel() const { return gainValueLabel_; }
    PWLabel* driveValueLabel() const { return driveValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    PWLabel* gainTitleLabel_ = nullptr;
    PWLabel* gainValueLabel_ = nullptr;
    PWSlider* gainSlider_ = nullptr;
    PWLabel* driveTitleLabel_ = nullptr;
    PWLabel* driveValueLabel_ = nullptr;
    PWSlider* driveSlider_ = nullptr;
    PWLabel* attackTitleLabel_ = nullptr;
    PWLabel* attackValueLabel_ = nullptr;
    PWSlider* attackSlider_ = nullptr;
    PWLabel* releaseTitleLabel_ = nullptr;
    PWLabel* releaseValueLabel_ = nullptr;
    PWSlider* releaseSlider_ = nullptr;
};

} // namespace tonaro
