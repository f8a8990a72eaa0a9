#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWNode;
class PWSlider;
class SNDravikEchoTemplate;

/** Base of the long and the stereo delay's panels: a large time reading, a time knob that is
    free or tempo-synced, the sync switch and damp, feedback, balance and mix sliders; a quick
    second tap (0.2 s) on feedback, balance or mix puts it in the middle. Threads: as every
    effect panel's (EffectTemplateView). */
class EffectEchoView : public EffectSkinView {
public:
    /** Mediator ids. */
    static constexpr uint32_t kParamMix = 0;
    static constexpr uint32_t kParamFeedback = 3;
    static constexpr uint32_t kParamBalance = 13;
    static constexpr uint32_t kParamDamp = 14;
    /** A tap within this many seconds of the previous tap is a double tap. */
    static constexpr double kDoubleTapSeconds = 0.2;
    static constexpr float kResetValue = 0.5f;

    /** Sliders in their order of hit testing. */
    enum Slider : size_t { kDamp = 0, kFeedback, kBalance, kMix, kSliderCount };

    /** "L x %.2f" of b + 0.5 below 0.5, else "R x %.2f" of 1.5 - b: the named channel's time
        as a multiple of the other's. */
    static std::string balanceText(float balance);

    /** Writes the other sync state and the time the knob holds; one undo step. */
    void syncBtnTouched();
    /** 0, 1, 2: feedback, balance or mix back to the middle, without automation; others
        nothing. The double tap that asks for it then ends its touch's gesture. */
    void resetParameter(int index);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* syncBtn() const { return syncBtn_; }
    PWKnob* timeKnob() const { return timeKnob_; }
    PWLabel* timeValueLabel() const { return timeValueLabel_; }
    PWSlider* slider(Slider slider) const { return sliders_[slider]; }
    PWLabel* valueLabel(Slider slider) const { return valueLabels_[slider]; }
    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

    /** What the two panels draw differently; entries of the layout table. */
    struct EchoLook {
        const char* background;
        const char* switchOff;
        const char* switchOn;
        uint8_t switchAlignment;
        uint32_t switchPoint, switchSize;
        uint32_t timeLabelColor;
        uint32_t timeLabelPoint;
        KnobLook timeKnob;
        uint32_t timeKnobPoint;
        /** 0: none. */
        uint32_t timeKnobTitlePoint;
        const char* sliderBoard;
        const char* sliderHandle;
        uint32_t sliderSize, boardSize, handleSize;
        uint32_t labelSize;
        std::array<uint32_t, kSliderCount> labelPoints, sliderPoints;
        float feedbackMin, feedbackMax;
        /** The feedback slider writes its own label (else the panel does). */
        bool feedbackOwnsLabel;
        /** Seconds of a free time. */
        double (*freeSeconds)(float time);
    };

protected:
    EffectEchoView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const EchoLook& look);
    /** The panel's own feedback text; the label owned by the slider keeps its own. */
    virtual std::string feedbackText(float) const { return {}; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void updateTimeValueLabel(const SNDravikEchoTemplate& delay);
    void updateValueLabelPositions();
    static uint32_t sliderParam(Slider slider);
    void sliderTouchedAt(Slider slider, platform::CGPoint point, int64_t phase);
    void timeKnobTouched(const PWTouch& touch);
    /** The first slider whose frame with the handle holds the point; kSliderCount for none. */
    Slider sliderAt(platform::CGPoint point) const;
    /** Knob, else (given `vertical`) a slider, by the start point. */
    void routeToControl(const PWTouch& touch, bool vertical);
    void tapEnded(const PWTouch& touch);

    const EchoLook& look_;
    PWNode* syncBtn_ = nullptr;
    PWLabel* timeValueLabel_ = nullptr;
    PWKnob* timeKnob_ = nullptr;
    std::array<PWLabel*, kSliderCount> valueLabels_{};
    std::array<PWSlider*, kSliderCount> sliders_{};
    /** Host time of the last tap that was not a double tap; 0: none. Main thread. */
    std::atomic<uint64_t> lastTouchTime_{0};
};

} // namespace tonaro
