// The hosted instrument panel: menu bar, body, automation buttons, popups, and the unit's
// own view laid over the scene graph.

#include "View/Instr/AUInstrView.h"

#include <algorithm>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"
#include "platform/OverlayHost.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

constexpr uint32_t kCloseEntry = 32, kFullscreenEntry = 151, kPanelEntry = 295, kMenuEntry = 296;
constexpr uint32_t kDividerEntry = 297, kFullscreenBtnEntry = 302, kReadEntry = 303, kWriteEntry = 304;
constexpr uint32_t kAutomatorEntry = 305, kBrowserEntry = 306;
constexpr float kSpinnerDegreesPerSecond = 120;
constexpr float kFadeInSeconds = 0.4f;
// Write includes reading: updateAutomationBtns lights the read button for both Read and Write, the
// write button for Write alone.
constexpr int32_t kModeOff = 0, kModeRead = 1, kModeWrite = 2;


} // namespace

// A null sonnery is kept as null, and allowSonneryIdle picks the shared engine at each call.
AUInstrView::AUInstrView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Sonnery* sonnery,
                         platform::OverlayHost* host)
    : InstrPanelView(pixwell, parent, z), constants_(GuiConstants::sharedInstance()), sonnery_(sonnery),
      save_([](int32_t type, uint16_t number) { Project::sharedInstance().saveInBackgroundWithUndoType(type, number); }),
      overlay_(host) {
    // Sizes here are pixels and the unit's configurations are points. The floor of 0.01 keeps a
    // screen scale of zero from dividing by zero.
    const double scale = std::max(0.01f, pixwell_.screenScale());
    const double width = pixwell_.screenSize().width / scale;
    const double menu = constants_.getSize(kMenuEntry).height;
    // Index 0 is the panel size, index 1 fullscreen; setFullscreen picks by that index. The menu
    // bar's height is taken off first: a panel of 700 pixels with a menu of 60 at scale 2 leaves
    // 320 points.
    auViewConfigs_[0] = {width, (constants_.getSize(kPanelEntry).height - menu) / scale, true};
    auViewConfigs_[1] = {
        width, (pixwell_.screenSize().height - constants_.getSize(kFullscreenEntry).height - menu) / scale, false};
    // Nodes come before the observers, because the notice handlers change button states without
    // checking the pointers for null.
    buildNodes();
    observeNotices();
}

AUInstrView::~AUInstrView() {
    // The observers go first, so that no notice asks for the unit's view again while it is being
    // unloaded. From a destructor the virtual viewReleased resolves to this class's version, so a
    // subclass's override does not run here.
    observers_.clear();
    unloadView();
}

void AUInstrView::buildNodes() {
    PWNodeGroup& root = *rootGroup();
    const MenuBarNodes menu = addMenuBar();
    groupMenu_ = menu.group;
    menuBg_ = menu.background;
    leftDivider_ = menu.leftDivider;
    btnBrowser_ = menu.btnBrowser;
    // A null `on` makes a button with a single picture, which has no second state to show.
    // Positions are left to setFrame.
    const auto menuButton = [&](const char* off, const char* on, uint32_t entry) {
        PWNode* b = on ? groupMenu_->addNodeAtZ(2, std::vector<std::string>{off, on})
                       : groupMenu_->addNodeAtZ(2, std::string(off));
        b->setAlignment(2);
        b->setSize(constants_.getSize(entry));
        return b;
    };
    btnFullscreen_ = menuButton("btn_fullscreen_0", "btn_fullscreen_1", kFullscreenBtnEntry);
    btnRead_ = menuButton("btn_read1_0", "btn_read1_1", kReadEntry);
    btnWrite_ = menuButton("btn_write1_0", "btn_write1_1", kWriteEntry);
    btnAutomator_ = menuButton("btn_automator_0", nullptr, kAutomatorEntry);
    btnClose_ = groupMenu_->addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(constants_.getSize(kCloseEntry));
    groupGui_ = root.addGroupAtZ(1);
    bg_ = groupGui_->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setColor(PWColor::black());
    bg_->setPosition({0, 0});
    bg_->setOpaque(true);
    bgWithTexture_ = groupGui_->addNodeAtZ(2, std::string("sonimo_bg"));
    bgWithTexture_->setAlignment(0);
    bgWithTexture_->setPosition({0, 0});
    bgWithTexture_->setOpaque(true);
    spinner_ = root.addNodeAtZ(1, std::string("effect_spinner"));
    spinner_->setAlignment(4);
    spinner_->setRotationVelocity(kSpinnerDegreesPerSecond);
}

