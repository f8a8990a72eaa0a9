/*
 * Runs the panel that shows one MIDI effect slot of the selected track: a menu strip, a preset
 * browser and the plug-in's own view, which overlay_ lays over the scene. Touches and
 * notifications drive it, and the track and node are looked up afresh through trackWithSlot and
 * slotNode each time. To show a plug-in, updateAuxView calls showView, whose controller arrives in
 * viewControllerArrived and is attached, placed and shown. Hiding the panel runs hideView, which
 * settles the undo step, and then unloadView, which detaches. The hidden, fullscreen and popup
 * states are atomic flags.
 */
#include "View/Effects/MidiEffectView.h"

#include <algorithm>

#include "Model/File/PresetFileIO.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/MidiEffectServices.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/OverlayHost.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

constexpr uint16_t kMidiEffectDepth = 11;
constexpr float kMidiEffectSlideSeconds = 0.2f;
constexpr float kMidiEffectSlideInExponent = 0.1f, kMidiEffectSlideOutExponent = 0.9f;
constexpr uint32_t kMidiEffectInfoColor = 0xAEB2B4;
constexpr uint32_t kShadowEntry = 33, kIconBgEntry = 741, kIconEntry = 742, kPresetsEntry = 743;
constexpr uint32_t kFullscreenEntry = 744, kRecToTrackEntry = 745, kMidiThruEntry = 746, kPowerEntry = 747;
constexpr uint32_t kSwitchSizeEntry = 748, kPresetsRowEntry = 427, kCloseEntry = 32;
constexpr uint8_t kBottomLeft = 0, kBottomRight = 2, kCentre = 4, kTopRight = 8;
constexpr float kSpinnerDegreesPerSecond = 120;

} // namespace

MidiEffectView::MidiEffectView() : MidiEffectView(Pixwell::sharedInstance()) {}

MidiEffectView::MidiEffectView(Pixwell& pixwell, platform::OverlayHost* overlays)
    : ViewTemplate(pixwell), services_(MidiEffectServices::shared()), overlay_(overlays) {
    const GuiConstants& c = constants();
    // The floor keeps a scale of zero out of the divisions below.
    const double scale = std::max(0.01f, pixwell_.screenScale());
    const double width = pixwell_.screenSize().width / scale, m = menuHeight();
    auViewConfigs_[0] = {width, (c.getSize(kContentEntry).height - m) / scale, true};
    // Entry 1 is the fullscreen size in points and matches the area setFrame leaves under the menu
    // strip. A screen 1500 high, a menu bar of 80, a strip of 100 and scale 2 give (1500 - 80 -
    // 100) / 2 = 660.
    auViewConfigs_[1] = {width, (pixwell_.screenSize().height - c.getSize(kMenuBarEntry).height - m) / scale,
                         false};
    // Comes before the observers, because their handlers use the nodes and the browser made here.
    build();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, auto handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, handler));
    };
    on("hideMidiEffectView", [this](const platform::Notification&) { hide(); });
    on("toggleMidiEffectView", [this](const platform::Notification& n) { toggle(n); });
    on("disableFullscreenMidiEffectView", [this](const platform::Notification&) { disableFullscreen(); });
    on("midiEffectChanged", [this](const platform::Notification&) { update(); });
    on("hideAUViewAndRack", [this](const platform::Notification&) { hideViewAndRack(); });
    on("popupClosed", [this](const platform::Notification&) { popupClosed(); });
    on("trackSelected", [this](const platform::Notification&) { updateAuxView(); });
    on("presetFolderChanged", [this](const platform::Notification&) { rebuildPresetList(); });
    on("SNAudioUnitExtConnected", [this](const platform::Notification& n) { SNAudioUnitExtConnected(n); });
}

MidiEffectView::~MidiEffectView() {
    // The handlers capture this, so their tokens are dropped before the view is taken apart.
    observers_.clear();
    rootGroup()->finishAnimations();
    // Called here and not left to the overlay's own destructor, which would detach without giving
    // the engine its idle permission back.
    unloadView();
}

const GuiConstants& MidiEffectView::constants() const {
    return GuiConstants::sharedInstance();
}

double MidiEffectView::menuHeight() const {
    return constants().getSize(kMenuEntry).height;
}

