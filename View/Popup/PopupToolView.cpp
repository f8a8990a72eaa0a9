/*
 * Builds the parts of a tool popup's panel from the layout table, hit-tests touches against them
 * and edits the plain audio regions the popup holds. The panel group needs its size before titles,
 * pointer and placement are set up, because each reads that size once, at the call. Touch points
 * arrive relative to the root group, while node frames are relative to the panel; frameOnRoot()
 * and toPanel() convert between the two. An edit walks a copy of the region list, changes each
 * region under its track's lock and collects the changed tracks for rebuildEvents().
 */
#include "View/Popup/PopupToolView.h"

#include <optional>
#include <typeinfo>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"
#include "platform/Sync.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// Layout entries of the algorithm list: label offsets closed and open, the open menu's offset
constexpr uint32_t kToolPulldownLabelClosedEntry = 20;
constexpr uint32_t kToolPulldownLabelOpenEntry = 21;
constexpr uint32_t kToolPulldownOpenOffsetEntry = 22;
constexpr uint32_t kToolPulldownLabelOff = 0xBDBFC1;
constexpr uint32_t kToolPulldownLabelOn = 0x0A394F;
// Slider rows: texts, the progress bar, handles (entries: shown, hidden), the anchor
constexpr uint32_t kToolTitleColor = 0x7CA0B6, kToolValueColor = 0xDDDDDD, kToolProgressColor = 0x3E797B;
constexpr uint32_t kToolHandleEntry = 26, kToolHiddenHandleEntry = 27;
constexpr uint8_t kToolBottomLeft = 0, kToolBottomRight = 2, kToolMiddleLeft = 3;
// Placement under the tool bar
constexpr uint32_t kToolBarEntry = 152;
// Below 1, so the panel's top edge lies a tenth of the tool bar's height higher than it would with
// the full height subtracted.
constexpr double kToolBarShare = 0.9;

} // namespace

PopupToolView::PopupToolView(Pixwell& pixwell, ToolPopupServices services)
    : PopupView(pixwell), services_(std::move(services)) {}

PWTextureManager& PopupToolView::textures() const {
    return pixwell().textureManager();
}

// Returns a copy, so callers can loop over it without holding regionsLock_. Its shared pointers
// keep the regions alive even if setRegions() swaps the list meanwhile.
PopupToolView::RegionList PopupToolView::regions() const {
    std::lock_guard guard(regionsLock_);
    return regions_;
}

void PopupToolView::setRegions(RegionList regions) {
    std::lock_guard guard(regionsLock_);
    regions_ = std::move(regions);
}

// Building

PWLabel* PopupToolView::addPanelLabel(uint16_t z, const std::shared_ptr<PWFont>& font, uint32_t color, uint8_t anchor,
                                      int32_t textAlignment) {
    PWLabel* label = groupPopup()->addLabelAtZ(z, font);
    label->setAlignment(anchor);
    label->setTextAlignment(textAlignment);
    label->setColor(PWColor::colorWithHex(color));
    label->setCharSpacing(pixwell().screenScale());
    label->setMultiline(false);
    label->setTrimming(false);
    return label;
}

// Automatic sizing is off and no size is set here, so the caller has to set one.
PWNode* PopupToolView::addStateNode(uint16_t z, const std::vector<std::string>& textureNames, uint8_t anchor) {
    PWNode* node = groupPopup()->addNodeAtZ(z, textureNames);
    node->setAutoSetSize(false);
    node->setAlignment(anchor);
    return node;
}

// The order of the names is tied to itemOfAlgorithm() and algorithmOfItem(): item 0, "Mobile", is
// algorithm 2 and item 2, "Pro", is algorithm 0. Reordering them here alone would select the wrong
// algorithm.
PWPulldown* PopupToolView::addAlgorithmPulldown(uint16_t z, uint8_t anchor) {
    return addPulldown(z, anchor, {"Mobile", "Efficient", "Pro"});
}

