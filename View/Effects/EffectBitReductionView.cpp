/*
 * Lays out a two-position mode knob and four drag knobs, and turns touches into writes to a bit
 * reducer effect. The constructor places the nodes, updateFrom copies the effect's state into
 * them, and touchEnded hands the finished touch to the mode knob or the drag knobs. The panel
 * keeps no mode of its own: nextMode reads it from the effect each time, so what is written always
 * depends on the effect's present value.
 */
#include "View/Effects/EffectBitReductionView.h"

#include "Model/Effects/SNDravikBitReduction.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kBitModeLabelPoint = 601;
// Both the knob's step count and the modulus in nextMode, so it must equal the number of entries
// in kBitModes; the test for 0 and 1 in modeName has to agree too.
constexpr float kBitModeSteps = 2;
/** The effect's rate reading is its step scale over the hold length in samples. */
constexpr float kBitRateStepScale = 1.5f;
constexpr const char* kBitModes[] = {"LINEAR", "COMPAND"};

// The cast is unchecked: pass only an effect of the class given to setEffectClass.
const SNDravikBitReduction& reducerOf(const SNEffectTemplate& effect) {
    return static_cast<const SNDravikBitReduction&>(effect);
}

} // namespace

EffectBitReductionView::EffectBitReductionView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikBitReduction>();
    setPanelSize("effect_bitreduction_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();

    const std::shared_ptr<PWFont>& font = c.fontTiny();
    const double fontSize = font ? font->size() : 0;
    modeValueLabel_ = rootGroup()->addLabelAtZ(2, font);
    modeValueLabel_->setAlignment(1);
    modeValueLabel_->setTextAlignment(PWLabel::kCentre);
    modeValueLabel_->setSize({fontSize * 10, fontSize * 1.5});
    modeValueLabel_->setPosition(c.getPoint(kBitModeLabelPoint));
    modeValueLabel_->setColor(PWColor::white());
    modeKnob_ = addSkinKnob(c.getPoint(602), {"effect_bitreduction_mode_knob", 597, 598, -39, 42.5f,
                                              "effect_bitreduction_mode_knob_base", 600, 599});
    modeKnob_->setSteps(kBitModeSteps);

    using E = const SNEffectTemplate&;
    // The rows follow the order of the Knob enum. The rate text ignores the knob value and asks
    // the effect instead: at 44100 samples per second, a getRateHz of 0.5 reads 44100 x 0.5 / 1.5
    // = 14700.00 Hz. Mix has no text function.
    addDragKnobs(
        {
            {607, 608, 1, true, [](E e) { return reducerOf(e).rate(); },
             [](E e, float) {
                 return effectValueText("%.2f Hz", double(e.sampleRate() * reducerOf(e).getRateHz() / kBitRateStepScale));
             }},
            {609, 610, 2, true, [](E e) { return reducerOf(e).depth(); }, [](E, float v) { return depthText(v); }},
            {611, 612, 21, true, [](E e) { return reducerOf(e).slew(); }, [](E, float v) { return slewText(v); }},
            {613, 614, 0, true, [](E e) { return e.dryWet(); }, {}},
        },
        {"effect_bitreduction_knob", 603, 604, -150, 150, "effect_bitreduction_knob_base", 605, 606}, 1.0f);
}

std::string EffectBitReductionView::modeName(int32_t mode) {
    return mode == 0 || mode == 1 ? platform::L(kBitModes[mode]) : "";
}

std::string EffectBitReductionView::depthText(float depth) {
    // The cast drops the fraction, so the reading falls in whole bits: depth 0 gives 16, 0.5 gives
    // 16 - 5 = 11 and 1 gives 16 - 10 = 6.
    return effectValueText("%.0f bit", double(16 - int(depth * 10.9f)));
}

std::string EffectBitReductionView::slewText(float slew) {
    // The cube spreads out the short times: slew 0 reads 0.050 ms, 0.5 reads 0.669 ms and 1 reads
    // 5.000 ms.
    return effectValueText("%.3f ms", double(4.95f * slew * slew * slew + 0.05f));
}

void EffectBitReductionView::updateFrom(SNEffectTemplate& effect) {
    const SNDravikBitReduction& reducer = reducerOf(effect);
    modeKnob_->setValue(float(reducer.mode()));
    modeValueLabel_->setText(modeName(reducer.mode()));
    showDragKnobs(effect);
}

int32_t EffectBitReductionView::nextMode() const {
    const std::shared_ptr<SNDravikBitReduction> reducer = getEffectOf<SNDravikBitReduction>();
    if (!reducer) return -1;
    return int32_t((reducer->mode() + 1) % int32_t(kBitModeSteps));
}

void EffectBitReductionView::modeKnobTapped() {
    const int32_t next = nextMode();
    if (next < 0 || tapRefused()) return;
    services().setEffectId(targetId(), kParamMode, float(next), false, false);
    saveUndo();
}

void EffectBitReductionView::modeKnobMoved(const PWTouch& touch) {
    // The swipe's one step, at its end.
    if (tapRefused()) return;
    modeKnob_->touchMovedFrom(panelPoint(touch.posPrev()), panelPoint(touch.pos()));
    const int32_t next = nextMode();
    if (next < 0) return;
    if (touch.phase() == kPhaseBegan) services().writeCurrentValueOfEffectId(targetId(), kParamMode);
    // The value written is the other mode whichever way the finger went; the knob's own position
    // is not read back.
    services().setEffectId(targetId(), kParamMode, float(next), true, false);
}

void EffectBitReductionView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // Judged by where the touch began, so a swipe that leaves the knob still counts. A tap on it
    // returns before routeToKnob, while a drag is offered to the drag knobs first.
    const bool onMode = hit(*modeKnob_, panelPoint(touch.posStart()));
    if (onMode && !touch.movedAmplyX() && !touch.movedAmplyY()) {
        modeKnobTapped();
        return;
    }
    if (routeToKnob(touch)) return;
    if (onMode) modeKnobMoved(touch);
}

} // namespace tonaro
