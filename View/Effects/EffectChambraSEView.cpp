/*
 * Draws a reverb's three knobs with their readings, two areas whose widths follow the first two
 * parameters, and a row of lines shaped by the third. The constructor builds the nodes, and
 * updateFrom sets the values, widths and line heights from the effect. Touches go through knobAt
 * to find a knob, then through knobTouched for a drag, or resetKnob for a double tap that restores
 * the default. One knob index links the nodes, the kParams ids used for writing and the effect's
 * own parameter numbers, so these orders must agree.
 */
#include "View/Effects/EffectChambraSEView.h"

#include <cmath>

#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kChambraKnobEntry = 712, kChambraSpacingEntry = 713, kChambraValueEntry = 714;
constexpr uint32_t kChambraUnitEntry = 715, kChambraTimeEntry = 716, kChambraReleaseEntry = 717;
constexpr uint32_t kChambraTitleEntry = 718, kChambraDiffusionEntry = 719;
constexpr uint32_t kChambraValueColor = 0xD6D2C4, kChambraDiffusionColor = 0xA7A8A8;
constexpr float kChambraKnobAngle = 140;
constexpr uint8_t kChambraCentre = 4, kChambraBottomLeft = 0, kChambraBottomRight = 2;
/** Lines: the base line's width / 1.02 shared by 20, each 0.6 of its share, the first 0.2 in. */
constexpr double kChambraLineSpread = 1.02, kChambraLineWidth = 0.6, kChambraLineInset = 0.2;
// The two add up to 1: a time of 0 leaves 5% of the area's full width, 0.5 gives 0.525 of it and 1
// gives all of it.
constexpr double kChambraReleaseMinimum = 0.05, kChambraReleasePerTime = 0.95;
constexpr size_t kChambraPredelay = 0, kChambraTime = 1, kChambraDiffusion = 2;

platform::CGSize labelBox(const std::shared_ptr<PWFont>& font) {
    // Without a font the box is empty, but the label can still be made.
    const double size = font ? font->size() : 0;
    return {size * 10, size * 1.5};
}

PWLabel* addChambraLabel(PWNodeGroup& root, const std::shared_ptr<PWFont>& font, uint8_t anchor, int32_t textAlignment,
                         platform::CGPoint point, const PWColor& color) {
    PWLabel* label = root.addLabelAtZ(4, font);
    label->setAlignment(anchor);
    label->setTextAlignment(textAlignment);
    label->setPosition(point);
    label->setSize(labelBox(font));
    label->setColor(color);
    return label;
}

} // namespace