void MidiEffectView::build() {
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell_.textureManager();
    createRootGroupAtZ(kMidiEffectDepth);
    PWNodeGroup& root = *rootGroup();
    // The width stays 0 only until the setFrame call at the end of this method.
    root.setSize({0, c.getSize(kContentEntry).height});
    root.setVisible(false);
    const auto node = [&](PWNodeGroup& group, uint16_t z, std::vector<std::string> states, uint8_t anchor) {
        PWNode* n = group.addNodeAtZ(z, states);
        n->setAlignment(anchor);
        n->setState(0);
        return n;
    };
    shadowTop_ = node(root, 0, {"shadow_bottom"}, kBottomLeft);
    groupGui_ = root.addGroupAtZ(1);
    bg_ = node(*groupGui_, 1, {"sonimo_bg"}, kBottomLeft);
    // Asked once, so the two texts stay as chosen here for the life of the view; update only shows
    // or hides them.
    const bool available = services_.audioUnitExtAvailable();
    const auto info = [&](std::shared_ptr<PWFont> font, const char* text) {
        PWLabel* label = groupGui_->addLabelAtZ(2, std::move(font));
        label->setAlignment(kCentre);
        label->setTextAlignment(PWLabel::kCentre);
        label->setColor(PWColor::colorWithHex(kMidiEffectInfoColor));
        label->setText(text ? platform::L(text) : "");
        return label;
    };
    infoTitleLabel_ = info(c.fontBig(), available ? "Please select a dedicated Audio Unit MIDI plug-in."
                                                  : "Audio Unit plug-ins are not available on your device.");
    infoLabel_ = info(c.fontSmall(),
                      available ? "Regular AU plug-ins don't output MIDI and cannot be used as MIDI effects."
                                : nullptr);
    spinner_ = node(*groupGui_, 3, {"effect_spinner"}, kCentre);
    // At 120 degrees per second one turn takes three seconds. The spinner keeps this speed while
    // hidden, so showing it is just a matter of visibility.
    spinner_->setRotationVelocity(kSpinnerDegreesPerSecond);
    spinner_->setVisible(false);

    groupMenu_ = root.addGroupAtZ(3);
    menuBg_ = node(*groupMenu_, 1, {"menu_bg2"}, kBottomLeft);
    iconBg_ = groupMenu_->addNodeAtZ(2, textures.blankTexture());
    iconBg_->setColor(PWColor::white(0.7f));
    icon_ = node(*groupMenu_, 3, {"icon_midieffects"}, kCentre);
    icon_->setSize(c.getSize(kIconEntry));
    btnPresets_ = node(*groupMenu_, 3, {"btn_presets_0", "btn_presets_1", "btn_presets_0"}, kBottomLeft);
    btnPresets_->setSize(c.getSize(kPresetsEntry));
    btnFullscreen_ = node(*groupMenu_, 2, {"btn_fullscreen_0", "btn_fullscreen_1"}, kBottomRight);
    btnFullscreen_->setSize(c.getSize(kFullscreenEntry));
    btnRecToTrack_ = node(*groupMenu_, 2, {"btn_rectotrack_0", "btn_rectotrack_1"}, kBottomRight);
    btnMidiThru_ = node(*groupMenu_, 2, {"btn_midieffectthru_0", "btn_midieffectthru_1"}, kBottomRight);
    btnPower_ = node(*groupMenu_, 2, {"btn_power_0", "btn_power_1"}, kBottomRight);
    for (PWNode* b : {btnRecToTrack_, btnMidiThru_, btnPower_})
        b->setSize(c.getSize(kSwitchSizeEntry));
    btnClose_ = node(*groupMenu_, 3, {"btn_close_0"}, kTopRight);
    btnClose_->setSize(c.getSize(kCloseEntry));
    browser_ = std::make_unique<PresetBrowser>(pixwell_, root, 4, static_cast<PresetBrowserClient&>(*this),
                                               PresetBrowser::Texts{"Save Plug-in Preset", "Rename Preset"});
    // Has to come last, since setFrame lays out every node made above and the browser too.
    setFrame({{0, root.position().y}, {pixwell_.screenSize().width, root.size().height + menuHeight()}});
}

