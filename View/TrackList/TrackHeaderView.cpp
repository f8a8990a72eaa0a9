/*
 * Draws one track's header and turns taps on it into track edits. The constructor creates the
 * nodes once, layout() places them for a given frame, and update() copies the track's current
 * state into them. A new track, highlight, frame or background setting ends in update(), which
 * does nothing until a track is set. A finished tap is matched against the visible buttons and the
 * icon, and whatever hits none of them selects the track. The tap handlers change the model and do
 * not call update() themselves, so the header shows an edit only once something else calls it.
 */
#include "View/TrackList/TrackHeaderView.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackFreezer.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// These index the GuiConstants table. The point of kStripeEntry is read for its x alone, which is
// the width of the colour stripe and the left edge of everything beside it.
constexpr uint32_t kStripeEntry = 210;
constexpr uint32_t kTitleStripeEntry = 211;
constexpr uint32_t kIconEntry = 212;
constexpr uint32_t kIconBgEntry = 213;
constexpr uint32_t kNumberEntry = 214;
constexpr uint32_t kNameEntry = 215;
constexpr uint32_t kButtonEntries[TrackHeaderView::kButtonCount] = {216, 217, 218, 219, 220};
constexpr uint32_t kBottomLineEntry = 221;
constexpr uint8_t kAnchorLowerLeft = 0, kAnchorBottomCentre = 1, kAnchorUpperLeft = 6;
constexpr uint32_t kIconColor = 0xC4CDD0;
constexpr uint32_t kBottomLineColor = 0x5E6168;
constexpr uint32_t kHighlightedBg = 0xC8D1E5;
constexpr uint32_t kDarkBg = 0x303A40;
constexpr uint32_t kBrightBg = 0x607077;
constexpr float kTextAlpha = 0.8f;
constexpr float kTitleStripeAlpha = 0.05f;
// Added to a button's 0 or 1 to reach the highlighted pair in kButtonTextures, so each row has to
// keep the order off, on, highlighted off, highlighted on.
constexpr uint16_t kHighlightStateOffset = 2;
constexpr int32_t kInputRoutingPort = 1;
constexpr auto kInstrRackDelay = std::chrono::milliseconds(10);
// Rows share their index with kButtonEntries, buttons_ and the states array in update(), so a new
// or moved button has to change in all of them. Arm, monitoring and freeze use the same "on"
// picture with and without highlight.
const char* const kButtonTextures[TrackHeaderView::kButtonCount][4] = {
    {"btn_mute_0", "btn_mute_1", "btn_mute_sel_0", "btn_mute_sel_1"},
    {"btn_solo_0", "btn_solo_1", "btn_solo_sel_0", "btn_solo_sel_1"},
    {"btn_arm_0", "btn_arm_1", "btn_arm_sel_0", "btn_arm_1"},
    {"btn_monitoring_0", "btn_monitoring_1", "btn_monitoring_sel_0", "btn_monitoring_1"},
    {"btn_freeze_0", "btn_freeze_1", "btn_freeze_sel_0", "btn_freeze_1"},
};

// Layout points are offsets from the header's top edge, with y growing upwards. A table y of -20
// in a header 60 high gives 40.
platform::CGPoint plus(platform::CGPoint p, double dx, double dy) {
    return {p.x + dx, p.y + dy};
}

} // namespace

// Collects the calls that leave the view, so that a handler goes through actions_ and another set
// can stand in for this one. rebuilding and showPopup are not assigned here and keep their
// declared defaults.
TrackHeaderView::Actions TrackHeaderView::Actions::shared() {
    Actions a;
    a.playing = [] { return Sequencer::sharedInstance().playing(); };
    // Without an audio bus this answers false, which leaves monitoring available.
    a.routingConnectedToSelf = [] {
        SNAudioBus* bus = Sonnery::sharedInstance().audiobus();
        return bus && bus->isConnectedToSelf();
    };
    a.setPlaying = [](bool playing) { Sequencer::sharedInstance().setPlaying(playing); };
    a.saveInBackground = [] { Project::sharedInstance().saveInBackground(); };
    a.freezeTrack = [](const std::shared_ptr<TrackTemplate>& t) { Project::sharedInstance().freezeTrack(t); };
    a.unfreezeTrack = [](const std::shared_ptr<TrackTemplate>& t) {
        Project::sharedInstance().unfreezeTrack(t);
    };
    // The button texts fit only the unfreeze question. Cancel gets no block, so declining runs
    // nothing from here.
    a.confirm = [](const std::string& title, const std::string& text, std::function<void()> ok) {
        auto popup = std::make_shared<PopupView>();
        popup->setTitle(title);
        popup->setText(text);
        popup->setIcon("popup_icon_warning");
        popup->setHasOkBtn(true);
        popup->setHasCancelBtn(true);
        popup->setOkButtonText(platform::L("Unfreeze"));
        popup->setCancelButtonText(platform::L("Keep Frozen"));
        popup->setOkBlock(std::move(ok));
        PopupController::sharedInstance().showPopup(popup, true);
    };
    return a;
}

