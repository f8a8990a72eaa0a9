#pragma once

#include <cstdint>
#include <vector>

#include "View/Effects/EffectSliderPanel.h"
#include "Pixwell/Nodes/PWColor.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;

/** The brick-wall limiter's panel: threshold (dB) and release (ms) sliders and input, output
    and gain-reduction meters. Its meters read the effect's peaks since the previous read,
    unsmoothed and without a cool-down: while the engine is idle they read nothing and fall. The
    meters follow "levelMetering" on the main thread; otherwise as every effect panel
    (EffectTemplateView). */
class EffectBrickwallView final : public EffectSliderPanel {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamThreshold = 128;
    static constexpr uint32_t kParamRelease = 129;

    /** Meter state shared by every brick-wall panel (render thread): dB held since the last
        read-out and the updates since. */
    struct MeterState {
        float heldLevelIn = 0;
        float heldLevelOut = 0;
        float heldReduction = 0;
        uint8_t updates = 0;
    };

    EffectBrickwallView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~EffectBrickwallView() override;

    /** One meter update ("levelMetering"); nothing while hidden or without the effect. */
    void updateLevels();
    static MeterState& meterState();

    PWSlider* thresholdSlider() const { return thresholdSlider_; }
    PWSlider* releaseSlider() const { return releaseSlider_; }
    PWLabel* thresholdValueLabel() const { return thresholdValueLabel_; }
    PWLabel* releaseValueLabel() const { return releaseValueLabel_; }
    PWNode* inputLevelBar() const { return inputLevelBar_; }
    PWNode* outputLevelBar() const { return outputLevelBar_; }
    PWNode* reductionBar() const { return reductionBar_; }
    PWLabel* inputLevelValueLabel() const { return inputLevelValueLabel_; }
    PWLabel* outputLevelValueLabel() const { return outputLevelValueLabel_; }
    PWLabel* reductionValueLabel() const { return reductionValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    PWLabel* addTinyLabel(uint32_t entry, const PWColor& color, const std::string& text);
    PWSlider* addSlider(uint32_t entry, float min, float max);
    bool readOutDue(float inDb, float outDb, float reductionDb) const;

    PWLabel* inputLevelTitleLabel_ = nullptr;
    PWLabel* inputLevelValueLabel_ = nullptr;
    PWNode* inputLevelBar_ = nullptr;
    PWLabel* outputLevelTitleLabel_ = nullptr;
    PWLabel* outputLevelValueLabel_ = nullptr;
    PWNode* outputLevelBar_ = nullptr;
    PWLabel* reductionTitleLabel_ = nullptr;
    PWLabel* reductionValueLabel_ = nullptr;
    PWNode* reductionBar_ = nullptr;
    PWLabel* thresholdTitleLabel_ = nullptr;
    PWLabel* thresholdValueLabel_ = nullptr;
    PWSlider* thresholdSlider_ = nullptr;
    PWLabel* releaseTitleLabel_ = nullptr;
    PWLabel* releaseValueLabel_ = nullptr;
    PWSlider* releaseSlider_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
