/*
 * Sets up a drag-knob panel for SNDravikEarlyReflections: the constructor binds the effect class,
 * picks the artwork and adds the four knobs, and timeText turns the time knob's value into its
 * label.
 */
#include "View/Effects/EffectEarlyReflectionsView.h"

#include "Model/Effects/SNDravikEarlyReflections.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectReverbKnobs.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

using Knobs = EffectReverbKnobs<SNDravikEarlyReflections>;
constexpr float kEarlyTimeAlpha = 0.6f, kEarlyLabelAlpha = 0.8f;

} // namespace

EffectEarlyReflectionsView::EffectEarlyReflectionsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikEarlyReflections>();
    setPanelSize("effect_earlyreflections_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    const KnobLook look{"effect_earlyreflections_knob", 549, 551, -150, 150, "effect_earlyreflections_knob_base",
                        552, 576};
    // Time goes in by its own call because it takes the huge font and a fainter white; the call
    // order follows the Knob enum.
    addDragKnobs({Knobs::time(553, 550, &timeText, true)}, look, PWColor::white(kEarlyTimeAlpha), c.fontHuge());
    addDragKnobs({Knobs::mix(554, 555), Knobs::low(556, 557), Knobs::high(558, 559)}, look,
                 PWColor::white(kEarlyLabelAlpha), c.fontMedium());
}

std::string EffectEarlyReflectionsView::timeText(float time) {
    const double v = time;
    // Squaring gives short times more knob travel: 0.6 reads 250 * 0.36 = 90 ms, 1 reads 250 ms.
    return effectValueText("%.0f ms", 250 * v * v);
}

} // namespace tonaro
