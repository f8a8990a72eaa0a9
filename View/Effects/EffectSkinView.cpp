/*
 * Supplies the building blocks that full-skin effect panels share: makers for labels, knobs and
 * switches, hit tests, and the ways a control writes its parameter. Derived panels create nodes in
 * the root group during construction, then pass touches to the write methods. Automated controls
 * go through writeContinuous, the others through writeUnautomated, and the sync switch writes its
 * parameters directly and closes with one undo step.
 */
#include "View/Effects/EffectSkinView.h"

#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint16_t kSkinNodeZ = 2;
constexpr uint16_t kSkinStatusZ = 3;
constexpr uint8_t kSkinBottomCentre = 1;
constexpr uint8_t kSkinBottomRight = 2;
/** Label boxes in font sizes. */
constexpr double kSkinLabelWidth = 10, kSkinLabelHeight = 1.5;

platform::CGSize skinLabelSize(const std::shared_ptr<PWFont>& font) {
    // Without a font the size is 0 and the label box collapses to nothing; a font of size 12 gives
    // a box of 120 x 18.
    const double size = font ? font->size() : 0;
    return {size * kSkinLabelWidth, size * kSkinLabelHeight};
}

} // namespace

EffectSkinView::EffectSkinView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {}

PWLabel* EffectSkinView::addSkinValueLabel(platform::CGPoint point, const PWColor& color,
                                           std::shared_ptr<PWFont> font) {
    // The fallback is chosen before the font is used, so the label and the box computed for it
    // rest on the same font.
    if (!font) font = constants().fontTiny();
    PWLabel* label = rootGroup()->addLabelAtZ(kSkinNodeZ, font);
    label->setAlignment(kSkinBottomRight);
    label->setTextAlignment(PWLabel::kRight);
    label->setSize(skinLabelSize(font));
    label->setPosition(point);
    label->setColor(color);
    return label;
}

PWKnob* EffectSkinView::addSkinKnob(platform::CGPoint point, const KnobLook& look) {
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();
    PWKnob* knob = rootGroup()->addKnobAtZ(kSkinNodeZ);
    knob->setAlignment(PWNodeTemplate::kCentreAlignment);
    knob->setSize(c.getSize(look.sizeEntry));
    knob->setPosition(point);
    knob->setKnobTex(textures.addTextureNamed(look.knobTexture));
    knob->setKnobSize(c.getSize(look.knobSizeEntry));
    // The base size and shift entries are read only when a base texture is named; their default of
    // 0 just fills the unused fields.
    if (look.baseTexture) {
        knob->setKnobBaseTex(textures.addTextureNamed(look.baseTexture));
        knob->setKnobBaseSize(c.getSize(look.baseSizeEntry));
        knob->setKnobBaseShift(c.getPoint(look.baseShiftEntry));
    }
    if (look.scaleTexture) knob->setScaleTex(textures.addTextureNamed(look.scaleTexture));
    knob->setMinAngle(look.minAngle);
    knob->setMaxAngle(look.maxAngle);
    knob->setMinValue(0);
    knob->setMaxValue(1);
    return knob;
}

std::shared_ptr<PWLabel> EffectSkinView::sharedLabel(PWLabel* label) const {
    // Compares addresses among the root group's direct children, so the static cast is applied
    // only to the node the caller already holds as a PWLabel. A label in another group gives
    // nullptr.
    for (const auto& child : rootGroup()->nodes())
        if (child.get() == label) return std::static_pointer_cast<PWLabel>(child);
    return nullptr;
}

void EffectSkinView::letKnobOwnLabel(PWKnob& knob, PWLabel& label) {
    // The knob takes a shared pointer, so it gets the one the root group already holds. Wrapping
    // the raw pointer in a new shared_ptr would create a second owner and delete the label twice.
    knob.setValueLabel(sharedLabel(&label));
    knob.setValueLabelFormatString("%.0f %%");
    knob.setFormatFactor(100);
}

