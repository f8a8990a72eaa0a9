/*
 * Builds the wah panel on top of EffectLfoPanel and turns touches into parameter writes. The
 * constructor hands the knob rows to the base class, then adds the pedal slider, its percent
 * label, the mode buttons and the mode name. State flows one way: updateFrom copies the effect's
 * mode and pedal into the nodes, while touches write parameters through the services or
 * writeContinuous. Touches on the knobs and the sync button go to the base class. A drag belongs
 * to whatever lay under its starting point, so the three touch handlers must look controls up in
 * the same way.
 */
#include "View/Effects/EffectWahPedalView.h"

#include <cmath>

#include "Model/Effects/SNDravikWahPedal.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kWahSliderLabelPoint = 655, kWahSliderPoint = 652, kWahSliderSize = 653, kWahHandleSize = 654;
constexpr uint32_t kWahModePoint = 657, kWahModeStep = 658, kWahModeSize = 656, kWahModeLabelPoint = 651;
constexpr float kWahSliderLabelAlpha = 0.6f, kWahModeLabelAlpha = 0.8f;
constexpr double kWahModeSpacing = 0.3;
constexpr const char* kWahModes[] = {"AUTO WAH", "PEDAL WAH", "MOD WAH"};

// The cast is unchecked, so the effect must really be an SNDravikWahPedal; the constructor names
// that class through setEffectClass.
const SNDravikWahPedal& wahOf(const SNEffectTemplate& effect) {
    return static_cast<const SNDravikWahPedal&>(effect);
}

// The rows stand in the order of the Knob enum (rate, depth, resonance, tracking, mix). Moving a
// row without moving its enumerator would make an index mean another knob.
std::vector<EffectLfoPanel::KnobRow> wahKnobs() {
    return {
        {638, 639, EffectLfoPanel::kParamRate, true, false, false,
         [](const SNEffectTemplate& e) { return wahOf(e).rate(); }},
        {640, 641, 2, true, false, true, [](const SNEffectTemplate& e) { return wahOf(e).depth(); }},
        {642, 643, 22, true, true, false, [](const SNEffectTemplate& e) { return wahOf(e).resonance(); }},
        {644, 645, 147, true, false, true, [](const SNEffectTemplate& e) { return wahOf(e).tracking(); }},
        {646, 647, 0, true, true, false, [](const SNEffectTemplate& e) { return wahOf(e).dryWet(); }},
    };
}

/** A label 10 x 1.5 font sizes big. */
PWLabel* addWahLabel(PWNodeGroup& root, const std::shared_ptr<PWFont>& font, uint8_t alignment,
                     int32_t textAlignment, platform::CGPoint point, const PWColor& color) {
    // Without a font the size is 0, which gives an empty label box instead of a null access. A
    // font of size 12 gives 120 x 18.
    const double size = font ? font->size() : 0;
    PWLabel* label = root.addLabelAtZ(2, font);
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setSize({size * 10, size * 1.5});
    label->setPosition(point);
    label->setColor(color);
    return label;
}

} // namespace

