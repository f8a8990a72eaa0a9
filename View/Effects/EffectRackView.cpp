/*
 * Shows one effect slot at a time and keeps its panel, menu bar and preset browser laid out inside
 * one root group. A toggle notice leads to setEffect(), which either points the present panel at
 * the new slot or swaps it in replacePanel(); autosetFrame() then works out the rack's size and
 * setFrame() places the parts. The panel's target id links the steps: automation mode, icon and
 * reopening go by it, and 0 stands for no slot. The buttons are redrawn from the model by
 * update(), which does nothing while the rack is hidden, so the rack has to be made visible before
 * an effect is set.
 */
#include "View/Effects/EffectRackView.h"

#include <algorithm>
#include <utility>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectAUView.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Effects/EffectViewServices.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// The entry numbers are keys for GuiConstants, which supplies the sizes and points used in
// buildMenu() and the layout methods.
constexpr uint32_t kRackShadowEntry = 33;
constexpr uint32_t kRackIconBgEntry = 741, kRackIconEntry = 742, kRackPresetsEntry = 743;
constexpr uint32_t kRackFullscreenEntry = 744, kRackReadEntry = 745, kRackWriteEntry = 746;
constexpr uint32_t kRackAutomatorEntry = 747, kRackPowerEntry = 748, kRackCloseEntry = 32;
constexpr uint32_t kRackPanelEntry = 739;
constexpr uint32_t kRackBgColor = 0x2D3940;
constexpr float kRackBgAlpha = 1.0f;
constexpr float kRackIconBgAlpha = 0.7f;
constexpr float kRackSlideInExponent = 0.1f;
constexpr float kRackSlideOutExponent = 0.9f;
constexpr uint8_t kRackBottomLeft = 0, kRackBottomRight = 2, kRackCentre = 4, kRackTopRight = 8;

/** The number under the key, when the value is one. */
std::optional<int32_t> rackNumberIn(const platform::UserInfo& info, const char* key) {
    const auto value = info.values().find(key);
    if (value == info.values().end()) return std::nullopt;
    // A whole number is narrowed to 32 bits and a fractional one is cut towards zero, so 7.9 gives
    // 7. A missing key or a value of another type gives nullopt, which toggle() ignores but
    // updateEffect() takes as "any slot".
    if (const auto* i = std::get_if<int64_t>(&value->second)) return int32_t(*i);
    if (const auto* d = std::get_if<double>(&value->second)) return int32_t(*d);
    return std::nullopt;
}

// Leaves size and position unset; they come from the caller or from the layout methods.
PWNode* rackNode(PWNodeGroup& group, uint16_t z, std::vector<std::string> textures, uint8_t alignment) {
    PWNode* node = group.addNodeAtZ(z, textures);
    node->setAlignment(alignment);
    node->setState(0);
    return node;
}

/** Pauses drawing while it lives, so that no frame shows a half-made layout. */
class RackRenderingPaused final {
public:
    // Ties the pause to a scope, so that an early return, such as the one in setVisible(), also
    // turns drawing on again.
    explicit RackRenderingPaused(PWThread& thread) : thread_(thread) { thread_.setAllowRendering(false); }
    ~RackRenderingPaused() { thread_.setAllowRendering(true); }

private:
    PWThread& thread_;
};

} // namespace

EffectRackView::EffectRackView() : EffectRackView(Pixwell::sharedInstance()) {}

EffectRackView::EffectRackView(Pixwell& pixwell)
    : ViewTemplate(pixwell), services_(EffectViewServices::shared()),
      constants_(GuiConstants::sharedInstance()) {
    // The order matters: the parts hang off the root group, autosetFrame() lays out the browser
    // and so needs it built, and the notices come last so that no handler meets a half-built rack.
    createRootGroupAtZ(kDepth);
    PWNodeGroup& root = *rootGroup();
    root.setVisible(false);
    root.setSize({0, constants_.getSize(kRackPanelEntry).height});
    shadowTop_ = rackNode(root, 0, {"shadow_bottom"}, kRackBottomLeft);
    bg_ = root.addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(kRackBottomLeft);
    bg_->setColor(PWColor::colorWithHex(kRackBgColor, kRackBgAlpha));
    buildMenu();
    browser_ = std::make_unique<PresetBrowser>(pixwell_, root, 2, static_cast<PresetBrowserClient&>(*this),
                                               PresetBrowser::Texts{"Save Effect Preset", "Rename Effect Preset"});
    autosetFrame();
    observeNotices();
}