EffectChambraSEView::EffectChambraSEView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSkinView(pixwell, parent, z) {
    setEffectClass<SNBrimvaleChambraSE>();
    setPanelSize("effect_chambrase_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWNodeGroup& root = *rootGroup();

    areaTime_ = addShownOnlyNode(2, "effect_chambrase_area_time", kChambraTimeEntry);
    areaTime_->setAlignment(kChambraBottomRight);
    areaRelease_ = addShownOnlyNode(3, "effect_chambrase_area_release", kChambraReleaseEntry);

    const PWColor diffusionColor = PWColor::colorWithHex(kChambraDiffusionColor);
    diffusionTitle_ = addChambraLabel(root, c.fontTiny(), kChambraBottomLeft, PWLabel::kLeft,
                                      c.getPoint(kChambraTitleEntry), diffusionColor);
    diffusionTitle_->setText(platform::L("DIFFUSION"));

    const std::shared_ptr<PWTexture>& blank = pixwell_.textureManager().blankTexture();
    const platform::CGPoint base = c.getPoint(kChambraDiffusionEntry);
    diffusionBaseLine_ = root.addNodeAtZ(5, blank);
    diffusionBaseLine_->setAlignment(kChambraBottomLeft);
    diffusionBaseLine_->setPosition(base);
    diffusionBaseLine_->setSize({c.getSize(kChambraDiffusionEntry).width, 2.0 * pixwell_.screenScale()});
    diffusionBaseLine_->setColor(diffusionColor);
    const double share = diffusionBaseLine_->size().width / kChambraLineSpread / kDiffusionLineCount;
    double x = base.x + kChambraLineInset * share;
    for (PWNode*& line : diffusionLines_) {
        line = root.addNodeAtZ(4, blank);
        line->setAlignment(kChambraBottomLeft);
        line->setPosition({x, base.y});
        line->setSize({kChambraLineWidth * share, 0});
        line->setColor(diffusionColor);
        x += share;
    }

    const double spacing = c.getPoint(kChambraSpacingEntry).x;
    const PWColor valueColor = PWColor::colorWithHex(kChambraValueColor);
    const KnobLook look{"effect_chambrase_knob", kChambraKnobEntry, kChambraKnobEntry, -kChambraKnobAngle,
                        kChambraKnobAngle};
    for (size_t i = 0; i < kKnobCount; ++i) {
        // Rounding the product instead of the spacing keeps the error from adding up: a spacing of
        // 70.4 gives offsets 0, 70 and 141. The knob and both labels of a column use the same
        // offset, so they stay in line.
        const double dx = std::round(spacing * double(i));
        const auto moved = [&](uint32_t entry) {
            const platform::CGPoint p = c.getPoint(entry);
            return platform::CGPoint{p.x + dx, p.y};
        };
        valueLabels_[i] = addChambraLabel(root, c.fontBig(), kChambraCentre, PWLabel::kCentre,
                                          moved(kChambraValueEntry), valueColor);
        unitLabels_[i] = addChambraLabel(root, c.fontSmall(), kChambraCentre, PWLabel::kCentre,
                                         moved(kChambraUnitEntry), valueColor);
        unitLabels_[i]->setText(i == 0 ? "MS" : i == 1 ? "SEC" : "%");
        knobs_[i] = addSkinKnob(moved(kChambraKnobEntry), look);
    }
}

double EffectChambraSEView::diffusionShare(double diffusion, size_t line) {
    const double k = double(line);
    return (std::sin(diffusion * 21 * k / 19) * std::cos(diffusion * 41 * k / 19) + 1) * 0.5;
}

void EffectChambraSEView::updateFrom(SNEffectTemplate& effect) {
    auto& reverb = static_cast<SNBrimvaleChambraSE&>(effect);
    for (size_t i = 0; i < kKnobCount; ++i) {
        const float v = reverb.getParam(int(i));
        knobs_[i]->setValue(v);
        valueLabels_[i]->setText(reverb.getStringForParam(int(i), v, false));
    }
    const GuiConstants& c = constants();
    // A first parameter of 0 gives the full width and 1 gives half. The width is worked out from
    // the layout constant, not from the node, so repeated updates do not shrink it further.
    areaTime_->setSize({c.getSize(kChambraTimeEntry).width * ((2 - reverb.getParam(kChambraPredelay)) * 0.5),
                        areaTime_->size().height});
    areaRelease_->setSize(
        {c.getSize(kChambraReleaseEntry).width * (reverb.getParam(kChambraTime) * kChambraReleasePerTime +
                                                  kChambraReleaseMinimum),
         areaRelease_->size().height});
    const double d = reverb.getParam(kChambraDiffusion), h = c.getSize(kChambraDiffusionEntry).height;
    for (size_t k = 0; k < kDiffusionLineCount; ++k)
        diffusionLines_[k]->setSize({diffusionLines_[k]->size().width, diffusionShare(d, k) * h});
}

// The starting value comes from the effect, found by matching the id in kParams; it stays 0 if the
// effect is gone or the id is not listed.
void EffectChambraSEView::knobTouched(uint32_t param, const PWTouch& touch) {
    float current = 0;
    if (const std::shared_ptr<SNBrimvaleChambraSE> reverb = getEffectOf<SNBrimvaleChambraSE>())
        for (size_t i = 0; i < kKnobCount; ++i)
            if (kParams[i] == param) current = reverb->getParam(int(i));
    knobDragged(param, current, touch, true);
}

void EffectChambraSEView::resetKnob(uint32_t param, double value) {
    EffectViewServices& s = services();
    const uint32_t type = s.getAutomationTypeForParam(param);
    if (gestureStepRefused()) {
        s.touchEndedForEffectId(targetId(), type); // the automation pass the tap's touch began
        return;
    }
    // The order matters: the default must be in the effect before its current value is written,
    // and both come before the touch is ended. The undo step and the redraw then see the finished
    // reset.
    s.setEffectId(targetId(), param, float(value), true, false);
    s.writeCurrentValueOfEffectId(targetId(), param);
    s.touchEndedForEffectId(targetId(), type);
    saveUndo();
    update();
}

size_t EffectChambraSEView::knobAt(platform::CGPoint point) const {
    for (size_t k = 0; k < kKnobCount; ++k)
        if (hit(*knobs_[k], point)) return k;
    // One past the last index means no knob was hit, so callers must check it before indexing
    // kParams. Where knobs overlap, the lowest index wins.
    return kKnobCount;
}

void EffectChambraSEView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const size_t k = knobAt(panelPoint(touch.pos()));
    if (k < kKnobCount) knobTouched(kParams[k], touch);
}

void EffectChambraSEView::touchMoved(const PWTouch& touch) {
    // Looked up from the starting point, so a finger that slides off its knob, or over another,
    // keeps turning the first.
    const size_t k = knobAt(panelPoint(touch.posStart()));
    if (k < kKnobCount) knobTouched(kParams[k], touch);
}

void EffectChambraSEView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const size_t k = knobAt(panelPoint(touch.posStart()));
    PWThread& clock = pixwell_.renderThread();
    const uint64_t last = lastTouchTime_.load();
    const double threshold = touch.amplyMoveThreshold();
    const bool still = std::fabs(touch.pos().x - touch.posStart().x) < threshold &&
                       std::fabs(touch.pos().y - touch.posStart().y) < threshold;
    // A last time of 0 means there is no earlier touch to pair with. Storing 0 after a double tap
    // makes a quick third tap count as a first one. This path skips knobTouched, so resetKnob has
    // to end the automation touch itself.
    if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds && still) {
        lastTouchTime_.store(0);
        if (k < kKnobCount) resetKnob(kParams[k], SNBrimvaleChambraSE::getParamDefault(int(k)));
        return;
    }
    lastTouchTime_.store(clock.getMachTime());
    if (k < kKnobCount) knobTouched(kParams[k], touch);
}

} // namespace tonaro
