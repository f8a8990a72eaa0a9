/*
 * Creates knobs and labels from a table of rows, refreshes them from the effect and sends touches
 * back as parameter drags. Three vectors run in parallel, so one index names a row, its knob and
 * its label. Rows must be added before a refresh or a touch can reach them.
 */
#include "View/Effects/EffectKnobPanel.h"

#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {

EffectKnobPanel::EffectKnobPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSkinView(pixwell, parent, z) {}

void EffectKnobPanel::addDragKnobs(std::vector<DragKnob> rows, const KnobLook& look, float labelAlpha) {
    addDragKnobs(std::move(rows), look, PWColor::white(labelAlpha), nullptr);
}

void EffectKnobPanel::addDragKnobs(std::vector<DragKnob> rows, const KnobLook& look, const PWColor& labelColor,
                                   std::shared_ptr<PWFont> font) {
    const GuiConstants& c = constants();
    for (DragKnob& row : rows) {
        PWLabel* label = addSkinValueLabel(c.getPoint(row.labelPoint), labelColor, font);
        PWKnob* knob = addSkinKnob(c.getPoint(row.knobPoint), look);
        // Without a text function the knob writes the label itself, and showDragKnobs leaves that
        // text alone.
        if (!row.text) {
            letKnobOwnLabel(*knob, *label);
            knob->setFormatFactor(row.ownFactor);
        }
        valueLabels_.push_back(label);
        knobs_.push_back(knob);
        // Moved last, because the steps above still read the row.
        rows_.push_back(std::move(row));
    }
}

void EffectKnobPanel::showDragKnobs(const SNEffectTemplate& effect) {
    // Values go first: the texts below are made from what the knob holds, not from the effect's
    // raw value. Centring comes last so that it sees the new texts.
    for (size_t k = 0; k < rows_.size(); ++k)
        knobs_[k]->setValue(rows_[k].value(effect));
    for (size_t k = 0; k < rows_.size(); ++k)
        if (rows_[k].text) valueLabels_[k]->setText(rows_[k].text(effect, knobs_[k]->value()));
    for (size_t k = 0; k < rows_.size(); ++k)
        if (rows_[k].centred)
            autoAlignLabelPosition(*valueLabels_[k], constants().getPoint(rows_[k].labelPoint));
}

size_t EffectKnobPanel::knobAt(platform::CGPoint point) const {
    for (size_t k = 0; k < knobs_.size(); ++k)
        if (hit(*knobs_[k], point)) return k;
    return knobs_.size();
}

void EffectKnobPanel::knobTouched(size_t knob, const PWTouch& touch) {
    const DragKnob& row = rows_[knob];
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    knobDragged(row.param, effect ? row.value(*effect) : 0.0f, touch, row.automated);
}

bool EffectKnobPanel::routeToKnob(const PWTouch& touch) {
    const bool began = touch.phase() == kPhaseBegan;
    // No knob is remembered between calls. Looking up the start point again finds the same knob
    // after the finger has left its frame.
    const size_t k = knobAt(panelPoint(began ? touch.pos() : touch.posStart()));
    if (k == knobs_.size()) return false;
    knobTouched(k, touch);
    return true;
}

void EffectKnobPanel::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    routeToKnob(touch);
}

void EffectKnobPanel::touchMoved(const PWTouch& touch) {
    routeToKnob(touch);
}

void EffectKnobPanel::touchEnded(const PWTouch& touch) {
    // The id is already gone when the knob handles the end of the drag.
    removeTouchId(touch.touchId());
    routeToKnob(touch);
}

} // namespace tonaro
