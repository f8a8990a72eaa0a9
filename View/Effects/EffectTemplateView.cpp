/*
 * Builds the common nodes of an effect panel and turns touches into parameter writes, automation
 * passes and undo steps through EffectViewServices. The constructor makes a hidden root group,
 * which a derived panel then fills by setting its effect class, size and controls with the
 * construction helpers. Showing the panel loads its large textures, after which update() looks the
 * effect up by target id and hands it to updateFrom() under the panel lock. A parameter edit first
 * asks the gesture in progress whether a rebuild of the song refuses it; a continuous edit that is
 * not refused ends with one undo step.
 */
#include "View/Effects/EffectTemplateView.h"

#include <utility>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

// Ids from 101 up carry their track number in the hundreds; undoTrackNumber() divides by the
// second constant to get it.
constexpr int32_t kTemplateFirstTrackTargetId = 101;
constexpr int32_t kTemplateTargetIdsPerTrack = 100;
constexpr uint16_t kTemplateBgZ = 1;
constexpr uint16_t kTemplateNodeZ = 2;
constexpr uint8_t kTemplateBottomLeft = 0;
constexpr uint8_t kTemplateBottomCentre = 1;
constexpr uint8_t kTemplateBottomRight = 2;
constexpr uint8_t kTemplateMiddleLeft = 3;
constexpr uint32_t kVerticalSliderEntry = 752;
constexpr uint32_t kVerticalBoardEntry = 753;
constexpr uint32_t kHorizontalSliderEntry = 754;
constexpr uint32_t kVerticalHandleEntry = 755;
constexpr uint32_t kHorizontalHandleEntry = 788;
constexpr float kSliderHitWidening = 2.0f;

/** Switches the manager's loading of new textures off while it lives. */
class TemplateTexturesDeferred final {
public:
    // The old setting is read before the body clears it, so the destructor can put back exactly
    // what it found.
    explicit TemplateTexturesDeferred(PWTextureManager& textures)
        : textures_(textures), autoLoad_(textures.autoLoadNewTextures()) {
        textures_.setAutoLoadNewTextures(false);
    }
    // Restores the saved setting instead of switching loading on, so a guard nested in another
    // leaves loading off until the outer one ends.
    ~TemplateTexturesDeferred() { textures_.setAutoLoadNewTextures(autoLoad_); }

private:
    PWTextureManager& textures_;
    bool autoLoad_;
};

} // namespace

// The two callbacks bind the services object itself and not the view, so they hold no pointer to
// the panel. services_ is declared before refusal_ and is therefore already bound when they are
// built. Until a derived class calls setEffectClass(), getEffect() matches the base type alone and
// so returns nullptr for effects of derived classes.
EffectTemplateView::EffectTemplateView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : ViewTemplate(pixwell), services_(EffectViewServices::shared()),
      refusal_([&services = services_] { return services.songBeingRebuilt(); },
               [&services = services_](std::shared_ptr<PopupView> popup) { services.showPopup(std::move(popup)); }),
      effectClass_(&typeid(SNEffectTemplate)) {
    createRootGroupInGroup(parent, z);
    PWNodeGroup& root = *rootGroup();
    root.setAlignment(kTemplateBottomCentre);
    root.setVisible(false);
    const GuiConstants& c = constants();

    bg_ = root.addNodeWithBlankTextureAtZ(kTemplateBgZ);
    bg_->setAlignment(kTemplateBottomLeft);
    bg_->setPosition({0, 0});
    // Follows the root's size of this moment; setPanelSize() sets both again once the panel's
    // layout entry is known.
    bg_->setSize(root.size());

    logo_ = root.addNodeWithoutTextureAtZ(kTemplateNodeZ);
    logo_->setAlignment(kTemplateBottomRight);
    logo_->setSize(c.getSize(kLogoEntry));

    // This first button has a single picture and starts hidden. Showing it is the pressed look and
    // hiding it the rest look, which is why previewBtnTouched() and previewBtnReleased() switch
    // the visibility. useStandardLook() replaces it by a button with two states.
    previewBtn_ = root.addNodeAtZ(kTemplateNodeZ, std::string("effect_btn_preview_1"));
    previewBtn_->setAllowSubPx(true);
    previewBtn_->setAlignment(kTemplateBottomLeft);
    previewBtn_->setSize(c.getSize(kPreviewBtnEntry));
    previewBtn_->setPosition(c.getPoint(kPreviewBtnEntry));
    previewBtn_->setVisible(false);

    previewLabel_ = root.addLabelAtZ(kTemplateNodeZ, c.fontSmall());
    previewLabel_->setAlignment(kTemplateBottomCentre);
    previewLabel_->setTextAlignment(PWLabel::kCentre);
    previewLabel_->setSize(c.getSize(kPreviewLabelEntry));
    previewLabel_->setPosition(c.getPoint(kPreviewLabelEntry));
    previewLabel_->setColor(PWColor::colorWithHex(kCaptionColor));
    previewLabel_->setText(platform::L("Preview"));
}

