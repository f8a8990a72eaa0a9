#include "View/Effects/MidiEffectView.h"

#include <algorithm>

#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/MidiEffectServices.h"
#include "platform/Localize.h"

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

bool holds(PWNode& node, CGPoint a, CGPoint b) {
    const CGRect f = node.frame();
    return platform::CGRectContainsPoint(f, a) && platform::CGRectContainsPoint(f, b);
}

} // namespace

MidiEffectView::MidiEffectView() : MidiEffectView(Pixwell::sharedInstance()) {}

MidiEffectView::MidiEffectView(Pixwell& pixwell) : ViewTemplate(pixwell), services_(MidiEffectServices::shared()) {
    build();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, auto handler) {
        observers_.push_back(center.observe(name, nullptr, handler));
    };
    on("hideMidiEffectView", [this](const platform::Notification&) { hide(); });
    on("toggleMidiEffectView", [this](const platform::Notification& n) { toggle(n); });
    on("disableFullscreenMidiEffectView", [this](const platform::Notification&) { disableFullscreen(); });
    on("midiEffectChanged", [this](const platform::Notification&) { update(); });
    on("hideAUViewAndRack", [this](const platform::Notification&) { hideViewAndRack(); });
    on("popupClosed", [this](const platform::Notification&) { popupClosed(); });
}

MidiEffectView::~MidiEffectView() {
    observers_.clear();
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
                      available ? "Regular AU plug-ins don't output MIDI and cannot be used as MIDI effects." : nullptr);
    spinner_ = node(*groupGui_, 3, {"effect_spinner"}, kCentre);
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
    for (PWNode* b : {btnRecToTrack_, btnMidiThru_, btnPower_}) b->setSize(c.getSize(kSwitchSizeEntry));
    btnClose_ = node(*groupMenu_, 3, {"btn_close_0"}, kTopRight);
    btnClose_->setSize(c.getSize(kCloseEntry));
    setFrame({{0, root.position().y}, {pixwell_.screenSize().width, root.size().height + menuHeight()}});
}

void MidiEffectView::setFrame(const CGRect& frame) {
    const GuiConstants& c = constants();
    const double w = frame.size.width, h = frame.size.height, m = menuHeight();
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    shadowTop_->setSize({w, c.getSize(kShadowEntry).height});
    shadowTop_->setPosition({0, h - 1});
    groupGui_->setPosition({0, 0});
    groupGui_->setSize({w, h - m});
    bg_->setPosition({0, 0});
    bg_->setSize({pixwell_.screenSize().width, h - m});
    for (PWLabel* label : {infoTitleLabel_, infoLabel_}) label->setSize({bg_->size().width - m, bg_->size().height * 0.2});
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
    btnPresets_->setPosition({iconBg_->size().width, c.getPoint(kPresetsRowEntry).y});
    const std::pair<PWNode*, uint32_t> rightSide[] = {
        {btnFullscreen_, kFullscreenEntry}, {btnRecToTrack_, kRecToTrackEntry},
        {btnMidiThru_, kMidiThruEntry},     {btnPower_, kPowerEntry}};
    for (const auto& [button, entry] : rightSide) {
        const CGPoint p = c.getPoint(entry);
        button->setPosition({p.x + w, p.y});
    }
    btnClose_->setPosition({w, m});
}

void MidiEffectView::autoUpdateFrame() {
    const GuiConstants& c = constants();
    PWNodeGroup* input = inputView_ ? inputView_->rootGroup() : nullptr;
    const bool inputShown = inputView_ && inputView_->visible();
    if (inputShown && rootGroup()->areAnimationsActive()) {
        rootGroup()->finishAnimations();
        platform::post("updateScreenLayout");
    }
    double base = 0;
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
    const double height = fullscreen_.load() ? screenHeight - bar : std::min(screenHeight - bar - base, normal);
    setFrame({{0, visible() ? base : base - normal}, {rootGroup()->size().width, height}});
}

void MidiEffectView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    PWNodeGroup& root = *rootGroup();
    const bool inputShown = inputView_ && inputView_->visible();
    const double a = inputShown ? inputView_->rootGroup()->frame().origin.y + constants().getSize(kInputOffsetEntry).height
                                : 0;
    const double height = root.size().height;
    if (visible) {
        closedByPopup_.store(false);
        autoUpdateFrame();
        update();
        root.finishAnimations();
        PWAnimation slide = PWAnimation::move(kMidiEffectSlideSeconds, {0, -(a + height)}, {0, a});
        slide.setExponent(kMidiEffectSlideInExponent);
        root.addAnimation(slide);
        root.setVisible(true);
        platform::post("instrRackToggled");
        return;
    }
    if (inputShown) {
        root.setVisible(false);
        platform::post("updateScreenLayout");
        platform::post("instrRackToggled");
    } else {
        root.setVisible(true);
        PWAnimation slide = PWAnimation::move(kMidiEffectSlideSeconds, {0, a}, {0, a - height});
        slide.setExponent(kMidiEffectSlideOutExponent);
        slide.setHideWhenFinished(true);
        root.addAnimation(slide);
    }
    hideView();
    unloadView();
}