// Lays out the whole panel from its outer frame, with y pointing up. The menu strip takes the top
// m pixels and the plug-in area the rest: h = 800 and m = 100 put the area at 0 to 700 and the
// strip at 700. Calling it again with the same frame is a plain new layout.
void MidiEffectView::setFrame(const CGRect& frame) {
    const GuiConstants& c = constants();
    const double w = frame.size.width, h = frame.size.height, m = menuHeight();
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    shadowTop_->setSize({w, c.getSize(kShadowEntry).height});
    // One pixel below the top edge, so no gap can show between the shadow and the panel.
    shadowTop_->setPosition({0, h - 1});
    groupGui_->setPosition({0, 0});
    groupGui_->setSize({w, h - m});
    bg_->setPosition({0, 0});
    bg_->setSize({pixwell_.screenSize().width, h - m});
    // Both labels get the same size before they are positioned, as the positions read infoLabel_'s
    // width. The labels are centred on their point: a background 1000 wide and a strip of 100 give
    // a width of 900 and a centre at x = 450.
    for (PWLabel* label : {infoTitleLabel_, infoLabel_})
        label->setSize({bg_->size().width - m, bg_->size().height * 0.2});
    infoTitleLabel_->setPosition({infoLabel_->size().width / 2, bg_->size().height * 0.75});
    infoLabel_->setPosition({infoLabel_->size().width / 2, bg_->size().height * 0.65});
    spinner_->setPosition({w * 0.5, h * 0.37});
    spinner_->setSize({(h - m) * 0.15, (h - m) * 0.15});
    groupMenu_->setPosition({0, h - m});
    groupMenu_->setSize({w, m});
    menuBg_->setSize({w, m});
    iconBg_->setPosition(c.getPoint(kIconBgEntry));
    iconBg_->setSize(c.getSize(kIconBgEntry));
    icon_->setPosition(c.getPoint(kIconEntry));
    // Starts where the icon's background ends, so iconBg_ must have its size by now.
    btnPresets_->setPosition({iconBg_->size().width, c.getPoint(kPresetsRowEntry).y});
    const std::pair<PWNode*, uint32_t> rightSide[] = {{btnFullscreen_, kFullscreenEntry},
                                                      {btnRecToTrack_, kRecToTrackEntry},
                                                      {btnMidiThru_, kMidiThruEntry},
                                                      {btnPower_, kPowerEntry}};
    for (const auto& [button, entry] : rightSide) {
        const CGPoint p = c.getPoint(entry);
        // The table's x is added to the panel's width, which ties the buttons to the right edge:
        // an entry of -50 in a panel 1000 wide lands at 950.
        button->setPosition({p.x + w, p.y});
    }
    btnClose_->setPosition({w, m});
    browser_->layout(h, m, false);
    // The frame is worked out now, after the browser's layout, and applied later on the main
    // queue, so the layout does not wait for the main thread.
    if (overlay_.attached()) overlay_.placeLater(getAUViewFrame());
}

// Finds the panel's place above the input view and its height, then lays it out. It reads
// visible(), so setVisible has to switch that state before calling here.
void MidiEffectView::autoUpdateFrame() {
    const GuiConstants& c = constants();
    PWNodeGroup* input = inputView_ ? inputView_->rootGroup() : nullptr;
    const bool inputShown = inputView_ && inputView_->visible();
    // A running slide would go on moving the panel away from the position worked out below, so it
    // is ended first.
    if (inputShown && rootGroup()->areAnimationsActive()) {
        rootGroup()->finishAnimations();
        platform::post("updateScreenLayout");
    }
    double base = 0;
    // An input view that is sliding out still counts for the base, so the panel follows it, but
    // only one that is shown ends fullscreen.
    if (input && (inputShown || input->areAnimationsActive())) {
        base = input->frame().origin.y + input->frame().size.height;
        if (inputShown && fullscreen_.load()) {
            setFullscreen(false);
            update();
        }
    }
    const double screenHeight = pixwell_.screenSize().height;
    const double normal = c.getSize(kContentEntry).height + menuHeight();
    const double bar = c.getSize(kMenuBarEntry).height;
    // Fullscreen fills everything under the menu bar. Otherwise the panel has its normal height or
    // what is left above the base: screen 1500, bar 80 and normal 800 give 800 over a base of 400,
    // but 1500 - 80 - 800 = 620 over a base of 800.
    const double height =
        fullscreen_.load() ? screenHeight - bar : std::min(screenHeight - bar - base, normal);
    // A hidden panel is parked its full normal height below the base; with base 0 and a normal
    // height of 800 that is y = -800.
    setFrame({{0, visible() ? base : base - normal}, {rootGroup()->size().width, height}});
}

