/*
 * Builds the hall reverb's panel and keeps four sliders, their value texts and two wave pictures
 * in step with the effect. The constructor registers each slider with its mediator id and hands
 * the base a routing table, so the touch handling itself stays in EffectSliderPanel. Values come
 * back through updateFrom, which sets the labels and sliders from the effect. A dragged slider
 * reaches the pictures sooner, through sliderFollowed; both paths end in placeWaves.
 */
#include "View/Effects/EffectReverbView.h"

#include "Model/Effects/SNDravikHallReverb.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kReverbWaveLeftEntry = 932, kReverbWaveRightEntry = 933;
constexpr uint16_t kReverbWaveZ = 3;
/** The decay picture's share of its entry's width: time x 1.7 + 0.2. */
constexpr double kReverbDecayPerTime = 1.7, kReverbDecayMinimum = 0.2;
// Factor 100 and offset 0 turn a 0..1 value into a percentage: 0.5 reads "50 %".
constexpr EffectLinearText kReverbPercent{"%.0f %%", 100, 0};

} // namespace

EffectReverbView::EffectReverbView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSliderPanel(pixwell, parent, z) {
    setEffectClass<SNDravikHallReverb>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_reverb");
    addPanelArtwork("effect_panel_reverb");

    const GuiConstants& c = constants();
    // The heights set here are the ones placeWaves reads back from the nodes, since it recomputes
    // only the widths. Both nodes therefore need their entry sizes before the first refresh.
    for (auto [node, texture, entry] : {std::tuple{&waveLeft_, "effect_reverb_waveleft", kReverbWaveLeftEntry},
                                        std::tuple{&waveRight_, "effect_reverb_waveright", kReverbWaveRightEntry}}) {
        *node = rootGroup()->addNodeAtZ(kReverbWaveZ, texture);
        (*node)->setAlignment(0);
        (*node)->setPosition(c.getPoint(entry));
        (*node)->setSize(c.getSize(entry));
    }

    timeTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 920, 920, "Time");
    timeValueLabel_ = addCaption(3, 2, PWLabel::kRight, 921, 921, "");
    timeSlider_ = addHorizontalSlider(3, 922);
    preDelayTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 923, 923, "Predelay");
    preDelayValueLabel_ = addCaption(3, 2, PWLabel::kRight, 924, 924, "");
    preDelaySlider_ = addVerticalSlider(3, 925);
    dampTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 926, 926, "Brightness");
    dampValueLabel_ = addCaption(3, 2, PWLabel::kRight, 927, 927, "");
    dampSlider_ = addHorizontalSlider(3, 928);
    mixTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 929, 929, "Mix");
    mixSlider_ = addVerticalSlider(2, 931);
    mixValueLabel_ = addCaption(2, 1, PWLabel::kCentre, 930, 929, "");

    const size_t time = addControl({timeSlider_, kParamTime});
    const size_t preDelay = addControl({preDelaySlider_, kParamPreDelay});
    const size_t damp = addControl({dampSlider_, kParamDamp});
    // The null converter means the slider's own value is written; the last flag makes mix the one
    // slider here that takes part in the double-tap test.
    const size_t mix = addControl({mixSlider_, kParamMix, nullptr, true});
    // The lists serve touch begin, sideways movement, vertical movement and touch end, in that
    // order. Time and damp are horizontal, so only sideways movement drives them; mix and predelay
    // answer only to vertical movement.
    setRouting({{time, preDelay, damp, mix}, {time, damp}, {mix, preDelay}, {time, preDelay, damp, mix}});
}

std::string EffectReverbView::timeText(float time) {
    // The cube gives short times most of the knob's travel: 0 reads "0.50 s", 0.5 gives 1.1875 +
    // 0.5 and reads "1.69 s", 1 reads "10.00 s".
    const double v = time;
    return effectValueText("%.2f s", v * (v * (v * 9.5)) + 0.5);
}

std::string EffectReverbView::preDelayText(float preDelay) {
    // The square spreads out the short delays: 0.5 reads "100 ms" and 1 reads "400 ms".
    const double v = preDelay;
    return effectValueText("%.0f ms", v * (v * 400));
}

void EffectReverbView::updateFrom(SNEffectTemplate& effect) {
    const auto& reverb = static_cast<const SNDravikHallReverb&>(effect);
    timeValueLabel_->setText(timeText(reverb.time()));
    timeSlider_->setValue(reverb.time());
    preDelayValueLabel_->setText(preDelayText(reverb.preDelay()));
    preDelaySlider_->setValue(reverb.preDelay());
    dampValueLabel_->setText(kReverbPercent(reverb.damp()));
    dampSlider_->setValue(reverb.damp());
    mixValueLabel_->setText(kReverbPercent(reverb.dryWet()));
    mixSlider_->setValue(reverb.dryWet());
    // Comes after the setValue calls because the time is read back from its slider; placed
    // earlier, the decay picture would get the previous time.
    placeWaves(timeSlider_->value(), reverb.preDelay());
}

void EffectReverbView::sliderFollowed(const PWSlider& slider) {
    // The effect does not have the new value yet when this hook runs, so both numbers are taken
    // from the sliders. Damp and mix have no picture to move.
    if (&slider == timeSlider_ || &slider == preDelaySlider_)
        placeWaves(timeSlider_->value(), preDelaySlider_->value());
}

void EffectReverbView::placeWaves(float time, float preDelay) {
    const GuiConstants& c = constants();
    // The full width comes from the layout entry, not from the node: this method overwrites the
    // node's width, and scaling that again would compound with each call.
    const double leftWidth = c.getSize(kReverbWaveLeftEntry).width * preDelay;
    const double leftHeight = waveLeft_->size().height;
    waveLeft_->setSize({leftWidth, leftHeight});
    // The clip rectangle is the node's size divided by the texture scale, so at a factor of 2 a
    // picture 100 wide gets a clip 50 wide. A factor of zero or less counts as 1, which keeps the
    // division defined.
    const double s = c.scaleFactorTex() > 0 ? c.scaleFactorTex() : 1;
    waveLeft_->setClipping(true, {0, 0}, {leftWidth / s, leftHeight / s});
    // Time 0 gives 0.2 of the entry's width, 0.5 gives 1.05 and 1 gives 1.9, so the picture keeps
    // a visible minimum and may grow wider than its entry.
    waveRight_->setSize({c.getSize(kReverbWaveRightEntry).width * (time * kReverbDecayPerTime + kReverbDecayMinimum),
                         waveRight_->size().height});
    waveRight_->setPosition({waveLeft_->position().x + leftWidth, waveRight_->position().y});
}

} // namespace tonaro
