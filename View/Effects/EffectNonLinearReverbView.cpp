/*
 * Builds a panel of drag knobs and one horizontal mix slider, and shares each touch between them.
 * The knobs are offered a touch first, and the slider gets only what they decline. A slider touch
 * moves the slider, then writes its value under the touch's phase. updateFrom goes the other way,
 * from the effect to the controls.
 */
#include "View/Effects/EffectNonLinearReverbView.h"

#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectReverbKnobs.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

using Knobs = EffectReverbKnobs<SNDravikNonLinearReverb>;
constexpr float kNonLinearLabelAlpha = 0.6f;
constexpr uint32_t kNonLinearTimeColor = 0xE4F207;
// Scale, then offset: 0.2 reads 0.45 x 0.2 + 0.05 = "0.14 s", and 1 reads "0.50 s".
constexpr EffectLinearText kNonLinearTime{"%.2f s", 0.45, 0.05};

} // namespace

EffectNonLinearReverbView::EffectNonLinearReverbView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikNonLinearReverb>();
    setPanelSize("effect_nonlinearreverb_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();

    mixValueLabel_ = addSkinValueLabel(c.getPoint(534), PWColor::white(kNonLinearLabelAlpha));
    mixSlider_ = rootGroup()->addSliderAtZ(2);
    mixSlider_->addBoard(textures.addTextureNamed("effect_basic_slider_1"),
                         textures.addTextureNamed("effect_basic_slider_handle_1"));
    mixSlider_->setIsVertical(false);
    mixSlider_->setAlignment(1);
    mixSlider_->setPosition(c.getPoint(531));
    mixSlider_->setSize(c.getSize(532));
    // Reads back the size set just above, so it must come after setSize.
    mixSlider_->setBoardSize(mixSlider_->size());
    mixSlider_->setHandleVisible(true);
    mixSlider_->setHandleSize(c.getSize(533));
    mixSlider_->setMinValue(0);
    mixSlider_->setMaxValue(1);
    mixSlider_->setScaleType(PWSlider::kLinear);
    mixSlider_->setValueLabel(sharedLabel(mixValueLabel_));
    mixSlider_->setValueLabelFormatString("%.0f %%");
    // Only the text is scaled: the slider keeps 0 to 1, and 0.25 reads "25 %".
    mixSlider_->setFormatFactor(100);

    addDragKnobs({Knobs::time(535, 537, &timeText, false)},
                 {"effect_nonlinearreverb_time_knob", 536, 538, -150, 150, "effect_nonlinearreverb_time_knob_base",
                  539, 540},
                 PWColor::colorWithHex(kNonLinearTimeColor), c.fontHuge());
    addDragKnobs({Knobs::low(544, 543), Knobs::high(548, 545)},
                 {"effect_basic_knob_2", 541, 542, -144, 140, "effect_basic_knob_base_2", 546, 547,
                  "effect_nonlinearreverb_knob_scale"},
                 kNonLinearLabelAlpha);
}

std::string EffectNonLinearReverbView::timeText(float time) {
    return kNonLinearTime(time);
}

void EffectNonLinearReverbView::updateFrom(SNEffectTemplate& effect) {
    mixSlider_->setValue(effect.dryWet());
    showDragKnobs(effect);
    // Comes last because the label's text follows the slider's value, and the alignment has to fit
    // the new text.
    autoAlignLabelPosition(*mixValueLabel_, constants().getPoint(534));
}

// The value is read back after touchedAt, so what is written is the position the slider took. The
// identity test comes after the move: another slider would follow the point, but nothing would be
// written for it.
void EffectNonLinearReverbView::sliderTouchedAt(PWSlider& slider, platform::CGPoint point, int64_t phase) {
    slider.touchedAt(point);
    if (&slider != mixSlider_) return;
    writeContinuous({{kParamMix, mixSlider_->value()}}, phase);
}

// The id is added before any hit test and touchEnded removes it before routing, so the two stay
// paired whichever control takes the touch.
void EffectNonLinearReverbView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (routeToKnob(touch)) return;
    const platform::CGPoint p = panelPoint(touch.pos());
    if (platform::CGRectContainsPoint(mixSlider_->getFrameIncludingHandle(), p))
        sliderTouchedAt(*mixSlider_, p, touch.phase());
}

// routeToKnob stands first in the condition so that knobs also see purely vertical moves; the
// slider needs a horizontal one. The hit test uses the start point: a drag begun on the slider
// keeps it after leaving its frame, and one begun elsewhere can cross it without effect.
void EffectNonLinearReverbView::touchMoved(const PWTouch& touch) {
    if (routeToKnob(touch) || !touch.movedX()) return;
    if (platform::CGRectContainsPoint(mixSlider_->getFrameIncludingHandle(), panelPoint(touch.posStart())))
        sliderTouchedAt(*mixSlider_, panelPoint(touch.pos()), touch.phase());
}

// No movedX test here: a tap that never moved must still write the mix with its closing phase.
void EffectNonLinearReverbView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (routeToKnob(touch)) return;
    if (platform::CGRectContainsPoint(mixSlider_->getFrameIncludingHandle(), panelPoint(touch.posStart())))
        sliderTouchedAt(*mixSlider_, panelPoint(touch.pos()), touch.phase());
}

} // namespace tonaro
