/*
 * Builds the chorus panel and carries values both ways between its three sliders and the effect. A
 * touch is matched to a slider by where it started, then moves that slider and writes its value
 * under a parameter id. In the other direction updateFrom puts the effect's values into the
 * sliders, the read-outs and the wave picture. The wave takes its width from the rate slider, not
 * from the effect, so the slider has to be set first.
 */
#include "View/Effects/EffectChorusView.h"

#include <cmath>
#include <cstdio>

#include "Model/Effects/SNDravikChorus.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
namespace {

constexpr uint32_t kChorusWaveEntry = 856;
constexpr uint32_t kChorusMixTitleEntry = 880, kChorusMixSliderEntry = 881, kChorusMixValueEntry = 882;
constexpr uint32_t kChorusDepthTitleEntry = 883, kChorusDepthValueEntry = 884, kChorusDepthSliderEntry = 885;
// The rate read-out takes its position from one layout entry and its size from another, hence two
// constants where the other captions use one for both.
constexpr uint32_t kChorusRateTitleEntry = 886, kChorusRateValuePointEntry = 846,
                   kChorusRateValueSizeEntry = 887;
constexpr uint32_t kChorusRateSliderEntry = 888;
/** ln(400) and ln(20): the rate's law 400^v / 20. */
constexpr double kChorusRateSpan = 5.991464;
constexpr double kChorusRateOffset = 2.995732;
/** The wave picture's width: this part of its texture per unit of rate, and at least this. */
constexpr double kChorusWavePerRate = 0.897;
constexpr double kChorusWaveMinimum = 0.35;

// snprintf cuts the text at 31 characters and always terminates it; for values from 0 to 1 the
// longest result, "20.00Hz", needs 7.
std::string chorusFormat(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

EffectChorusView::EffectChorusView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {
    // updateFrom casts to this class without a check, so the two must be changed together.
    setEffectClass<SNDravikChorus>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_chorus");
    addPanelArtwork("effect_panel_chorus");
    wavemax_ = addShownOnlyNode(3, "effect_flanger_wavemax", kChorusWaveEntry);

    mixTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kChorusMixTitleEntry, kChorusMixTitleEntry, "Mix");
    mixValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kChorusMixValueEntry, kChorusMixValueEntry, "");
    mixSlider_ = addVerticalSlider(2, kChorusMixSliderEntry);
    depthTitleLabel_ =
        addCaption(3, 1, PWLabel::kCentre, kChorusDepthTitleEntry, kChorusDepthTitleEntry, "Depth");
    depthValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kChorusDepthValueEntry, kChorusDepthValueEntry, "");
    depthSlider_ = addVerticalSlider(3, kChorusDepthSliderEntry);
    rateTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, kChorusRateTitleEntry, kChorusRateTitleEntry, "Rate");
    rateValueLabel_ =
        addCaption(3, 2, PWLabel::kRight, kChorusRateValuePointEntry, kChorusRateValueSizeEntry, "");
    rateSlider_ = addHorizontalSlider(3, kChorusRateSliderEntry);
}

std::string EffectChorusView::rateText(float value) {
    // 400^v / 20 computed as one exponential. At v = 0.5 the exponent is 2.995732 - 2.995732 = 0,
    // so the middle of the slider reads "1.00Hz", and equal slider distances multiply the rate by
    // equal factors.
    return chorusFormat("%.2fHz", std::exp(double(value) * kChorusRateSpan - kChorusRateOffset));
}

std::string EffectChorusView::percentText(float value) {
    return chorusFormat("%.0f%%", double(value) * 100);
}

void EffectChorusView::updateFrom(SNEffectTemplate& effect) {
    // Unchecked cast: it relies on the effect being of the class named in the constructor.
    auto& chorus = static_cast<SNDravikChorus&>(effect);
    rateSlider_->setValue(chorus.rate());
    rateValueLabel_->setText(rateText(chorus.rate()));
    depthSlider_->setValue(chorus.depth());
    depthValueLabel_->setText(percentText(chorus.depth()));
    mixSlider_->setValue(chorus.dryWet());
    mixValueLabel_->setText(percentText(chorus.dryWet()));
    // Must follow the rate slider's setValue, or the wave would be clipped for the previous rate.
    updateWaveClipping();
}

void EffectChorusView::updateWaveClipping() {
    clipWave(*wavemax_, rateSlider_->value(), constants().scaleFactorTex());
}

