#include "View/Effects/EffectAUView.h"

#include <algorithm>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/OverlayHost.h"

namespace tonaro {
namespace {

constexpr float kUnitSpinnerDegreesPerSecond = 120;
// The spinner and the text share the upper level; the background is opaque and would cover them if
// it lay higher.
constexpr uint16_t kUnitBgZ = 2, kUnitSpinnerZ = 5;

} // namespace

EffectAUView::EffectAUView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, platform::OverlayHost* overlays)
    : EffectTemplateView(pixwell, parent, z), overlay_(overlays) {
    setEffectClass<SNEffectAU>();
    const GuiConstants& c = constants();
    const platform::CGSize screen = pixwell_.screenSize();
    heightMax_ = float(screen.height - c.getSize(kMenuBarEntry).height - c.getSize(kMenuEntry).height);
    // A short window keeps the whole rack below the menu bar.
    heightNormal_ = std::min(float(c.getSize(kNormalHeightEntry).height), heightMax_);
    // The view configurations are in points: a width of 1200 at scale 2 is offered as 600. The
    // floor of 0.01 keeps a scale of zero out of the divisions.
    const double scale = std::max(0.01f, pixwell_.screenScale());
    // Index 0 is the normal height and index 1 the maximal one; setFullscreen() selects by these
    // indexes.
    auViewConfigs_[0] = {screen.width / scale, heightNormal_ / scale, false};
    auViewConfigs_[1] = {screen.width / scale, heightMax_ / scale, false};
    PWNodeGroup& root = *rootGroup();
    root.setSize({screen.width, heightNormal_});
    // No artwork: the unit draws its own.
    bg()->removeAllTextures();
    bg()->setVisible(false);
    hideLogoAndPreview();
    spinner_ = root.addNodeAtZ(kUnitSpinnerZ, std::string("effect_spinner"));
    spinner_->setAlignment(4);
    spinner_->setRotationVelocity(kUnitSpinnerDegreesPerSecond);
    // Its texture is loaded while the panel shows, as the panels' own artwork is.
    bgWithTexture_ = addShownOnlyNode(kUnitBgZ, "sonimo_bg", kNormalHeightEntry);
    bgWithTexture_->setAlignment(0);
    bgWithTexture_->setPosition({0, 0});
    bgWithTexture_->setOpaque(true);
    bgWithTexture_->setSize(root.size());
    notRunningLabel_ = root.addLabelAtZ(kUnitSpinnerZ, c.fontMedium());
    notRunningLabel_->setAlignment(4);
    notRunningLabel_->setTextAlignment(PWLabel::kCentre);
    notRunningLabel_->setMultiline(true);
    notRunningLabel_->setVisible(false);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // The handlers capture this, so their tokens are kept in observers_ and dropped in the
    // destructor before the view is taken down.
    observers_.push_back(
        center.observeOnMain("forceAUXEffectUpdate", nullptr, [this](const auto&) { forceUpdate(); }));
    observers_.push_back(
        center.observeOnMain("SNAudioUnitExtConnected", nullptr,
                             [this](const platform::Notification& n) { SNAudioUnitExtConnected(n); }));
    // The overlay lies over the scene, which did not change: the frame presents only the overlay's change.
    pictureObserver_ = overlay_.host().addPictureObserver(
        [&thread = pixwell_.renderThread()] { thread.requireRenderingOfCountedChange(); });
}

EffectAUView::~EffectAUView() {
    overlay_.host().removePictureObserver(pictureObserver_);
    observers_.clear();
    unloadViewController();
}

// The cast gives null for an effect of another class, which therefore counts as not failed, as
// does one without a node. An error on a unit that did initialise is not a failed start either.
bool EffectAUView::unitFailedToStart(const SNEffectTemplate& effect) {
    const auto* hosted = dynamic_cast<const SNEffectAU*>(&effect);
    const std::shared_ptr<SNAudioUnitExtNode> n = hosted ? hosted->node() : nullptr;
    return n && n->errorOccurred() && !n->isInitialized();
}

