#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectSliderPanel.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The shelving EQ's panel: bass and treble sliders (-12 to +12 dB) with pictures whose height
    follows each gain; a quick second tap on a slider puts its gain back to 0 dB. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectShelfEqView final : public EffectSliderPanel {
public:
    static constexpr uint32_t kParamBass = 8;
    static constexpr uint32_t kParamTreble = 9;
    /** A boost's picture is this part of a cut's height, drawn mirrored. */
    static constexpr double kBoostHeight = 0.198;

    EffectShelfEqView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "%.0fdB" of v x 24 - 12. */
    static std::string gainText(float value);

    PWSlider* bassSlider() const { return bassSlider_; }
    PWSlider* trebleSlider() const { return trebleSlider_; }
    PWLabel* bassValueLabel() const { return bassValueLabel_; }
    PWLabel* trebleValueLabel() const { return trebleValueLabel_; }
    PWNode* displayBass() const { return displayBass_; }
    PWNode* displayTreble() const { return displayTreble_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void showShelf(float value, PWLabel& label, PWSlider& slider, PWNode& display, uint32_t displayEntry);

    PWLabel* bassTitle_ = nullptr;
    PWLabel* bassValueLabel_ = nullptr;
    PWSlider* bassSlider_ = nullptr;
    PWNode* displayBass_ = nullptr;
    PWNode* displayTreble_ = nullptr;
    PWLabel* trebleTitle_ = nullptr;
    PWLabel* trebleValueLabel_ = nullptr;
    PWSlider* trebleSlider_ = nullptr;
};

} // namespace tonaro