PWNode* EffectSkinView::addSwitch(uint16_t z, const char* offTexture, const char* onTexture,
                                  uint8_t alignment, uint32_t sizeEntry) {
    // The order fixes the state numbers: texture 0 is off, texture 1 is on.
    PWNode* node = rootGroup()->addNodeAtZ(z, std::vector<std::string>{offTexture, onTexture});
    node->setAlignment(alignment);
    node->setSize(constants().getSize(sizeEntry));
    return node;
}

PWLabel* EffectSkinView::addSyncStatusLabel(const PWColor& color) {
    // Neither position nor size is set here; showSyncStatus supplies both, so call it before
    // expecting the caption to appear in place.
    PWLabel* label = rootGroup()->addLabelAtZ(kSkinStatusZ, constants().fontTiny());
    label->setAlignment(kSkinBottomCentre);
    label->setTextAlignment(PWLabel::kCentre);
    label->setColor(color);
    return label;
}

void EffectSkinView::showSyncStatus(PWLabel& label, bool synced, platform::CGPoint point) const {
    label.setPosition(point);
    label.setText(platform::L(synced ? "ON" : "OFF"));
    label.setSize(skinLabelSize(constants().fontTiny()));
}

bool EffectSkinView::hit(PWNodeTemplate& node, platform::CGPoint point) {
    return platform::CGRectContainsPoint(node.frame(), point);
}

bool EffectSkinView::hitBoth(PWNodeTemplate& node, const PWTouch& touch, platform::CGPoint offset) {
    // The offset is taken off both touch points before they are compared with the node's frame:
    // with an offset of (100, 50), a touch at (130, 70) is tested at (30, 20).
    const platform::CGPoint end{touch.pos().x - offset.x, touch.pos().y - offset.y};
    const platform::CGPoint start{touch.posStart().x - offset.x, touch.posStart().y - offset.y};
    return hit(node, end) && hit(node, start);
}

void EffectSkinView::knobWidgetTouched(PWKnob& knob, uint32_t param, const PWTouch& touch) {
    switch (touch.phase()) {
    case kPhaseBegan:
        knob.touchBegan(touch.pos());
        break;
    case kPhaseEnded:
    case kPhaseCancelled:
        knob.touchEnded(touch.pos());
        break;
    // Phases other than began, ended and cancelled count as movement and turn the knob by the step
    // from the previous to the current position.
    default:
        knob.touchMovedFrom(touch.posPrev(), touch.pos());
        break;
    }
    // Read after the knob has handled the touch, so the value written is the one the knob now
    // shows.
    writeContinuous({{param, knob.value()}}, touch.phase());
}

void EffectSkinView::knobDragged(uint32_t param, float current, const PWTouch& touch, bool automated) {
    // Works from the parameter's value and the touch alone, with no knob widget involved; the
    // screen scale goes into the drag law.
    const float value = EffectEnhancerView::draggedValue(current, touch, pixwell_.screenScale());
    if (automated)
        writeContinuous({{param, value}}, touch.phase());
    else
        writeUnautomated(param, value, touch.phase());
}

void EffectSkinView::writeUnautomated(uint32_t param, float value, int64_t phase) {
    if (gestureRefused(phase)) return;
    // An ending phase closes the gesture without writing its value, so the parameter stays at the
    // last value written during the drag.
    if (isEndPhase(phase)) {
        saveGesture();
        return;
    }
    services().setEffectId(targetId(), param, value, false, false);
}

void EffectSkinView::toggleSync(bool synced, const PWKnob* timeKnob) {
    if (tapRefused()) return;
    // `synced` is the state before the tap, so true writes 0 and false writes 1.
    services().setEffectId(targetId(), kParamSync, synced ? 0.0f : 1.0f, false, false);
    if (timeKnob) {
        // Switching off passes the knob's value on unchanged. Switching on sends it through the
        // nearest note index and back, which snaps the time to a note value.
        const float time = synced ? timeKnob->value()
                                  : EffectNoteValues::timeForIndex(EffectNoteValues::indexForTime(timeKnob->value()));
        services().setEffectId(targetId(), kParamTime, time, false, false);
    }
    // Saved once after both writes, so a single undo takes back the switch and the time together.
    saveUndo();
}

} // namespace tonaro