TrackHeaderView::TrackHeaderView(PWNodeGroup* group, uint16_t z)
    : TrackHeaderView(Pixwell::sharedInstance(), group, z) {}

// The root group has to exist before build(), which dereferences it to add the nodes.
TrackHeaderView::TrackHeaderView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z)
    : ViewTemplate(pixwell), actions_(Actions::shared()) {
    createRootGroupInGroup(group, z);
    setVisible(true);
    build();
    bgColorObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "bgColorChanged", nullptr, [this](const auto&) { update(); });
}

// The observer's block holds a bare this, so it is dropped before the members it would reach
// through update() are destroyed.
TrackHeaderView::~TrackHeaderView() {
    bgColorObserver_.reset();
}

// Sets what does not depend on the frame. Positions and sizes that do are left to layout(), and
// colours, texts and button states to update().
void TrackHeaderView::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *rootGroup();
    bg_ = g.addNodeWithBlankTextureAtZ(1);
    bg_->setOpaque(true);
    bg_->setAlignment(kAnchorLowerLeft);
    colorStripe_ = g.addNodeWithBlankTextureAtZ(2);
    colorStripe_->setOpaque(true);
    colorStripe_->setAlignment(kAnchorLowerLeft);
    colorStripe_->setPosition({0, 0});
    titleStripe_ = g.addNodeWithBlankTextureAtZ(4);
    titleStripe_->setAlignment(kAnchorUpperLeft);
    iconBg_ = g.addNodeAtZ(3, std::string("frame_icon"));
    iconBg_->setAlignment(kAnchorBottomCentre);
    iconBg_->setSize(gc.getSize(kIconBgEntry));
    iconBg_->setAlpha(1.0f);
    icon_ = g.addNodeWithoutTextureAtZ(4);
    icon_->setAlignment(kAnchorBottomCentre);
    // With automatic sizing off, the icon keeps its table size whatever texture updateIcon() puts
    // in.
    icon_->setAutoSetSize(false);
    icon_->setSize(gc.getSize(kIconEntry));
    icon_->setColor(PWColor::colorWithHex(kIconColor));
    audioTexture_ = pixwell_.textureManager().addTextureNamed("trovary_fileicon_audio");
    // A missing font counts as size 0, which gives labels without height instead of a null access.
    const float bigSize = gc.fontBig() ? gc.fontBig()->size() : 0;
    const float smallSize = gc.fontSmall() ? gc.fontSmall()->size() : 0;
    labelNumber_ = g.addLabelAtZ(5, gc.fontBig());
    labelNumber_->setAlignment(kAnchorLowerLeft);
    labelNumber_->setTextAlignment(PWLabel::kLeft);
    labelNumber_->setCharSpacing(std::round(-0.1f * bigSize));
    labelNumber_->setSize({gc.getPoint(kStripeEntry).x, bigSize});
    labelName_ = g.addLabelAtZ(5, gc.fontSmall());
    labelName_->setAlignment(kAnchorLowerLeft);
    labelName_->setTextAlignment(PWLabel::kLeft);
    labelName_->setSize({gc.getSize(kStripeEntry).width - gc.getPoint(kStripeEntry).x, smallSize});
    labelName_->setAlpha(kTextAlpha);
    labelName_->setTrimming(true);
    for (uint8_t b = 0; b < kButtonCount; ++b) {
        // The four names become the node's texture states 0 to 3, which update() selects by
        // number.
        const std::vector<std::string> names(std::begin(kButtonTextures[b]), std::end(kButtonTextures[b]));
        PWNode* node = g.addNodeAtZ(5, names);
        node->setAutoSetSize(false);
        // Freeze sits centred on the colour stripe, the other buttons to its right, hence the
        // different anchor here and the different x in layout().
        node->setAlignment(b == kFreeze ? kAnchorBottomCentre : kAnchorLowerLeft);
        node->setSize(gc.getSize(kButtonEntries[b]));
        buttons_[b] = node;
    }
    bottomLine_ = g.addNodeWithBlankTextureAtZ(5);
    bottomLine_->setOpaque(true);
    bottomLine_->setAlignment(kAnchorLowerLeft);
    bottomLine_->setPosition({0, 0});
    bottomLine_->setColor(PWColor::colorWithHex(kBottomLineColor));
}

