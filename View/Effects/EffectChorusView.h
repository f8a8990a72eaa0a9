#pragma once

#include <atomic>
#include <cstdint>

#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The chorus panel: rate (horizontal), depth and mix sliders and a wave picture that widens
    with the rate; a quick second tap on the mix slider puts the mix in the middle. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectChorusView final : public EffectTemplateView {
public:
    /** Parameter ids of the mediator. */
    static constexpr uint32_t kParamMix = 0;
    static constexpr uint32_t kParamRate = 1;
    static constexpr uint32_t kParamDepth = 2;
    /** A second tap within this many seconds resets the mix. */
    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr float kMixDefault = 0.5f;

    EffectChorusView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "%.2fHz" of 400^v / 20: 0.05 Hz at 0, 20 Hz at 1. */
    static std::string rateText(float value);
    /** "%.0f%%" of v x 100. */
    static std::string percentText(float value);
    /** Clips the wave picture (this panel's and the phaser's and flanger's) to the width the
        rate gives it: 0.35 of the node at rate 0, growing with the texture's width. */
    static void clipWave(PWNode& wave, float rate, double scaleFactorTex);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* rateSlider() const { return rateSlider_; }
    PWSlider* depthSlider() const { return depthSlider_; }
    PWSlider* mixSlider() const { return mixSlider_; }
    PWLabel* rateValueLabel() const { return rateValueLabel_; }
    PWLabel* depthValueLabel() const { return depthValueLabel_; }
    PWLabel* mixValueLabel() const { return mixValueLabel_; }
    PWNode* wavemax() const { return wavemax_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    /** Clips the wave picture to the width the rate gives it. */
    void updateWaveClipping();
    void sliderTouched(PWSlider& slider, platform::CGPoint point, int64_t phase);
    /** The mix slider's double tap: a quick second tap resets the mix. */
    void mixTapped();

    PWLabel* mixTitleLabel_ = nullptr;
    PWLabel* mixValueLabel_ = nullptr;
    PWSlider* mixSlider_ = nullptr;
    PWLabel* depthTitleLabel_ = nullptr;
    PWLabel* depthValueLabel_ = nullptr;
    PWSlider* depthSlider_ = nullptr;
    PWLabel* rateTitleLabel_ = nullptr;
    PWLabel* rateValueLabel_ = nullptr;
    PWSlider* rateSlider_ = nullptr;
    PWNode* wavemax_ = nullptr;
    /** Host time of the last single tap on the mix slider; 0: none. Main thread. */
    std::atomic<uint64_t> lastTouchTime_{0};
};

} // namespace tonaro