EffectRackView::~EffectRackView() {
    // The handlers capture this, so they go before anything they use is taken down.
    observers_.clear();
    // The rack goes with the app: no slide to wait for.
    rootGroup()->finishAnimations();
    std::lock_guard lock(effectViewLock_);
    effectView_.reset();
}

void EffectRackView::buildMenu() {
    groupMenu_ = rootGroup()->addGroupAtZ(3);
    menuBg_ = rackNode(*groupMenu_, 1, {"menu_bg2"}, kRackBottomLeft);
    menuBg_->setOpaque(true);
    iconBg_ = groupMenu_->addNodeWithBlankTextureAtZ(2);
    iconBg_->setAlignment(kRackBottomLeft);
    iconBg_->setColor(PWColor::white(kRackIconBgAlpha));
    iconBg_->setSize(constants_.getSize(kRackIconBgEntry));
    iconBg_->setPosition(constants_.getPoint(kRackIconBgEntry));
    icon_ = rackNode(*groupMenu_, 3, {"icon_inserts", "icon_sends"}, kRackCentre);
    icon_->setSize(constants_.getSize(kRackIconEntry));
    icon_->setPosition(constants_.getPoint(kRackIconEntry));
    btnPresets_ =
        rackNode(*groupMenu_, 3, {"btn_presets_0", "btn_presets_1", "btn_presets_0"}, kRackBottomLeft);
    btnPresets_->setSize(constants_.getSize(kRackPresetsEntry));
    btnPresets_->setPosition(constants_.getPoint(kRackPresetsEntry));
    // The buttons at the right get their place in placeMenu(), because it depends on the rack's
    // width. Of these, the close button alone has a size that is set once here.
    btnFullscreen_ = rackNode(*groupMenu_, 3, {"btn_fullscreen_0", "btn_fullscreen_1"}, kRackBottomRight);
    btnRead_ = rackNode(*groupMenu_, 2, {"btn_read1_0", "btn_read1_1"}, kRackBottomRight);
    btnWrite_ = rackNode(*groupMenu_, 2, {"btn_write1_0", "btn_write1_1"}, kRackBottomRight);
    btnAutomator_ = rackNode(*groupMenu_, 2, {"btn_automator_0"}, kRackBottomRight);
    btnPower_ = rackNode(*groupMenu_, 2, {"btn_power_0", "btn_power_1"}, kRackBottomRight);
    btnClose_ = rackNode(*groupMenu_, 3, {"btn_close_0"}, kRackTopRight);
    btnClose_->setSize(constants_.getSize(kRackCloseEntry));
    btnFullscreen_->setVisible(false);
}

void EffectRackView::observeNotices() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Collects the tokens in observers_, which the destructor clears.
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("toggleEffectRack", [this](const platform::Notification& n) { toggle(n); });
    on("hideEffectRack", [this](const platform::Notification&) { hide(); });
    on("hideEffectRackIfEffectInexistent",
       [this](const platform::Notification&) { hideIfEffectInexistent(); });
    on("trackEffectChanged", [this](const platform::Notification&) { update(); });
    on("automationChanged", [this](const platform::Notification&) { update(); });
    on("effectParamChanged", [this](const platform::Notification& n) { updateEffect(n); });
    on("effectRackRemember", [this](const platform::Notification&) { remember(); });
    on("effectRackRecall", [this](const platform::Notification&) { recall(); });
    on("presetFolderChanged", [this](const platform::Notification&) { rebuildPresetList(); });
    // presetsAvailable() is false until a hosted unit is initialized, so a list built before then
    // has to be built again.
    on("SNAudioUnitExtConnected", [this](const platform::Notification&) { rebuildPresetList(); });
    on("hideAUViewAndRack", [this](const platform::Notification&) { hideAUViewAndRack(); });
    on("popupClosed", [this](const platform::Notification&) { popupClosed(); });
}

// Showing an effect

std::shared_ptr<EffectTemplateView> EffectRackView::effectView() const {
    std::lock_guard lock(effectViewLock_);
    return effectView_;
}

std::shared_ptr<SNEffectTemplate> EffectRackView::getEffect() const {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    return panel ? panel->getEffect() : nullptr;
}

int32_t EffectRackView::getTargetId() const {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    return panel ? panel->targetId() : 0;
}

