#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

/** Base of the standard-look slider panels (delay, compressor, limiter, brick-wall, gate): the
    sliders with their mediator ids, the routing of touches to them by a table of orders, and
    the quick second tap that puts a slider's parameter in the middle. Threads: as every effect
    panel's (EffectTemplateView). */
class EffectSliderPanel : public EffectTemplateView {
public:
    /** A second touch end within this many seconds on a resetting slider is a double tap. */
    static constexpr double kDoubleTapSeconds = 0.5;
    /** What a double tap writes. */
    static constexpr float kResetValue = 0.5f;

    /** Writes the slider's parameter by phase (the slider first follows the point); a slider
        that is not one of the panel's is ignored. */
    void sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

protected:
    EffectSliderPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    struct SliderControl {
        PWSlider* slider;
        uint32_t param;
        /** The parameter value of a slider value; nullptr writes the slider's value. */
        float (*written)(float) = nullptr;
        /** A quick second tap writes kResetValue. */
        bool resetsOnDoubleTap = false;
    };
    /** Indices of controls in the order they are hit-tested. */
    using Order = std::vector<size_t>;
    struct Routing {
        Order began, movedX, movedY, ended;
        /** Hit areas widened across the axis (else the frame with the handle). */
        bool widened = true;
        /** Every touch end refreshes the panel. */
        bool updateAfterEnd = true;
    };

    size_t addControl(const SliderControl& control);
    /** After a slider followed a touch, before its parameter is written. */
    virtual void sliderFollowed(const PWSlider& /*slider*/) {}
    void setRouting(Routing routing) { routing_ = std::move(routing); }

private:
    const SliderControl* controlOf(const PWSlider& slider) const;
    /** The first control of the order whose hit area holds the point, or nullptr. */
    const SliderControl* firstHit(const Order& order, platform::CGPoint point) const;
    /** A touch end on a resetting slider: the second within the window resets it. */
    void doubleTapTest(const SliderControl& control);

    std::vector<SliderControl> controls_;
    Routing routing_;
    /** Host time of the last touch end on a resetting slider; 0: none. Main thread. */
    std::atomic<uint64_t> lastTouchTime_{0};
};

} // namespace tonaro
