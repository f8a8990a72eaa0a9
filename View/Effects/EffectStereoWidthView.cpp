/*
 * Shows an SNDravikStereoWidth and turns touches into writes of its width, its mode and five
 * further parameters. The right slider holds the width; the left slider, the label and the bar are
 * derived from it, so updateProgessSlider has to run after the right slider is set. The sliders
 * follow a touch through all its phases, while the mode advances from touchEnded. That method
 * sorts a finished touch into a drag, the second of two quick taps or a single tap, and
 * lastTouchTime_ is the state that links one tap to the next.
 */
#include "View/Effects/EffectStereoWidthView.h"

#include <cmath>

#include "Model/Effects/SNDravikStereoWidth.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kWidthModeLabelPoint = 518, kWidthModeKnobPoint = 519, kWidthModeKnobSize = 520;
constexpr uint32_t kWidthRightPoint = 521, kWidthRightSize = 522, kWidthHandleSize = 523;
constexpr uint32_t kWidthLeftPoint = 524, kWidthLeftSize = 525, kWidthLabelPoint = 526;
constexpr uint32_t kWidthBarPoint = 527, kWidthBarSize = 528, kWidthBarBase = 529, kWidthBarPerUnit = 530;
constexpr float kWidthLabelAlpha = 0.6f;
constexpr float kWidthModeAngle = 90;
constexpr float kWidthGainDeadZone = 0.25f;
// Indexed by the effect's mode. The length has to equal kModeSteps, since modeName checks its
// index against that constant and nextMode wraps by it.
constexpr const char* kWidthModes[] = {"ADJUST", "SWAP", "COMB", "HAAS"};
// Shows the width as twice its share in percent, so the middle, 0.5, reads 100 % and the right end
// reads 200 %.
constexpr EffectLinearText kWidthPercent{"%.0f %%", 200, 0};

const SNDravikStereoWidth& widthOf(const SNEffectTemplate& effect) {
    // The cast isn't checked at run time: callers must pass an SNDravikStereoWidth, the class that
    // the constructor gives to setEffectClass.
    return static_cast<const SNDravikStereoWidth&>(effect);
}

/** A label in the tiny font, 10 x 1.5 font sizes big, anchored and aligned at the middle. */
PWLabel* addWidthLabel(PWNodeGroup& root, const GuiConstants& c, uint16_t z, uint32_t pointEntry, float alpha) {
    const std::shared_ptr<PWFont>& font = c.fontTiny();
    // Without a font the label gets size 0, which avoids dereferencing a null pointer here.
    const double size = font ? font->size() : 0;
    PWLabel* label = root.addLabelAtZ(z, font);
    label->setAlignment(1);
    label->setTextAlignment(PWLabel::kCentre);
    label->setSize({size * 10, size * 1.5});
    label->setPosition(c.getPoint(pointEntry));
    label->setColor(PWColor::white(alpha));
    return label;
}

} // namespace

