/*
 * Shows an SNDravikTalkBox and writes the starting vowel from a stepped slider, leaving the sync
 * switch and the six knobs largely to the LFO panel it derives from. The constructor hands the
 * base a table of knob rows and adds the slider and its label. updateFrom carries values from the
 * effect to the controls; the touch methods carry them back. A touch is offered to the knobs
 * before the slider, and from touchMoved on it is matched by where it began.
 */
#include "View/Effects/EffectTalkBoxView.h"

#include "Model/Effects/SNDravikTalkBox.h"
#include "Pixwell/Nodes/PWLabel.h"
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

constexpr uint32_t kTalkBoxSliderPoint = 632, kTalkBoxSliderSize = 633, kTalkBoxHandleSize = 634;
constexpr uint32_t kTalkBoxVowelLabelPoint = 635;
constexpr float kTalkBoxLabelAlpha = 0.6f;
constexpr uint8_t kTalkBoxLastVowel = 8;
// Indexed by the vowel number; the last index has to stay equal to kTalkBoxLastVowel, which bounds
// both the slider and vowelName.
constexpr const char* kTalkBoxVowels[] = {"OO", "OU", "AH", "AA", "EH", "EE", "ER", "UH", "OH"};

const SNDravikTalkBox& talkBoxOf(const SNEffectTemplate& effect) {
    // Unchecked cast, valid as long as the effect is of the class that the constructor passes to
    // setEffectClass.
    return static_cast<const SNDravikTalkBox&>(effect);
}

std::vector<EffectLfoPanel::KnobRow> talkBoxKnobs() {
    // The rows follow the Knob enum, rate to mix, so an enumerator is also a row's index. The
    // first flag tells whether the knob is automated; it is false for the envelope amount alone.
    return {
        {618, 619, EffectLfoPanel::kParamRate, true, false, false,
         [](const SNEffectTemplate& e) { return talkBoxOf(e).rate(); }},
        {620, 621, 2, true, false, true, [](const SNEffectTemplate& e) { return talkBoxOf(e).depth(); }},
        {622, 623, 5, true, true, false, [](const SNEffectTemplate& e) { return talkBoxOf(e).attack(); }},
        {624, 625, 6, true, true, false, [](const SNEffectTemplate& e) { return talkBoxOf(e).release(); }},
        {626, 627, EffectTalkBoxView::kParamEnvelope, false, false, true,
         [](const SNEffectTemplate& e) { return talkBoxOf(e).envAmount(); }},
        {628, 629, 0, true, true, false, [](const SNEffectTemplate& e) { return talkBoxOf(e).dryWet(); }},
    };
}

} // namespace

EffectTalkBoxView::EffectTalkBoxView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectLfoPanel(pixwell, parent, z, talkBoxKnobs(), {615, 616, PWColor::white(kTalkBoxLabelAlpha), 617, 630, 631}) {
    setEffectClass<SNDravikTalkBox>();
    setPanelSize("effect_talkbox_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();

    vowelSlider_ = rootGroup()->addSliderAtZ(2);
    vowelSlider_->addBoard(textures.addTextureNamed("effect_basic_slider_1"),
                           textures.addTextureNamed("effect_basic_slider_handle_1"));
    vowelSlider_->setIsVertical(false);
    vowelSlider_->setAlignment(1);
    vowelSlider_->setPosition(c.getPoint(kTalkBoxSliderPoint));
    vowelSlider_->setSize(c.getSize(kTalkBoxSliderSize));
    vowelSlider_->setBoardSize(vowelSlider_->size());
    vowelSlider_->setHandleVisible(true);
    vowelSlider_->setHandleSize(c.getSize(kTalkBoxHandleSize));
    vowelSlider_->setMinValue(0);
    vowelSlider_->setMaxValue(kTalkBoxLastVowel);
    // kTalkBoxLastVowel is an index, not a count: 0 to 8 needs 8 + 1 = 9 steps, one for each
    // vowel.
    vowelSlider_->setSteps(kTalkBoxLastVowel + 1);

    const std::shared_ptr<PWFont>& font = c.fontTiny();
    // A missing font leaves the label with size 0 instead of dereferencing null.
    const double fontSize = font ? font->size() : 0;
    vowelValueLabel_ = rootGroup()->addLabelAtZ(2, font);
    vowelValueLabel_->setAlignment(1);
    vowelValueLabel_->setTextAlignment(PWLabel::kCentre);
    vowelValueLabel_->setSize({fontSize * 10, fontSize * 1.5});
    vowelValueLabel_->setPosition(c.getPoint(kTalkBoxVowelLabelPoint));
    vowelValueLabel_->setColor(PWColor::white(kTalkBoxLabelAlpha));
    addSyncAndKnobs();
}

std::string EffectTalkBoxView::vowelName(int32_t vowel) {
    // The upper bound is inclusive: 8 gives the last name, 9 and -1 give an empty string.
    return vowel >= 0 && vowel <= kTalkBoxLastVowel ? platform::L(kTalkBoxVowels[vowel]) : "";
}

bool EffectTalkBoxView::effectSync(const SNEffectTemplate& effect) const {
    return talkBoxOf(effect).sync();
}

void EffectTalkBoxView::updateFrom(SNEffectTemplate& effect) {
    const SNDravikTalkBox& talkBox = talkBoxOf(effect);
    vowelSlider_->setValue(float(talkBox.vowel()));
    // The text comes from the effect's vowel, not from the slider. A touch on the slider doesn't
    // set the label itself, so the label changes when this method runs.
    vowelValueLabel_->setText(vowelName(talkBox.vowel()));
    showSyncAndKnobs(effect);
}

void EffectTalkBoxView::vowelSliderTouched(const PWTouch& touch, platform::CGPoint point) {
    vowelSlider_->touchedAt(point);
    // The slider has already followed the finger here; a refused gesture stops before the undo
    // step and the write, so the effect keeps its vowel.
    if (gestureRefused(touch.phase())) return;
    if (isEndPhase(touch.phase())) saveGesture();
    services().setEffectId(targetId(), kParamVowel, vowelSlider_->value(), true, false);
}

bool EffectTalkBoxView::vowelSliderHit(platform::CGPoint point) const {
    // The frame with the handle is used so that a handle reaching past the track can still be
    // caught.
    return platform::CGRectContainsPoint(vowelSlider_->getFrameIncludingHandle(), point);
}

void EffectTalkBoxView::touchBegan(const PWTouch& touch) {
    // Registered whether or not it hits a control, to match touchEnded, which removes the id
    // before any hit test.
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    // knobAt returns knobCount() when no knob is hit, so that value must not be used as an index.
    if (const size_t k = knobAt(p); k != knobCount())
        knobTouched(k, touch);
    else if (vowelSliderHit(p))
        vowelSliderTouched(touch, p);
}

void EffectTalkBoxView::touchMoved(const PWTouch& touch) {
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (const size_t k = knobAt(start); k != knobCount())
        knobTouched(k, touch);
    else if (touch.movedX() && vowelSliderHit(start))
        vowelSliderTouched(touch, panelPoint(touch.pos()));
}

void EffectTalkBoxView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // Tested first and left with a return, so a touch that toggles the sync doesn't also reach a
    // knob or the slider.
    if (hitBoth(*syncBtn(), touch, rootGroup()->frame().origin)) {
        syncBtnTouched();
        return;
    }
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (const size_t k = knobAt(start); k != knobCount())
        knobTouched(k, touch);
    else if (vowelSliderHit(start))
        vowelSliderTouched(touch, panelPoint(touch.pos()));
}

} // namespace tonaro
