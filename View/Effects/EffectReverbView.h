#pragma once

#include <cstdint>

#include "View/Effects/EffectSliderPanel.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The hall reverb's panel: time and brightness (horizontal), predelay and mix (vertical), and
    two wave pictures, the predelay's as wide as the predelay and the decay's, starting where it
    ends, as wide as the time. The pictures follow a dragged slider at once. A quick second tap
    on the mix puts it in the middle. Threads: as every effect panel's (EffectTemplateView). */
class EffectReverbView final : public EffectSliderPanel {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamTime = 11;
    static constexpr uint32_t kParamPreDelay = 100;
    static constexpr uint32_t kParamDamp = 14;
    static constexpr uint32_t kParamMix = 0;

    EffectReverbView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "%.2f s" of 9.5 v^3 + 0.5. */
    static std::string timeText(float time);
    /** "%.0f ms" of 400 v^2. */
    static std::string preDelayText(float preDelay);

    PWSlider* timeSlider() const { return timeSlider_; }
    PWSlider* preDelaySlider() const { return preDelaySlider_; }
    PWSlider* dampSlider() const { return dampSlider_; }
    PWSlider* mixSlider() const { return mixSlider_; }
    PWLabel* timeValueLabel() const { return timeValueLabel_; }
    PWLabel* preDelayValueLabel() const { return preDelayValueLabel_; }
    PWLabel* dampValueLabel() const { return dampValueLabel_; }
    PWLabel* mixValueLabel() const { return mixValueLabel_; }
    PWNode* waveLeft() const { return waveLeft_; }
    PWNode* waveRight() const { return waveRight_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void sliderFollowed(const PWSlider& slider) override;
    /** The decay picture's width from the time, placed after the predelay picture. */
    void placeWaves(float time, float preDelay);

    PWLabel* timeTitleLabel_ = nullptr;
    PWLabel* timeValueLabel_ = nullptr;
    PWSlider* timeSlider_ = nullptr;
    PWLabel* preDelayTitleLabel_ = nullptr;
    PWLabel* preDelayValueLabel_ = nullptr;
    PWSlider* preDelaySlider_ = nullptr;
    PWLabel* dampTitleLabel_ = nullptr;
    PWLabel* dampValueLabel_ = nullptr;
    PWSlider* dampSlider_ = nullptr;
    PWLabel* mixTitleLabel_ = nullptr;
    PWLabel* mixValueLabel_ = nullptr;
    PWSlider* mixSlider_ = nullptr;
    PWNode* waveLeft_ = nullptr;
    PWNode* waveRight_ = nullptr;
};

} // namespace tonaro
