#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWNode;

/** The Chambra SE reverb's panel: six drag knobs whose texts the reverb itself writes, a time
    area as wide as the predelay leaves it, a release area as wide as the time, and 20 diffusion
    lines drawing a wave of the diffusion. A quick second tap on a knob puts its parameter back
    to the reverb's default in one undo step. Threads: as every effect panel's
    (EffectTemplateView). */
class EffectChambraSEView final : public EffectSkinView {
public:
    static constexpr size_t kKnobCount = 6;
    static constexpr size_t kDiffusionLineCount = 20;
    static constexpr double kDoubleTapSeconds = 0.5;
    /** Mediator ids of the knobs (wrapper indices 0 to 5). */
    static constexpr std::array<uint32_t, kKnobCount> kParams{100, 11, 23, 8, 9, 0};

    EffectChambraSEView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The drag rule on the knob of the mediator id from the effect's current value. */
    void knobTouched(uint32_t param, const PWTouch& touch);
    /** The value as a finished gesture: written with automation, the touch ended, one undo
        step, the panel refreshed. */
    void resetKnob(uint32_t param, double value);

    /** Line k's height share of the picture at diffusion d: (sin(21 d k/19) cos(41 d k/19) + 1) / 2. */
    static double diffusionShare(double diffusion, size_t line);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWKnob* knob(size_t k) const { return knobs_[k]; }
    PWLabel* valueLabel(size_t k) const { return valueLabels_[k]; }
    PWLabel* unitLabel(size_t k) const { return unitLabels_[k]; }
    PWNode* areaTime() const { return areaTime_; }
    PWNode* areaRelease() const { return areaRelease_; }
    PWLabel* diffusionTitle() const { return diffusionTitle_; }
    PWNode* diffusionLine(size_t k) const { return diffusionLines_[k]; }
    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    /** The knob whose frame holds the point; kKnobCount for none. */
    size_t knobAt(platform::CGPoint point) const;

    std::array<PWKnob*, kKnobCount> knobs_{};
    std::array<PWLabel*, kKnobCount> valueLabels_{};
    std::array<PWLabel*, kKnobCount> unitLabels_{};
    PWNode* areaTime_ = nullptr;
    PWNode* areaRelease_ = nullptr;
    PWLabel* diffusionTitle_ = nullptr;
    PWNode* diffusionBaseLine_ = nullptr;
    std::array<PWNode*, kDiffusionLineCount> diffusionLines_{};
    /** Host time of the last touch end that was not a double tap; 0: none. Main thread. */
    std::atomic<uint64_t> lastTouchTime_{0};
};

} // namespace tonaro
