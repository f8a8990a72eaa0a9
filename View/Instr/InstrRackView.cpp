// The instrument rack: nodes, panels, showing and hiding, frame and layout.

#include "View/Instr/InstrRackView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/RackBrowserParts.h"
#include "View/Input/InputView.h"
#include "View/Instr/AUInstrView.h"
#include "View/Instr/InterAppInstrView.h"
#include "View/Instr/RetroRigsView.h"
#include "View/Instr/SamplerInstrView.h"
#include "View/Instr/SonimoView.h"
#include "View/Instr/SynthelleView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

constexpr uint32_t kCloseEntry = 32, kShadowEntry = 33, kInputBesideUnitEntry = 248;
constexpr uint32_t kInputEntry = 247;
constexpr uint32_t kBgColor = 0x2D3940;
constexpr float kShowExponent = 0.1f, kHideExponent = 0.9f;
constexpr double kSlideSeconds = 0.2;
// Twice the length of the slide out (0.4 s against 0.2 s), so the panels are released only after
// the rack has left the screen.
constexpr double kDisconnectDelaySeconds = 0.4;

/** Pauses drawing for a scope. */
class RenderingPaused {
public:
    // Drawing stops as long as the object lives and is allowed again on each way out of the scope,
    // early returns and exceptions included.
    explicit RenderingPaused(PWThread& thread) : thread_(thread) { thread_.setAllowRendering(false); }
    ~RenderingPaused() { thread_.setAllowRendering(true); }
    RenderingPaused(const RenderingPaused&) = delete;
    RenderingPaused& operator=(const RenderingPaused&) = delete;

private:
    PWThread& thread_;
};

} // namespace

InstrRackView::InstrRackView() : InstrRackView(Pixwell::sharedInstance()) {}

InstrRackView::InstrRackView(Pixwell& pixwell, Sonnery* sonnery)
    : ViewTemplate(pixwell), constants_(GuiConstants::sharedInstance()), sonnery_(sonnery),
      library_(sharedLibrary(sonnery)), presetActions_(pixwell) {
    createRootGroupAtZ(kDepth);
    rootGroup()->setVisible(false);
    rootGroup()->setSize({0, constants_.getSize(kHeightEntry).height});
    buildNodes();
    currentTreeFolder_ = library_.rootFolder();
    rebuildInstrList();
    setFrame({{0, 0}, {pixwell_.screenSize().width, constants_.getSize(kHeightEntry).height}});
    // Subscribed last, because the handlers reach the nodes, panels and list built above.
    observeNotices();
}

InstrRackView::~InstrRackView() {
    // The handlers capture this, so their tokens are dropped before the panels and nodes they use
    // go away.
    observers_.clear();
}

void InstrRackView::buildNodes() {
    PWNodeGroup& root = *rootGroup();
    shadow_ = root.addNodeAtZ(0, std::string("shadow_bottom"));
    shadow_->setAlignment(0);
    bg_ = root.addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setColor(PWColor::colorWithHex(kBgColor));
    bg_->setOpaque(true);
    sonimoView_ = std::make_unique<SonimoView>(pixwell_, &root, kPanelZ);
    retroRigsView_ = std::make_unique<RetroRigsView>(pixwell_, &root, kPanelZ);
    samplerInstrView_ = std::make_unique<SamplerInstrView>(pixwell_, &root, kPanelZ);
    synthelleView_ = std::make_unique<SynthelleView>(pixwell_, &root, kPanelZ);
    interAppView_ = std::make_unique<InterAppInstrView>(pixwell_, &root, kPanelZ);
    auInstrView_ = std::make_unique<AUInstrView>(pixwell_, &root, kPanelZ, sonnery_);
    // The position in this array is the panel's InstrPanel value: panel() indexes with the enum
    // and updateVisibilities() casts the index back. A new or moved kind has to change both places
    // together.
    instrViews_ = {sonimoView_.get(),    retroRigsView_.get(), samplerInstrView_.get(),
                   synthelleView_.get(), interAppView_.get(),  auInstrView_.get()};
    groupMenu_ = root.addGroupAtZ(2);
    menuBg_ = groupMenu_->addNodeAtZ(1, std::string("menu_bg2"));
    menuBg_->setAlignment(0);
    menuBg_->setOpaque(true);
    btnClose_ = groupMenu_->addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(constants_.getSize(kCloseEntry));
    buildBrowser();
}

