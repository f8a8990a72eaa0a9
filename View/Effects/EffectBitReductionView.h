#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

class PWKnob;
class PWLabel;

/** The bit reducer's panel: a two-position mode knob (LINEAR, COMPAND) that switches once per
    touch, at its end, and rate, depth, slew and mix drag knobs. Threads: as every effect
    panel's (EffectTemplateView). */
class EffectBitReductionView final : public EffectKnobPanel {
public:
    enum Knob : size_t { kRate = 0, kDepth, kSlew, kMix };
    static constexpr uint32_t kParamMode = 142;

    EffectBitReductionView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "LINEAR", "COMPAND" (localised); empty for other modes. */
    static std::string modeName(int32_t mode);
    /** "%.0f bit" of 16 less the whole part of depth x 10.9. */
    static std::string depthText(float depth);
    /** "%.3f ms" of 4.95 slew^3 + 0.05. */
    static std::string slewText(float slew);

    /** A tap: the other mode, without automation, and one undo step. */
    void modeKnobTapped();
    /** A drag that started on the mode knob, at its end: the knob turns, then the other mode
        is written; no undo step. */
    void modeKnobMoved(const PWTouch& touch);

    void touchEnded(const PWTouch& touch) override;

    PWKnob* modeKnob() const { return modeKnob_; }
    PWLabel* modeValueLabel() const { return modeValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    /** The mode after the effect's; -1 without the effect. */
    int32_t nextMode() const;

    PWLabel* modeValueLabel_ = nullptr;
    PWKnob* modeKnob_ = nullptr;
};

} // namespace tonaro