std::shared_ptr<SNAudioUnitExtNode> EffectAUView::node() const {
    const std::shared_ptr<SNEffectAU> effect = getEffectOf<SNEffectAU>();
    return effect ? effect->node() : nullptr;
}

bool EffectAUView::hasEmbeddedEffect() const {
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    return n && n->embedded();
}

bool EffectAUView::hostedUnitExists() const {
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    return n && n->auAudioUnit();
}

float EffectAUView::getHeight() const {
    return fullscreen_.load() ? heightMax_ : heightNormal_;
}

// A panel without a parent group counts as shown.
bool EffectAUView::parentShown() const {
    const PWNodeGroup* parent = rootGroup()->parentGroup();
    return !parent || parent->visible();
}

void EffectAUView::setVisible(bool visible) {
    // Showing: the base's refresh once shown asks for the view (update()).
    EffectTemplateView::setVisible(visible);
    // The base is called first, so visible() is already false when the view is taken down.
    if (!visible) hideView();
}

void EffectAUView::setFrame(const platform::CGRect& frame) {
    EffectTemplateView::setFrame(frame);
    PWNodeGroup& root = *rootGroup();
    root.setSize(frame.size);
    bgWithTexture_->setSize(root.size());
    spinner_->setPosition({root.size().width / 2, root.size().height / 2});
    notRunningLabel_->setPosition(spinner_->position());
    notRunningLabel_->setSize({root.size().width, root.size().height / 2});
    if (!overlay_.attached()) return;
    // Applies the stored flag again before the frame is worked out, because getAUViewFrame() takes
    // its height from that flag.
    setFullscreen(fullscreen_.load());
    overlay_.placeLater(getAUViewFrame());
}

void EffectAUView::update() {
    if (unloading() || overlay_.detaching()) return;
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    // A view that outlived its node or unit goes first. The test after this block reads attached()
    // afresh, so a visible panel can ask for a new view, or fall back to the dark background, in
    // the same call.
    if (overlay_.attached() && (!n || !n->auAudioUnit())) {
        unloadViewController();
        if (n) n->unloadViewController();
    }
    if (visible() && !overlay_.attached()) showView();
}

void EffectAUView::setFullscreen(bool fullscreen) {
    // Stored before the unit is looked up: without a unit the flag still changes getHeight(), and
    // autoSetAUViewFrame() hands it to the unit once a view is attached. An embedded unit turns a
    // request for full screen into false.
    fullscreen_.store(fullscreen && !hasEmbeddedEffect());
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    const std::shared_ptr<platform::AUAudioUnit> unit = n ? n->auAudioUnit() : nullptr;
    if (!unit) return;
    unit->supportedViewConfigurations({auViewConfigs_.begin(), auViewConfigs_.end()});
    unit->selectViewConfiguration(auViewConfigs_[fullscreen_.load() ? 1 : 0]);
}

platform::CGRect EffectAUView::getAUViewFrame() const {
    const bool hiDpi = Settings::sharedInstance().isHiDpi(constants().screenType());
    return HostedViewOverlay::fittedFrame(rootGroup()->getAbsoluteFrame(), getHeight(),
                                          pixwell_.screenSize().height, pixwell_.screenScale(), hiDpi);
}

