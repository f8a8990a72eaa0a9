/*
 * Builds and drives the amp simulator's panel: a picture for the chosen model, two buttons that
 * step through the models, two drag knobs and a preview button. Touches write parameters through
 * services(), and the panel is redrawn from the effect: updateFrom() sets the caption and the knob
 * angles, updatePanelTexture() the picture. One number ties the parts together: the model's index
 * is the parameter's value, the row in kAmpModels and the artwork's texture state. Swapping
 * pictures passes from the render thread to the main thread and back, so that the new picture is
 * loaded before it shows and the old one unloads after.
 */
#include "View/Effects/EffectAmpSimView.h"

#include <algorithm>

#include "Model/Effects/SNDravikAmpSim.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr uint32_t kAmpArtworkEntry = 759, kAmpPreviewEntry = 760, kAmpPreviewLabelEntry = 761;
constexpr uint32_t kAmpModelTitleEntry = 762, kAmpModelValueEntry = 763;
constexpr uint32_t kAmpMinusEntry = 764, kAmpPlusEntry = 765;
constexpr uint32_t kAmpDriveTitleEntry = 766, kAmpDriveKnobEntry = 767;
constexpr uint32_t kAmpTrebleTitleEntry = 768, kAmpTrebleKnobEntry = 769;

// The caption is the key for the localised name; the word ends the artwork's texture name.
struct AmpModel {
    const char* caption;
    const char* word;
};
// The order is part of the effect's data: row 4, "Axis", is what a model parameter of 4 means.
// Moving a row would give existing settings another name and picture.
constexpr AmpModel kAmpModels[EffectAmpSimView::kModelCount] = {
    {"AC", "ac"},         {"Vintage", "vintage"}, {"2x12", "2x12"},     {"4x12", "4x12"},
    {"Axis", "axis"},     {"Dark 1", "dark1"},    {"Dark 2", "dark2"},  {"Radio", "radio"},
};

// Guards the index into kAmpModels, since the model comes from the effect and is not clamped there
// by this panel.
bool ampModelValid(int32_t model) {
    return model >= 0 && model < EffectAmpSimView::kModelCount;
}

} // namespace

EffectAmpSimView::EffectAmpSimView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectSkinView(pixwell, parent, z) {
    setEffectClass<SNDravikAmpSim>();
    const GuiConstants& c = constants();
    setPanelSize("effect_bg_ampsim");
    logo()->setVisible(false);

    PWLabel& caption = *previewLabel();
    caption.setFont(c.fontTiny());
    caption.setSize(c.getSize(kAmpPreviewLabelEntry));
    caption.setPosition(c.getPoint(kAmpPreviewLabelEntry));
    caption.setColor(PWColor::white());
    caption.setText(platform::L("PREVIEW"));

    std::vector<std::string> models;
    // Added in model order, so that texture state m of the artwork is model m, as
    // updatePanelTexture() expects.
    for (int32_t m = 0; m < kModelCount; ++m) models.push_back(modelTexture(m));
    artwork_ = addShownOnlyNode(2, models, kAmpArtworkEntry);

    PWNode& preview = *previewBtn();
    PWTextureManager& textures = pixwell_.textureManager();
    // The base's preview button is reused with this panel's own pictures: state 0 released, state
    // 1 pressed.
    preview.removeAllTextures();
    preview.setTexture(textures.addTextureNamed("effect_btn_amppreview_0"), 0);
    preview.setTexture(textures.addTextureNamed("effect_btn_amppreview_1"), 1);
    preview.setSize(c.getSize(kAmpPreviewEntry));
    preview.setPosition(c.getPoint(kAmpPreviewEntry));
    preview.setState(0);
    preview.setVisible(true);

    const auto addLabel = [&](uint32_t entry, const char* text) {
        PWLabel* label = rootGroup()->addLabelAtZ(2, c.fontSmall());
        label->setAlignment(1);
        label->setTextAlignment(PWLabel::kCentre);
        label->setPosition(c.getPoint(entry));
        label->setSize(c.getSize(entry));
        // An empty text is not looked up for translation. The model's value label starts this way
        // and gets its caption from updateFrom().
        if (*text) label->setText(platform::L(text));
        return label;
    };
    const auto addPlainNode = [&](uint32_t entry, const char* texture, uint8_t alignment) {
        PWNode* node = rootGroup()->addNodeAtZ(2, std::string(texture));
        node->setAlignment(alignment);
        node->setSize(c.getSize(entry));
        node->setPosition(c.getPoint(entry));
        return node;
    };
    modelTitleLabel_ = addLabel(kAmpModelTitleEntry, "MODEL SELECT");
    modelValueLabel_ = addLabel(kAmpModelValueEntry, "");
    modelMinusBtn_ = addPlainNode(kAmpMinusEntry, "effect_btn_ampdown_0", 0);
    modelPlusBtn_ = addPlainNode(kAmpPlusEntry, "effect_btn_ampup_0", 0);
    driveTitleLabel_ = addLabel(kAmpDriveTitleEntry, "DRIVE");
    driveKnob_ = addPlainNode(kAmpDriveKnobEntry, "effect_knob_ampsim", PWNodeTemplate::kCentreAlignment);
    trebleTitleLabel_ = addLabel(kAmpTrebleTitleEntry, "TREBLE");
    trebleKnob_ = addPlainNode(kAmpTrebleKnobEntry, "effect_knob_ampsim", PWNodeTemplate::kCentreAlignment);
}

