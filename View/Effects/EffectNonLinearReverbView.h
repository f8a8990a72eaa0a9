#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

class PWSlider;

/** The non-linear reverb's panel: time, low and high drag knobs and the mix slider; the time
    reads the gate time of 50 to 500 ms. Threads: as every effect panel's (EffectTemplateView). */
class EffectNonLinearReverbView final : public EffectKnobPanel {
public:
    enum Knob : size_t { kTime = 0, kLow, kHigh };
    static constexpr uint32_t kParamMix = 0;

    EffectNonLinearReverbView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "%.2f s" of 0.05 + 0.45 v. */
    static std::string timeText(float time);

    /** The slider follows the point and the mix is written by phase; other sliders are ignored. */
    void sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* mixSlider() const { return mixSlider_; }
    PWLabel* mixValueLabel() const { return mixValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;

    PWLabel* mixValueLabel_ = nullptr;
    PWSlider* mixSlider_ = nullptr;
};

} // namespace tonaro
