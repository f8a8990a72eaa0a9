#pragma once

#include <array>
#include <cstdint>

#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The filter panel: a three-position type switch (LP, BP, HP from the bottom) and a pad whose
    dot sets the frequency (x) and the resonance (y). Threads: as every effect panel's
    (EffectTemplateView). */
class EffectFilterView final : public EffectTemplateView {
public:
    static constexpr uint32_t kParamType = 123;
    static constexpr uint32_t kParamFrequency = 124;
    static constexpr uint32_t kParamResonance = 125;

    EffectFilterView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The filter type of a switch value (1 LP, 2 BP, 3 HP); other values give high-pass. */
    static int typeForSwitchValue(float value);
    /** The switch value of a filter type; 0 for a type outside 0..2. */
    static float switchValueForType(int type);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* typeSlider() const { return typeSlider_; }
    PWNode* crosshair() const { return crosshair_; }
    /** Where the dot's centre may move, in panel coordinates. */
    const platform::CGRect& panelTouchRect() const { return panelTouchRect_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void routeTouch(const PWTouch& touch, platform::CGPoint hit);
    void typeSliderTouchedAt(platform::CGPoint point, int64_t phase);
    void crosshairTouched(platform::CGPoint point, int64_t phase);
    void placeTicks();

    PWSlider* typeSlider_ = nullptr;
    PWLabel* typeTitleLabel_ = nullptr;
    PWLabel* typeHPLabel_ = nullptr;
    PWLabel* typeBPLabel_ = nullptr;
    PWLabel* typeLPLabel_ = nullptr;
    std::array<PWNode*, 3> typeTick_{};
    PWNode* crosshair_ = nullptr;
    platform::CGRect panelTouchRect_;
};

} // namespace tonaro
