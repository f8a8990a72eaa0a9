/*
 * Draws the rack's panel for an instrument that runs in another app: the selected track's icon, a
 * row of arrows, a logo and a menu bar. It keeps no instrument of its own but looks up the
 * inter-app node from the selected MIDI track whenever it is needed. Notices drive the content: a
 * changed track or instrument refreshes the icon, and connection notices start and stop the
 * pulsing arrows. Taps on the menu bar are only posted as notices, and the browser button changes
 * when such a notice arrives. Pictures are loaded and released along with the panel's visibility.
 */
#include "View/Instr/InterAppInstrView.h"

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Layout-table entries
constexpr uint32_t kCloseButtonEntry = 32;
constexpr uint32_t kPanelEntry = 295;
constexpr uint32_t kMenuBarEntry = 296;
constexpr uint32_t kDividerEntry = 297;
constexpr uint32_t kBrowserButtonEntry = 306;
constexpr uint32_t kLogoPointEntry = 308;
// Its point places the icon, the cover and the frame behind them, while its size applies to the
// icon alone.
constexpr uint32_t kAppIconEntry = 733;
// Its size serves both icon frames, its point only the second one, tonaroIcon_.
constexpr uint32_t kIconFrameEntry = 734;
constexpr uint32_t kIconCoverEntry = 735;
constexpr uint32_t kLogoSizeEntry = 736;
constexpr uint32_t kArrowEntry = 737;
constexpr uint32_t kArrowSpacingEntry = 738;

constexpr uint32_t kIconCoverColor = 0x0D1822;
constexpr float kPulseSeconds = 1.0f;
constexpr float kPulseLow = 0.5f;
constexpr float kPulseHigh = 1.0f;
// One starting point for each arrow. All pulses last one second, so these offsets keep neighbours
// 0.3 s apart and the brightness seems to travel along the row.
constexpr float kArrowStartProgress[] = {1.0f, 0.7f, 0.4f};

GuiConstants& layout() {
    return GuiConstants::sharedInstance();
}

} // namespace

InterAppInstrView::InterAppInstrView() : InterAppInstrView(Pixwell::sharedInstance()) {}

InterAppInstrView::InterAppInstrView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z) {
    PWTextureManager& textures = pixwell_.textureManager();
    const bool autoLoad = textures.autoLoadNewTextures();
    // The nodes only name their pictures here, and setVisible() has them loaded when the panel is
    // shown. The former setting is put back afterwards because the texture manager is shared with
    // other views.
    textures.setAutoLoadNewTextures(false);
    buildNodes();
    textures.setAutoLoadNewTextures(autoLoad);
    observeNotices();
}

// Deferred steps and notice handlers both capture this, so both are ended while the nodes still
// exist.
InterAppInstrView::~InterAppInstrView() {
    endDeferredTasks(); // a show or hide step in progress ends first
    observers_.clear();
}

void InterAppInstrView::buildNodes() {
    PWNodeGroup& root = *rootGroup();
    const MenuBarNodes menu = addMenuBar();
    groupMenu_ = menu.group;
    menuBg_ = menu.background;
    leftDivider_ = menu.leftDivider;
    btnBrowser_ = menu.btnBrowser;
    btnClose_ = groupMenu_->addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(layout().getSize(kCloseButtonEntry));

    groupGui_ = root.addGroupAtZ(1);
    bg_ = groupGui_->addNodeAtZ(1, std::string("sonimo_bg"));
    bg_->setAlignment(0);
    bg_->setOpaque(true);
    logo_ = groupGui_->addNodeAtZ(2, std::string("interapp_logo"));
    logo_->setAlignment(2);
    appIconBg_ = groupGui_->addNodeAtZ(2, std::string("interapp_iconframe"));
    appIconBg_->setAlignment(4);
    // Lies between the frame at depth 2 and the icon at depth 4, as a plain backing for the icon.
    appIconBgCover_ = groupGui_->addNodeWithBlankTextureAtZ(3);
    appIconBgCover_->setAlignment(4);
    appIconBgCover_->setColor(PWColor::colorWithHex(kIconCoverColor));
    appIcon_ = groupGui_->addNodeWithoutTextureAtZ(4);
    appIcon_->setAlignment(4);
    // The icon's picture changes with the track, so its size stays the one set in setFrame()
    // whatever the picture measures.
    appIcon_->setAutoSetSize(false);
    tonaroIcon_ = groupGui_->addNodeAtZ(2, std::string("interapp_iconframe"));
    tonaroIcon_->setAlignment(4);
    for (PWNode*& arrow : arrow_) {
        arrow = groupGui_->addNodeAtZ(2, std::string("interapp_arrow"));
        arrow->setAlignment(4);
    }
}