void EffectChorusView::clipWave(PWNode& wave, float rate, double scaleFactorTex) {
    const std::shared_ptr<PWTexture> texture = wave.getTextureForState(0);
    // Without a texture for state 0 there is no width to scale by, and the node keeps the clipping
    // it had.
    if (!texture) return;
    const double s = scaleFactorTex;
    const double w = wave.size().width / s, h = wave.size().height / s;
    // A zero node width would be divided by below. A zero scale with a positive width makes w
    // infinite, which passes the first test, so s is tested too.
    if (w <= 0 || s <= 0) return;
    const double t = texture->contentSize().width;
    const double r = rate;
    // w cancels out of the rate's term, leaving r * 0.897 * t / s + 0.35 * w. With w = 100, t / s
    // = 100 and rate 0.5 the width is 44.85 + 35 = 79.85. Nothing limits it to the node: in this
    // example it passes 100 from a rate of about 0.72.
    wave.setClipping(true, {0, 0}, {w * (r * kChorusWavePerRate * (t / s) / w + kChorusWaveMinimum), h});
}

void EffectChorusView::sliderTouched(PWSlider& slider, platform::CGPoint point, int64_t phase) {
    // The slider takes the point before its value is read for the write below; the other way round
    // the effect would get the value from before this touch.
    slider.touchedAt(point);
    uint32_t param;
    if (&slider == rateSlider_)
        param = kParamRate;
    else if (&slider == depthSlider_)
        param = kParamDepth;
    else if (&slider == mixSlider_)
        param = kParamMix;
    else
        return;
    // The touch's phase goes along with the value, so the write can tell the stages of one gesture
    // apart.
    writeContinuous({{param, slider.value()}}, phase);
}

void EffectChorusView::mixTapped() {
    PWThread& clock = pixwell_.renderThread();
    const uint64_t last = lastTouchTime_.load();
    // Zero means that no first tap is waiting, so it must not be taken for a time. With a first
    // tap at 10.0 s, a second at 10.4 s is within the half second and one at 10.6 s counts as a
    // new first tap.
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds) {
        // Clearing the time keeps a third quick tap from pairing with the second; it starts a new
        // pair.
        lastTouchTime_.store(0);
        resetParameter(kParamMix, kMixDefault);
    } else {
        lastTouchTime_.store(clock.getMachTime());
    }
}

void EffectChorusView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    // A touch that the preview takes never reaches the sliders, though its id stays registered
    // until touchEnded removes it.
    if (previewTouchBegan(touch)) return;
    const platform::CGPoint p = panelPoint(touch.pos());
    // The first slider hit takes the touch, so this order decides where hit areas overlap.
    for (PWSlider* slider : {rateSlider_, depthSlider_, mixSlider_})
        if (sliderHit(*slider, p)) {
            sliderTouched(*slider, p, touch.phase());
            return;
        }
}

void EffectChorusView::touchMoved(const PWTouch& touch) {
    // The start point picks the slider and the current point sets it, so a finger that drifts off
    // the slider during a drag keeps hold of it.
    const platform::CGPoint start = panelPoint(touch.posStart()), p = panelPoint(touch.pos());
    // The horizontal slider follows only sideways movement and the vertical ones below only up and
    // down movement.
    if (touch.movedX() && sliderHit(*rateSlider_, start)) sliderTouched(*rateSlider_, p, touch.phase());
    if (!touch.movedY()) return;
    if (sliderHit(*mixSlider_, start))
        sliderTouched(*mixSlider_, p, touch.phase());
    else if (sliderHit(*depthSlider_, start))
        sliderTouched(*depthSlider_, p, touch.phase());
}

void EffectChorusView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (!previewTouchEnded(touch)) {
        const platform::CGPoint start = panelPoint(touch.posStart()), p = panelPoint(touch.pos());
        if (sliderHit(*rateSlider_, start)) {
            sliderTouched(*rateSlider_, p, touch.phase());
        } else if (sliderHit(*depthSlider_, start)) {
            sliderTouched(*depthSlider_, p, touch.phase());
        } else if (sliderHit(*mixSlider_, start)) {
            mixTapped();
            sliderTouched(*mixSlider_, p, touch.phase());
        }
    }
    // Runs for every ended touch, including one that the preview took or that began on no slider.
    update();
}

} // namespace tonaro