// The target id is looked up from the effect, not passed in, and a null panel class leads to
// replacePanel(), which then leaves the rack without a panel.
void EffectRackView::setEffect(const std::shared_ptr<SNEffectTemplate>& effect) {
    const int32_t target = services_.getTargetId(effect.get());
    const std::type_info* viewClass = EffectPanelTable::getViewClassForEffect(effect.get());
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    // Compares the panel's dynamic class, so two effects sharing a panel class reuse the same
    // panel object.
    if (panel && viewClass && typeid(*panel) == *viewClass) {
        autosetFrame();
        if (panel->targetId() != target) {
            panel->setTargetId(target);
            // Laid out a second time because the panel's height is read again once it points at
            // the new slot.
            autosetFrame();
            panel->forceUpdate();
        } else {
            panel->update();
        }
    } else {
        replacePanel(viewClass, target);
    }
    // The list comes before update(), which selects the current preset's row and sets the share
    // and delete buttons by that selection.
    rebuildPresetList();
    update();
}

void EffectRackView::replacePanel(const std::type_info* viewClass, int32_t targetId) {
    RackRenderingPaused paused(pixwell_.renderThread());
    std::shared_ptr<EffectTemplateView> previous;
    std::shared_ptr<EffectTemplateView> panel;
    {
        std::lock_guard lock(effectViewLock_);
        // The lock is a plain std::mutex, so nothing that makePanel() runs may call effectView()
        // on this thread: it would lock twice.
        panel = viewClass ? EffectPanelTable::makePanel(*viewClass, pixwell_, rootGroup(), kPanelZ) : nullptr;
        previous = std::exchange(effectView_, panel);
    }
    // The old panel is let go after the lock is released. If this was the last reference its
    // destructor runs here, where a call back to effectView() cannot block on a lock held by this
    // thread.
    previous.reset();
    if (panel) {
        panel->setTargetId(targetId);
        panel->setVisible(true);
    }
    // Runs after the swap so that the height is the new panel's; without a panel the rack shrinks
    // to its menu bar.
    autosetFrame();
}

void EffectRackView::toggle(const platform::Notification& notification) {
    const std::optional<int32_t> target = rackNumberIn(notification.userInfo, "effectTargetId");
    if (!target) return;
    const std::shared_ptr<SNEffectTemplate> effect = services_.getEffectWithTargetId(*target);
    // With slot 5 showing, a notice for 5 closes the rack and one for 6 switches it without a
    // slide.
    if (visible() && getTargetId() == *target) {
        hide();
    } else if (visible()) {
        setEffect(effect);
    } else {
        platform::post("closeBottomView");
        // Visible first: the update() that ends setEffect() returns early on a hidden rack and
        // would leave the buttons stale.
        setVisible(true);
        setEffect(effect);
    }
}

void EffectRackView::updateEffect(const platform::Notification& notification) {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (!panel || !visible() || panel->targetId() == 0) return;
    const std::optional<int32_t> target = rackNumberIn(notification.userInfo, "effectTargetId");
    // A notice without a target id refreshes whatever panel is showing; one with an id must match
    // it.
    if (!target || *target == panel->targetId()) panel->update();
}

void EffectRackView::hideIfEffectInexistent() {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    // A target id without an effect means that the slot has been emptied under the open panel.
    if (visible() && panel && panel->targetId() != 0 && !panel->getEffect()) hide();
}

// Goes through toggle(), so it opens a hidden rack, but would close one already showing this slot.
void EffectRackView::reopen(int32_t targetId) {
    if (targetId != 0) platform::post("toggleEffectRack", {{"effectTargetId", int64_t(targetId)}});
}

void EffectRackView::remember() {
    // Stores 0 for a hidden rack, which makes a later recall() do nothing.
    rememberedEffectId_.store(visible() ? getTargetId() : 0);
}

void EffectRackView::recall() {
    const int32_t remembered = rememberedEffectId_.load();
    if (!visible() || remembered == 0) return;
    setEffect(services_.getEffectWithTargetId(remembered));
    // If the remembered slot no longer yields a panel, the rack closes rather than stay open with
    // a bare menu bar.
    if (!effectView()) hide();
}

void EffectRackView::hideAUViewAndRack() {
    if (!visible() || !isAUXVisible()) return;
    // Marks this hide as one to undo in popupClosed(). Hiding leaves the flag alone, whereas
    // showing the rack clears it, so a rack reopened in the meantime is not toggled again.
    closedByPopup_.store(true);
    hide();
}