void MidiEffectView::setVisible(bool visible) {
    // Setting the present state again does nothing, so a second hide neither slides nor settles
    // the undo step again.
    if (visible == this->visible()) return;
    // The state changes first because autoUpdateFrame and showView, both reached below, ask
    // visible().
    ViewTemplate::setVisible(visible);
    PWNodeGroup& root = *rootGroup();
    const bool inputShown = inputView_ && inputView_->visible();
    const double a =
        inputShown ? inputView_->rootGroup()->frame().origin.y + constants().getSize(kInputOffsetEntry).height
                   : 0;
    const double height = root.size().height;
    if (visible) {
        // Once the panel is shown, a popup that closes later has nothing left to bring back.
        closedByPopup_.store(false);
        autoUpdateFrame();
        updateAuxView();
        root.finishAnimations();
        // Slides up from below the screen: with a = 0 and a height of 800 from y = -800 to 0.
        PWAnimation slide = PWAnimation::move(kMidiEffectSlideSeconds, {0, -(a + height)}, {0, a});
        slide.setExponent(kMidiEffectSlideInExponent);
        root.addAnimation(slide);
        root.setVisible(true);
        platform::post("instrRackToggled");
        return;
    }
    // With the input view shown the panel vanishes at once and the layout is refreshed; without
    // it, it slides out.
    if (inputShown) {
        root.setVisible(false);
        platform::post("updateScreenLayout");
        platform::post("instrRackToggled");
    } else {
        // The group has to stay visible while it slides; the animation hides it at the end.
        root.setVisible(true);
        PWAnimation slide = PWAnimation::move(kMidiEffectSlideSeconds, {0, a}, {0, a - height});
        slide.setExponent(kMidiEffectSlideOutExponent);
        slide.setHideWhenFinished(true);
        root.addAnimation(slide);
    }
    hideView();
    unloadView();
}

// Opens the panel for the slot in the notification, or closes it when that slot is already
// showing. A notification without a slot means slot 0.
void MidiEffectView::toggle(const platform::Notification& notification) {
    const auto s = uint8_t(notification.userInfo.intValue("slot", 0));
    if (!visible() && !(inputView_ && inputView_->visible())) platform::post("closeBottomView");
    if (visible() && s == slot()) {
        hide();
        return;
    }
    // The old slot's view goes before the slot number changes, so that updateAuxView finds nothing
    // attached and asks for the new one.
    if (s != slot()) unloadView();
    setSlot(s);
    show();
    // Needed beside show(), because setVisible returns early when the panel is already open and
    // only the slot has changed.
    updateAuxView();
}

// Gives the track only if the slot holds an effect: with two effects slots 0 and 1 pass and slot 2
// gives nullptr. Callers can therefore use the slot without checking it again.
std::shared_ptr<MidiTrack> MidiEffectView::trackWithSlot() const {
    std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    return track && slot() < track->getMidiEffectCount() ? track : nullptr;
}

std::shared_ptr<SNAudioUnitExtNode> MidiEffectView::slotNode() const {
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    return track ? track->getMidiEffect(slot()) : nullptr;
}

void MidiEffectView::update() {
    std::lock_guard lock(panelLock_);
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    // Without a track, or with an empty slot, each of these three switches shows off.
    btnPower_->setState(track && track->isMidiEffectEnabled(slot()) ? 1 : 0);
    btnRecToTrack_->setState(track && track->midiEffectRecordsToTrack() ? 1 : 0);
    btnMidiThru_->setState(track && track->midiEffectThru() ? 1 : 0);
    btnFullscreen_->setState(fullscreen_.load() ? 1 : 0);
    btnPresets_->setState(browser_->open() ? 1 : 0);
    infoTitleLabel_->setVisible(!track);
    infoLabel_->setVisible(!track);
    // Only ever hides the spinner; showing it is left to showView, which knows whether the plug-in
    // is still on its way.
    if (!track) spinner_->setVisible(false);
    flagCurrentPreset();
    // Sharing and deleting need a selected row, while saving needs just an effect in the slot.
    const uint32_t selectedRowState = track && browser_->hasSelectedRow() ? 0 : PresetBrowser::kStateDisabled;
    browser_->btnSavePreset()->setState(track ? 0 : PresetBrowser::kStateDisabled);
    browser_->btnSharePreset()->setState(selectedRowState);
    browser_->btnDeletePreset()->setState(selectedRowState);
}

