#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWNode;
class SNDravikTapeDelay;

/** The tape delay's panel: a time knob that is free (50 ms to 3 s) or tempo-synced, mix,
    feedback, tape age (vintage), the four heads' positions, pan and volume of heads 3 and 4,
    and the sync switch. Vintage and the heads are not automated. Threads: as every effect
    panel's (EffectTemplateView). */
class EffectTapeDelayView final : public EffectSkinView {
public:
    /** Knobs in their order of hit testing. */
    enum Knob : size_t {
        kTime = 0, kMix, kFeedback, kVintage, kHead1, kHead2, kHead3, kHead4, kPan34, kVolume34, kKnobCount
    };

    EffectTapeDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    static uint32_t paramOf(Knob knob);
    /** A free time: 2.95 v^2 + 0.05 seconds (50 ms to 3 s). */
    static double freeSeconds(float time);
    /** A head's position as a share of the time: "%.0f %%" of 12.5 + 87.5 v. */
    static std::string headText(float value);

    /** Writes the other sync state and the time the knob holds; one undo step. */
    void syncBtnTouched();
    void knobTouched(Knob knob, const PWTouch& touch);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWKnob* knob(Knob knob) const { return knobs_[knob]; }
    PWLabel* valueLabel(Knob knob) const { return valueLabels_[knob]; }
    PWNode* syncBtn() const { return syncBtn_; }
    PWLabel* syncStatusLabel() const { return syncStatusLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    static float valueOf(const SNDravikTapeDelay& delay, Knob knob);
    void updateTimeValueLabel(const SNDravikTapeDelay& delay);
    void updateValueLabelPositions();
    /** The first knob whose frame holds the point; kKnobCount for none. */
    Knob knobAt(platform::CGPoint point) const;

    PWNode* syncBtn_ = nullptr;
    PWLabel* syncStatusLabel_ = nullptr;
    std::array<PWKnob*, kKnobCount> knobs_{};
    std::array<PWLabel*, kKnobCount> valueLabels_{};
};

} // namespace tonaro