// The handlers capture the bare `this`; their tokens are kept in observers_, which the destructor
// clears before anything else.
void AUInstrView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("trackSelected", [this](const auto&) { update(); });
    on("instrChanged", [this](const auto&) { update(); });
    on("automationChanged", [this](const auto&) { updateAutomationBtns(); });
    on("toggleInstrBrowser", [this](const auto&) { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this](const auto&) { closeInstrBrowser(); });
    on("SNAudioUnitExtConnected", [this](const auto& n) { SNAudioUnitExtConnected(n); });
    on("hideAUViewAndRack", [this](const auto&) { hideViewAndRack(); });
    on("popupClosed", [this](const auto&) { popupClosed(); });
}

// Null when no MIDI track is selected, so callers check it before use.
std::shared_ptr<MidiTrack> AUInstrView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Null when the track, its instrument or the instrument's node is absent. A node may exist before
// its unit does, so callers that need the unit test auAudioUnit() as well.
std::shared_ptr<SNAudioUnitExtNode> AUInstrView::selectedNode() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    return instr ? instr->auNode() : nullptr;
}

std::shared_ptr<platform::AUViewController> AUInstrView::auViewController() const {
    return overlay_.controller();
}

std::shared_ptr<platform::OverlayView> AUInstrView::workaroundView() const {
    return overlay_.workaroundView();
}

// Layout and visibility

void AUInstrView::setFrame(const CGRect& frame) {
    const GuiConstants& c = constants_;
    // The body takes what the menu bar leaves: a frame 600 high with a menu of 60 gives g = 540,
    // and the body's y below works out as 600 - 60 - 540 = 0.
    const double m = c.getSize(kMenuEntry).height, g = frame.size.height - m;
    ViewTemplate::setFrame(frame);
    const double width = frame.size.width, height = frame.size.height;
    groupMenu_->setPosition({0, height - m});
    groupMenu_->setSize({width, m});
    menuBg_->setSize({width, m});
    const CGPoint browser = c.getPoint(kBrowserEntry);
    btnBrowser_->setSize(c.getSize(kBrowserEntry));
    // The browser button's x is not relative to this panel, so the panel's own offset is taken
    // off: x 80 in a panel at 20 lands at 60.
    btnBrowser_->setPosition({browser.x - frame.origin.x, browser.y});
    const std::pair<PWNode*, uint32_t> right[] = {
        {btnFullscreen_, kFullscreenBtnEntry}, {btnRead_, kReadEntry}, {btnWrite_, kWriteEntry},
        {btnAutomator_, kAutomatorEntry}};
    // These buttons are placed from the right edge, so their x is an offset from the width: -50 in
    // a panel 800 wide gives 750.
    for (const auto& [button, entry] : right) {
        const CGPoint p = c.getPoint(entry);
        button->setPosition({p.x + width, p.y});
    }
    btnClose_->setPosition({width, m});
    leftDivider_->setSize({c.getSize(kDividerEntry).width, menuBg_->size().height});
    leftDivider_->setPosition({0, 0});
    groupGui_->setSize({width, g});
    groupGui_->setPosition({0, height - m - g});
    // The backgrounds span the whole screen width, not the panel's, so their pictures keep their
    // width when the panel's changes.
    for (PWNode* node : {bg_, bgWithTexture_}) {
        node->setSize({pixwell_.screenSize().width, g});
        node->setPosition({0, 0});
    }
    spinner_->setPosition({width / 2, height / 2});
    // The unit's view is placed by a later main-queue task, after this layout pass. The task can
    // outlive the panel, so it holds only a weak reference to alive_ and does nothing once that
    // has expired.
    if (auViewController())
        platform::DispatchQueue::main().async([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) autoSetAUViewFrame();
        });
}