void InstrRackView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Drops the notice's payload, since these handlers take what they need from the project and
    // from the rack itself.
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, [handler](const auto&) { handler(); }));
    };
    on("toggleInstrRack", [this] { toggle(); });
    on("showInstrRack", [this] { show(); });
    on("hideInstrRack", [this] { hide(); });
    on("toggleInstrBrowser", [this] { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this] { closeInstrBrowser(); });
    on("trackSelected", [this] {
        updateVisibilities();
        flagCurrentInstrAndChangeFolder();
    });
    // A changed instrument only moves the mark and leaves the open folder alone, while a newly
    // selected track above may also switch the folder.
    on("instrChanged", [this] { flagCurrentInstrAndDontChangeFolder(); });
    on("prevInstr", [this] { selectPreviousInstr(); });
    on("nextInstr", [this] { selectNextInstr(); });
    on("instrTreeChanged", [this] { instrTreeChanged(); });
    on("instrTreeFolderChanged", [this] { instrTreeFolderChanged(); });
    on("toggleInstrAuFullscreen", [this] { toggleInstrAuFullscreen(); });
}

InstrPanelView* InstrRackView::panel(InstrPanel kind) const {
    // None has no slot in the array, so it is tested before the value is used as an index.
    return kind == InstrPanel::None ? nullptr : instrViews_[size_t(kind)];
}

double InstrRackView::menuHeight() const {
    return constants_.getSize(kMenuEntry).height;
}

double InstrRackView::browserWidth() const {
    return constants_.getSize(kBrowserEntry).width;
}

bool InstrRackView::inputVisible() const {
    return inputView_ && inputView_->visible();
}

bool InstrRackView::isAUXVisible() const {
    return auInstrView_->visible();
}

bool InstrRackView::hostedFullscreen() const {
    return auInstrView_->visible() && auInstrView_->fullscreen();
}

// Gives the y where the shown rack rests: 0 without the input panel, else the panel's y plus a
// height from the layout table. The table is used instead of the panel's present size because
// updateVisibilities() may still change that size. With the panel at y 0 and a table height of
// 200, the rack rests at 200.
double InstrRackView::inputTop(bool hostedPanelVisible) const {
    if (!inputVisible()) return 0;
    const double height = constants_.getSize(hostedPanelVisible ? kInputBesideUnitEntry : kInputEntry).height;
    return inputView_->rootGroup()->frame().origin.y + height;
}

// Showing and hiding

void InstrRackView::show() {
    // The notice comes back through toggle(), so posting it for a rack already shown would hide
    // it.
    if (!visible()) platform::post("toggleInstrRack");
}

// Asking for the present state does nothing, so a running slide is not restarted. Otherwise the
// rack moves between its resting place d and d - height, where its upper edge just touches d: with
// d = 200 and a height of 300 it slides in from y -100 to 200.
void InstrRackView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup& root = *rootGroup();
    const double d = inputTop(isAUXVisible());
    const double height = root.size().height;
    if (visible) {
        // A fullscreen unit and an open input panel exclude each other, and here the input panel
        // wins.
        if (hostedFullscreen() && inputVisible()) auInstrView_->setFullscreen(false);
        // Has to come before the calls below: updateVisibilities() returns at once for a hidden
        // rack, and autoUpdateFrame() would place it below its base.
        ViewTemplate::setVisible(true);
        flagCurrentInstrChangeFolder(true);
        // Ends a slide out that may still be running. That slide hides the group when it finishes,
        // which is why the group is made visible again after the new slide is added.
        root.finishAnimations();
        PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, d - height}, {0, d});
        slide.setExponent(kShowExponent);
        root.addAnimation(slide);
        root.setVisible(true);
        updateVisibilities();
        autoUpdateFrame();
        return;
    }
    ViewTemplate::setVisible(false);
    // There is no slide out over an open input panel. The panels are released at once, and the two
    // notices follow only then, so their observers find the rack already closed.
    if (inputVisible()) {
        auInstrView_->hideAUXView();
        disconnect();
        platform::post("updateScreenLayout");
        platform::post("instrRackToggled");
        return;
    }
    // The group stays on screen until it has slid out.
    root.setVisible(true);
    root.finishAnimations();
    PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, d}, {0, d - height});
    slide.setExponent(kHideExponent);
    slide.setHideWhenFinished(true);
    root.addAnimation(slide);
    platform::DispatchQueue::main().after(std::chrono::duration<double>(kDisconnectDelaySeconds),
                                          [this, alive = std::weak_ptr<bool>(alive_)] {
                                              // The weak pointer stops the task if the rack was
                                              // destroyed during the delay, and the second test
                                              // keeps the panels if it was shown again in the
                                              // meantime.
                                              if (!alive.expired() && !this->visible()) disconnect();
                                          });
}