// Rendering is held while the nodes move, so no picture shows them half placed. update() has to
// follow because the height decides which buttons are visible.
void TrackHeaderView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    PWThread& thread = pixwell_.textureManager().renderThread();
    thread.setAllowRendering(false);
    layout(frame);
    thread.setAllowRendering(true);
    update();
}

void TrackHeaderView::layout(const platform::CGRect& frame) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    ViewTemplate::setFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    const double s = gc.getPoint(kStripeEntry).x;
    // The background starts where the stripe ends, so the two share the width: with w = 200 and s
    // = 30 it is 170 wide.
    bg_->setPosition({s, 0});
    bg_->setSize({w - s, h});
    colorStripe_->setSize({s, h});
    titleStripe_->setSize({w, gc.getSize(kTitleStripeEntry).height});
    titleStripe_->setPosition({0, h});
    bottomLine_->setSize({w, gc.getSize(kBottomLineEntry).height});
    const platform::CGPoint name = plus(gc.getPoint(kNameEntry), s, h);
    const double nameFont = labelName_->font() ? labelName_->font()->size() : 0;
    labelName_->setPosition(name);
    // The name runs to half a font size before the right edge. With w = 200, name.x = 50 and a
    // font of 12 it gets 200 - 50 - 6 = 144, and trimming handles longer names.
    labelName_->setSize({w - name.x - 0.5 * nameFont, nameFont});
    labelNumber_->setPosition(plus(gc.getPoint(kNumberEntry), 0, h));
    iconBg_->setPosition(plus(gc.getPoint(kIconBgEntry), s / 2, h));
    icon_->setPosition(plus(gc.getPoint(kIconEntry), s / 2, h));
    for (uint8_t b = 0; b < kButtonCount; ++b)
        buttons_[b]->setPosition(plus(gc.getPoint(kButtonEntries[b]), b == kFreeze ? s / 2 : s, h));
}

// Compares the pointer only, so a change inside the same track needs its own update(). After a
// null track the nodes keep their last contents, since update() returns early.
void TrackHeaderView::setTrack(std::shared_ptr<TrackTemplate> track) {
    if (track == track_) return;
    track_ = std::move(track);
    update();
}

void TrackHeaderView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

bool TrackHeaderView::isAudioTrack() const {
    return dynamic_cast<const SoundLane*>(track_.get()) != nullptr;
}

// False for no track and for tracks that are not a SoundLane, as the cast gives null for both. The
// bus is asked only when the lane's input is the routing port.
bool TrackHeaderView::monitorAvailable() const {
    const auto* lane = dynamic_cast<const SoundLane*>(track_.get());
    if (!lane) return false;
    return !(lane->inputType() == kInputRoutingPort && actions_.routingConnectedToSelf());
}

void TrackHeaderView::update() {
    if (!track_) return;
    const auto* lane = dynamic_cast<const SoundLane*>(track_.get());
    const bool monitorUsable = monitorAvailable();
    // monitorUsable is true only when the cast found a lane, so the order of this test keeps a
    // null lane from being dereferenced.
    const bool monitoring = monitorUsable && lane->isMonitoring();
    colorStripe_->setColor(track_->color());
    const uint8_t bgSetting = Settings::sharedInstance().bgColor();
    // Highlight wins over the setting; without it, setting 0 gives the bright background and any
    // other value the dark one.
    bg_->setColor(PWColor::colorWithHex(highlighted_     ? kHighlightedBg
                                        : bgSetting != 0 ? kDarkBg
                                                         : kBrightBg));
    const PWColor text =
        highlighted_ ? PWColor::colorWithHex(0x000000, kTextAlpha) : PWColor::white(kTextAlpha);
    labelNumber_->setText(std::to_string(track_->trackNumber()));
    labelNumber_->setColor(text);
    labelName_->setText(track_->name().value_or(""));
    labelName_->setColor(text);
    titleStripe_->setColor(PWColor::white(kTitleStripeAlpha));
    const bool frozen = track_->frozenByTrack() != nullptr;
    // A frozen track shows mute, solo and arm as off even when its model flags are set, matching
    // their handlers, which ignore taps on it.
    const bool states[kButtonCount] = {track_->mute() && !frozen, track_->solo() && !frozen,
                                       track_->armed() && !frozen, monitoring, frozen};
    const uint16_t offset = highlighted_ ? kHighlightStateOffset : 0;
    // A muted button on a highlighted header gets 1 + 2 = 3, the texture btn_mute_sel_1;
    // unhighlighted and unmuted it gets 0.
    for (uint8_t b = 0; b < kButtonCount; ++b)
        buttons_[b]->setState(uint16_t((states[b] ? 1 : 0) + offset));
    updateVisibility(monitorUsable);
    updateIcon();
}