// The show and hide steps run lambdas that capture this and reach the nodes, so they have to end
// while the members still exist.
EffectTemplateView::~EffectTemplateView() {
    endDeferredTasks(); // a show or hide step in progress ends first
}

const GuiConstants& EffectTemplateView::constants() const {
    return GuiConstants::sharedInstance();
}

// The effect is looked up afresh on each call, since the slot behind the id can change. The null
// test comes before typeid, which throws on a dereferenced null pointer. The types must be equal,
// so an effect of a class derived from the panel's is turned down too; getEffectOf() relies on
// this for its static cast.
std::shared_ptr<SNEffectTemplate> EffectTemplateView::getEffect() const {
    std::shared_ptr<SNEffectTemplate> effect = services_.getEffectWithTargetId(targetId());
    if (!effect || typeid(*effect) != *effectClass_) return nullptr;
    return effect;
}

float EffectTemplateView::getHeight() const {
    return float(rootGroup()->size().height);
}

// The refresh belongs after the root group is shown, because update() returns at once while the
// panel is hidden.
void EffectTemplateView::setVisible(bool visible) {
    setVisibleLoadingPictures(visible, requestedVisible_,
                              {.loadPictures = [this](bool load) { setShownOnlyTexturesLoaded(load); },
                               .shown = [this] { update(); }});
}

// Walks the background, logo, artwork and registered nodes and loads or unloads the texture of
// state 0; textures of other states stay as they are. A panel without artwork has a null panel_,
// and a logo that was given no picture has no texture, so both cases are skipped.
void EffectTemplateView::setShownOnlyTexturesLoaded(bool loaded) {
    PWTextureManager& textures = pixwell_.textureManager();
    std::vector<PWNode*> nodes{bg_, logo_, panel_};
    nodes.insert(nodes.end(), shownOnlyNodes_.begin(), shownOnlyNodes_.end());
    for (PWNode* node : nodes) {
        if (!node) continue;
        const std::shared_ptr<PWTexture> texture = node->getTextureForState(0);
        if (!texture) continue;
        if (loaded)
            textures.loadTexture(texture.get());
        else
            textures.unloadTexture(texture.get());
    }
}

// The early returns come before the lock, so a hidden or unloading panel does not wait for it. A
// top-level panel has no parent group and passes that test.
void EffectTemplateView::update() {
    if (unloading() || targetId() == 0 || !visible()) return;
    PWNodeGroup* parent = rootGroup()->parentGroup();
    if (parent && !parent->visible()) return;
    std::lock_guard lock(panelLock_);
    // Held as a shared pointer for the whole refresh, so the effect stays alive even if its slot
    // is changed meanwhile.
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    if (effect) updateFrom(*effect);
}

