#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "View/Effects/EffectLfoPanel.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The wah pedal's panel: the pedal, three mode buttons (auto, pedal, modulated), the LFO's
    rate (free or synced) and depth, resonance, envelope tracking and mix. Threads: as every
    effect panel's (EffectTemplateView). */
class EffectWahPedalView final : public EffectLfoPanel {
public:
    enum Knob : size_t { kRate = 0, kDepth, kResonance, kTracking, kMix, kKnobCount };
    static constexpr uint32_t kParamMode = 145;
    static constexpr uint32_t kParamPedal = 146;
    static constexpr size_t kModeCount = 3;

    EffectWahPedalView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "AUTO WAH", "PEDAL WAH", "MOD WAH" (localised); empty for others. */
    static std::string modeName(int32_t mode);

    /** Mode 0..2, written once without automation; one undo step. */
    void modeBtnTouched(size_t mode);
    /** The pedal as a continuous control. */
    void pedalSliderTouchedAt(platform::CGPoint point, int64_t phase);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* pedalSlider() const { return pedalSlider_; }
    PWNode* modeBtn(size_t mode) const { return modeBtns_[mode]; }
    PWLabel* modeValueLabel() const { return modeValueLabel_; }
    PWLabel* sliderValueLabel() const { return sliderValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    bool effectSync(const SNEffectTemplate& effect) const override;
    bool pedalHit(platform::CGPoint point) const;

    PWSlider* pedalSlider_ = nullptr;
    std::array<PWNode*, kModeCount> modeBtns_{};
    PWLabel* modeValueLabel_ = nullptr;
    PWLabel* sliderValueLabel_ = nullptr;
};

} // namespace tonaro