// Low headers drop buttons. A node placed at y = -40 from the top shows only when the height
// exceeds 40; at exactly 40 it is hidden. Hiding also stops taps, because touchEnded() skips
// invisible nodes.
void TrackHeaderView::updateVisibility(bool monitorUsable) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double h = rootGroup()->size().height;
    const bool iconShown = h > -gc.getPoint(kIconBgEntry).y;
    const bool armShown = h > -gc.getPoint(kButtonEntries[kArm]).y;
    const auto* lane = dynamic_cast<const SoundLane*>(track_.get());
    // A lane that itself holds the audio of a frozen track offers no freeze button of its own.
    const bool holdsFrozenAudio = lane && lane->freezesTrack();
    for (PWNode* node : {iconBg_, icon_, buttons_[kMute], buttons_[kSolo]})
        node->setVisible(iconShown);
    buttons_[kArm]->setVisible(armShown);
    buttons_[kMonitor]->setVisible(armShown && monitorUsable);
    buttons_[kFreeze]->setVisible(armShown && !holdsFrozenAudio);
}

void TrackHeaderView::updateIcon() {
    std::shared_ptr<PWTexture> texture = track_->icon();
    if (!texture)
        texture =
            isAudioTrack() ? audioTexture_ : pixwell_.textureManager().addTextureNamed("instr_icon_none");
    // A state of 0 or more means the icon already carries this texture, so repeated updates do not
    // reload it. With no texture at all the previous icon stays.
    if (!texture || icon_->getStateOfTextureWithPath(texture->filepath()) >= 0) return;
    icon_->removeAllTextures();
    icon_->addTexture(texture);
}

// Actions

bool TrackHeaderView::refusedWhileRebuilding() const {
    // The handlers ask this last, so a missing or frozen track has already ended the tap before
    // the refusal is considered.
    return EditRefusalWhileRebuilding(actions_.rebuilding, actions_.showPopup).refused();
}

// Starts no save during playback; the edit itself has already been made by then.
void TrackHeaderView::saveUnlessPlaying() {
    if (!actions_.playing()) actions_.saveInBackground();
}

void TrackHeaderView::muteBtnTouched() {
    if (!track_ || track_->frozenByTrack() || refusedWhileRebuilding()) return;
    TrackMediator::setTrackNumberMuteWrite(track_->trackNumber(), !track_->mute(), true);
    saveUnlessPlaying();
}

void TrackHeaderView::soloBtnTouched() {
    if (!track_ || track_->frozenByTrack() || refusedWhileRebuilding()) return;
    Project::sharedInstance().song().setTrackSolo(track_, !track_->solo());
    saveUnlessPlaying();
}

void TrackHeaderView::armBtnTouched() {
    if (!track_ || track_->frozenByTrack() || refusedWhileRebuilding()) return;
    TrackMediator::setTrack(track_, !track_->armed(), true);
    saveUnlessPlaying();
}

// Unlike mute, solo and arm, this does not trigger a save. Tracks that are not a SoundLane fall
// through the cast.
void TrackHeaderView::monitorBtnTouched() {
    if (!track_ || track_->frozenByTrack() || refusedWhileRebuilding()) return;
    if (auto* lane = dynamic_cast<SoundLane*>(track_.get())) lane->setMonitoring(!lane->isMonitoring(), true);
}

// Copies the function and the track instead of this, so the task still unfreezes the right track
// if the header is gone or shows another one by then. The work runs on a global queue.
std::function<void()> TrackHeaderView::unfreezeTask() const {
    return [unfreezeTrack = actions_.unfreezeTrack, track = track_] {
        platform::DispatchQueue::global(platform::QueuePriority::Default).async([unfreezeTrack, track] {
            unfreezeTrack(track);
        });
    };
}