void EffectRackView::popupClosed() {
    // Reads and clears the flag in one step, so a second "popupClosed" finds it false and reopens
    // nothing.
    if (!closedByPopup_.exchange(false)) return;
    // The panel survives hide(), which is why its target id can still be read here.
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (!panel || !panel->isHostedUnitView()) return;
    if ((panel->isUnitViewHidden() || !panel->visible()) && panel->targetId() != 0 &&
        panel->hostedUnitExists())
        reopen(panel->targetId());
}

// Layout and visibility

double EffectRackView::menuHeight() const {
    return constants_.getSize(kMenuEntry).height;
}

bool EffectRackView::supportsFullScreen() const {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    return panel && panel->isHostedUnitView() && !panel->hasEmbeddedEffect();
}

bool EffectRackView::isAUXVisible() const {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    return panel && panel->isHostedUnitView();
}

void EffectRackView::setFullscreen(bool fullscreen) {
    // A request for fullscreen on a panel that does not support it is stored as false.
    fullscreen_.store(fullscreen && supportsFullScreen());
    autosetFrame();
    update();
}

void EffectRackView::setVisible(bool visible) {
    // A repeated call returns here, so it does not restart the slide.
    if (visible == this->visible()) return;
    PWNodeGroup& root = *rootGroup();
    const double height = root.size().height;
    RackRenderingPaused paused(pixwell_.renderThread());
    // The base class call precedes update(), which checks visible().
    ViewTemplate::setVisible(visible);
    if (visible) {
        closedByPopup_.store(false);
        update();
        // Ends a slide-out that may still be running; otherwise its hide at the finish could take
        // away the rack just shown.
        root.finishAnimations();
        // Moves by the rack's own height: a rack 300 high goes from y -300 to 0, and on closing
        // from 0 to -300.
        PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, -height}, {0, 0});
        slide.setExponent(kRackSlideInExponent);
        root.addAnimation(slide);
        root.setVisible(true);
        return;
    }
    // The group stays on screen until it has slid out.
    root.setVisible(true);
    PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, 0}, {0, -height});
    slide.setExponent(kRackSlideOutExponent);
    slide.setHideWhenFinished(true);
    root.addAnimation(slide);
    // The hosted unit's view is told to hide at once and does not wait for the slide.
    if (isAUXVisible()) effectView()->hideView();
}

void EffectRackView::autosetFrame() {
    // Switching to a panel without fullscreen support drops the mode before the height is worked
    // out.
    if (!supportsFullScreen()) fullscreen_.store(false);
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (panel && panel->isHostedUnitView()) panel->setFullscreen(fullscreen_.load());
    const CGSize screen = pixwell_.screenSize();
    // With a menu 44 high and a panel of 200, the rack is 244 high. In fullscreen the panel's
    // height plays no part: a screen of 768 and an entry of 20 give 748.
    const double height = fullscreen_.load() ? screen.height - constants_.getSize(kFullscreenEntry).height
                                             : menuHeight() + (panel ? panel->getHeight() : 0);
    // Keeps the group's present y, where a fixed 0 would override the position it has at that
    // moment.
    setFrame({{0, rootGroup()->frame().origin.y}, {screen.width, height}});
    platform::post("updateScreenLayout");
}

void EffectRackView::setFrame(const CGRect& frame) {
    RackRenderingPaused paused(pixwell_.renderThread());
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const CGSize rack = frame.size;
    shadowTop_->setSize({rack.width, constants_.getSize(kRackShadowEntry).height});
    // y runs upwards, so this is the rack's top edge less one: at a height of 244 the shadow
    // starts at 243 and overlaps the background by one.
    shadowTop_->setPosition({0, rack.height - 1});
    bg_->setSize(rack);
    bg_->setPosition({0, 0});
    placeMenu(rack);
    // The browser is laid out before the panel, because placePanel() starts the panel at the
    // browser's right edge.
    browser_->layout(rack.height, menuHeight(), true);
    placePanel(rack);
}