EffectStereoWidthView::EffectStereoWidthView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikStereoWidth>();
    setPanelSize("effect_stereowidth_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();
    // Common set-up of the two handles and the bar: horizontal, linear, 0 to 1. Callers then
    // change what differs. The parameter z hides the constructor's own z.
    const auto addSlider = [&](uint16_t z, uint32_t point, uint32_t size, const char* handle) {
        PWSlider* slider = rootGroup()->addSliderAtZ(z);
        slider->addBoard(textures.addTextureNamed("effect_stereowidth_slider_bg"), textures.addTextureNamed(handle));
        slider->setIsVertical(false);
        slider->setAlignment(1);
        slider->setPosition(c.getPoint(point));
        slider->setSize(c.getSize(size));
        slider->setBoardSize(slider->size());
        slider->setMinValue(0);
        slider->setMaxValue(1);
        slider->setScaleType(PWSlider::kLinear);
        slider->setHandleVisible(true);
        return slider;
    };
    leftSlider_ = addSlider(3, kWidthLeftPoint, kWidthLeftSize, "effect_stereowidth_slider_handle_left");
    leftSlider_->setHandleSize(c.getSize(kWidthHandleSize));
    widthValueLabel_ = addWidthLabel(*rootGroup(), c, 4, kWidthLabelPoint, 1.0f);
    rightSlider_ = addSlider(3, kWidthRightPoint, kWidthRightSize, "effect_stereowidth_slider_handle_right");
    rightSlider_->setHandleSize(c.getSize(kWidthHandleSize));
    // The bar is a slider without a handle, held at its maximum so that its progress texture
    // covers the full length. The width is shown by resizing the whole slider in
    // updateProgessSlider, not by changing its value.
    progressSlider_ = addSlider(2, kWidthBarPoint, kWidthBarSize, "effect_stereowidth_slider_bg");
    progressSlider_->setHandleVisible(false);
    progressSlider_->setValue(1);
    progressSlider_->setProgressBarVisible(true);
    progressSlider_->setProgressBarTexture(textures.addTextureNamed("effect_stereowidth_slider"));

    modeKnob_ = addSkinKnob(c.getPoint(kWidthModeKnobPoint), {"effect_stereowidth_mode_knob", kWidthModeKnobSize,
                                                              kWidthModeKnobSize, -kWidthModeAngle, kWidthModeAngle});
    // Four steps over 0 to 3, so each step is one mode's index.
    modeKnob_->setMaxValue(kModeSteps - 1);
    modeKnob_->setSteps(kModeSteps);
    modeValueLabel_ = addWidthLabel(*rootGroup(), c, 2, kWidthModeLabelPoint, kWidthLabelAlpha);

    using E = const SNEffectTemplate&;
    // The rows stand in the order of the Knob enum, delay to gain; a row moved here needs its
    // enumerator moved too. The delay text follows a square law: 0.5 reads 0.5 x 8 x 0.5 = 2.000
    // ms and 1 reads 8.000 ms.
    addDragKnobs(
        {
            {508, 509, 11, true, [](E e) { return widthOf(e).delay(); },
             [](E, float v) { return effectValueText("%.3f ms", double(v * 8 * v)); }},
            {510, 511, 8, true, [](E e) { return widthOf(e).low(); }, {}, 200},
            {512, 513, 16, true, [](E e) { return widthOf(e).mid(); }, {}, 200},
            {514, 515, 9, true, [](E e) { return widthOf(e).high(); }, {}, 200},
            {516, 517, 10, true, [](E e) { return widthOf(e).gain(); }, [](E, float v) { return gainText(v); }},
        },
        {"effect_basic_knob_1", 507, 506, -150, 150}, kWidthLabelAlpha);
}

std::string EffectStereoWidthView::modeName(int32_t mode) {
    // The range check comes before the lookup because the mode is read from the effect and would
    // otherwise index past the array.
    return mode >= 0 && mode < int32_t(kModeSteps) ? platform::L(kWidthModes[mode]) : "";
}

std::string EffectStereoWidthView::gainText(float gain) {
    // 0 gives -12 dB, 0.75 gives 18 - 12 = +6 dB and 1 gives +12 dB.
    float db = gain * 24 - 12;
    // Makes the middle easy to read as zero. It also removes a negative sign: 0.498 gives -0.048
    // dB, which would print as -0.0 but now prints as +0.0.
    if (std::fabs(db) < kWidthGainDeadZone) db = 0;
    return effectValueText("%+.1f dB", double(db));
}

void EffectStereoWidthView::updateFrom(SNEffectTemplate& effect) {
    const SNDravikStereoWidth& width = widthOf(effect);
    rightSlider_->setValue(width.width());
    // Mirrors the value the right slider now holds, not the effect's, so the two handles agree
    // with each other.
    leftSlider_->setValue(1 - rightSlider_->value());
    modeKnob_->setValue(float(width.mode()));
    modeValueLabel_->setText(modeName(width.mode()));
    showDragKnobs(effect);
    updateProgessSlider();
}

void EffectStereoWidthView::updateProgessSlider() {
    const GuiConstants& c = constants();
    const float width = rightSlider_->value();
    widthValueLabel_->setText(kWidthPercent(width));
    // Only the length varies: a fixed base plus the width's share of the per-unit length, so at
    // width 0 the bar has just the base length. The height comes from a separate size entry.
    progressSlider_->setSize({c.getSize(kWidthBarBase).width + width * c.getSize(kWidthBarPerUnit).width,
                              c.getSize(kWidthBarSize).height});
}

void EffectStereoWidthView::sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase) {
    slider.touchedAt(point);
    // Whichever handle moves, the right slider ends up with the width: the left one dragged to 0.3
    // sets the right one to 0.7, and 0.7 is written. A slider that is neither handle follows the
    // point but writes nothing.
    if (&slider == rightSlider_)
        leftSlider_->setValue(1 - rightSlider_->value());
    else if (&slider == leftSlider_)
        rightSlider_->setValue(1 - leftSlider_->value());
    else
        return;
    updateProgessSlider();
    writeContinuous({{kParamWidth, rightSlider_->value()}}, phase);
}