void AUInstrView::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
    rootGroup()->setVisible(visible);
    if (visible) {
        // A panel shown again has nothing left to restore, so a popupClosed notice that comes
        // later must not bring the rack back.
        closedByPopup_.store(false);
        update();
        // update() asks for the view only when no controller is attached. After hideView the
        // controller is still attached, so this call is what clears hidden_ again and stops the
        // engine from idling.
        showView();
    } else {
        hideView();
    }
}

void AUInstrView::update() {
    // During a load nothing is touched, neither the buttons nor an attached view; a later notice
    // or showing catches up.
    if (Project::sharedInstance().loading()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const std::shared_ptr<SNAudioUnitExtNode> node = instr ? instr->auNode() : nullptr;
    // A view whose unit is gone must leave before the next line, which asks for a new one only
    // when no controller is attached.
    if (auViewController() && (!node || !node->auAudioUnit())) unloadView();
    if (visible() && instr && instr->type() == Instrument::kAudioUnit && !auViewController()) showView();
    updateAutomationBtns();
    btnFullscreen_->setState(fullscreen_.load() ? 1 : 0);
}

int32_t AUInstrView::automationTarget() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    // Track 3 gives target 300. Without a track the result is 0, which is why callers check for a
    // selected track first.
    return track ? int32_t(track->trackNumber()) * 100 : 0;
}

void AUInstrView::updateAutomationBtns() {
    if (!selectedTrack()) return;
    const int32_t mode = Automator::sharedInstance().getModeForTarget(automationTarget());
    btnRead_->setState(mode != kModeOff ? 1 : 0);
    btnWrite_->setState(mode == kModeWrite ? 1 : 0);
}

void AUInstrView::toggleInstrBrowser() {
    btnBrowser_->setState(btnBrowser_->state() == 1 ? 0 : 1);
}

void AUInstrView::closeInstrBrowser() {
    btnBrowser_->setState(0);
}

void AUInstrView::fadeInBgWithTexture() {
    // In fullscreen the textured background stays hidden, without a fade.
    if (fullscreen_.load()) {
        bgWithTexture_->setVisible(false);
        return;
    }
    // Ends a fade still running, so that two fades do not work on the same node.
    bgWithTexture_->finishAnimations();
    bgWithTexture_->addAnimation(PWAnimation::fade(kFadeInSeconds, 0, 1));
    bgWithTexture_->setVisible(true);
}

void AUInstrView::hideViewAndRack() {
    // The rack is hidden only for a unit view that is really showing; otherwise the flag stays
    // clear and popupClosed leaves the rack alone.
    if (hidden_.load() || !visible()) return;
    // The flag outlasts the hiding that follows, since setVisible(false) does not clear it;
    // popupClosed reads it later.
    closedByPopup_.store(true);
    platform::post("hideInstrRack");
}

void AUInstrView::popupClosed() {
    // Takes the flag in one step, so one hiding leads to at most one showing, however many popups
    // close.
    if (!closedByPopup_.exchange(false)) return;
    // The panel is already back on screen with its unit view, so there is nothing to restore.
    if (!hidden_.load() && visible()) return;
    platform::post("showInstrRack");
}

// Menu bar

void AUInstrView::readWriteBtnTouched(bool write) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    // The track is tested first, so a tap with no track selected does not raise a refusal.
    if (!track || editRefused()) return;
    Automator& automator = Automator::sharedInstance();
    const int32_t target = automationTarget(), mode = automator.getModeForTarget(target);
    // The write button goes from Off or Read to Write, and from Write back to Read, not to Off.
    // The read button goes from Off to Read, and from Read or Write to Off, so it also ends
    // writing.
    const int32_t next = write ? (mode == kModeWrite ? kModeRead : kModeWrite) : (mode == kModeOff ? kModeRead : kModeOff);
    // The mode comes first and the target second. Both are int32_t, so swapping them would still
    // compile.
    automator.setMode(next, target);
    save_(kUndoTypeAutomationMode, track->trackNumber());
}

void AUInstrView::automatorBtnTouched() {
    if (!selectedTrack()) return;
    platform::post("showAutomationEditor", {{"type", int64_t(0)}, {"target", int64_t(automationTarget())}});
}