void EffectRackView::placeMenu(const CGSize& rack) {
    const double m = menuHeight();
    groupMenu_->setSize({rack.width, m});
    // The menu fills the top of the rack: with a rack of 244 and a menu of 44 it starts at y 200,
    // and the panel gets the 200 below it.
    groupMenu_->setPosition({0, rack.height - m});
    menuBg_->setSize({rack.width, m});
    menuBg_->setPosition({0, 0});
    // Takes the entry's x as an offset from the right edge: -50 on a rack 1024 wide gives 974. The
    // y is used as it is.
    const auto fromRight = [&](PWNode* node, uint32_t entry) {
        node->setSize(constants_.getSize(entry));
        const CGPoint p = constants_.getPoint(entry);
        node->setPosition({p.x + rack.width, p.y});
    };
    fromRight(btnFullscreen_, kRackFullscreenEntry);
    fromRight(btnRead_, kRackReadEntry);
    fromRight(btnWrite_, kRackWriteEntry);
    fromRight(btnAutomator_, kRackAutomatorEntry);
    fromRight(btnPower_, kRackPowerEntry);
    // The node is aligned by its top right corner, so this point is the corner of the menu bar
    // itself.
    btnClose_->setPosition({rack.width, m});
}

void EffectRackView::placePanel(const CGSize& rack) {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (!panel) return;
    const double x0 = browser_->rightEdge();
    // The panel takes the width the browser leaves: with the browser's edge at 250 on a screen of
    // 1024 it is 774 wide.
    panel->setFrame({{x0, 0}, {pixwell_.screenSize().width - x0, rack.height - menuHeight()}});
}

// Buttons

void EffectRackView::update() {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    const int32_t target = panel ? panel->targetId() : 0;
    if (target == 0 || !visible()) return;
    const int32_t mode = services_.getModeForTarget(target);
    // Mode 0 lights neither button, 1 lights read, and 2 lights both read and write.
    btnRead_->setState(mode != 0);
    btnWrite_->setState(mode == 2);
    const std::shared_ptr<SNEffectTemplate> effect = panel->getEffect();
    // An effect whose unit failed to start is not switched: it is chosen again.
    const bool switchable = effect && !EffectAUView::unitFailedToStart(*effect);
    // An empty slot keeps the power button, shown as off; a unit that failed to start has it
    // hidden.
    btnPower_->setVisible(!effect || switchable);
    btnPower_->setState(switchable && effect->enabled());
    // Target -10000 gets the sends icon and -9999, the first insert id, the inserts icon.
    icon_->setState(target < kFirstInsertTargetId ? 1 : 0);
    btnPresets_->setState(browser_->open());
    btnFullscreen_->setVisible(supportsFullScreen());
    btnFullscreen_->setState(fullscreen_.load());
    // Must run before the next line, which asks whether a row is selected.
    flagCurrentPreset();
    // Sharing and deleting need a selected row and an effect not marked as holding a factory
    // preset; otherwise both buttons are disabled.
    const bool userRow = browser_->hasSelectedRow() && effect && !effect->isFactoryPreset();
    browser_->btnSharePreset()->setState(userRow ? 0 : kStateDisabled);
    browser_->btnDeletePreset()->setState(userRow ? 0 : kStateDisabled);
}

void EffectRackView::readWriteBtnTouched(bool write) {
    const int32_t target = getTargetId();
    if (target == 0 || services_.refusedWhileRebuilding()) return;
    const int32_t mode = services_.getModeForTarget(target);
    // Write switches 2 to 1, and 0 or 1 to 2; read switches 0 to 1, and 1 or 2 to 0. Turning read
    // off therefore ends writing too, while turning write off leaves reading on.
    const int32_t next = write ? (mode == 2 ? 1 : 2) : (mode == 0 ? 1 : 0);
    services_.setModeForTarget(next, target);
    // Saved after the mode is set, under the undo type for automation modes.
    services_.saveInBackground(kUndoTypeAutomationMode, 0);
}

void EffectRackView::automatorBtnTouched() {
    const int32_t target = getTargetId();
    if (target != 0)
        platform::post("showAutomationEditor", {{"type", int64_t(0)}, {"target", int64_t(target)}});
}

void EffectRackView::powerBtnTouched() {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    // A refusal while rebuilding returns before the effect is switched or a save is started.
    if (!panel || panel->targetId() == 0 || services_.refusedWhileRebuilding()) return;
    const std::shared_ptr<SNEffectTemplate> effect = panel->getEffect();
    if (effect) services_.setEffectEnabled(effect.get(), !effect->enabled());
    services_.saveInBackground(kUndoTypeEffectPower, 0);
}

} // namespace tonaro