void InstrRackView::updateVisibilities() {
    if (!visible() || Project::sharedInstance().loading()) return;
    const std::shared_ptr<TrackTemplate> selected = Project::sharedInstance().song().selectedTrack();
    const auto* track = dynamic_cast<const MidiTrack*>(selected.get());
    // The exact type is asked for, so a class derived from MidiTrack hides the rack just like an
    // audio track or no selection.
    if (!track || typeid(*track) != typeid(MidiTrack)) {
        hide();
        return;
    }
    const std::shared_ptr<Instrument> instr = track->instr();
    const InstrPanel fitting = instrPanelFor(InstrPanelKey::of(instr.get()));
    // The others first, so that at most the fitting panel is ever shown.
    for (size_t i = 0; i < instrViews_.size(); ++i)
        if (InstrPanel(i) != fitting) instrViews_[i]->setVisible(false);
    // For InstrPanel::None there is no panel to show, and the loop above has hidden all six.
    if (InstrPanelView* p = panel(fitting)) p->setVisible(true);
    // Comes after the switch of panels, as the input panel has a different height beside a hosted
    // unit.
    if (inputView_) inputView_->autoSetHeight();
}

void InstrRackView::disconnect() {
    // Must precede the loop, which hides this panel too; its visible() test would then fail and
    // the view would stay loaded.
    if (auInstrView_->visible()) auInstrView_->unloadView();
    for (InstrPanelView* p : instrViews_)
        if (p->visible()) p->setVisible(false);
}

// Frame and layout

void InstrRackView::autoUpdateFrame() {
    PWNodeGroup& root = *rootGroup();
    // With the input panel open, the slide that setVisible() has just added is cut short here and
    // the rack takes its place at once.
    if (inputVisible() && root.areAnimationsActive()) {
        root.finishAnimations();
        platform::post("updateScreenLayout");
    }
    // A sliding input panel still counts, so the rack keeps resting on it until the movement is
    // over.
    const bool inputShown = inputView_ && (inputView_->visible() || inputView_->rootGroup()->areAnimationsActive());
    const double b = inputShown ? inputView_->rootGroup()->frame().origin.y + inputView_->rootGroup()->size().height : 0;
    // Settled before the height is worked out below, because that depends on whether the unit is
    // still fullscreen.
    if (inputVisible() && hostedFullscreen()) {
        auInstrView_->setFullscreen(false);
        auInstrView_->update();
    }
    const double screenHeight = pixwell_.screenSize().height;
    const double bar = constants_.getSize(kScreenMenuEntry).height;
    const double e = hostedFullscreen() ? screenHeight - bar : constants_.getSize(kHeightEntry).height;
    // A hidden rack is parked its full height below the base. The height is cut to the room
    // between the base and the screen's menu bar: with a screen of 800, a bar of 50, a base of 300
    // and a wanted height of 500, the rack gets 450.
    setFrame({{0, visible() ? b : b - e}, {root.size().width, std::min(screenHeight - bar - b, e)}});
}

void InstrRackView::setFrame(const CGRect& frame) {
    RenderingPaused paused(pixwell_.renderThread());
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const CGSize rack = frame.size;
    const double m = menuHeight();
    shadow_->setSize({rack.width, constants_.getSize(kShadowEntry).height});
    // Starts one unit inside the rack's upper edge, so no gap shows between the two.
    shadow_->setPosition({0, rack.height - 1});
    bg_->setSize(rack);
    bg_->setPosition({0, 0});
    groupMenu_->setSize({rack.width, m});
    groupMenu_->setPosition({0, rack.height - m});
    menuBg_->setSize({rack.width, m});
    menuBg_->setPosition({0, 0});
    btnClose_->setPosition({rack.width, m});
    // Placed before the panels, since the hosted unit's left edge is read from the browser's
    // position below.
    placeBrowser(rack);
    for (InstrPanelView* p : instrViews_)
        if (p != auInstrView_.get()) p->setFrame({{0, 0}, rack});
    // The hosted unit gets only the room to the right of the browser, while the other panels span
    // the rack. For a browser 300 wide, x0 is 300 when it is open at 0 and 0 when it is closed at
    // -300.
    const double x0 = groupBrowser_->position().x + browserWidth();
    auInstrView_->setFrame({{x0, 0}, {rack.width - x0, rack.height}});
}

void InstrRackView::toggleInstrBrowser() {
    const bool open = !browserVisible_.load();
    browserVisible_.store(open);
    // Beside a fullscreen unit the browser jumps to its place without a slide.
    if (hostedFullscreen()) {
        groupBrowser_->finishAnimations();
        groupBrowser_->setPosition({open ? 0 : -browserWidth(), 0});
        groupBrowser_->setVisible(open);
    } else {
        rackbrowser::slideTo(*groupBrowser_, open ? 0 : -browserWidth(), !open);
    }
    autoUpdateFrame();
}

void InstrRackView::closeInstrBrowser() {
    if (browserVisible_.load()) toggleInstrBrowser();
}

void InstrRackView::toggleInstrAuFullscreen() {
    if (!auInstrView_->visible()) return;
    const bool full = !auInstrView_->fullscreen();
    auInstrView_->setFullscreen(full);
    // The input panel has to go, because autoUpdateFrame() takes the unit out of fullscreen
    // whenever both are up.
    if (full && inputVisible()) platform::post("toggleInputView");
    autoUpdateFrame();
    auInstrView_->update();
}

} // namespace tonaro