// The root is anchored at its bottom centre, so a frame at x 100 with width 400 puts it at x 300.
// The frame's height is not used.
void EffectTemplateView::setFrame(const platform::CGRect& frame) {
    rootGroup()->setPosition({frame.origin.x + frame.size.width * 0.5, frame.origin.y});
    const platform::CGPoint logo = constants().getPoint(kLogoEntry);
    // The logo is anchored at its bottom right and its entry's x counts from the background's
    // right edge: with x -10 and a background 700 wide it lands at 690. The panel size has to be
    // set before this.
    logo_->setPosition({logo.x + bg_->size().width, logo.y});
}

uint16_t EffectTemplateView::undoTrackNumber(int32_t targetId) {
    // Integer division drops the slot within the track: 101 and 199 give 1, 250 gives 2. Ids of
    // 100 and below, negative ones included, give 0.
    return targetId >= kTemplateFirstTrackTargetId ? uint16_t(targetId / kTemplateTargetIdsPerTrack) : 0;
}

// For edits that stand alone: it asks about the rebuild itself. saveGesture() does not ask, so its
// caller must have passed a gesture check first.
void EffectTemplateView::saveUndo() {
    if (!services_.refusedWhileRebuilding()) saveGesture();
}

void EffectTemplateView::saveGesture() {
    services_.saveInBackground(kUndoTypeEffectParams, undoTrackNumber(targetId()));
}

bool EffectTemplateView::gestureRefused(int64_t phase) {
    // A new gesture starts before the question is asked, otherwise the refusal of the previous
    // touch would carry over into this one. Later phases ask the same gesture.
    if (phase == kPhaseBegan) gesture_.begin();
    return gesture_.refused(refusal_);
}

void EffectTemplateView::beginGesture() {
    // Handing the refusal to begin() lets a rebuild already running at the touch's start count for
    // the whole gesture.
    gesture_.begin(refusal_);
}

bool EffectTemplateView::gestureStepRefused() {
    return gesture_.refused(refusal_);
}

bool EffectTemplateView::tapRefused() {
    // The tap replaces whatever gesture was stored before, so an earlier refusal does not decide
    // about it.
    gesture_.begin();
    return gesture_.refused(refusal_);
}

void EffectTemplateView::previewBtnTouched() {
    services_.startPreview();
    previewBtn_->setVisible(true);
}

void EffectTemplateView::previewBtnReleased() {
    services_.stopPreview();
    previewBtn_->setVisible(false);
}

void EffectTemplateView::touchBegan(const PWTouch& touch) {
    // Recorded before the hit test, so that a touch beside the button is known as well.
    addTouchId(touch.touchId());
    if (previewBtn_->visible() &&
        platform::CGRectContainsPoint(previewBtn_->frame(), panelPoint(touch.pos())))
        previewBtnTouched();
}

void EffectTemplateView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    // Tests where the touch started, not where it ended, so a finger that slid off the button
    // still stops the preview.
    if (previewBtn_->visible() &&
        platform::CGRectContainsPoint(previewBtn_->frame(), panelPoint(touch.posStart())))
        previewBtnReleased();
}

// Construction helpers

void EffectTemplateView::setPanelSize(const std::string& bgTexture, uint32_t sizeEntry) {
    // The root gets its size first, as the background copies it below.
    rootGroup()->setSize(constants().getSize(sizeEntry));
    // Takes the blank placeholder away, so the named picture becomes the state-0 texture that
    // follows the visibility.
    bg_->removeAllTextures();
    {
        TemplateTexturesDeferred deferred(pixwell_.textureManager());
        bg_->addTextureNamed(bgTexture);
    }
    bg_->setSize(rootGroup()->size());
}

// Makes a new button node, so a pointer taken from previewBtn() before this call must not be used
// afterwards. The button's two pictures are added outside the deferral and are not part of the
// load and unload pass.
void EffectTemplateView::useStandardLook(const std::string& logoTexture) {
    const GuiConstants& c = constants();
    {
        TemplateTexturesDeferred deferred(pixwell_.textureManager());
        logo_->addTextureNamed(logoTexture);
    }
    logo_->setSize(c.getSize(kLogoEntry));
    rootGroup()->removeNode(previewBtn_);
    previewBtn_ = rootGroup()->addNodeAtZ(
        kTemplateNodeZ, std::vector<std::string>{"effect_btn_preview_0", "effect_btn_preview_1"});
    previewBtn_->setAllowSubPx(true);
    previewBtn_->setAlignment(kTemplateBottomLeft);
    previewBtn_->setSize(c.getSize(kPreviewBtnEntry));
    previewBtn_->setPosition(c.getPoint(kPreviewBtnEntry));
    previewBtn_->setVisible(true);
}

