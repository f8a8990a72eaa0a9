/*
 * Shows four enhancer values as knobs with text labels and changes them by relative dragging. A
 * single table, indexed by Knob, supplies each knob's layout entries, parameter id and text
 * scaling to the constructor, paramOf, valueText and the label placement. On a touch, routeTouch
 * finds the knob, knobTouched reads the current value from the effect and adds the finger's latest
 * step, and the result goes out through writeContinuous. updateFrom brings effect values back to
 * the knobs and labels.
 */
#include "View/Effects/EffectEnhancerView.h"

#include <algorithm>
#include <cstdio>

#include "Model/Effects/SNDravikEnhancer.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
namespace {

constexpr uint32_t kEnhancerKnobSizeEntry = 720, kEnhancerKnobTexEntry = 721;
constexpr uint32_t kEnhancerBaseSizeEntry = 722, kEnhancerBaseShiftEntry = 723;
constexpr float kEnhancerMinAngle = -162, kEnhancerMaxAngle = 149;
constexpr float kEnhancerLabelAlpha = 0.9f;

// Everything that differs between the knobs. The text shows value * factor + offset, with the knob
// value in 0..1.
struct EnhancerKnobRow {
    uint32_t labelPoint;
    uint32_t knobPoint;
    uint32_t param;
    const char* format;
    float factor;
    float offset;
};

// Rows must stay in Knob order, since they are looked up by that index. Over the full turn they
// read 0 to 18 dB, 40 to 120 Hz, 0 to 18 dB and 2 to 12 kHz.
constexpr EnhancerKnobRow kEnhancerKnobs[EffectEnhancerView::kKnobCount] = {
    {724, 725, 148, "%.1f dB", 18, 0},
    {726, 727, 149, "%.0f Hz", 80, 40},
    {728, 729, 150, "%.1f dB", 18, 0},
    {730, 731, 151, "%.1f kHz", 10, 2},
};

} // namespace

