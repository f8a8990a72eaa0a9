/*
 * Shows a limiter's threshold and release on sliders and its levels on three meters. Two separate
 * paths feed the panel: updateFrom copies the settings from the effect, while each "levelMetering"
 * notification runs updateLevels. That method moves the bars on each update it handles, but
 * changes the numbers only when readOutDue says so. The held decibel values sit in one static
 * MeterState, so the panels of this class share a single hold and a single count.
 */
#include "View/Effects/EffectBrickwallView.h"

#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectLevelMeters.h"
#include "View/Effects/EffectValueText.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kBrickwallLogoEntry = 789;
constexpr uint32_t kBrickwallInBarEntry = 775, kBrickwallOutBarEntry = 781, kBrickwallReductionBarEntry = 778;
constexpr uint16_t kBrickwallLabelZ = 2, kBrickwallSliderZ = 3;
constexpr uint8_t kBrickwallBottomRight = 2;

} // namespace

EffectBrickwallView::EffectBrickwallView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSliderPanel(pixwell, parent, z) {
    setEffectClass<SNBrimvaleBrickwall>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_brickwall");
    logo()->setSize(constants().getSize(kBrickwallLogoEntry));
    logo()->setPosition(constants().getPoint(kBrickwallLogoEntry));
    addPanelArtwork("effect_panel_brickwall");

    const PWColor caption = PWColor::colorWithHex(kCaptionColor), white = PWColor::white();
    const GuiConstants& c = constants();
    inputLevelTitleLabel_ = addTinyLabel(773, caption, platform::L("In Level"));
    inputLevelValueLabel_ = addTinyLabel(774, white, EffectLevelMeters::kMinusInfinity);
    inputLevelBar_ = EffectLevelMeters::addBar(*rootGroup(), 2, c, kBrickwallInBarEntry);
    outputLevelTitleLabel_ = addTinyLabel(779, caption, platform::L("Output Level"));
    outputLevelValueLabel_ = addTinyLabel(780, white, EffectLevelMeters::kMinusInfinity);
    outputLevelBar_ = EffectLevelMeters::addBar(*rootGroup(), 2, c, kBrickwallOutBarEntry);
    reductionTitleLabel_ = addTinyLabel(776, caption, platform::L("Gain Reduction"));
    reductionValueLabel_ = addTinyLabel(777, white, "0 dB");
    reductionBar_ = EffectLevelMeters::addBar(*rootGroup(), 2, c, kBrickwallReductionBarEntry);
    thresholdTitleLabel_ = addTinyLabel(782, caption, platform::L("Threshold"));
    thresholdValueLabel_ = addTinyLabel(783, white, "");
    // The limits are in the effect's own units, which lets updateFrom hand over the threshold in
    // dB and the release in ms without scaling.
    thresholdSlider_ = addSlider(784, SNBrimvaleBrickwall::kMinThreshold, SNBrimvaleBrickwall::kMaxThreshold);
    releaseTitleLabel_ = addTinyLabel(785, caption, platform::L("Release"));
    releaseValueLabel_ = addTinyLabel(786, white, "");
    releaseSlider_ = addSlider(787, SNBrimvaleBrickwall::kMinRelease, SNBrimvaleBrickwall::kMaxRelease);

    // The routing lists are built from the values addControl returns, so both sliders must be
    // registered first.
    const size_t threshold = addControl({thresholdSlider_, kParamThreshold});
    const size_t release = addControl({releaseSlider_, kParamRelease});
    Routing routing{{release, threshold}, {release, threshold}, {}, {release, threshold}};
    routing.widened = false;
    routing.updateAfterEnd = false;
    setRouting(std::move(routing));

    // The callback captures this, so its token must not outlive the panel; the destructor clears
    // observers_ for that reason.
    observers_.push_back(platform::NotificationCenter::defaultCenter().observeOnMain(
        "levelMetering", nullptr, [this](const auto&) { updateLevels(); }));
}

EffectBrickwallView::~EffectBrickwallView() {
    observers_.clear();
}

EffectBrickwallView::MeterState& EffectBrickwallView::meterState() {
    static MeterState state;
    return state;
}

