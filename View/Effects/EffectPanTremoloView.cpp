/*
 * Describes four drag knobs as table rows, each with a parameter id, a getter and a text function,
 * and leaves their handling to the base class. After construction the only work left is to show
 * the knobs from the effect.
 */
#include "View/Effects/EffectPanTremoloView.h"

#include <cmath>

#include "Model/Effects/SNDravikPanTremolo.h"
#include "View/Effects/EffectLfoPanel.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr float kTremoloLabelAlpha = 0.6f;
constexpr float kTremoloAngle = 150;

// Unchecked cast, valid only for the class given to setEffectClass; the getters below depend on
// it.
const SNDravikPanTremolo& tremoloOf(const SNEffectTemplate& effect) {
    return static_cast<const SNDravikPanTremolo&>(effect);
}

} // namespace

EffectPanTremoloView::EffectPanTremoloView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectKnobPanel(pixwell, parent, z) {
    setEffectClass<SNDravikPanTremolo>();
    setPanelSize("effect_pantremolo_bg");
    hideLogoAndPreview();
    const KnobLook look{"effect_basic_knob_2", 561, 565, -kTremoloAngle, kTremoloAngle,
                        "effect_basic_knob_base_2", 563, 564};
    // Rows must stay in the order of the Knob enum, which indexes them. The phase text drops the
    // sign, so 0.25 and -0.25 both read "90 °". The mix row passes an empty text function, and its
    // getter needs no cast because dryWet belongs to the base effect.
    addDragKnobs(
        {
            {566, 562, 1, true, [](const SNEffectTemplate& e) { return tremoloOf(e).rate(); },
             [](const SNEffectTemplate&, float v) { return EffectNoteValues::freeRateText(v); }},
            {567, 568, 17, true, [](const SNEffectTemplate& e) { return tremoloOf(e).phase(); },
             [](const SNEffectTemplate&, float v) { return effectValueText("%.0f \u00b0", std::fabs(v * 360.0)); }},
            {569, 570, 18, true, [](const SNEffectTemplate& e) { return tremoloOf(e).shape(); },
             [](const SNEffectTemplate&, float v) { return EffectLfoPanel::bipolarText(v); }},
            {571, 572, 0, true, [](const SNEffectTemplate& e) { return e.dryWet(); }, {}},
        },
        look, kTremoloLabelAlpha);
}

void EffectPanTremoloView::updateFrom(SNEffectTemplate& effect) {
    showDragKnobs(effect);
}

} // namespace tonaro
