/*
 * Routes touches on a panel to its sliders and writes their parameters. A derived panel registers
 * controls with addControl and uses the returned indices in a routing table, which lists the
 * sliders to test for each kind of touch event. A hit goes to sliderTouchedAt, which moves the
 * slider, lets the panel react through sliderFollowed, then writes the value.
 */
#include "View/Effects/EffectSliderPanel.h"

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"

namespace tonaro {

EffectSliderPanel::EffectSliderPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {}

// The index stays valid because controls are only appended. Pointers from firstHit and controlOf
// do not survive another call, as the vector may reallocate, so register the controls before
// touches arrive.
size_t EffectSliderPanel::addControl(const SliderControl& control) {
    controls_.push_back(control);
    return controls_.size() - 1;
}

const EffectSliderPanel::SliderControl* EffectSliderPanel::controlOf(const PWSlider& slider) const {
    for (const SliderControl& control : controls_)
        if (control.slider == &slider) return &control;
    return nullptr;
}

void EffectSliderPanel::sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase) {
    slider.touchedAt(point);
    sliderFollowed(slider);
    const SliderControl* control = controlOf(slider);
    // An unregistered slider has already moved and triggered the hook by now; only the parameter
    // write is skipped.
    if (!control) return;
    const float value = control->written ? control->written(slider.value()) : slider.value();
    writeContinuous({{control->param, value}}, phase);
}

const EffectSliderPanel::SliderControl* EffectSliderPanel::firstHit(const Order& order,
                                                                    platform::CGPoint point) const {
    // Where hit areas overlap, the control listed first wins. Indices are not range-checked, so
    // they must come from addControl.
    for (const size_t index : order) {
        PWSlider& s = *controls_[index].slider;
        const bool inside = routing_.widened ? sliderHit(s, point)
                                             : platform::CGRectContainsPoint(s.getFrameIncludingHandle(), point);
        if (inside) return &controls_[index];
    }
    return nullptr;
}

void EffectSliderPanel::doubleTapTest(const SliderControl& control) {
    PWThread& clock = pixwell_.renderThread();
    const uint64_t last = lastTouchTime_.load();
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
        // Zero marks that no tap is pending, so the next tap starts a new pair: ends at 10.0 s and
        // 10.3 s make a double tap, and one at 10.4 s counts as a first tap again.
        lastTouchTime_.store(0);
        resetParameter(control.param, kResetValue);
    } else {
        lastTouchTime_.store(clock.getMachTime());
    }
}

void EffectSliderPanel::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (previewTouchBegan(touch)) return;
    const platform::CGPoint p = panelPoint(touch.pos());
    if (const SliderControl* control = firstHit(routing_.began, p)) sliderTouchedAt(*control->slider, p, touch.phase());
}

void EffectSliderPanel::touchMoved(const PWTouch& touch) {
    // The slider is picked by where the touch started and its value by where the finger is now, so
    // a drag keeps its slider after leaving the hit area.
    const platform::CGPoint start = panelPoint(touch.posStart()), p = panelPoint(touch.pos());
    if (touch.movedX())
        if (const SliderControl* control = firstHit(routing_.movedX, start))
            sliderTouchedAt(*control->slider, p, touch.phase());
    if (touch.movedY())
        if (const SliderControl* control = firstHit(routing_.movedY, start))
            sliderTouchedAt(*control->slider, p, touch.phase());
}

void EffectSliderPanel::touchEnded(const PWTouch& touch) {
    // The id is removed before anything else, so a touch that the preview takes is released too.
    removeTouchId(touch.touchId());
    if (!previewTouchEnded(touch)) {
        const platform::CGPoint start = panelPoint(touch.posStart()), p = panelPoint(touch.pos());
        if (const SliderControl* control = firstHit(routing_.ended, start)) {
            if (control->resetsOnDoubleTap) doubleTapTest(*control);
            sliderTouchedAt(*control->slider, p, touch.phase());
        }
    }
    // Runs even when the preview took the touch or no slider was hit.
    if (routing_.updateAfterEnd) update();
}

} // namespace tonaro
