/*
 * Builds and refreshes a tempo-sync switch and a row of knobs in which row 0, the LFO rate, is
 * treated apart from the rest. The constructor stores the table and the look; the nodes exist once
 * addSyncAndKnobs has run, which must come before a refresh or a touch. Refreshes read the effect,
 * while touches on the switch and the knobs go back to it through the base's sync and drag calls.
 */
#include "View/Effects/EffectLfoPanel.h"

#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kLfoSwitchSize = 617;
constexpr float kLfoAngle = 150;
// Value x 200 - 100: 0.25 reads -50 %, 0.75 reads 50 %.
constexpr EffectLinearText kLfoBipolar{"%.0f %%", 200, -100};

} // namespace

EffectLfoPanel::EffectLfoPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, std::vector<KnobRow> rows,
                               const LfoLook& look)
    : EffectSkinView(pixwell, parent, z), rows_(std::move(rows)), look_(look) {}

std::string EffectLfoPanel::bipolarText(float value) {
    return kLfoBipolar(value);
}

void EffectLfoPanel::addSyncAndKnobs() {
    const GuiConstants& c = constants();
    syncStatusLabel_ = addSyncStatusLabel(look_.labelColor);
    syncBtn_ = addSwitch(2, "effect_basic_switch_0", "effect_basic_switch_1", PWNodeTemplate::kCentreAlignment,
                         kLfoSwitchSize);
    syncBtn_->setPosition(c.getPoint(look_.syncPoint));
    const KnobLook knobLook{"effect_basic_knob_1", look_.knobSizeEntry, look_.knobTexSizeEntry, -kLfoAngle, kLfoAngle};
    // Knobs and labels are appended in row order, so an index fits all three vectors. At least one
    // row is needed, as the refresh uses index 0 unasked.
    for (const KnobRow& row : rows_) {
        PWLabel* label = addSkinValueLabel(c.getPoint(row.labelPoint), look_.labelColor);
        PWKnob* knob = addSkinKnob(c.getPoint(row.knobPoint), knobLook);
        if (row.ownsLabel) letKnobOwnLabel(*knob, *label);
        valueLabels_.push_back(label);
        knobs_.push_back(knob);
    }
}

void EffectLfoPanel::showSyncAndKnobs(const SNEffectTemplate& effect) {
    const bool synced = effectSync(effect);
    // Set before showRate, which is told the mode from the switch's state.
    syncBtn_->setState(synced ? 1 : 0);
    // Starts at 1 because showRate sets the rate knob and its label; row 0's bipolar flag is not
    // read.
    for (size_t k = 1; k < rows_.size(); ++k)
        knobs_[k]->setValue(rows_[k].value(effect));
    EffectNoteValues::showRate(*knobs_[0], *valueLabels_[0], syncBtn_->state() != 0, rows_[0].value(effect));
    for (size_t k = 1; k < rows_.size(); ++k)
        if (rows_[k].bipolar) valueLabels_[k]->setText(bipolarText(knobs_[k]->value()));
    showSyncStatus(*syncStatusLabel_, synced, constants().getPoint(synced ? look_.statusOnPoint : look_.statusOffPoint));
    // Runs after the texts are written, so the labels are aligned with their new contents.
    updateValueLabelPositions();
}

void EffectLfoPanel::updateValueLabelPositions() {
    for (size_t k = 0; k < rows_.size(); ++k)
        autoAlignLabelPosition(*valueLabels_[k], constants().getPoint(rows_[k].labelPoint));
}

void EffectLfoPanel::syncBtnTouched() {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    // The current state comes from the effect, not from the switch; without an effect it counts as
    // off.
    toggleSync(effect && effectSync(*effect), nullptr);
}

void EffectLfoPanel::knobTouched(size_t knob, const PWTouch& touch) {
    const KnobRow& row = rows_[knob];
    if (knob == 0) {
        // The rate passes the knob itself instead of a start value, and its row's automated flag
        // is not used.
        knobWidgetTouched(*knobs_[0], row.param, touch);
        return;
    }
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    knobDragged(row.param, effect ? row.value(*effect) : 0.0f, touch, row.automated);
}

size_t EffectLfoPanel::knobAt(platform::CGPoint point) const {
    for (size_t k = 0; k < knobs_.size(); ++k)
        if (hit(*knobs_[k], point)) return k;
    return knobs_.size();
}

} // namespace tonaro