void MidiEffectView::toggle(const platform::Notification& notification) {
    const auto s = uint8_t(notification.userInfo.intValue("slot", 0));
    if (!visible() && !(inputView_ && inputView_->visible())) platform::post("closeBottomView");
    if (visible() && s == slot()) {
        hide();
        return;
    }
    if (s != slot()) unloadView();
    setSlot(s);
    show();
    update();
}

std::shared_ptr<MidiTrack> MidiEffectView::trackWithSlot() const {
    std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    return track && slot() < track->getMidiEffectCount() ? track : nullptr;
}

void MidiEffectView::update() {
    std::lock_guard lock(panelLock_);
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    btnPower_->setState(track && track->isMidiEffectEnabled(slot()) ? 1 : 0);
    btnRecToTrack_->setState(track && track->midiEffectRecordsToTrack() ? 1 : 0);
    btnMidiThru_->setState(track && track->midiEffectThru() ? 1 : 0);
    btnFullscreen_->setState(fullscreen_.load() ? 1 : 0);
    infoTitleLabel_->setVisible(!track);
    infoLabel_->setVisible(!track);
    if (!track) spinner_->setVisible(false);
}

void MidiEffectView::powerBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    if (!track) return;
    track->enableMidiEffect(!track->isMidiEffectEnabled(slot()), slot());
    platform::post("midiEffectChanged");
    services_.saveInBackground(kUndoTypePower, track->trackNumber());
}

void MidiEffectView::recToTrackBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    if (!track || track->getMidiEffectCount() == 0) return;
    track->setMidiEffectRecordsToTrack(!track->midiEffectRecordsToTrack());
    update();
    services_.saveInBackground(kUndoTypeSettings, track->trackNumber());
}

void MidiEffectView::midiThruBtnTouched() {
    const std::shared_ptr<MidiTrack> track = services_.selectedMidiTrack();
    if (!track || track->getMidiEffectCount() == 0) return;
    track->setMidiEffectThru(!track->midiEffectThru());
    update();
    services_.saveInBackground(kUndoTypeSettings, track->trackNumber());
}

void MidiEffectView::fullscreenTrackBtnTouched() {
    setFullscreen(!fullscreen_.load());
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

void MidiEffectView::viewAttached() {
    hidden_.store(false);
    spinner_->setVisible(false);
    if (const std::shared_ptr<MidiTrack> track = trackWithSlot()) track->setMidiEffectParamChangeFlag(slot(), false);
    allowSonneryIdle(false);
}

void MidiEffectView::hideView() {
    if (hidden_.exchange(true)) return;
    if (const std::shared_ptr<MidiTrack> track = trackWithSlot()) {
        track->clearMidiEffectPreviousState(slot());
        if (track->isMidiEffectParamChangeFlag(slot())) {
            track->setMidiEffectParamChangeFlag(slot(), false);
            saveUndo();
        }
    }
    allowSonneryIdle(true);
}

void MidiEffectView::unloadView() {
    if (unloadingAUXView_.exchange(true)) return;
    // The effect's view is detached by the overlay host, which is not part of this panel yet.
    allowSonneryIdle(true);
    unloadingAUXView_.store(false);
}

void MidiEffectView::allowSonneryIdle(bool allowed) {
    if (allowed && services_.sequencerPlaying()) return;
    services_.setEngineIdleAllowed(allowed);
}

void MidiEffectView::saveUndo() {
    const std::shared_ptr<MidiTrack> track = trackWithSlot();
    services_.saveInBackground(kUndoTypeMidiEffect, track ? track->trackNumber() : 0);
}

void MidiEffectView::hideViewAndRack() {
    if (hidden_.load() || !visible()) return;
    closedByPopup_.store(true);
    hide();
}

void MidiEffectView::popupClosed() {
    if (!closedByPopup_.exchange(false)) return;
    if (hidden_.load() || !visible()) show();
}

void MidiEffectView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
}

void MidiEffectView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint o = rootGroup()->frame().origin;
    const CGPoint p{touch.pos().x - o.x, touch.pos().y - o.y};
    const CGPoint p0{touch.posStart().x - o.x, touch.posStart().y - o.y};
    const CGPoint m = groupMenu_->position();
    const CGPoint q{p.x - m.x, p.y - m.y}, q0{p0.x - m.x, p0.y - m.y};
    if (holds(*btnClose_, q, q0))
        hide();
    else if (holds(*btnPower_, q, q0))
        powerBtnTouched();
    else if (btnFullscreen_->visible() && btnFullscreen_->state() != 2 && holds(*btnFullscreen_, q, q0))
        fullscreenTrackBtnTouched();
    else if (holds(*btnRecToTrack_, q, q0))
        recToTrackBtnTouched();
    else if (holds(*btnMidiThru_, q, q0))
        midiThruBtnTouched();
}

} // namespace tonaro