void MidiEffectView::closeBrowser() {
    if (browser_->open()) browser_->toggle();
}

void MidiEffectView::powerBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    // The refusal is asked last, so its popup appears only when there is a track the tap could
    // have changed.
    if (!track || services_.refusedWhileRebuilding()) return;
    track->enableMidiEffect(!track->isMidiEffectEnabled(slot()), slot());
    // The observer of this notification calls update(), so the button is not refreshed directly
    // here.
    platform::post("midiEffectChanged");
    services_.saveInBackground(kUndoTypePower, track->trackNumber());
}

void MidiEffectView::recToTrackBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    // Both track-wide switches, this one and MIDI thru, do nothing on a track without effects.
    if (!track || track->getMidiEffectCount() == 0 || services_.refusedWhileRebuilding()) return;
    track->setMidiEffectRecordsToTrack(!track->midiEffectRecordsToTrack());
    update();
    services_.saveInBackground(kUndoTypeSettings, track->trackNumber());
}

void MidiEffectView::midiThruBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    if (!track || track->getMidiEffectCount() == 0 || services_.refusedWhileRebuilding()) return;
    track->setMidiEffectThru(!track->midiEffectThru());
    update();
    services_.saveInBackground(kUndoTypeSettings, track->trackNumber());
}

void MidiEffectView::fullscreenTrackBtnTouched() {
    setFullscreen(!fullscreen_.load());
    // The input view is asked to close before the layout, because autoUpdateFrame ends fullscreen
    // while an input view is shown.
    if (fullscreen_.load() && inputView_ && inputView_->visible()) platform::post("toggleInputView");
    autoUpdateFrame();
    update();
}

void MidiEffectView::disableFullscreen() {
    if (!fullscreen_.load()) return;
    setFullscreen(false);
    autoUpdateFrame();
    update();
}

// Stores the flag and tells the plug-in, if one is loaded, but moves nothing: the callers still
// have to lay out the panel and refresh the buttons.
void MidiEffectView::setFullscreen(bool fullscreen) {
    fullscreen_.store(fullscreen);
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    const std::shared_ptr<platform::AUAudioUnit> unit = node ? node->auAudioUnit() : nullptr;
    if (!unit) return;
    // The unit is offered both sizes before one is selected; index 1 is fullscreen, index 0 the
    // normal panel.
    unit->supportedViewConfigurations({auViewConfigs_.begin(), auViewConfigs_.end()});
    unit->selectViewConfiguration(auViewConfigs_[fullscreen ? 1 : 0]);
}

// The effect's own view

CGRect MidiEffectView::getAUViewFrame() const {
    // Turns the area right of the browser and under the menu strip from pixels with y up into
    // points with y down. Panel origin (0, 400), width 1000, browser edge 200, area height 700,
    // screen height 1500 and scale 2 give x = 100, y = (1500 - 700 - 400) / 2 = 200, width 400 and
    // height 350.
    const CGRect f = rootGroup()->getAbsoluteFrame();
    const double e = double(float(browser_->rightEdge()));
    const double g = groupGui_->size().height, screen = pixwell_.screenSize().height;
    const double s = std::max(0.01f, pixwell_.screenScale());
    return {{(f.origin.x + e) / s, (screen - g - f.origin.y) / s}, {(f.size.width - e) / s, g / s}};
}

void MidiEffectView::showView() {
    if (!visible()) return;
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    if (!node) return;
    // With a unit in place the controller is requested and the rest happens in
    // viewControllerArrived.
    if (!node->errorOccurred() && node->auAudioUnit()) {
        node->getViewControllerWithCompletionHandler(
            [this](std::shared_ptr<platform::AUViewController> controller) {
                viewControllerArrived(controller);
            });
        return;
    }
    // No unit yet: the spinner turns while a named plug-in is still expected and stays off after
    // an error. SNAudioUnitExtConnected calls showView again once the unit is there.
    spinner_->setVisible(!node->errorOccurred() && !node->name().empty());
}