EffectEnhancerView::EffectEnhancerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {
    setEffectClass<SNDravikEnhancer>();
    setPanelSize("effect_enhancer_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();
    const std::shared_ptr<PWFont>& font = c.fontMedium();
    // A missing font gives size 0, and the labels then get an empty size instead of a null access.
    const double fontSize = font ? font->size() : 0;
    for (size_t k = 0; k < kKnobCount; ++k) {
        const EnhancerKnobRow& row = kEnhancerKnobs[k];
        PWLabel* label = rootGroup()->addLabelAtZ(2, font);
        label->setAlignment(2);
        label->setTextAlignment(PWLabel::kRight);
        // The box scales with the font: ten font sizes wide and one and a half high.
        label->setSize({fontSize * 10, fontSize * 1.5});
        label->setPosition(c.getPoint(row.labelPoint));
        label->setColor(PWColor::white(kEnhancerLabelAlpha));
        valueLabels_[k] = label;

        PWKnob* knob = rootGroup()->addKnobAtZ(2);
        knob->setAlignment(PWNodeTemplate::kCentreAlignment);
        knob->setSize(c.getSize(kEnhancerKnobSizeEntry));
        knob->setPosition(c.getPoint(row.knobPoint));
        knob->setScaleTex(textures.addTextureNamed("effect_enhancer_knob_scale"));
        knob->setKnobTex(textures.addTextureNamed("effect_enhancer_knob"));
        knob->setKnobSize(c.getSize(kEnhancerKnobTexEntry));
        knob->setKnobBaseSize(c.getSize(kEnhancerBaseSizeEntry));
        knob->setKnobBaseShift(c.getPoint(kEnhancerBaseShiftEntry));
        knob->setMinAngle(kEnhancerMinAngle);
        knob->setMaxAngle(kEnhancerMaxAngle);
        knob->setMinValue(0);
        knob->setMaxValue(1);
        knobs_[k] = knob;
    }
}

uint32_t EffectEnhancerView::paramOf(Knob knob) {
    return kEnhancerKnobs[knob].param;
}

std::string EffectEnhancerView::valueText(Knob knob, float value) {
    const EnhancerKnobRow& row = kEnhancerKnobs[knob];
    char text[32];
    // For kHighTune, 0.25 gives 0.25 * 10 + 2 = 4.5, shown as "4.5 kHz". snprintf cuts the text at
    // 31 characters instead of overrunning the buffer.
    std::snprintf(text, sizeof text, row.format, double(value * row.factor + row.offset));
    return text;
}

float EffectEnhancerView::draggedValue(float current, const PWTouch& touch, float screenScale, float perPoint,
                                       float minimum) {
    // Horizontal and vertical travel are summed, so a diagonal drag adds up and opposite
    // directions cancel out.
    const double step = (touch.pos().x - touch.posPrev().x) + (touch.pos().y - touch.posPrev().y);
    // Dividing by the screen scale makes equal finger travel count the same on denser screens. At
    // scale 2, a step of 30 + 20 adds 50 * 0.004 / 2 = 0.1, taking 0.5 to 0.6. `minimum` must not
    // exceed 1, which std::clamp requires.
    return std::clamp(float(current + step * perPoint / screenScale), minimum, 1.0f);
}

float EffectEnhancerView::valueOf(const SNDravikEnhancer& enhancer, Knob knob) {
    switch (knob) {
    case kLowDepth:
        return enhancer.lowDepth();
    case kLowTune:
        return enhancer.lowTune();
    case kHighDepth:
        return enhancer.highDepth();
    // Takes in kHighTune.
    default:
        return enhancer.highTune();
    }
}

void EffectEnhancerView::updateFrom(SNEffectTemplate& effect) {
    // Unchecked cast: the effect must be an SNDravikEnhancer, the class set in the constructor.
    const auto& enhancer = static_cast<const SNDravikEnhancer&>(effect);
    for (size_t k = 0; k < kKnobCount; ++k)
        knobs_[k]->setValue(valueOf(enhancer, Knob(k)));
    // Texts come from the knobs and not the effect, so the knobs have to be set first.
    for (size_t k = 0; k < kKnobCount; ++k)
        valueLabels_[k]->setText(valueText(Knob(k), knobs_[k]->value()));
    updateValueLabelPositions();
}

void EffectEnhancerView::updateValueLabelPositions() {
    for (size_t k = 0; k < kKnobCount; ++k)
        autoAlignLabelPosition(*valueLabels_[k], constants().getPoint(kEnhancerKnobs[k].labelPoint));
}

void EffectEnhancerView::knobTouched(Knob knob, const PWTouch& touch) {
    const std::shared_ptr<SNDravikEnhancer> enhancer = getEffectOf<SNDravikEnhancer>();
    // The base is the effect's value, not the knob's, so each step builds on what the effect holds
    // now. Without an effect the drag starts from 0.
    const float current = enhancer ? valueOf(*enhancer, knob) : 0.0f;
    writeContinuous({{paramOf(knob), draggedValue(current, touch, pixwell_.screenScale())}}, touch.phase());
}

void EffectEnhancerView::routeTouch(const PWTouch& touch, platform::CGPoint hit) {
    // The first frame holding the point wins; a touch outside all four writes nothing.
    for (size_t k = 0; k < kKnobCount; ++k)
        if (platform::CGRectContainsPoint(knobs_[k]->frame(), hit)) {
            knobTouched(Knob(k), touch);
            return;
        }
}

void EffectEnhancerView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    routeTouch(touch, panelPoint(touch.pos()));
}

void EffectEnhancerView::touchMoved(const PWTouch& touch) {
    // Testing the start point keeps the drag on the knob where it began, even when the finger
    // passes over another.
    routeTouch(touch, panelPoint(touch.posStart()));
}

void EffectEnhancerView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // The last event is routed as well, so that writeContinuous sees the end phase.
    routeTouch(touch, panelPoint(touch.posStart()));
}

} // namespace tonaro