void InterAppInstrView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("trackSelected", [this](const auto&) { update(); });
    on("instrChanged", [this](const auto&) { update(); });
    on("toggleInstrBrowser", [this](const auto&) { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this](const auto&) { closeInstrBrowser(); });
    on("SNInterAppConnecting", [this](const auto& n) { interAppConnecting(n); });
    // Success and failure share one handler, which stops the arrows and reads the result from the
    // node itself.
    on("SNInterAppConnected", [this](const auto& n) { interAppConnectingEnded(n); });
    on("SNInterAppConnectionFailed", [this](const auto& n) { interAppConnectingEnded(n); });
}

// Visibility and layout

void InterAppInstrView::setVisible(bool visible) {
    // The icon is brought up to date before the panel appears, so the previous track's icon is not
    // shown first.
    if (visible) update();
    setVisibleLoadingPictures(visible, requestedVisible_,
                              {.loadPictures = [this](bool load) { loadPictures(load); },
                               .shown = [this] { sizePictures(); }});
}

void InterAppInstrView::loadPictures(bool load) {
    // One node for each picture is enough: tonaroIcon_ uses the same frame picture as appIconBg_,
    // and the other arrows share theirs with the first.
    for (PWNode* node : {logo_, appIconBg_, arrow_[0]})
        setPictureLoaded(node, load);
}

void InterAppInstrView::sizePictures() {
    // setFrame() only positions these nodes, so their sizes come from here, in the step run once
    // the panel is shown.
    logo_->setSize(layout().getSize(kLogoSizeEntry));
    appIconBg_->setSize(layout().getSize(kIconFrameEntry));
    tonaroIcon_->setSize(layout().getSize(kIconFrameEntry));
    for (PWNode* arrow : arrow_) arrow->setSize(layout().getSize(kArrowEntry));
}

void InterAppInstrView::setFrame(const CGRect& frame) {
    // This return has to stay ahead of the pause below, since drawing is allowed again only at the
    // end of the method.
    if (rootGroup()->frame() == frame) return;
    PWThread& thread = pixwell_.renderThread();
    thread.setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    const double width = frame.size.width, height = frame.size.height;
    const double mh = layout().getSize(kMenuBarEntry).height;
    const double gh = layout().getSize(kPanelEntry).height;

    groupMenu_->setPosition({0, height - mh});
    groupMenu_->setSize({width, mh});
    menuBg_->setSize({width, mh});
    const CGRect browser = layout().getRect(kBrowserButtonEntry);
    btnBrowser_->setSize(browser.size);
    btnBrowser_->setPosition(browser.origin);
    btnClose_->setPosition({width, mh});
    leftDivider_->setSize({layout().getSize(kDividerEntry).width, mh});
    leftDivider_->setPosition({browser.origin.x, 0});

    // The height comes from the table, not from the frame, so the content keeps its size in a
    // taller frame.
    const double h = gh - mh;
    const auto bgTexture = bg_->getTextureForState(0);
    const CGSize bgSize = bgTexture ? bgTexture->contentSize() : CGSize{};
    // Without a picture, or with one of no height, the content becomes square instead of dividing
    // by zero.
    const double aspect = bgSize.height > 0 ? bgSize.width / bgSize.height : 1.0;
    const double w = h * aspect;
    groupGui_->setSize({w, h});
    // Centred across the panel and set directly under the menu bar. With h = 250 and a picture of
    // 1000 by 500, w is 500, and in a frame 800 wide and 300 high with a bar of 50 the group lands
    // at {150, 0}.
    groupGui_->setPosition({(width - w) / 2, height - mh - h});
    bg_->setSize({w, h});
    bg_->setPosition({0, 0});

    const CGPoint logo = layout().getPoint(kLogoPointEntry);
    logo_->setPosition({logo.x + width, logo.y});
    const CGPoint icon = layout().getPoint(kAppIconEntry);
    appIconBg_->setPosition(icon);
    appIconBgCover_->setPosition(icon);
    appIconBgCover_->setSize(layout().getSize(kIconCoverEntry));
    appIcon_->setPosition(icon);
    appIcon_->setSize(layout().getSize(kAppIconEntry));
    tonaroIcon_->setPosition(layout().getPoint(kIconFrameEntry));
    const CGPoint first = layout().getPoint(kArrowEntry);
    const double spacing = layout().getPoint(kArrowSpacingEntry).x;
    // With a first x of 100 and a spacing of 20, the arrows stand at 100, 120 and 140.
    for (size_t i = 0; i < kArrows; ++i) arrow_[i]->setPosition({first.x + double(i) * spacing, first.y});
    thread.setAllowRendering(true);
}

// Content

std::shared_ptr<SNInterAppNode> InterAppInstrView::selectedInstrNode() const {
    // Null when no MIDI track is selected, when it has no instrument, or when the instrument is
    // not an inter-app one; callers have to test for it.
    const auto track = Project::sharedInstance().song().selectedMidiTrack();
    const auto instr = track ? track->instr() : nullptr;
    return instr ? instr->interAppNode() : nullptr;
}