PWPulldown* PopupToolView::addPulldown(uint16_t z, uint8_t anchor, std::vector<std::string> items) {
    const GuiConstants& c = constants();
    PWPulldown* pulldown = groupPopup()->addPulldownAtZ(z);
    pulldown->setAlignment(anchor);
    pulldown->setClosedTextures({"pulldown_control_0"});
    pulldown->setOpenTextures({"pulldown_middle_0"});
    pulldown->setOpenSelectedTextures({"pulldown_middle_1"});
    pulldown->setOpenTopTextures({"pulldown_top_0"});
    pulldown->setOpenTopSelectedTextures({"pulldown_top_1"});
    pulldown->setOpenBottomTextures({"pulldown_bottom_0"});
    pulldown->setOpenBottomSelectedTextures({"pulldown_bottom_1"});
    // Just the y of both label entries is used; the x offset is twice that, so a y of 4 gives {8,
    // 4}.
    const CGPoint closed = c.getPoint(kToolPulldownLabelClosedEntry), open = c.getPoint(kToolPulldownLabelOpenEntry);
    pulldown->setLabelClosedOffset({2 * closed.y, closed.y});
    pulldown->setLabelOpenOffset({2 * open.y, open.y});
    pulldown->setOpenOffset(c.getPoint(kToolPulldownOpenOffsetEntry));
    pulldown->setFont(c.fontMedium());
    pulldown->setLabelAlignment(0);
    pulldown->setLabelColorOff(PWColor::colorWithHex(kToolPulldownLabelOff));
    pulldown->setLabelColorOn(PWColor::colorWithHex(kToolPulldownLabelOn));
    pulldown->setBounds(CGRect{});
    pulldown->setItemNames(std::move(items));
    return pulldown;
}

PWLabel* PopupToolView::addTitleLabel(uint16_t z, const char* key, uint32_t entry) {
    const GuiConstants& c = constants();
    const std::shared_ptr<PWFont>& font = c.fontMedium();
    PWLabel* title = addPanelLabel(z, font, kToolTitleColor, kToolBottomLeft, PWLabel::kLeft);
    // Without a font the title gets height 0 instead of a null dereference.
    title->setSize({groupPopup()->size().width, font ? double(font->size()) : 0});
    title->setPosition(c.getPoint(entry));
    title->setText(platform::L(key));
    return title;
}

PWLabel* PopupToolView::addValueLabel(uint16_t z, uint32_t entry) {
    const GuiConstants& c = constants();
    PWLabel* value = addPanelLabel(z, c.fontSmall(), kToolValueColor, kToolBottomRight, PWLabel::kRight);
    value->setSize(c.getSize(entry));
    value->setPosition(c.getPoint(entry));
    value->setText("0");
    return value;
}

// The value label has to be added before the slider is wired up, since sharedPanelLabel() finds it
// among the group's nodes.
PopupToolView::SliderParts PopupToolView::addSliderRow(uint16_t z, const SliderRow& row) {
    const GuiConstants& c = constants();
    SliderParts parts{};
    parts.title = addTitleLabel(z, row.title, row.titleEntry);
    parts.value = addValueLabel(z, row.valueEntry);

    PWSlider* slider = groupPopup()->addSliderAtZ(z);
    slider->addBoard(textures().addTextureNamed("slider_horizontal_bg_1"),
                     row.handle ? textures().addTextureNamed("slider_handle") : nullptr);
    slider->setIsVertical(false);
    slider->setAlignment(kToolMiddleLeft);
    slider->setSize(c.getSize(row.sliderEntry));
    slider->setPosition(c.getPoint(row.sliderEntry));
    // The board's size sits in the entry right after the slider's, so a popup's layout entries
    // must leave that number free.
    slider->setBoardSize(c.getSize(row.sliderEntry + 1));
    slider->setBoardVisible(true);
    slider->setHandleVisible(row.handle);
    // A hidden handle still gets a size of its own, because onSlider() tests the slider's frame
    // with the handle included.
    slider->setHandleSize(c.getSize(row.handle ? kToolHandleEntry : kToolHiddenHandleEntry));
    slider->setProgressBarVisible(true);
    if (!row.handle) slider->setProgressBarTexture(textures().blankTexture());
    slider->setProgressBarColor(PWColor::colorWithHex(kToolProgressColor));
    slider->setProgressBarStartsAtZero(row.fromZero);
    slider->setScaleType(PWSlider::kLinear);
    slider->setMinValue(row.min);
    slider->setMaxValue(row.max);
    slider->setSteps(row.steps);
    slider->setValueLabel(sharedPanelLabel(parts.value));
    slider->setValueLabelFormatString(row.format);
    parts.slider = slider;
    return parts;
}