void TrackHeaderView::freezeBtnTouched() {
    if (!track_) return;
    // Playback stops before freezing and unfreezing alike, even when the tap turns out to be a
    // repeat.
    actions_.setPlaying(false);
    const std::shared_ptr<TrackTemplate> freezeTrack = track_->frozenByTrack();
    if (!freezeTrack) {
        actions_.freezeTrack(track_);
        return;
    }
    // A second tap while the first waits for the freeze file's digest adds nothing.
    if (!unfreezeAnswer_.expired()) return;
    // Only the check's callback owns this token, so the weak unfreezeAnswer_ expires by itself
    // when the callback is released, with no flag to clear. The popup is not given it, so the
    // token covers the check and not the user's answer.
    const auto waiting = std::make_shared<bool>(true);
    unfreezeAnswer_ = waiting;
    TrackFreezer::checkFreezeTrack(
        track_, freezeTrack,
        [waiting, unfreeze = unfreezeTask(), confirm = actions_.confirm,
         f = unsigned(freezeTrack->trackNumber()), t = unsigned(track_->trackNumber())](bool untouched) {
            if (untouched) {
                unfreeze();
                return;
            }
            char text[256];
            // With freeze track 5 and frozen track 2 this reads: track 5 has been modified,
            // unfreezing track 2 loses the changes made on track 5.
            std::snprintf(
                text, sizeof text,
                "Track %u has been modified. By unfreezing track %u, the changes made on track %u are "
                "lost and the project may sound different.",
                f, t, f);
            confirm("Unfreeze?", text, unfreeze);
        });
}

void TrackHeaderView::iconTouched() {
    if (!track_ || track_->frozenByTrack()) return;
    Song& song = Project::sharedInstance().song();
    // Read before selecting, since afterwards it would be true in every case. A first tap
    // therefore shows the rack and a tap on the already selected track toggles it.
    const bool wasSelected = song.selectedTrack() == track_;
    if (!wasSelected) TrackMediator::selectTrack(track_);
    if (!isAudioTrack()) {
        platform::DispatchQueue::global(platform::QueuePriority::Default)
            .after(kInstrRackDelay, [wasSelected] {
                platform::NotificationCenter::defaultCenter().post(wasSelected ? "toggleInstrRack"
                                                                               : "showInstrRack");
            });
    }
}

// Works on frozen tracks too, which the icon does not select.
void TrackHeaderView::bgTouched() {
    if (!track_) return;
    TrackMediator::selectTrack(track_);
    pixwell_.textureManager().renderThread().setRequireRendering(true);
}

// Touches

void TrackHeaderView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
}

// Decides the whole tap at its end; touchBegan() only registers the id. The id is removed before
// the movement test, so a slide does not leave it behind.
void TrackHeaderView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (touch.movedAmplyX() || touch.movedAmplyY()) return;
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // Node frames are relative to the root group, so its origin is taken off both touch points.
    const platform::CGPoint now{touch.pos().x - origin.x, touch.pos().y - origin.y};
    const platform::CGPoint start{touch.posStart().x - origin.x, touch.posStart().y - origin.y};
    using Action = void (TrackHeaderView::*)();
    // The first hit wins, so where frames overlap the earlier entry takes the tap.
    const std::pair<PWNode*, Action> targets[] = {
        {buttons_[kMute], &TrackHeaderView::muteBtnTouched},
        {buttons_[kSolo], &TrackHeaderView::soloBtnTouched},
        {buttons_[kArm], &TrackHeaderView::armBtnTouched},
        {buttons_[kMonitor], &TrackHeaderView::monitorBtnTouched},
        {buttons_[kFreeze], &TrackHeaderView::freezeBtnTouched},
        {icon_, &TrackHeaderView::iconTouched},
    };
    for (const auto& [node, action] : targets) {
        if (!node->visible()) continue;
        const platform::CGRect& f = node->frame();
        // Press and release have to lie in the same node. Pressing mute and releasing on solo
        // triggers neither and ends as a background tap, which selects the track.
        if (platform::CGRectContainsPoint(f, now) && platform::CGRectContainsPoint(f, start)) {
            (this->*action)();
            return;
        }
    }
    bgTouched();
}

} // namespace tonaro