void EffectTemplateView::hideLogoAndPreview() {
    // The nodes are hidden but stay in the group, so setFrame() can still place the logo.
    logo_->setVisible(false);
    previewBtn_->setVisible(false);
    previewLabel_->setVisible(false);
}

PWNode* EffectTemplateView::addPanelArtwork(const std::string& texture) {
    TemplateTexturesDeferred deferred(pixwell_.textureManager());
    // panel_ holds one node; a second call would leave the earlier artwork out of the load and
    // unload pass.
    panel_ = rootGroup()->addNodeAtZ(kTemplateNodeZ, texture);
    panel_->setAlignment(kTemplateBottomLeft);
    panel_->setPosition(constants().getPoint(kPanelArtworkEntry));
    panel_->setSize(constants().getSize(kPanelArtworkEntry));
    return panel_;
}

PWNode* EffectTemplateView::addShownOnlyNode(uint16_t z, const std::string& texture, uint32_t entry) {
    return addShownOnlyNode(z, std::vector<std::string>{texture}, entry);
}

PWNode* EffectTemplateView::addShownOnlyNode(uint16_t z, const std::vector<std::string>& textures,
                                             uint32_t entry) {
    TemplateTexturesDeferred deferred(pixwell_.textureManager());
    PWNode* node = rootGroup()->addNodeAtZ(z, textures);
    node->setAlignment(kTemplateBottomLeft);
    node->setPosition(constants().getPoint(entry));
    node->setSize(constants().getSize(entry));
    // The list is walked on the render thread without a lock, so nodes should be added while the
    // panel is being built, before it is first shown.
    shownOnlyNodes_.push_back(node);
    return node;
}

PWLabel* EffectTemplateView::addCaption(uint16_t z, uint8_t alignment, int32_t textAlignment,
                                        uint32_t pointEntry, uint32_t sizeEntry, const std::string& text) {
    PWLabel* label = rootGroup()->addLabelAtZ(z, constants().fontSmall());
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setPosition(constants().getPoint(pointEntry));
    label->setSize(constants().getSize(sizeEntry));
    label->setColor(PWColor::colorWithHex(kCaptionColor));
    // The text is a key for localisation. An empty one leaves the label blank for the caller to
    // fill.
    if (!text.empty()) label->setText(platform::L(text));
    return label;
}

// The caller's entry gives the position alone; slider, board and handle sizes come from entries
// shared by the vertical sliders.
PWSlider* EffectTemplateView::addVerticalSlider(uint16_t z, uint32_t pointEntry) {
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();
    PWSlider* slider = rootGroup()->addSliderAtZ(z);
    slider->addBoard(textures.addTextureNamed("effect_slider_vert_bg"),
                     textures.addTextureNamed("effect_slider_handle"));
    slider->setIsVertical(true);
    slider->setAlignment(kTemplateBottomCentre);
    slider->setPosition(c.getPoint(pointEntry));
    slider->setSize(c.getSize(kVerticalSliderEntry));
    slider->setBoardSize(c.getSize(kVerticalBoardEntry));
    slider->setBoardVisible(true);
    slider->setHandleVisible(true);
    slider->setHandleSize(c.getSize(kVerticalHandleEntry));
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setScaleType(PWSlider::kLinear);
    return slider;
}

