#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectSliderPanel.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The panel design the phaser and the flanger share: rate and feedback (horizontal), depth and
    mix (vertical) sliders, and the wave picture that widens with the rate; a quick second tap
    on the mix slider puts the mix in the middle. Threads: as every effect panel's
    (EffectTemplateView). */
class EffectFlangerPhaserView : public EffectSliderPanel {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamMix = 0;
    static constexpr uint32_t kParamRate = 1;
    static constexpr uint32_t kParamDepth = 2;
    static constexpr uint32_t kParamFeedback = 3;

    PWSlider* rateSlider() const { return rateSlider_; }
    PWSlider* depthSlider() const { return depthSlider_; }
    PWSlider* feedbackSlider() const { return feedbackSlider_; }
    PWSlider* mixSlider() const { return mixSlider_; }
    PWLabel* rateValueLabel() const { return rateValueLabel_; }
    PWLabel* depthValueLabel() const { return depthValueLabel_; }
    PWLabel* feedbackValueLabel() const { return feedbackValueLabel_; }
    PWLabel* mixValueLabel() const { return mixValueLabel_; }
    PWNode* wavemax() const { return wavemax_; }

protected:
    EffectFlangerPhaserView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const std::string& logoTexture);

    /** Rate, depth, feedback and mix of the effect. */
    struct Values {
        float rate, depth, feedback, mix;
    };
    void show(const Values& values);

private:
    PWLabel* rateTitleLabel_ = nullptr;
    PWLabel* rateValueLabel_ = nullptr;
    PWSlider* rateSlider_ = nullptr;
    PWLabel* depthTitleLabel_ = nullptr;
    PWLabel* depthValueLabel_ = nullptr;
    PWSlider* depthSlider_ = nullptr;
    PWLabel* feedbackTitleLabel_ = nullptr;
    PWLabel* feedbackValueLabel_ = nullptr;
    PWSlider* feedbackSlider_ = nullptr;
    PWLabel* mixTitleLabel_ = nullptr;
    PWLabel* mixValueLabel_ = nullptr;
    PWSlider* mixSlider_ = nullptr;
    PWNode* wavemax_ = nullptr;
};

/** The phaser's panel; its stereo width and phase have no control here. */
class EffectPhaserView final : public EffectFlangerPhaserView {
public:
    EffectPhaserView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

private:
    void updateFrom(SNEffectTemplate& effect) override;
};

/** The flanger's panel; its pre-delay has no control here. */
class EffectFlangerView final : public EffectFlangerPhaserView {
public:
    EffectFlangerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

private:
    void updateFrom(SNEffectTemplate& effect) override;
};

} // namespace tonaro