void PopupToolView::placeUnderToolBar(double x) {
    const GuiConstants& c = constants();
    // y grows upwards and is the panel's bottom edge. With a screen height of 768, menu bar 40,
    // tool bar 50 and panel 200 it is 768 - 40 - 45 - 200 = 483.
    const double y = screenSize().height - c.getSize(GuiConstants::kMenuBarHeightEntry).height -
                     kToolBarShare * c.getSize(kToolBarEntry).height - groupPopup()->size().height;
    groupPopup()->setPosition({x, y});
}

// Uses the panel's size at the time of the call, so a popup that resizes its panel has to call
// this again.
void PopupToolView::showArrowOnly(CGPoint offset) {
    titleLabel()->setVisible(false);
    textLabel()->setVisible(false);
    const platform::CGSize panel = groupPopup()->size();
    arrow()->setPosition({panel.width * 0.5 + offset.x, panel.height + offset.y});
    arrow()->setVisible(true);
}

// Compares addresses among the group's direct children and shares their ownership; a label that is
// not one of them gives nullptr. The static cast holds because the matching child is the PWLabel
// passed in.
std::shared_ptr<PWLabel> PopupToolView::sharedPanelLabel(PWLabel* label) const {
    for (const auto& child : groupPopup()->nodes())
        if (child.get() == label) return std::static_pointer_cast<PWLabel>(child);
    return nullptr;
}

// Hit tests

CGRect PopupToolView::frameOnRoot(const CGRect& panelFrame) const {
    // Takes the frame's origin, not the group's position, which depends on its alignment. A 300
    // wide panel with its bottom centre at x 400 has its origin at 250, so a node at 20 lies at
    // 270 on the root.
    const CGPoint o = groupPopup()->frame().origin;
    return {{panelFrame.origin.x + o.x, panelFrame.origin.y + o.y}, panelFrame.size};
}

CGRect PopupToolView::frameOnRoot(PWNodeTemplate* node) const {
    return frameOnRoot(node->frame());
}

CGPoint PopupToolView::toPanel(CGPoint point) const {
    const CGPoint o = groupPopup()->frame().origin;
    return {point.x - o.x, point.y - o.y};
}

bool PopupToolView::contains(const CGRect& r, CGPoint p) {
    // All four edges count as inside, so two frames that touch share their common edge.
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

// Requiring the start point as well keeps a finger that slid onto the node from triggering it;
// sliding off before release cancels the press.
bool PopupToolView::hitBoth(PWNodeTemplate* node, CGPoint end, CGPoint start) const {
    if (!node->visible()) return false;
    const CGRect f = frameOnRoot(node);
    return contains(f, end) && contains(f, start);
}

bool PopupToolView::onSlider(PWSlider* slider, CGPoint point) const {
    return contains(frameOnRoot(slider->getFrameIncludingHandle()), point);
}

// Regions

AudioRegion* PopupToolView::plainAudio(const std::shared_ptr<RegionTemplate>& region) {
    // Compares the exact dynamic type, since a dynamic_cast would let subclasses through too. The
    // bare pointer is valid only while a shared pointer holds the region.
    if (!region || typeid(*region) != typeid(AudioRegion)) return nullptr;
    return static_cast<AudioRegion*>(region.get());
}

// A region without a track is edited without a lock and counts as changed, but adds nothing to
// `changedTracks`. That set is added to, not cleared.
bool PopupToolView::editPlainAudioRegions(const Song& song, const std::function<bool(AudioRegion&)>& edit,
                                          std::set<std::shared_ptr<TrackTemplate>>& changedTracks) const {
    bool changed = false;
    for (const auto& region : regions()) {
        AudioRegion* audio = plainAudio(region);
        if (!audio) continue;
        const std::shared_ptr<TrackTemplate> track = song.getTrackOfRegion(audio);
        // The guard lasts for one pass of the loop, so at most one track's lock is taken here at a
        // time. It is declared after `track` and therefore released while the track is still held.
        std::optional<platform::MonitorGuard> lock;
        if (track) lock.emplace(track->regionsLock());
        if (!edit(*audio)) continue;
        changed = true;
        if (track) changedTracks.insert(track);
    }
    return changed;
}

// The set holds a track once, so three changed regions on one track cost a single rebuild.
void PopupToolView::rebuildEvents(const std::set<std::shared_ptr<TrackTemplate>>& tracks) {
    for (const auto& track : tracks) track->calculateEventsAndNotify(false);
}

} // namespace tonaro