void AUInstrView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGRect menu = groupMenu_->frame();
    const CGPoint start = panelPoint(touch.posStart()), end = panelPoint(touch.pos());
    // A tap must start and end in the menu bar; touches on the body are not handled here.
    if (!platform::CGRectContainsPoint(menu, start) || !platform::CGRectContainsPoint(menu, end)) return;
    // Button frames are relative to the menu group, so its origin is taken off: a touch at y 560
    // with the menu at 540 becomes 20.
    const CGPoint s = platform::CGPointMinus(start, menu.origin), e = platform::CGPointMinus(end, menu.origin);
    // Start and end must lie in the same button, so sliding off it cancels the tap.
    const auto tapped = [&](PWNode* button) {
        return platform::CGRectContainsPoint(button->frame(), s) && platform::CGRectContainsPoint(button->frame(), e);
    };
    // The first match wins where buttons overlap. Most buttons only post a notice; the browser
    // button's state changes when this panel's own observer receives toggleInstrBrowser.
    if (tapped(btnClose_))
        platform::post("toggleInstrRack");
    else if (tapped(btnBrowser_))
        platform::post("toggleInstrBrowser");
    else if (btnFullscreen_->visible() && btnFullscreen_->state() != kStateDisabled && tapped(btnFullscreen_))
        platform::post("toggleInstrAuFullscreen");
    else if (tapped(btnRead_))
        readWriteBtnTouched(false);
    else if (tapped(btnWrite_))
        readWriteBtnTouched(true);
    else if (tapped(btnAutomator_))
        automatorBtnTouched();
}

// The unit's view

CGRect AUInstrView::auViewFrame(const CGRect& absoluteRoot, double bodyHeight, double screenHeight,
                                double screenScale, bool hiDpi) {
    // The body is the bottom of the panel, below its menu bar.
    return HostedViewOverlay::fittedFrame({absoluteRoot.origin, {absoluteRoot.size.width, bodyHeight}}, bodyHeight,
                                          screenHeight, screenScale, hiDpi);
}

// Reads the body height that setFrame gave groupGui_, so the panel must be laid out before the
// result means anything.
CGRect AUInstrView::getAUViewFrame() {
    const bool hiDpi = Settings::sharedInstance().isHiDpi(constants_.screenType());
    return auViewFrame(rootGroup()->getAbsoluteFrame(), groupGui_->size().height, pixwell_.screenSize().height,
                       pixwell_.screenScale(), hiDpi);
}

void AUInstrView::setFullscreen(bool fullscreen) {
    // Stored even when no unit is there to tell: autoSetAUViewFrame passes the value on once a
    // view is attached.
    fullscreen_.store(fullscreen);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const std::shared_ptr<SNAudioUnitExtNode> node = instr ? instr->auNode() : nullptr;
    const std::shared_ptr<platform::AUAudioUnit> unit = node ? node->auAudioUnit() : nullptr;
    // A non-null unit implies a non-null instr, so the type can be read without another check.
    if (!unit || instr->type() != Instrument::kAudioUnit) return;
    unit->supportedViewConfigurations({auViewConfigs_.begin(), auViewConfigs_.end()});
    unit->selectViewConfiguration(auViewConfigs_[fullscreen ? 1 : 0]);
}

void AUInstrView::autoSetAUViewFrame() {
    const std::shared_ptr<platform::AUViewController> controller = auViewController();
    if (!controller) return;
    // The unit is told its configuration before its view is placed, so that both follow the same
    // fullscreen state.
    setFullscreen(fullscreen_.load());
    overlay_.place(getAUViewFrame());
}

