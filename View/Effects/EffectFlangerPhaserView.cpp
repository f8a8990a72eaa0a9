/*
 * Gives the flanger and the phaser one common slider panel. The base constructor places the
 * captions, value labels and four sliders, then registers the sliders as controls with their
 * parameter ids and groups them for touch routing. Each derived panel adds its logo and effect
 * class, and its updateFrom reads the effect into a Values that show() puts on screen. Texts and
 * the wave drawing are borrowed from EffectChorusView's static helpers.
 */
#include "View/Effects/EffectFlangerPhaserView.h"

#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectChorusView.h"

namespace tonaro {
namespace {

constexpr uint32_t kModWaveEntry = 856;
constexpr uint32_t kModMixTitleEntry = 880, kModMixSliderEntry = 881, kModMixValueEntry = 882;
constexpr uint32_t kModDepthTitleEntry = 883, kModDepthValueEntry = 884, kModDepthSliderEntry = 885;
// The rate value takes its point and its size from two different entries; the other captions use
// one entry for both.
constexpr uint32_t kModRateTitleEntry = 886, kModRateValuePoint = 846, kModRateValueSize = 887,
                   kModRateSliderEntry = 888;
constexpr uint32_t kModFeedbackTitleEntry = 851, kModFeedbackValueEntry = 890, kModFeedbackSliderEntry = 891;

} // namespace

EffectFlangerPhaserView::EffectFlangerPhaserView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z,
                                                 const std::string& logoTexture)
    : EffectSliderPanel(pixwell, parent, z) {
    setPanelSize("effect_bg");
    useStandardLook(logoTexture);
    addPanelArtwork("effect_panel_flanger_phaser");
    // Kept as a member because show() clips it again whenever the rate is refreshed.
    wavemax_ = addShownOnlyNode(3, "effect_flanger_wavemax", kModWaveEntry);

    mixTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kModMixTitleEntry, kModMixTitleEntry, "Mix");
    mixValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kModMixValueEntry, kModMixValueEntry, "");
    mixSlider_ = addVerticalSlider(2, kModMixSliderEntry);
    depthTitleLabel_ = addCaption(3, 1, PWLabel::kCentre, kModDepthTitleEntry, kModDepthTitleEntry, "Depth");
    depthValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kModDepthValueEntry, kModDepthValueEntry, "");
    depthSlider_ = addVerticalSlider(3, kModDepthSliderEntry);
    rateTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, kModRateTitleEntry, kModRateTitleEntry, "Rate");
    rateValueLabel_ = addCaption(3, 2, PWLabel::kRight, kModRateValuePoint, kModRateValueSize, "");
    rateSlider_ = addHorizontalSlider(3, kModRateSliderEntry);
    feedbackTitleLabel_ =
        addCaption(3, 0, PWLabel::kLeft, kModFeedbackTitleEntry, kModFeedbackTitleEntry, "Feedback");
    feedbackValueLabel_ = addCaption(3, 2, PWLabel::kRight, kModFeedbackValueEntry, kModFeedbackValueEntry, "");
    feedbackSlider_ = addHorizontalSlider(3, kModFeedbackSliderEntry);

    // addControl returns the index that setRouting expects, so the controls must be registered
    // first. Using the returned values keeps the routing right if the order of these calls
    // changes.
    const size_t rate = addControl({rateSlider_, kParamRate});
    const size_t depth = addControl({depthSlider_, kParamDepth});
    const size_t feedback = addControl({feedbackSlider_, kParamFeedback});
    const size_t mix = addControl({mixSlider_, kParamMix, nullptr, true});
    // The first and last groups hold all four controls, with rate ahead of mix. The second holds
    // the two horizontal sliders, the third the two vertical ones.
    setRouting({{rate, depth, feedback, mix}, {rate, feedback}, {mix, depth}, {rate, depth, feedback, mix}});
}

void EffectFlangerPhaserView::show(const Values& v) {
    rateValueLabel_->setText(EffectChorusView::rateText(v.rate));
    rateSlider_->setValue(v.rate);
    depthValueLabel_->setText(EffectChorusView::percentText(v.depth));
    depthSlider_->setValue(v.depth);
    feedbackValueLabel_->setText(EffectChorusView::percentText(v.feedback));
    feedbackSlider_->setValue(v.feedback);
    mixValueLabel_->setText(EffectChorusView::percentText(v.mix));
    mixSlider_->setValue(v.mix);
    // Done last because it reads the rate back from the slider, which must already hold the new
    // value; clipped earlier, the wave would show the previous rate.
    EffectChorusView::clipWave(*wavemax_, rateSlider_->value(), constants().scaleFactorTex());
}

EffectPhaserView::EffectPhaserView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectFlangerPhaserView(pixwell, parent, z, "effect_logo_phaser") {
    setEffectClass<SNDravikPhaser>();
}

void EffectPhaserView::updateFrom(SNEffectTemplate& effect) {
    // The cast is unchecked and must name the class given to setEffectClass in the constructor.
    const auto& phaser = static_cast<const SNDravikPhaser&>(effect);
    // Values is filled by position: rate, depth, feedback, mix. Swapped entries would show up on
    // the wrong slider. The mix slider shows the effect's dryWet.
    show({phaser.rate(), phaser.depth(), phaser.feedback(), phaser.dryWet()});
}

EffectFlangerView::EffectFlangerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectFlangerPhaserView(pixwell, parent, z, "effect_logo_flanger") {
    setEffectClass<SNDravikFlanger>();
}

void EffectFlangerView::updateFrom(SNEffectTemplate& effect) {
    const auto& flanger = static_cast<const SNDravikFlanger&>(effect);
    // Same order as in the phaser panel, since both feed the same show().
    show({flanger.rate(), flanger.depth(), flanger.feedback(), flanger.dryWet()});
}

} // namespace tonaro