PWSlider* EffectTemplateView::addHorizontalSlider(uint16_t z, uint32_t pointEntry) {
    const GuiConstants& c = constants();
    PWSlider* slider = rootGroup()->addSliderAtZ(z);
    slider->addBoard(nullptr, pixwell_.textureManager().addTextureNamed("effect_slider_handle_hor"));
    slider->setIsVertical(false);
    slider->setAlignment(kTemplateMiddleLeft);
    slider->setPosition(c.getPoint(pointEntry));
    slider->setSize(c.getSize(kHorizontalSliderEntry));
    // Reads back the size set just above, so the order of the two calls matters.
    slider->setBoardSize(slider->size());
    slider->setBoardVisible(false);
    slider->setHandleVisible(true);
    slider->setHandleSize(c.getSize(kHorizontalHandleEntry));
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setScaleType(PWSlider::kLinear);
    return slider;
}

// The label's text must be set first, since its measured width shifts the position by half the
// difference to the box: at x 100, a text 30 wide and a box 50 wide give x 90.
void EffectTemplateView::autoAlignLabelPosition(PWLabel& label, platform::CGPoint point) const {
    const double width = constants().getSize(kLabelCentringEntry).width;
    label.setPosition({double(float(float(point.x) + (label.textWidth() - float(width)) / 2)), point.y});
}

// Touches

platform::CGPoint EffectTemplateView::panelPoint(platform::CGPoint scene) const {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    return {scene.x - origin.x, scene.y - origin.y};
}

bool EffectTemplateView::previewTouchBegan(const PWTouch& touch) {
    if (!platform::CGRectContainsPoint(previewBtn_->frame(), panelPoint(touch.pos()))) return false;
    previewBtn_->setState(1);
    previewBtnTouched();
    previewBtn_->setVisible(true);
    return true;
}

bool EffectTemplateView::previewTouchEnded(const PWTouch& touch) {
    if (!platform::CGRectContainsPoint(previewBtn_->frame(), panelPoint(touch.posStart()))) return false;
    previewBtnReleased();
    // previewBtnReleased() hides the button, which suits the one-picture kind; a two-state button
    // has to be shown again.
    previewBtn_->setVisible(true);
    previewBtn_->setState(0);
    return true;
}

// The point has to be in the same coordinates as the slider's frame, so a scene point goes through
// panelPoint() first.
bool EffectTemplateView::sliderHit(PWSlider& slider, platform::CGPoint point) {
    return platform::CGRectContainsPoint(slider.getFrameIncludingHandleExtendWith(kSliderHitWidening), point);
}

// Parameter writes

void EffectTemplateView::writeContinuous(std::initializer_list<ParamValue> values, int64_t phase) {
    // Read once, so that a change of target halfway cannot spread one edit over two effects.
    const int32_t target = targetId();
    if (gestureRefused(phase)) {
        // An automation pass the touch began still ends with it.
        if (isEndPhase(phase))
            for (const ParamValue& v : values)
                services_.touchEndedForEffectId(target, services_.getAutomationTypeForParam(v.param));
        return;
    }
    if (isEndPhase(phase)) {
        // A cancelled touch ends the gesture as a lifted one does.
        for (const ParamValue& v : values) {
            // The final value is written before the touch is reported as ended, so it still
            // belongs to the automation pass. The values handed in are ignored in this phase.
            const uint32_t type = services_.getAutomationTypeForParam(v.param);
            services_.writeCurrentValueOfEffectId(target, v.param);
            services_.touchEndedForEffectId(target, type);
        }
        saveGesture();
        return;
    }
    // A separate loop ahead of the writes: with two parameters, both old values are recorded
    // before either one changes.
    if (phase == kPhaseBegan)
        for (const ParamValue& v : values)
            services_.writeCurrentValueOfEffectId(target, v.param);
    for (const ParamValue& v : values)
        services_.setEffectId(target, v.param, v.value, true, false);
}

void EffectTemplateView::resetParameter(uint32_t param, float value) {
    // The reset is a change of its touch's gesture.
    if (gestureStepRefused()) return;
    // The first flag is false here and true in writeContinuous(); it decides whether the write
    // counts as automation. No undo step is saved here, which is left to the caller.
    services_.setEffectId(targetId(), param, value, false, false);
}

} // namespace tonaro
