/*
 * Lays out the limiter's output, drive, attack and release sliders with their meters and shows the
 * effect's values in them. The constructor makes the nodes, registers the four sliders and passes
 * their indices to the routing. updateFrom then writes text and slider from the same effect value,
 * so the two agree after a refresh. Meter handling is left to the base, with an empty rule set.
 */
#include "View/Effects/EffectLimiterView.h"

#include "Model/Effects/SNDravikLimiter.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

// Value x 40 - 20, so 0.75 reads 10.0dB.
constexpr EffectLinearText kLimiterGain{"%.1fdB", 40, -20};
// Drive has no negative side: 0 reads 0.0dB, 0.5 reads 15.0dB and 1 reads 30.0dB.
constexpr EffectLinearText kLimiterDrive{"%.1fdB", 30, 0};
constexpr EffectLinearText kLimiterPercent{"%.0f%%", 100, 0};

// A static of its own, apart from the gate's, so the two kinds of panel do not mix their meter
// levels.
EffectDynamicsView::MeterState& limiterMeterState() {
    static EffectDynamicsView::MeterState state;
    return state;
}

} // namespace

EffectLimiterView::EffectLimiterView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectDynamicsView(pixwell, parent, z, limiterMeterState(), {}) {
    setEffectClass<SNDravikLimiter>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_limiter");
    addPanelArtwork("effect_panel_limiter");

    gainTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, 880, 880, "Output");
    gainValueLabel_ = addCaption(3, 2, PWLabel::kCentre, 882, 882, "");
    gainSlider_ = addVerticalSlider(2, 881);
    driveTitleLabel_ = addCaption(3, 1, PWLabel::kCentre, 883, 883, "Drive");
    driveValueLabel_ = addCaption(3, 2, PWLabel::kCentre, 884, 884, "");
    driveSlider_ = addVerticalSlider(3, 885);
    attackTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 886, 886, "Attack");
    attackValueLabel_ = addCaption(3, 2, PWLabel::kRight, 887, 887, "");
    attackSlider_ = addHorizontalSlider(3, 888);
    releaseTitleLabel_ = addCaption(3, 0, PWLabel::kLeft, 889, 889, "Release");
    releaseValueLabel_ = addCaption(3, 2, PWLabel::kRight, 890, 890, "");
    releaseSlider_ = addHorizontalSlider(3, 891);
    addMeters({892, 893, 894, 2, 895, 896, 897, "Gain Red."});

    // Output alone sets the last field, as the gate's gain does.
    const size_t output = addControl({gainSlider_, kParamGain, nullptr, true});
    const size_t drive = addControl({driveSlider_, kParamDrive});
    const size_t attack = addControl({attackSlider_, kParamAttack});
    const size_t release = addControl({releaseSlider_, kParamRelease});
    // These are positions from addControl; registering the sliders in another order is harmless as
    // long as the named indices are used.
    setRouting({{drive, attack, release, output}, {attack, release}, {drive, output}, {output, drive, attack, release}});
}

void EffectLimiterView::updateFrom(SNEffectTemplate& effect) {
    // Needs an SNDravikLimiter, the class set in the constructor, since the cast does not check.
    const auto& limiter = static_cast<const SNDravikLimiter&>(effect);
    gainValueLabel_->setText(kLimiterGain(limiter.outputGain()));
    gainSlider_->setValue(limiter.outputGain());
    driveValueLabel_->setText(kLimiterDrive(limiter.drive()));
    driveSlider_->setValue(limiter.drive());
    attackValueLabel_->setText(kLimiterPercent(limiter.attackTime()));
    attackSlider_->setValue(limiter.attackTime());
    releaseValueLabel_->setText(kLimiterPercent(limiter.releaseTime()));
    releaseSlider_->setValue(limiter.releaseTime());
}

} // namespace tonaro