PWLabel* EffectBrickwallView::addTinyLabel(uint32_t entry, const PWColor& color, const std::string& text) {
    PWLabel* label = rootGroup()->addLabelAtZ(kBrickwallLabelZ, constants().fontTiny());
    label->setAlignment(kBrickwallBottomRight);
    label->setTextAlignment(PWLabel::kRight);
    label->setPosition(constants().getPoint(entry));
    label->setColor(color);
    // The threshold and release readings are created with no text and get it from updateFrom.
    if (!text.empty()) label->setText(text);
    return label;
}

PWSlider* EffectBrickwallView::addSlider(uint32_t entry, float min, float max) {
    PWSlider* slider = addHorizontalSlider(kBrickwallSliderZ, entry);
    slider->setSize(constants().getSize(entry));
    // The board copies the slider's size, so the slider has to be sized before this.
    slider->setBoardSize(slider->size());
    slider->setMinValue(min);
    slider->setMaxValue(max);
    return slider;
}

void EffectBrickwallView::updateFrom(SNEffectTemplate& effect) {
    const auto& limiter = static_cast<const SNBrimvaleBrickwall&>(effect);
    thresholdSlider_->setValue(limiter.getThreshold());
    thresholdValueLabel_->setText(effectValueText("%.0f dB", limiter.getThreshold()));
    releaseSlider_->setValue(limiter.getRelease());
    releaseValueLabel_->setText(effectValueText("%.0f ms", limiter.getRelease()));
}

void EffectBrickwallView::updateLevels() {
    if (!visible()) return;
    const std::shared_ptr<SNBrimvaleBrickwall> limiter = getEffectOf<SNBrimvaleBrickwall>();
    if (!limiter) return;
    const GuiConstants& c = constants();
    const double w = EffectLevelMeters::textureWidth(*inputLevelBar_);
    // A level getter gives the peak since its previous call, so each is called once and the local
    // serves both the bar and the number. A second call would cover only the moment in between.
    const float in = limiter->getLevelIn();
    EffectLevelMeters::setInputBar(*inputLevelBar_, c.getSize(kBrickwallInBarEntry), in, w);
    const float out = limiter->getLevelOut();
    EffectLevelMeters::setInputBar(*outputLevelBar_, c.getSize(kBrickwallOutBarEntry), out, w);
    const float gain = limiter->getGainReduction();
    EffectLevelMeters::setReductionBar(*reductionBar_, c.getSize(kBrickwallReductionBarEntry), gain, w, false);

    const float inDb = EffectLevelMeters::decibels(in), outDb = EffectLevelMeters::decibels(out);
    const float reductionDb = EffectLevelMeters::decibels(gain);
    if (!readOutDue(inDb, outDb, reductionDb)) return;
    MeterState& state = meterState();
    inputLevelValueLabel_->setText(EffectLevelMeters::levelText(state.heldLevelIn));
    outputLevelValueLabel_->setText(EffectLevelMeters::levelText(state.heldLevelOut));
    reductionValueLabel_->setText(EffectLevelMeters::reductionText(state.heldReduction));
    // Has to come after the three texts: they print the held values, which this replaces with the
    // current ones to start the next hold.
    state = {inDb, outDb, reductionDb, 0};
}

// Updates the holds and tells whether the numbers should be redrawn. A higher level or a deeper
// reduction is due at once, while a fall waits until the count passes kReadOutUpdates. If -6 dB is
// held and the input drops to a steady -20 with the other meters unchanged, the end of the count
// prints -6 once more and starts holding -20, which the next read-out prints.
bool EffectBrickwallView::readOutDue(float inDb, float outDb, float reductionDb) const {
    MeterState& state = meterState();
    bool due = ++state.updates > EffectLevelMeters::kReadOutUpdates;
    if (inDb > state.heldLevelIn) {
        state.heldLevelIn = inDb;
        due = true;
    }
    if (outDb > state.heldLevelOut) {
        state.heldLevelOut = outDb;
        // This branch returns early, so it must update the reduction hold itself. Lower decibels
        // mean more reduction, hence the minimum where the levels keep a maximum.
        if (reductionDb < state.heldReduction) state.heldReduction = reductionDb;
        return true;
    }
    if (reductionDb < state.heldReduction) {
        state.heldReduction = reductionDb;
        return true;
    }
    return due;
}

} // namespace tonaro
