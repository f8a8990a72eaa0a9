/*
 * Declares a two-slider panel whose controls are created once in the constructor and refreshed
 * through the private updateFrom override, which the base class calls.
 */
#pragma once

#include <cstdint>

#include "View/Effects/EffectSliderPanel.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The overdrive's panel: drive and output gain sliders. Threads: as every effect panel's
    (EffectTemplateView). */
class EffectOverdriveView final : public EffectSliderPanel {
public:
    // These ids tie each slider to its parameter when it is registered; swapping them would make
    // one slider write the other's value.
    static constexpr uint32_t kParamDrive = 7;
    static constexpr uint32_t kParamGain = 10;

    EffectOverdriveView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    PWSlider* driveSlider() const { return driveSlider_; }
    PWSlider* gainSlider() const { return gainSlider_; }
    PWLabel* driveValueLabel() const { return driveValueLabel_; }
    PWLabel* gainValueLabel() const { return gainValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    // Null only until the constructor body fills them; updateFrom uses them without a check.
    PWLabel* driveTitleLabel_ = nullptr;
    PWLabel* driveValueLabel_ = nullptr;
    PWSlider* driveSlider_ = nullptr;
    PWLabel* gainTitleLabel_ = nullptr;
    PWLabel* gainValueLabel_ = nullptr;
    PWSlider* gainSlider_ = nullptr;
};

} // namespace tonaro
