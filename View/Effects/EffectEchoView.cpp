/*
 * Lays out a delay panel from an EchoLook and turns touches into parameter writes. The constructor
 * builds the switch, time knob, sliders and labels, and updateFrom later copies the effect's state
 * into them. Touches are matched to a control by where they began, then passed to the time knob or
 * a slider, which writes its value under the touch's phase. A touch that ends without having moved
 * goes to tapEnded, which handles the sync switch and the double-tap reset through the shared
 * lastTouchTime_.
 */
#include "View/Effects/EffectEchoView.h"

#include "Model/Effects/SNDravikEchoTemplate.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kEchoLabelColor = 0xDDDDDD;
constexpr uint8_t kEchoBottomCentre = 1;
constexpr uint8_t kEchoBottomRight = 2;
constexpr float kEchoBalanceMiddle = 0.5f;

} // namespace

// The view keeps a reference to `look`, not a copy, so the caller's EchoLook must outlive it.
EffectEchoView::EffectEchoView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const EchoLook& look)
    : EffectSkinView(pixwell, parent, z), look_(look) {
    setPanelSize(look.background);
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();

    syncBtn_ = addSwitch(2, look.switchOff, look.switchOn, look.switchAlignment, look.switchSize);
    syncBtn_->setPosition(c.getPoint(look.switchPoint));
    timeValueLabel_ =
        addSkinValueLabel(c.getPoint(look.timeLabelPoint), PWColor::colorWithHex(look.timeLabelColor), c.fontVeryBig());
    timeKnob_ = addSkinKnob(c.getPoint(look.timeKnobPoint), look.timeKnob);
    if (look.timeKnobTitlePoint) timeKnob_->setTitlePos(c.getPoint(look.timeKnobTitlePoint));

    // One label and one slider per Slider value: labelPoints, sliderPoints, valueLabels_ and
    // sliders_ all share that index, so a change to the enum's order must reach the look tables
    // too.
    for (size_t s = 0; s < kSliderCount; ++s) {
        PWLabel* label = rootGroup()->addLabelAtZ(2, c.fontSmall());
        label->setAlignment(kEchoBottomRight);
        label->setTextAlignment(PWLabel::kRight);
        label->setSize(c.getSize(look.labelSize));
        label->setColor(PWColor::colorWithHex(kEchoLabelColor));
        label->setPosition(c.getPoint(look.labelPoints[s]));
        valueLabels_[s] = label;

        PWSlider* slider = rootGroup()->addSliderAtZ(2);
        slider->addBoard(textures.addTextureNamed(look.sliderBoard), textures.addTextureNamed(look.sliderHandle));
        slider->setIsVertical(true);
        slider->setAlignment(kEchoBottomCentre);
        slider->setPosition(c.getPoint(look.sliderPoints[s]));
        slider->setSize(c.getSize(look.sliderSize));
        slider->setBoardSize(c.getSize(look.boardSize));
        slider->setBoardVisible(true);
        slider->setHandleVisible(true);
        slider->setHandleSize(c.getSize(look.handleSize));
        // Feedback takes its range from the look; the other sliders run from 0 to 1.
        slider->setMinValue(s == kFeedback ? look.feedbackMin : 0);
        slider->setMaxValue(s == kFeedback ? look.feedbackMax : 1);
        slider->setScaleType(PWSlider::kLinear);
        // These sliders write their own label as a percentage, so 0.25 reads "25 %". The balance
        // label, and the feedback label when the look says so, are filled in by updateFrom
        // instead.
        if (s == kDamp || s == kMix || (s == kFeedback && look.feedbackOwnsLabel)) {
            slider->setValueLabel(sharedLabel(label));
            slider->setValueLabelFormatString("%.0f %%");
            slider->setFormatFactor(100);
        }
        sliders_[s] = slider;
    }
}

std::string EffectEchoView::balanceText(float balance) {
    // 0.25 reads "L x 0.75" and 0.75 reads "R x 0.75". At the middle both formulas give 1.00, so
    // the text doesn't jump where the letter changes; exactly 0.5 counts as R.
    return balance < kEchoBalanceMiddle ? effectValueText("L x %.2f", double(balance) + 0.5)
                                        : effectValueText("R x %.2f", 1.5 - double(balance));
}

void EffectEchoView::updateFrom(SNEffectTemplate& effect) {
    // The cast is unchecked: the effect handed in must derive from SNDravikEchoTemplate.
    const auto& delay = static_cast<const SNDravikEchoTemplate&>(effect);
    // The switch is set before the time label is written, because updateTimeValueLabel reads the
    // sync state back from the switch and not from the effect.
    syncBtn_->setState(delay.sync() ? 1 : 0);
    sliders_[kDamp]->setValue(delay.damp());
    sliders_[kFeedback]->setValue(delay.feedback());
    sliders_[kBalance]->setValue(delay.balance());
    sliders_[kMix]->setValue(delay.dryWet());
    // The texts are made from the sliders' values after setValue, so label and handle agree.
    if (!look_.feedbackOwnsLabel) valueLabels_[kFeedback]->setText(feedbackText(sliders_[kFeedback]->value()));
    valueLabels_[kBalance]->setText(balanceText(sliders_[kBalance]->value()));
    updateTimeValueLabel(delay);
    // Labels are aligned last, once their new texts are in place.
    updateValueLabelPositions();
}