void EffectAUView::showView() {
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    if (!n) return;
    // Without a usable unit no request is made and requested_ stays as it is; a later call asks
    // once the unit exists.
    if (n->errorOccurred() || !n->auAudioUnit()) {
        // Shown even before the rack is: there is no view to wait for.
        showWithoutView(*n);
        return;
    }
    // A view that is attached and not hidden needs no second request. After unloadViewController()
    // alone hidden_ may still be false, which is why attached() is tested too.
    if (!parentShown() || (!hidden_.load() && overlay_.attached())) return;
    // However often shown, one request until it is answered.
    if (requested_.exchange(true)) return;
    // Shown from the render thread's GL work, the view is attached on the main queue.
    n->getViewControllerWithCompletionHandler([this](std::shared_ptr<platform::AUViewController> controller) {
        // On the main thread the view is attached before the handler returns. From another thread
        // the arrival is queued through life_, which stops queued tasks before the members they
        // use are destroyed.
        if (platform::isMainThread()) return viewControllerArrived(controller);
        platform::DispatchQueue::main().async(life_.guarded([this, controller] { viewControllerArrived(controller); }));
    });
}

void EffectAUView::showWithoutView(const SNAudioUnitExtNode& n) {
    // Three cases: no unit and no error shows the spinner, no unit with an error shows the text,
    // and a unit that reports an error leaves the plain background.
    const bool failed = n.errorOccurred() && !n.auAudioUnit();
    bgWithTexture_->setVisible(true);
    spinner_->setVisible(!n.auAudioUnit() && !n.errorOccurred());
    std::string text;
    if (failed) {
        text = platform::L("The plug-in\n%@\nis not running. Choose it again from the list of effects to try it "
                           "once more.");
        // The unit's name takes the place of %@, so each translation has to contain it.
        text.replace(text.find("%@"), 2, n.name());
    }
    notRunningLabel_->setText(text);
    notRunningLabel_->setVisible(failed);
}

void EffectAUView::viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller) {
    // Cleared before the null test, so that an answer without a controller leaves the way open for
    // another request.
    requested_.store(false);
    if (!controller) return;
    hidden_.store(false);
    // The same controller arriving again keeps its attachment; a different one replaces the old
    // view.
    if (overlay_.attached() && overlay_.controller() != controller) unloadViewController();
    overlay_.attach(controller, getAUViewFrame());
    spinner_->setVisible(false);
    bgWithTexture_->setVisible(false);
    notRunningLabel_->setVisible(false);
    autoSetAUViewFrame();
    // From here on, parameter changes count towards the undo step that hideView() may save.
    resetParamChangeFlag();
}

void EffectAUView::autoSetAUViewFrame() {
    if (!overlay_.attached()) return;
    platform::runOnMainWithoutDeadlocking([this] {
        // Full screen is settled first, since it can fall back to the normal height for an
        // embedded unit and the frame depends on that height.
        setFullscreen(fullscreen_.load());
        overlay_.place(getAUViewFrame());
    });
}

void EffectAUView::hideView() {
    // The flag starts true and is cleared when a view arrives, so hiding twice, or before a first
    // view came, does nothing and saves no second undo step.
    if (hidden_.exchange(true)) return;
    unloadViewController();
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    if (!n) return;
    n->clearPreviousState();
    // During undo or redo the change flag is not even taken; viewControllerArrived() clears it at
    // the next showing.
    if (services().undoRedoActive() || !n->takeParamChangeFlag()) return;
    saveUndo();
}

void EffectAUView::unloadViewController() {
    overlay_.detach();
}

void EffectAUView::forceUpdate() {
    // Detaches without going through hideView(), so hidden_ keeps its value and no undo step is
    // saved.
    unloadViewController();
    if (visible() && parentShown()) showView();
}

void EffectAUView::resetParamChangeFlag() {
    if (const std::shared_ptr<SNAudioUnitExtNode> n = node()) n->setParamChangeFlag(false);
}

void EffectAUView::SNAudioUnitExtConnected(const platform::Notification& notification) {
    const std::shared_ptr<SNAudioUnitExtNode> n = node();
    if (!n || targetId() == 0) return;
    // The notice goes to all such panels, and the id picks the one whose unit connected. A notice
    // without an id reads as -1.
    if (notification.userInfo.intValue("uniqueId", -1) != int64_t(n->uniqueId())) return;
    showView();
    platform::post("trackEffectChanged");
}

} // namespace tonaro