void AUInstrView::showView() {
    PWNodeGroup* holder = rootGroup()->parentGroup();
    // A panel with no parent group counts as having a visible holder. A hidden rack or panel must
    // not bring up the unit's view.
    if ((holder && !holder->visible()) || !visible()) return;
    const std::shared_ptr<SNAudioUnitExtNode> node = selectedNode();
    if (!node) return;
    // A failed unit has no view to wait for: the spinner stops and the background takes its place.
    if (node->errorOccurred()) {
        spinner_->setVisible(false);
        fadeInBgWithTexture();
        return;
    }
    if (node->auAudioUnit()) {
        // Showing continues in viewControllerArrived; until then hidden_ and the spinner stay as
        // they are.
        node->getViewControllerWithCompletionHandler(
            [this](std::shared_ptr<platform::AUViewController> controller) { viewControllerArrived(controller); });
        return;
    }
    // The unit is not connected yet. SNAudioUnitExtConnected calls this method again when it is;
    // meanwhile the spinner turns, if the node has a name.
    spinner_->setVisible(!node->name().empty());
    fadeInBgWithTexture();
}

void AUInstrView::viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller) {
    // Without a controller everything stays as it was, hidden_ included.
    if (!controller) return;
    // Opens a shown period, which the next hideView closes.
    hidden_.store(false);
    // The same controller arriving again, as on each repeated showing, keeps its parent and skips
    // the release.
    if (controller != auViewController()) {
        unloadView();
        // The controller the window presents now, if any, holds the unit's as its child.
        platform::runOnMainWithoutDeadlocking([&] {
            if (const auto presented = overlay_.host().presentedViewController())
                presented->addChildViewController(controller);
        });
    }
    overlay_.attach(controller, getAUViewFrame());
    // The view now covers the body, so what stood in for it goes.
    spinner_->setVisible(false);
    bgWithTexture_->setVisible(false);
    autoSetAUViewFrame();
    // Changes made before the view appeared must not count; hideView saves an undo step only for
    // those that come after this.
    resetParamChangeFlag();
    // Has to follow unloadView above, whose viewReleased allows idling again.
    allowSonneryIdle(false);
}

void AUInstrView::hideView() {
    // hidden_ starts out true, so hiding a panel whose unit view never appeared does nothing, and
    // a second hide saves no second undo step.
    if (hidden_.exchange(true)) return;
    // The controller stays attached here, so its frame is worked out again from where the panel
    // now is.
    autoSetAUViewFrame();
    const std::shared_ptr<SNAudioUnitExtNode> node = selectedNode();
    if (node) {
        node->clearPreviousState();
        if (node->takeParamChangeFlag()) saveUndo();
    }
    allowSonneryIdle(true);
}

void AUInstrView::hideAUXView() {
    overlay_.hideView();
}

void AUInstrView::unloadView() {
    // One release at a time, whichever thread asks.
    const std::shared_ptr<platform::AUViewController> controller = auViewController();
    overlay_.detach([&] {
        if (controller) platform::runOnMainWithoutDeadlocking([&] { controller->removeFromParentViewController(); });
        viewReleased();
    });
}

void AUInstrView::viewReleased() {
    allowSonneryIdle(true);
}

void AUInstrView::SNAudioUnitExtConnected(const platform::Notification& notification) {
    const std::shared_ptr<SNAudioUnitExtNode> node = selectedNode();
    // Other tracks' units connect too, and only the selected one concerns this panel. A notice
    // without an id reads as -1.
    if (node && notification.userInfo.intValue("uniqueId", -1) == int64_t(node->uniqueId())) showView();
}

void AUInstrView::saveUndo() {
    // The unit's own window changed its settings: the song being replaced takes them.
    if (editRefused()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    // The number is 0 when the selection has no Audio Unit node. A non-null instr implies a track,
    // so the dereference holds.
    const uint16_t number = instr && instr->auNode() ? track->trackNumber() : 0;
    save_(kUndoTypeAudioUnit, number);
}

void AUInstrView::allowSonneryIdle(bool allow) {
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    if (allow) {
        // While the song plays the request is dropped, not kept for later, so idling stays as it
        // was.
        if (!Sequencer::sharedInstance().playing()) sonnery.setIdleAllowed(true);
        return;
    }
    // Forbidding idling is not enough for an engine that is already idle, so it is woken as well.
    sonnery.setIdleAllowed(false);
    sonnery.setIdle(false);
}

void AUInstrView::resetParamChangeFlag() {
    if (const std::shared_ptr<SNAudioUnitExtNode> node = selectedNode()) node->setParamChangeFlag(false);
}

} // namespace tonaro