void EffectEchoView::updateTimeValueLabel(const SNDravikEchoTemplate& delay) {
    EffectNoteValues::showTime(*timeKnob_, *timeValueLabel_, syncBtn_->state() != 0, delay.time(),
                               look_.freeSeconds);
}

void EffectEchoView::updateValueLabelPositions() {
    const GuiConstants& c = constants();
    autoAlignLabelPosition(*timeValueLabel_, c.getPoint(look_.timeLabelPoint));
    // Balance is left out: its label stays where the constructor put it.
    for (const Slider s : {kDamp, kMix, kFeedback})
        autoAlignLabelPosition(*valueLabels_[s], c.getPoint(look_.labelPoints[s]));
}

void EffectEchoView::syncBtnTouched() {
    // With no effect, or one of another type, the cast gives null and the sync state passed on is
    // false.
    const std::shared_ptr<SNDravikEchoTemplate> delay =
        std::dynamic_pointer_cast<SNDravikEchoTemplate>(getEffect());
    toggleSync(delay && delay->sync(), timeKnob_);
}

void EffectEchoView::resetParameter(int index) {
    // Indexed by resetParameter's own 0, 1, 2, which is not the Slider order; tapEnded does the
    // mapping.
    static constexpr uint32_t kResetParams[] = {kParamFeedback, kParamBalance, kParamMix};
    if (index < 0 || index > 2) return;
    // Held across both the write and the refresh.
    std::lock_guard lock(panelLock());
    EffectTemplateView::resetParameter(kResetParams[index], kResetValue);
    update();
}

uint32_t EffectEchoView::sliderParam(Slider slider) {
    // In Slider order. kSliderCount would read past the end, so callers test the result of
    // sliderAt first.
    static constexpr uint32_t kSliderParams[kSliderCount] = {kParamDamp, kParamFeedback, kParamBalance, kParamMix};
    return kSliderParams[slider];
}

void EffectEchoView::sliderTouchedAt(Slider slider, platform::CGPoint point, int64_t phase) {
    // The slider takes the point first; the value written is the one it then holds.
    sliders_[slider]->touchedAt(point);
    writeContinuous({{sliderParam(slider), sliders_[slider]->value()}}, phase);
}

void EffectEchoView::timeKnobTouched(const PWTouch& touch) {
    knobWidgetTouched(*timeKnob_, kParamTime, touch);
}

EffectEchoView::Slider EffectEchoView::sliderAt(platform::CGPoint point) const {
    // Where frames overlap, the lower Slider index wins.
    for (size_t s = 0; s < kSliderCount; ++s)
        if (platform::CGRectContainsPoint(sliders_[s]->getFrameIncludingHandle(), point)) return Slider(s);
    return kSliderCount;
}

void EffectEchoView::routeToControl(const PWTouch& touch, bool vertical) {
    // The start point picks the control, so a drag that slides off its control still drives it,
    // while a slider follows the current point.
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (hit(*timeKnob_, start)) {
        timeKnobTouched(touch);
        return;
    }
    // Sliders stand upright, so a move without vertical travel leaves them alone; the knob accepts
    // either direction.
    if (!vertical) return;
    if (const Slider s = sliderAt(start); s != kSliderCount) sliderTouchedAt(s, panelPoint(touch.pos()), touch.phase());
}

void EffectEchoView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    if (hit(*timeKnob_, p))
        timeKnobTouched(touch);
    else if (const Slider s = sliderAt(p); s != kSliderCount)
        sliderTouchedAt(s, p, touch.phase());
}

void EffectEchoView::touchMoved(const PWTouch& touch) {
    routeToControl(touch, touch.movedY());
}

void EffectEchoView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (touch.movedAmplyX() || touch.movedAmplyY())
        routeToControl(touch, touch.movedY());
    else
        tapEnded(touch);
}

void EffectEchoView::tapEnded(const PWTouch& touch) {
    PWThread& clock = pixwell_.renderThread();
    // Zero means no earlier tap to pair with. Only the time between taps is compared; the second
    // tap's start point chooses the slider.
    const uint64_t last = lastTouchTime_.load();
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
        const Slider s = sliderAt(start);
        if (s == kFeedback) resetParameter(0);
        if (s == kBalance) resetParameter(1);
        if (s == kMix) resetParameter(2);
        // Clearing the time keeps a third quick tap from pairing with the second: of taps at 0,
        // 0.1 and 0.2 s, the second resets and the third counts as a first tap again.
        lastTouchTime_.store(0);
        // The touch began a gesture on its control: it ends here, with its undo step.
        if (hit(*timeKnob_, start))
            timeKnobTouched(touch);
        else if (s != kSliderCount)
            writeContinuous({{sliderParam(s), sliders_[s]->value()}}, touch.phase());
        return;
    }
    // For a plain tap `vertical` is passed as true, since a touch that didn't move would otherwise
    // never reach a slider with its end phase.
    if (hitBoth(*syncBtn_, touch, rootGroup()->frame().origin))
        syncBtnTouched();
    else
        routeToControl(touch, true);
    lastTouchTime_.store(clock.getMachTime());
}

} // namespace tonaro