std::string EffectAmpSimView::modelName(int32_t model) {
    return ampModelValid(model) ? platform::L(kAmpModels[model].caption) : "";
}

std::string EffectAmpSimView::modelTexture(int32_t model) {
    return ampModelValid(model) ? std::string("effect_ampsim_") + kAmpModels[model].word : "";
}

void EffectAmpSimView::updateFrom(SNEffectTemplate& effect) {
    // The cast is unchecked, so the effect has to be an SNDravikAmpSim, the class the constructor
    // registers.
    const auto& amp = static_cast<const SNDravikAmpSim&>(effect);
    // A model out of range leaves the last caption standing.
    if (ampModelValid(amp.model())) modelValueLabel_->setText(modelName(amp.model()));
    // Drive covers the sweep from 0 to 1, so 0.5 stands at 135 degrees.
    driveKnob_->setRotationAngle(amp.drive() * kKnobSweep);
    // Treble uses only the upper half of that range, stretched over the full sweep: 0.5 gives 0
    // degrees, 0.75 gives 0.25 * 2 * 270 = 135 and 1 gives 270. Values below 0.5 rest at 0
    // degrees.
    trebleKnob_->setRotationAngle((std::clamp(amp.treble(), kTrebleMinimum, 1.0f) - kTrebleMinimum) * 2 * kKnobSweep);
}

void EffectAmpSimView::update() {
    EffectTemplateView::update();
    updatePanelTexture();
}

void EffectAmpSimView::setVisible(bool visible) {
    // A repeated call would otherwise queue another unload or check the picture again for nothing.
    if (visible == this->visible()) return;
    EffectTemplateView::setVisible(visible);
    if (visible) {
        updatePanelTexture();
        return;
    }
    // The base unloads the first model's picture; the one shown goes as well.
    pixwell_.renderThread().runBlockAfterRendering([this] {
        // The state is read when the block runs, not when the panel was hidden, so a swap that
        // finished in between is taken into account. A state without a texture is skipped.
        if (const std::shared_ptr<PWTexture> shown = artwork_->getTextureForState(artwork_->state()))
            pixwell_.textureManager().unloadTexture(shown.get());
    });
}

void EffectAmpSimView::updatePanelTexture() {
    const std::shared_ptr<SNDravikAmpSim> amp = getEffectOf<SNDravikAmpSim>();
    if (!amp) return;
    const int32_t model = amp->model();
    if (!ampModelValid(model)) return;
    const std::shared_ptr<PWTexture> wanted = artwork_->getTextureForState(uint16_t(model));
    // The state alone is not enough: hiding unloads the picture but leaves the state, so showing
    // the same model again has to load it once more.
    if (artwork_->state() == model && wanted && wanted->loaded()) return;
    // The picture loads after the render thread's frame, the artwork shows it on the main thread,
    // and the one shown before unloads after the next frame.
    pixwell_.renderThread().runBlockAfterRendering([this, model] {
        // The model was copied when the swap was asked for, so these steps load and show the same
        // picture even if the effect has moved on; a later update then asks for its own swap.
        if (const std::shared_ptr<PWTexture> next = artwork_->getTextureForState(uint16_t(model)))
            pixwell_.textureManager().loadTexture(next.get());
        afterOnMain(0, [this, model] {
            // The state changes before the unload is queued, because unloadUnusedTextures() goes
            // by the state and would otherwise keep the old picture.
            artwork_->setState(uint16_t(model));
            pixwell_.renderThread().runBlockAfterRendering([this] { artwork_->unloadUnusedTextures(); });
        });
    });
}