int32_t EffectStereoWidthView::nextMode() const {
    const std::shared_ptr<SNDravikStereoWidth> width = getEffectOf<SNDravikStereoWidth>();
    if (!width) return -1;
    // The unsigned sum keeps the result within 0 to 3: mode 3 gives 4 % 4 = 0, and a mode of -1
    // wraps round to 0.
    return int32_t((uint32_t(width->mode()) + 1) % uint32_t(kModeSteps));
}

void EffectStereoWidthView::knobTapped(PWKnob& knob) {
    if (&knob != modeKnob_) return;
    const int32_t next = nextMode();
    // A negative result means that there is no effect; going on would write -1 as a mode.
    if (next < 0 || tapRefused()) return;
    services().setEffectId(targetId(), kParamMode, float(next), false, false);
    saveUndo();
}

void EffectStereoWidthView::modeKnobMoved(const PWTouch& touch) {
    // The swipe's one step, at its end.
    if (tapRefused()) return;
    // The knob follows the swipe on screen, but the mode written below is counted from the
    // effect's own mode, so the length and direction of the swipe don't matter.
    modeKnob_->touchMovedFrom(panelPoint(touch.posPrev()), panelPoint(touch.pos()));
    const int32_t next = nextMode();
    if (next < 0) return;
    if (touch.phase() == kPhaseBegan) services().writeCurrentValueOfEffectId(targetId(), kParamMode);
    services().setEffectId(targetId(), kParamMode, float(next), true, false);
}

void EffectStereoWidthView::resetStereoWidth() {
    // Held across both the reset and the refresh, so no other holder of the lock comes in between.
    // It is released on return, before touchEnded writes the end of the gesture.
    std::lock_guard lock(panelLock());
    resetParameter(kParamWidth, kWidthDefault);
    update();
}

PWSlider* EffectStereoWidthView::handleAt(platform::CGPoint point) const {
    // The order decides when both frames hold the point: the right handle wins.
    for (PWSlider* slider : {rightSlider_, leftSlider_})
        if (platform::CGRectContainsPoint(slider->getFrameIncludingHandle(), point)) return slider;
    return nullptr;
}

void EffectStereoWidthView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    // Drag knobs have first claim on a touch; the sliders get it only when no knob takes it.
    if (routeToKnob(touch)) return;
    if (PWSlider* handle = handleAt(p)) sliderTouchedAt(*handle, p, touch.phase());
}

void EffectStereoWidthView::touchMoved(const PWTouch& touch) {
    if (routeToKnob(touch)) return;
    if (!touch.movedX()) return;
    // The slider is chosen by where the touch began and moved to where it is now, so a drag goes
    // on after the finger leaves the frame.
    if (PWSlider* handle = handleAt(panelPoint(touch.posStart())))
        sliderTouchedAt(*handle, panelPoint(touch.pos()), touch.phase());
}

void EffectStereoWidthView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint start = panelPoint(touch.posStart()), p = panelPoint(touch.pos());
    const bool onMode = hit(*modeKnob_, start);
    // An ample move in either direction ends a drag. This branch returns without changing
    // lastTouchTime_, so the drag itself is not counted as a tap.
    if (touch.movedAmplyX() || touch.movedAmplyY()) {
        if (onMode)
            modeKnobMoved(touch);
        else if (routeToKnob(touch))
            return;
        else if (PWSlider* handle = touch.movedX() ? handleAt(start) : nullptr)
            sliderTouchedAt(*handle, p, touch.phase());
        return;
    }
    PWThread& clock = pixwell_.renderThread();
    const uint64_t last = lastTouchTime_.load();
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
        // Clearing the time makes a third quick tap count as a first one again, so three taps
        // don't give two double taps.
        lastTouchTime_.store(0);
        // The second tap's touch-down began a gesture on its control: it ends here, the
        // handle's with the reset as its undo step.
        if (handleAt(start)) {
            resetStereoWidth();
            writeContinuous({{kParamWidth, kWidthDefault}}, touch.phase());
        } else if (!onMode) {
            routeToKnob(touch);
        }
        return;
    }
    if (onMode)
        knobTapped(*modeKnob_);
    else if (!routeToKnob(touch))
        if (PWSlider* handle = handleAt(start)) sliderTouchedAt(*handle, p, touch.phase());
    // Reached by single taps alone, since drags and second taps have returned above.
    lastTouchTime_.store(clock.getMachTime());
}

} // namespace tonaro