float InterAppInstrView::connectedAlpha() const {
    const auto node = selectedInstrNode();
    // A node that has no audio unit yet counts as disconnected, just like no node at all.
    return node && node->audioUnit() ? 1.0f : kDisconnectedAlpha;
}

void InterAppInstrView::update() {
    Project& project = Project::sharedInstance();
    const auto track = project.song().selectedMidiTrack();
    // While a project loads, or without a MIDI track, the last content simply stays.
    if (!track || project.loading()) return;
    const auto& icon = track->icon();
    if (icon) {
        const auto current = appIcon_->getTextureForState(0);
        // Icons are compared by file path, so repeated notices for the same icon do not replace
        // the texture.
        if (!current || current->filepath() != icon->filepath()) {
            appIcon_->removeAllTextures();
            appIcon_->setTexture(icon, 0);
        }
    } else {
        appIcon_->removeAllTextures();
    }
    // Set even when the icon is unchanged, as the connection may have changed on its own.
    appIcon_->setAlpha(connectedAlpha());
}

void InterAppInstrView::toggleInstrBrowser() {
    // State 1 marks the browser as open. The button follows the notice, so a toggle posted from
    // elsewhere moves it as well.
    btnBrowser_->setState(btnBrowser_->state() == 1 ? 0 : 1);
}

void InterAppInstrView::closeInstrBrowser() {
    btnBrowser_->setState(0);
}

bool InterAppInstrView::isSelectedInstrNode(const platform::Notification& n) const {
    const auto noticed = n.userInfo.object<SNInterAppNode>("node");
    const auto selected = selectedInstrNode();
    // Nodes are matched by id, and a notice without a node, or no selected node, matches nothing.
    // Other tracks' connections therefore leave this panel alone.
    return noticed && selected && noticed->nodeId() == selected->nodeId();
}

void InterAppInstrView::interAppConnecting(const platform::Notification& n) {
    if (isSelectedInstrNode(n)) showConnectingIndicator();
}

void InterAppInstrView::interAppConnectingEnded(const platform::Notification& n) {
    if (isSelectedInstrNode(n)) hideConnectingIndicator();
}

void InterAppInstrView::showConnectingIndicator() {
    for (size_t i = 0; i < kArrows; ++i) {
        // A second connecting notice would otherwise add another looping pulse on top of the
        // first.
        arrow_[i]->removeAnimations();
        PWAnimation pulse(PWAnimation::kPulseAlpha, kPulseSeconds);
        pulse.setStartValue(kPulseLow);
        pulse.setEndValue(kPulseHigh);
        pulse.setLoop(true);
        pulse.setProgress(kArrowStartProgress[i]);
        arrow_[i]->addAnimation(pulse);
    }
    appIcon_->setAlpha(kDisconnectedAlpha);
}

void InterAppInstrView::hideConnectingIndicator() {
    for (PWNode* arrow : arrow_) {
        arrow->removeAnimations();
        // A pulse can stop anywhere between 0.5 and 1, so full opacity is restored by hand.
        arrow->setAlpha(1.0f);
    }
    appIcon_->setAlpha(connectedAlpha());
}

// Touches

void InterAppInstrView::appIconTouched() {
    if (const auto node = selectedInstrNode()) node->openApp();
}

void InterAppInstrView::touchEnded(const PWTouch& touch) {
    const PWTouch local(touch, rootGroup()->getAbsolutePos());
    // Done before any return, so the touch is released wherever it ends.
    removeTouchId(touch.touchId());
    const CGRect menu = groupMenu_->frame();
    const CGPoint start = local.posStart(), end = local.pos();
    if (platform::CGRectContainsPoint(menu, start) && platform::CGRectContainsPoint(menu, end)) {
        // Button frames are relative to the menu group, so its origin is taken off: with the bar
        // at y 250, a touch at 270 becomes 20.
        const CGPoint inMenuStart{start.x - menu.origin.x, start.y - menu.origin.y};
        const CGPoint inMenuEnd{end.x - menu.origin.x, end.y - menu.origin.y};
        // A tap counts only if it both starts and ends on the button, so sliding off cancels it.
        auto inside = [&](PWNode& node) {
            return platform::CGRectContainsPoint(node.frame(), inMenuStart) &&
                   platform::CGRectContainsPoint(node.frame(), inMenuEnd);
        };
        if (inside(*btnClose_))
            platform::post("toggleInstrRack");
        else if (inside(*btnBrowser_))
            platform::post("toggleInstrBrowser");
        // A tap within the menu bar ends here even if it hit no button, and never reaches the
        // icon.
        return;
    }
    // This frame is absolute, so it is compared with the original touch and not with the local
    // copy.
    const CGRect icon = appIcon_->getAbsoluteFrame();
    if (platform::CGRectContainsPoint(icon, touch.posStart()) && platform::CGRectContainsPoint(icon, touch.pos()))
        appIconTouched();
}

} // namespace tonaro