void MidiEffectView::viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller) {
    if (!controller) return;
    hidden_.store(false);
    platform::runOnMainWithoutDeadlocking([&] {
        // attach does not remove another controller's view, so that one is unloaded first. Both
        // steps share one main-thread block, so no other main-thread work gets between them.
        if (controller != overlay_.controller()) unloadView();
        overlay_.attach(controller, getAUViewFrame());
    });
    viewAttached();
}

void MidiEffectView::viewAttached() {
    hidden_.store(false);
    spinner_->setVisible(false);
    autoSetAUViewFrame();
    // Clears the flag when the view appears, so the one hideView finds later stands for changes
    // made since then.
    resetParamChangeFlag();
    // The engine must stay awake while the plug-in's view is up; hideView and unloadView give the
    // permission back.
    allowSonneryIdle(false);
}

void MidiEffectView::autoSetAUViewFrame() {
    if (overlay_.attached()) overlay_.place(getAUViewFrame());
}

void MidiEffectView::hideAUXView() {
    overlay_.hideView();
}

void MidiEffectView::updateAuxView() {
    // The tracks may be half built during a load, so nothing is looked up or attached then.
    if (services_.projectLoading()) return;
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    // Unloading comes first, so the next line sees an empty overlay and a node still without its
    // unit gets to showView and its spinner.
    if (overlay_.attached() && (!node || !node->auAudioUnit())) unloadView();
    if (node && visible() && !overlay_.attached()) showView();
    rebuildPresetList();
    update();
}

void MidiEffectView::SNAudioUnitExtConnected(const platform::Notification& notification) {
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    if (!track ||
        notification.userInfo.intValue("uniqueId", -1) != int64_t(track->getMidiEffectUniqueId(slot())))
        return;
    showView();
    rebuildPresetList();
}

void MidiEffectView::resetParamChangeFlag() {
    if (const std::shared_ptr<MidiTrack> track = trackWithSlot())
        track->setMidiEffectParamChangeFlag(slot(), false);
}

void MidiEffectView::hideView() {
    // The exchange lets one caller through for each showing, so the undo step and the idle
    // permission are handled once.
    if (hidden_.exchange(true)) return;
    if (const std::shared_ptr<MidiTrack> track = trackWithSlot()) {
        track->clearMidiEffectPreviousState(slot());
        // All changes made in the plug-in's own view while it was up become a single undo step.
        // The flag is cleared first, so they are not saved again at the next hide.
        if (track->isMidiEffectParamChangeFlag(slot())) {
            track->setMidiEffectParamChangeFlag(slot(), false);
            saveUndo();
        }
    }
    allowSonneryIdle(true);
}

void MidiEffectView::unloadView() {
    // The permission is given back inside the overlay's guard. While another detach runs, the call
    // returns without doing either.
    overlay_.detach([this] { allowSonneryIdle(true); });
}

void MidiEffectView::allowSonneryIdle(bool allowed) {
    // A request to allow idle during playback is dropped and not remembered; a request to forbid
    // it always goes through.
    if (allowed && services_.sequencerPlaying()) return;
    services_.setEngineIdleAllowed(allowed);
}

void MidiEffectView::saveUndo() {
    if (services_.refusedWhileRebuilding()) return;
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    // Track number 0 is passed when the slot has no effect any more.
    services_.saveInBackground(kUndoTypeMidiEffect, track ? track->trackNumber() : 0);
}

void MidiEffectView::hideViewAndRack() {
    if (hidden_.load() || !visible()) return;
    // Remembers that a popup caused the hiding, so popupClosed reopens only a panel that was
    // closed in this way.
    closedByPopup_.store(true);
    hide();
}

void MidiEffectView::popupClosed() {
    // The exchange uses the mark up, so a second popup closing does not open the panel again.
    if (!closedByPopup_.exchange(false)) return;
    if (hidden_.load() || !visible()) show();
}

CGPoint MidiEffectView::panelPoint(CGPoint scene) const {
    // Moves a scene point into the panel's coordinates: with the origin at (0, 400) the point (50,
    // 450) becomes (50, 50).
    const CGPoint o = rootGroup()->frame().origin;
    return {scene.x - o.x, scene.y - o.y};
}

// A tap counts only if it both began and ended on the node, so sliding off a button cancels it.
bool MidiEffectView::tapped(PWNode& node, const PWTouch& touch) const {
    CGRect f = node.getAbsoluteFrame();
    f.origin = panelPoint(f.origin);
    return platform::CGRectContainsPoint(f, panelPoint(touch.pos())) &&
           platform::CGRectContainsPoint(f, panelPoint(touch.posStart()));
}