void EffectAmpSimView::previewBtnTouched() {
    // The base acts first; the pressed picture and the visibility are set afterwards, so they hold
    // whatever the base left. The release below works the same way.
    EffectTemplateView::previewBtnTouched();
    previewBtn()->setState(1);
    previewBtn()->setVisible(true);
}

void EffectAmpSimView::previewBtnReleased() {
    EffectTemplateView::previewBtnReleased();
    previewBtn()->setState(0);
    previewBtn()->setVisible(true);
}

void EffectAmpSimView::stepModel(int32_t step) {
    const std::shared_ptr<SNDravikAmpSim> amp = getEffectOf<SNDravikAmpSim>();
    if (!amp || tapRefused()) return;
    // In C++ the remainder keeps the sign, hence the added count and the second remainder: from
    // model 0 a step of -1 gives -1, then 7, and from model 7 a step of 1 gives 8, then 0.
    const int32_t next = ((amp->model() + step) % kModelCount + kModelCount) % kModelCount;
    services().setEffectId(targetId(), kParamModel, float(next), true, false);
    // Saved after the write, so the undo step follows the new model.
    saveUndo();
}

void EffectAmpSimView::modelMinusBtnTouched() {
    stepModel(-1);
}

void EffectAmpSimView::modelPlusBtnTouched() {
    stepModel(1);
}

bool EffectAmpSimView::knobTouched(platform::CGPoint hit, const PWTouch& touch) {
    // The parameter named hit hides the base's function of that name, so the calls here need the
    // class name. Drive is tested first and wins where both knobs would match.
    const bool drive = EffectSkinView::hit(*driveKnob_, hit);
    if (!drive && !EffectSkinView::hit(*trebleKnob_, hit)) return false;
    const std::shared_ptr<SNDravikAmpSim> amp = getEffectOf<SNDravikAmpSim>();
    // The touch still counts as taken by the knob, though nothing can be written.
    if (!amp) return true;
    const float scale = pixwell_.screenScale();
    // One touch writes one parameter. Both use the enhancer panel's drag rule; treble passes its
    // own slower rate and its minimum, so a drag cannot take it below 0.5.
    if (drive)
        writeContinuous({{kParamDrive, EffectEnhancerView::draggedValue(amp->drive(), touch, scale)}}, touch.phase());
    else
        writeContinuous({{kParamTreble, EffectEnhancerView::draggedValue(amp->treble(), touch, scale,
                                                                          kTrebleDragPerPoint, kTrebleMinimum)}},
                        touch.phase());
    return true;
}

void EffectAmpSimView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    // The preview button has the first claim; a touch it takes does not reach the knobs.
    if (previewTouchBegan(touch)) return;
    knobTouched(panelPoint(touch.pos()), touch);
}

void EffectAmpSimView::touchMoved(const PWTouch& touch) {
    // The knob is found by where the touch began, so a drag keeps hold of it after the finger has
    // left it.
    knobTouched(panelPoint(touch.posStart()), touch);
}

void EffectAmpSimView::touchEnded(const PWTouch& touch) {
    // Balances addTouchId() in touchBegan() and comes before the early returns, so that no ending
    // touch stays registered.
    removeTouchId(touch.touchId());
    if (previewTouchEnded(touch)) return;
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // The model buttons act on release and not in touchBegan(), so one tap makes one step.
    if (hitBoth(*modelMinusBtn_, touch, origin)) {
        modelMinusBtnTouched();
        return;
    }
    if (hitBoth(*modelPlusBtn_, touch, origin)) {
        modelPlusBtnTouched();
        return;
    }
    // Passes the end phase to the knob where the touch began, which lets writeContinuous() finish
    // the drag.
    knobTouched(panelPoint(touch.posStart()), touch);
}

} // namespace tonaro
