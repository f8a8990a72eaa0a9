/*
 * Shows the shelving EQ as two vertical sliders, each with a gain text and a picture that grows
 * with the gain. The constructor places the pictures relative to a shared display origin and
 * registers both sliders with EffectSliderPanel, which handles their touches. The pictures have no
 * drag hook of their own: updateFrom redraws them, passing each band through showShelf.
 */
#include "View/Effects/EffectShelfEqView.h"

#include "Model/Effects/SNDravikShelfEQ.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr uint32_t kShelfDisplayEntry = 935, kShelfBassEntry = 936, kShelfTrebleEntry = 937;
constexpr uint32_t kShelfBassTitleEntry = 883, kShelfBassValueEntry = 884, kShelfBassSliderEntry = 885;
constexpr uint32_t kShelfTrebleTitleEntry = 880, kShelfTrebleValueEntry = 882, kShelfTrebleSliderEntry = 881;
constexpr uint8_t kShelfTopLeft = 6, kShelfTopRight = 8;
// Maps 0..1 to -12..+12 dB: 0.75 reads "6dB". showShelf repeats this factor and offset for the
// picture, so change both together.
constexpr EffectLinearText kShelfGain{"%.0fdB", 24, -12};

} // namespace

EffectShelfEqView::EffectShelfEqView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSliderPanel(pixwell, parent, z) {
    setEffectClass<SNDravikShelfEQ>();
    setPanelSize("effect_bg");
    useStandardLook("effect_logo_shelfeq");
    addPanelArtwork("effect_panel_shelfeq");
    const GuiConstants& c = constants();
    const platform::CGPoint origin = c.getPoint(kShelfDisplayEntry);
    // The entry's point is an offset from the display's origin, so the absolute position is set
    // here after the node is made. Moving the display entry moves both pictures together.
    const auto addDisplay = [&](const char* texture, uint8_t alignment, uint32_t entry) {
        PWNode* node = addShownOnlyNode(3, texture, entry);
        node->setAlignment(alignment);
        const platform::CGPoint at = c.getPoint(entry);
        node->setPosition({origin.x + at.x, origin.y + at.y});
        return node;
    };
    // Each picture's entry serves twice: its point places the node here, and its size is the
    // full-cut size in showShelf.
    displayBass_ = addDisplay("effect_shelfeq_bass", kShelfTopLeft, kShelfBassEntry);
    displayTreble_ = addDisplay("effect_shelfeq_treble", kShelfTopRight, kShelfTrebleEntry);
    bassTitle_ = addCaption(3, 1, PWLabel::kCentre, kShelfBassTitleEntry, kShelfBassTitleEntry, "Bass");
    bassValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kShelfBassValueEntry, kShelfBassValueEntry, "");
    bassSlider_ = addVerticalSlider(3, kShelfBassSliderEntry);
    trebleTitle_ = addCaption(2, 1, PWLabel::kCentre, kShelfTrebleTitleEntry, kShelfTrebleTitleEntry, "Treble");
    trebleValueLabel_ = addCaption(3, 2, PWLabel::kCentre, kShelfTrebleValueEntry, kShelfTrebleValueEntry, "");
    trebleSlider_ = addVerticalSlider(2, kShelfTrebleSliderEntry);

    const size_t bass = addControl({bassSlider_, kParamBass, nullptr, true});
    const size_t treble = addControl({trebleSlider_, kParamTreble, nullptr, true});
    // The empty second list is the one for sideways movement: both sliders are vertical, so a
    // sideways drag moves neither.
    setRouting({{bass, treble}, {}, {bass, treble}, {bass, treble}});
}

std::string EffectShelfEqView::gainText(float value) {
    return kShelfGain(value);
}

void EffectShelfEqView::updateFrom(SNEffectTemplate& effect) {
    const auto& eq = static_cast<const SNDravikShelfEQ&>(effect);
    showShelf(eq.bass(), *bassValueLabel_, *bassSlider_, *displayBass_, kShelfBassEntry);
    showShelf(eq.treble(), *trebleValueLabel_, *trebleSlider_, *displayTreble_, kShelfTrebleEntry);
}

void EffectShelfEqView::showShelf(float value, PWLabel& label, PWSlider& slider, PWNode& display,
                                  uint32_t displayEntry) {
    // The full size is read from the layout on each call because the node's own height is
    // overwritten below and cannot serve as the reference.
    const platform::CGSize full = constants().getSize(displayEntry);
    const double gain = double(value) * 24 - 12;
    label.setText(gainText(value));
    slider.setValue(value);
    // Dividing by -12 makes a cut's height positive and a boost's negative, which draws it
    // mirrored. Value 0 (-12 dB) gives the full height, 0.25 (-6 dB) half of it, 0.5 (0 dB)
    // nothing, and 1 (+12 dB) gives -0.198 of it.
    const double k = gain > 0 ? full.height * kBoostHeight : full.height;
    display.setSize({full.width, gain * k / -12});
}

} // namespace tonaro