void MidiEffectView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    browser_->touchBegan(panelPoint(touch.pos()));
}

void MidiEffectView::touchMoved(const PWTouch& touch) {
    browser_->touchMoved(panelPoint(touch.pos()), panelPoint(touch.posStart()), panelPoint(touch.posPrev()));
}

void MidiEffectView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint p = panelPoint(touch.pos()), p0 = panelPoint(touch.posStart());
    // The browser has the first say, so the end of a drag in it cannot also press a button under
    // the finger.
    if (browser_->touchEndedDrag(p, p0)) return;
    // At most one branch acts. The close button wins over the open list, the list over the menu
    // buttons, and the browser's own buttons come last.
    if (tapped(*btnClose_, touch))
        hide();
    else if (browser_->open() && browser_->touchEndedInList(touch, p, p0))
        return;
    else if (tapped(*btnPower_, touch))
        powerBtnTouched();
    else if (btnFullscreen_->visible() && btnFullscreen_->state() != 2 && tapped(*btnFullscreen_, touch))
        fullscreenTrackBtnTouched();
    else if (tapped(*btnRecToTrack_, touch))
        recToTrackBtnTouched();
    else if (tapped(*btnMidiThru_, touch))
        midiThruBtnTouched();
    else if (tapped(*btnPresets_, touch))
        toggleBrowser();
    else
        browser_->buttonTouched([&](PWNode& button) { return tapped(button, touch); });
}

// The browser's presets

bool MidiEffectView::presetsAvailable() {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    return node && node->isInitialized();
}

std::string MidiEffectView::presetEffectName() {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    return node ? node->name() : std::string();
}

PresetBrowserClient::FactoryPresets MidiEffectView::factoryPresets() {
    FactoryPresets presets;
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    // Keys count up from 1 and the user folder takes the next one: three factory presets get 1, 2
    // and 3 and the folder 4. Without a node the list is empty and the folder gets 1.
    int32_t key = 1;
    if (node)
        for (const std::string& name : node->getFactoryPresetNames())
            presets.rows.push_back({name, name, key++});
    presets.userFolderKey = key;
    return presets;
}

std::string MidiEffectView::currentPresetName() {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    return node && node->isInitialized() ? node->presetName() : std::string();
}

bool MidiEffectView::loadPresetFile(const std::filesystem::path& file, bool userFile) {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    // The checks run from left to right, so a missing node or a refused edit stops before the file
    // is loaded. The factory mark changes only after a successful load.
    if (!node || services_.refusedWhileRebuilding() ||
        !PresetFileIO::loadPlugin(node.get(), PresetFileIO::kAudioUnitNode, file))
        return false;
    node->setIsFactoryPreset(!userFile);
    return true;
}

bool MidiEffectView::loadFactoryPreset(const std::string& name) {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    return node && !services_.refusedWhileRebuilding() && node->loadFactoryPreset(name);
}

bool MidiEffectView::savePresetFile(const std::filesystem::path& file) {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    return node && PresetFileIO::savePlugin(node.get(), PresetFileIO::kAudioUnitNode, file);
}

void MidiEffectView::presetNamed(const std::string& name, bool saved) {
    const std::shared_ptr<SNAudioUnitExtNode> node = slotNode();
    if (!node) return;
    node->setPresetName(name);
    // A saved preset is now the user's own and matches its file, so both marks are cleared;
    // otherwise only the name changes.
    if (!saved) return;
    node->setIsPresetModified(false);
    node->setIsFactoryPreset(false);
}

void MidiEffectView::presetLoaded(bool loaded) {
    update();
    // A failed load still refreshes the buttons but leaves no undo step.
    if (loaded) saveUndo();
}

PresetBrowserClient::Return MidiEffectView::returnAfterPopup() {
    // The returned function answers false when the panel is still visible and otherwise shows it
    // and answers true. It captures this, so the view has to outlive it.
    return [this] {
        if (visible()) return false;
        show();
        return true;
    };
}

bool MidiEffectView::projectLoading() {
    return services_.projectLoading();
}

void MidiEffectView::browserMoved() {
    // The outer frame stays the same, but a new layout makes the plug-in's view follow the
    // browser's right edge.
    setFrame(rootGroup()->frame());
}

} // namespace tonaro
