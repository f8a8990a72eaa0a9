#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWSlider;

/** The stereo width's panel: two mirrored width handles (left = 1 - right) over a bar as long
    as the width, the mode knob that advances ADJUST, SWAP, COMB, HAAS by one at every tap or
    drag, and the delay, low, mid, high and gain drag knobs. A quick second tap on a handle puts
    the width in the middle. Threads: as every effect panel's (EffectTemplateView). */
class EffectStereoWidthView final : public EffectKnobPanel {
public:
    enum Knob : size_t { kDelay = 0, kLow, kMid, kHigh, kGain };
    static constexpr uint32_t kParamWidth = 15;
    static constexpr uint32_t kParamMode = 136;
    static constexpr float kModeSteps = 4;
    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr float kWidthDefault = 0.5f;

    EffectStereoWidthView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "ADJUST", "SWAP", "COMB", "HAAS" (localised); empty for other modes. */
    static std::string modeName(int32_t mode);
    /** "%+.1f dB" of v x 24 - 12, readings within 0.25 dB of 0 shown as 0. */
    static std::string gainText(float gain);

    /** The handle follows the point, the other mirrors it, and the width is written by phase. */
    void sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase);
    /** Width label and bar from the right handle. */
    void updateProgessSlider();
    /** The next mode by a tap: without automation, one undo step. */
    void knobTapped(PWKnob& knob);
    /** The next mode at the end of a drag that started on the mode knob; no undo step. */
    void modeKnobMoved(const PWTouch& touch);
    /** The width back to the middle, through the mediator without automation. */
    void resetStereoWidth();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* leftSlider() const { return leftSlider_; }
    PWSlider* rightSlider() const { return rightSlider_; }
    PWSlider* progressSlider() const { return progressSlider_; }
    PWKnob* modeKnob() const { return modeKnob_; }
    PWLabel* modeValueLabel() const { return modeValueLabel_; }
    PWLabel* widthValueLabel() const { return widthValueLabel_; }
    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    /** The right handle, then the left one, whose frame with its handle holds the point. */
    PWSlider* handleAt(platform::CGPoint point) const;
    /** The mode after the effect's; -1 without the effect. */
    int32_t nextMode() const;

    PWSlider* progressSlider_ = nullptr;
    PWSlider* rightSlider_ = nullptr;
    PWSlider* leftSlider_ = nullptr;
    PWKnob* modeKnob_ = nullptr;
    PWLabel* modeValueLabel_ = nullptr;
    PWLabel* widthValueLabel_ = nullptr;
    /** Host time of the last tap that was not the second of a double tap; 0: none. */
    std::atomic<uint64_t> lastTouchTime_{0};
};

} // namespace tonaro
