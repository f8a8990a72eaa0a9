/*
 * Lays out two vertical sliders with a title and a value label each, and ties each slider to a
 * parameter id. The base class handles touches from the routing given at the end of the
 * constructor. updateFrom refreshes sliders and value texts from the effect.
 */
#include "View/Effects/EffectOverdriveView.h"

#include "Model/Effects/SNDravikOverdrive.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectChorusView.h"

namespace tonaro {
namespace {

// Titles pass one entry for both of their last two lookups; the value labels have a point each and
// share one size.
constexpr uint32_t kDriveTitleEntry = 899, kDriveValuePoint = 900, kDriveSliderPoint = 901;
constexpr uint32_t kGainTitleEntry = 902, kGainValuePoint = 903, kGainSliderPoint = 904;
constexpr uint32_t kOverdriveValueSize = 884;

} // namespace

EffectOverdriveView::EffectOverdriveView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSliderPanel(pixwell, parent, z) {
    setEffectClass<SNDravikOverdrive>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_overdrive");
    addPanelArtwork("effect_panel_overdrive");
    driveTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kDriveTitleEntry, kDriveTitleEntry, "Drive");
    driveValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kDriveValuePoint, kOverdriveValueSize, "");
    driveSlider_ = addVerticalSlider(2, kDriveSliderPoint);
    gainTitleLabel_ = addCaption(2, 1, PWLabel::kCentre, kGainTitleEntry, kGainTitleEntry, "Gain");
    gainValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kGainValuePoint, kOverdriveValueSize, "");
    gainSlider_ = addVerticalSlider(2, kGainSliderPoint);

    // The routing refers to controls by the indices addControl returns, so both must be registered
    // before setRouting.
    const size_t drive = addControl({driveSlider_, kParamDrive});
    const size_t gain = addControl({gainSlider_, kParamGain});
    setRouting({{drive, gain}, {}, {drive, gain}, {drive, gain}, true, false});
}

void EffectOverdriveView::updateFrom(SNEffectTemplate& effect) {
    // The cast is unchecked: it relies on the effect being of the class given to setEffectClass.
    const auto& overdrive = static_cast<const SNDravikOverdrive&>(effect);
    // The value labels are created empty and not attached to the sliders here, so their text has
    // to be set alongside each value.
    driveValueLabel_->setText(EffectChorusView::percentText(overdrive.drive()));
    driveSlider_->setValue(overdrive.drive());
    gainValueLabel_->setText(EffectChorusView::percentText(overdrive.outputGain()));
    gainSlider_->setValue(overdrive.outputGain());
}

} // namespace tonaro