EffectWahPedalView::EffectWahPedalView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectLfoPanel(pixwell, parent, z, wahKnobs(), {636, 637, PWColor::black(), 648, 649, 650}) {
    setEffectClass<SNDravikWahPedal>();
    setPanelSize("effect_wahpedal_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();

    // Made before the slider, which is given this label to show its value in.
    sliderValueLabel_ = addWahLabel(*rootGroup(), c.fontTiny(), 2, PWLabel::kRight, c.getPoint(kWahSliderLabelPoint),
                                    PWColor::white(kWahSliderLabelAlpha));
    pedalSlider_ = rootGroup()->addSliderAtZ(2);
    pedalSlider_->addBoard(textures.addTextureNamed("effect_wahpedal_slider"),
                           textures.addTextureNamed("effect_wahpedal_slider_handle"));
    pedalSlider_->setIsVertical(true);
    pedalSlider_->setAlignment(1);
    pedalSlider_->setPosition(c.getPoint(kWahSliderPoint));
    pedalSlider_->setSize(c.getSize(kWahSliderSize));
    // Reads the size set just above, so the board covers the whole slider; the order of the two
    // calls matters.
    pedalSlider_->setBoardSize(pedalSlider_->size());
    pedalSlider_->setHandleVisible(true);
    pedalSlider_->setHandleSize(c.getSize(kWahHandleSize));
    // The value runs from 0 to 1 and the label shows it as a whole percentage: 0.42 times the
    // factor 100 reads "42 %".
    pedalSlider_->setMinValue(0);
    pedalSlider_->setMaxValue(1);
    pedalSlider_->setValueLabel(sharedLabel(sliderValueLabel_));
    pedalSlider_->setValueLabelFormatString("%.0f %%");
    pedalSlider_->setFormatFactor(100);

    // Only the first button has a point of its own; the others follow at equal steps on the same
    // height. With x = 100 and a step of 50 they stand at 100, 150 and 200.
    const platform::CGPoint first = c.getPoint(kWahModePoint);
    for (size_t k = 0; k < kModeCount; ++k) {
        modeBtns_[k] = addSwitch(2, "effect_wahpedal_switch_0", "effect_wahpedal_switch_1",
                                 PWNodeTemplate::kCentreAlignment, kWahModeSize);
        modeBtns_[k]->setPosition({first.x + double(k) * c.getSize(kWahModeStep).width, first.y});
    }
    const std::shared_ptr<PWFont>& big = c.fontBig();
    modeValueLabel_ = addWahLabel(*rootGroup(), big, 1, PWLabel::kCentre, c.getPoint(kWahModeLabelPoint),
                                  PWColor::white(kWahModeLabelAlpha));
    // The spacing is 0.3 of the font size rounded to a whole number: size 24 gives 7.2, so 7. No
    // font gives 0.
    modeValueLabel_->setCharSpacing(float(std::nearbyint((big ? big->size() : 0) * kWahModeSpacing)));
    addSyncAndKnobs();
}

std::string EffectWahPedalView::modeName(int32_t mode) {
    // Both bounds are tested before the array is indexed, so -1 or 3 gives an empty string.
    return mode >= 0 && mode < int32_t(kModeCount) ? platform::L(kWahModes[mode]) : "";
}

bool EffectWahPedalView::effectSync(const SNEffectTemplate& effect) const {
    return wahOf(effect).sync();
}

void EffectWahPedalView::updateFrom(SNEffectTemplate& effect) {
    const SNDravikWahPedal& wah = wahOf(effect);
    modeValueLabel_->setText(modeName(wah.mode()));
    // At most one button is lit. A mode outside 0..2 lights none, and modeName leaves the label
    // empty as well.
    for (size_t k = 0; k < kModeCount; ++k)
        modeBtns_[k]->setState(int32_t(k) == wah.mode() ? 1 : 0);
    pedalSlider_->setValue(wah.pedal());
    showSyncAndKnobs(effect);
}

void EffectWahPedalView::modeBtnTouched(size_t mode) {
    if (tapRefused()) return;
    // The write comes before saveUndo, so the undo step is asked for once the new mode has been
    // sent.
    services().setEffectId(targetId(), kParamMode, float(mode), false, false);
    saveUndo();
}

void EffectWahPedalView::pedalSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    // The slider takes the point first, so value() below is already the new position.
    pedalSlider_->touchedAt(point);
    writeContinuous({{kParamPedal, pedalSlider_->value()}}, phase);
}

bool EffectWahPedalView::pedalHit(platform::CGPoint point) const {
    // The frame includes the handle, so a handle that reaches beyond the board can still be
    // grabbed.
    return platform::CGRectContainsPoint(pedalSlider_->getFrameIncludingHandle(), point);
}

void EffectWahPedalView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    // knobAt answers knobCount() for no knob. Knobs are asked first and so win over the pedal
    // where the two overlap.
    if (const size_t k = knobAt(p); k != knobCount())
        knobTouched(k, touch);
    else if (pedalHit(p))
        pedalSliderTouchedAt(p, touch.phase());
}

void EffectWahPedalView::touchMoved(const PWTouch& touch) {
    // Looks up the control at the start of the touch, so a drag keeps its knob or pedal after the
    // finger has left it. The pedal is vertical and ignores a move without a vertical part.
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (const size_t k = knobAt(start); k != knobCount())
        knobTouched(k, touch);
    else if (touch.movedY() && pedalHit(start))
        pedalSliderTouchedAt(panelPoint(touch.pos()), touch.phase());
}

void EffectWahPedalView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // Buttons act on release, and each hit returns, so one touch never switches a mode and also
    // moves a knob or the pedal.
    for (size_t k = 0; k < kModeCount; ++k)
        if (hitBoth(*modeBtns_[k], touch, origin)) {
            modeBtnTouched(k);
            return;
        }
    if (hitBoth(*syncBtn(), touch, origin)) {
        syncBtnTouched();
        return;
    }
    // Unlike in touchMoved, the pedal gets this call even without vertical movement, so the
    // closing phase reaches writeContinuous.
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (const size_t k = knobAt(start); k != knobCount())
        knobTouched(k, touch);
    else if (pedalHit(start))
        pedalSliderTouchedAt(panelPoint(touch.pos()), touch.phase());
}

} // namespace tonaro
