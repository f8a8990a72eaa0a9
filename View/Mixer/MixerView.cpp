/*
 * Builds the mixer's nodes, keeps its strips in step with the song and the outputs, and routes
 * touches among them. Notices end either in a full rebuild through updateTrackList, which pauses
 * drawing and lays out track strips, output strips and scroll range in that order, or in a refresh
 * of single strips for volume and pan. Each strip list has its own lock, and most strip work runs
 * on copies taken under it. Touches arrive in screen coordinates and are shifted into the mixer's
 * or the row's before use. A touch's course is settled between touchBegan and touchEnded by
 * touchScrolls_ and allowTrackSelection_.
 */
#include "View/Mixer/MixerView.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

#include "Model/Audio/AudioController.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/GlobalChannelView.h"
#include "View/Mixer/MixerInsertsView.h"
#include "View/Mixer/MixerOutputInsertsView.h"
#include "View/Mixer/OutputChannelView.h"

namespace tonaro {

namespace {

constexpr uint32_t kCloseEntry = 32, kShadowEntry = 33;
constexpr uint32_t kInsertsOtherSideEntry = 957, kInsertsBesideEntry = 958;
constexpr uint32_t kRowEntry = 960, kGlobalSpaceEntry = 961, kStripSizeEntry = 962;
constexpr uint32_t kMixerBgColor = 0x39444C;
constexpr float kMixerBgAlpha = 1.0f;
constexpr uint8_t kMixerTopRight = 8;
constexpr float kShowExponent = 0.1f, kHideExponent = 0.9f;
constexpr double kInsertsScreenShare = 0.95;
// Slightly longer than the slide of 0.2 s, so the level bars drop only after the panel has left
// the screen.
constexpr auto kResetLevelsDelay = std::chrono::milliseconds(220);
/** How long the mixer's destruction waits for the render thread to take its strips away. */
constexpr auto kRemovalWait = std::chrono::seconds(1);

/** Turns away a rebuild that starts while one runs; the running one then goes once more. */
std::atomic<bool> mixerUpdateRunning{false};
std::atomic<bool> mixerUpdateAgain{false};

/** Pauses drawing for a scope. */
class MixerRenderPause {
public:
    explicit MixerRenderPause(PWThread& thread) : thread_(thread) { thread_.setAllowRendering(false); }
    // Switches drawing on whatever the state was before, so pauses should not be nested. This is
    // why setFrame closes its pause before it calls updateTrackList, which opens another.
    ~MixerRenderPause() { thread_.setAllowRendering(true); }
    MixerRenderPause(const MixerRenderPause&) = delete;
    MixerRenderPause& operator=(const MixerRenderPause&) = delete;

private:
    PWThread& thread_;
};

platform::CGRect shifted(platform::CGRect r, platform::CGPoint by) {
    r.origin.x += by.x;
    r.origin.y += by.y;
    return r;
}

} // namespace

MixerView::MixerView() : MixerView(Pixwell::sharedInstance()) {}

MixerView::MixerView(Pixwell& pixwell) : ViewTemplate(pixwell), actions_(SectionActions::shared()) {
    // The order matters: setFrame and the rebuild use the nodes made by build, and the observers
    // come last so that a notice finds a finished mixer. The panel starts at y = -h, just below
    // the edge it slides up from.
    build();
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double h = gc.getSize(kHeightEntry).height;
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    updateTrackList();
    observe();
}

MixerView::~MixerView() {
    // The observers go first, so that no notice starts a rebuild while the strips are being
    // dropped.
    observers_.clear();
    // The strips leave the row on the render thread; the row must outlive those removals.
    {
        std::lock_guard guard(channelsLock_);
        channels_.clear();
        stripOfTrack_.clear();
        changedStrips_.clear();
        staleStrips_.clear();
    }
    {
        std::lock_guard guard(outputChannelsLock_);
        outputChannels_.clear();
    }
    globalChannel_.reset();
    trackInserts_.reset();
    outputInserts_.reset();
    // The promise is shared with the block because the wait below may give up after its limit. The
    // block can then still set the value after this destructor has returned.
    auto removed = std::make_shared<std::promise<void>>();
    std::future<void> done = removed->get_future();
    pixwell_.renderThread().runBlockAfterRendering([removed] { removed->set_value(); });
    done.wait_for(kRemovalWait);
}

void MixerView::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupAtZ(kDepth);
    PWNodeGroup& root = *rootGroup();
    root.setRenderOffScreenNodes(true);
    root.setVisible(false);
    shadow_ = root.addNodeAtZ(0, std::string("shadow_bottom"));
    shadow_->setAutoSetSize(false);
    shadow_->setAlignment(0);
    bg_ = root.addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});
    bg_->setColor(PWColor::colorWithHex(kMixerBgColor, kMixerBgAlpha));
    bg_->setOpaque(kMixerBgAlpha == 1.0f); // hides the arrange below: its changes draw nothing there
    btnClose_ = root.addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAutoSetSize(false);
    btnClose_->setAlignment(kMixerTopRight);
    btnClose_->setSize(gc.getSize(kCloseEntry));
    // The row sits at depth 1 and scrolls. The global strip is a child of the root at depth 2, so
    // it stays put above the row, while the insert panels are children of the row and travel with
    // the strip they belong to.
    groupChannels_ = root.addGroupAtZ(1);
    groupChannels_->setAlignment(0);
    groupChannels_->setScrollable(true);
    groupChannels_->setRenderOffScreenNodes(true);
    auto master = std::make_shared<OutputChannelView>(pixwell_, groupChannels_, 1);
    master->setBus(AudioController::sharedInstance().getOutputBusNumber(1));
    outputChannels_.push_back(std::move(master));
    globalChannel_ = std::make_shared<GlobalChannelView>(pixwell_, rootGroup(), 2);
    trackInserts_ = std::make_shared<MixerInsertsView>(pixwell_, groupChannels_, 10);
    outputInserts_ = std::make_shared<MixerOutputInsertsView>(pixwell_, groupChannels_, 10);
}

void MixerView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("toggleMixer", [this](const auto&) { toggle(); });
    for (const char* name :
         {"trackSelected", "trackColorChanged", "instrChanged", "trackMuteSoloChanged", "trackArmedChanged",
          "trackNameChanged", "trackIOChanged"})
        on(name, [this](const auto&) { updateTrackListIfVisible(); });
    on("trackVolumePanChanged", [this](const platform::Notification& n) { volumePanChanged(n.object); });
    // Unlike the notices above, this one rebuilds while the mixer is hidden too. The others can be
    // skipped then, because setVisible(true) runs a full rebuild that updates each strip.
    on("trackListChanged", [this](const auto&) { updateTrackList(); });
    on("scrollToSelectedChannel", [this](const auto&) { scrollToSelectedTrack(); });
    on("SNAudioOutputsChanged", [this](const auto&) { outputsChanged(); });
    on("showMixerInsertsView",
       [this](const platform::Notification& n) { showInsertsView(n.userInfo.intValue("trackNumber")); });
    on("hideMixerInsertsView", [this](const auto&) { hideInsertsView(); });
}

void MixerView::setActions(SectionActions actions) {
    actions_ = std::move(actions);
    for (const auto& strip : channels())
        strip->setActions(actions_);
    for (const auto& strip : outputChannels())
        strip->setActions(actions_);
    globalChannel_->setActions(actions_);
    trackInserts_->setActions(actions_);
    outputInserts_->setActions(actions_);
}

std::vector<std::shared_ptr<ChannelView>> MixerView::channels() const {
    std::lock_guard guard(channelsLock_);
    return channels_;
}

std::vector<std::shared_ptr<OutputChannelView>> MixerView::outputChannels() const {
    std::lock_guard guard(outputChannelsLock_);
    return outputChannels_;
}

platform::CGSize MixerView::stripSize() const {
    return GuiConstants::sharedInstance().getSize(kStripSizeEntry);
}

platform::CGPoint MixerView::rowOrigin() const {
    return GuiConstants::sharedInstance().getPoint(kRowEntry);
}

// The row's left margin also serves as the gap between strips. With a margin of 10 and strips 90
// wide, strips start at 10, 110, 210 and so on.
double MixerView::pitch() const {
    return stripSize().width + rowOrigin().x;
}

void MixerView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    // An equal frame ends here without a rebuild, so callers that need one regardless must call
    // updateTrackList themselves.
    if (root.frame() == frame) return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    {
        MixerRenderPause pause(pixwell_.renderThread());
        root.setPosition(frame.origin);
        root.setSize(frame.size);
        const double w = frame.size.width, h = frame.size.height;
        shadow_->setPosition({0, h - 1});
        shadow_->setSize({w, gc.getSize(kShadowEntry).height});
        bg_->setSize(frame.size);
        btnClose_->setPosition({w, h});
        groupChannels_->setSize(frame.size);
        globalChannel_->setFrame({{w - gc.getPoint(kGlobalSpaceEntry).x, rowOrigin().y}, stripSize()});
    }
    updateTrackList();
}

bool MixerView::updatingTrackList() {
    return mixerUpdateRunning.load() || mixerUpdateAgain.load();
}

void MixerView::updateTrackList() {
    if (Project::sharedInstance().loading()) return;
    // The request is stored before the running flag is tried. If another rebuild holds the flag,
    // it sees the request either in its loop or in the check after it lets go. With the two steps
    // swapped, a caller could be turned away before its request was visible, and the change would
    // be lost.
    mixerUpdateAgain.store(true);
    if (mixerUpdateRunning.exchange(true)) return;
    // A rebuild asked for meanwhile would otherwise leave the strips a change behind.
    while (mixerUpdateAgain.exchange(false)) {
        // Read once for each pass, so the placing of the output strips and the scroll range work
        // with the same count.
        const uint8_t outputs = Sonnery::sharedInstance().router().outputBusCount();
        MixerRenderPause pause(pixwell_.renderThread());
        const double x = updateTrackStrips();
        const auto tracks = uint16_t(channels().size());
        updateOutputStrips(x, outputs);
        updateScrollRange(tracks, outputs);
        globalChannel_->update();
    }
    mixerUpdateRunning.store(false);
    // Asked for between the last pass and the release.
    if (mixerUpdateAgain.load()) updateTrackList();
}

double MixerView::updateTrackStrips() {
    Song& song = Project::sharedInstance().song();
    const platform::CGSize s = stripSize();
    const platform::CGPoint p = rowOrigin();
    // The list is copied under the song's lock and walked without it: a new strip loads its
    // textures, which may need the main thread, and that thread may be waiting for the song.
    std::vector<std::shared_ptr<TrackTemplate>> tracks;
    {
        std::lock_guard guard(song.tracksLock());
        tracks.assign(song.tracks().begin(), song.tracks().end());
    }
    const auto selected = song.selectedTrack();
    auto x = float(p.x);
    std::lock_guard guard(channelsLock_);
    // The keys are bare addresses, used for lookup only. Emptying the map on each rebuild keeps
    // the address of a removed track from leading to a strip that now shows another one.
    stripOfTrack_.clear();
    staleStrips_.clear(); // each strip is refreshed here
    // Strip i shows track i. When a track is inserted at index 1, strip 0 is only updated, strips
    // from 1 on are each given the track now at their place, and one new strip is made at the end.
    for (size_t i = 0; i < tracks.size(); ++i) {
        const auto& track = tracks[i];
        std::shared_ptr<ChannelView> strip;
        if (i < channels_.size()) {
            strip = channels_[i];
            if (strip->track() == track)
                strip->update();
            else
                strip->setTrack(track);
        } else {
            strip = std::make_shared<ChannelView>(pixwell_, groupChannels_, 1);
            strip->setActions(actions_);
            strip->setTrack(track);
            channels_.push_back(strip);
        }
        stripOfTrack_.emplace(track.get(), strip);
        strip->setHighlighted(track == selected);
        strip->setFrame({{x, p.y}, s});
        x = float(x + pitch());
    }
    // Surplus strips leave from the end.
    while (channels_.size() > tracks.size()) {
        // A strip still waiting for a refresh would otherwise be kept alive by this set after it
        // has left the row.
        changedStrips_.erase(channels_.back());
        staleStrips_.erase(channels_.back());
        channels_.pop_back();
    }
    return x;
}

void MixerView::updateOutputStrips(double xAfterTracks, uint8_t outputCount) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGPoint p = rowOrigin();
    const double reserved = p.x + gc.getPoint(kGlobalSpaceEntry).x;
    const double width = rootGroup()->size().width;
    // Output strips follow the tracks, but with few tracks they are pushed right, up against the
    // global strip. Say width 1000, margin 10, pitch 100, global space 110 and one output: the
    // right-hand place is 10 + 900 - 120 = 790. Three tracks end at 310, so 790 is used; nine end
    // at 910, so the strip goes there and the row scrolls.
    auto x = float(std::max(xAfterTracks, p.x + (width - pitch() * outputCount) - reserved));
    AudioController& controller = AudioController::sharedInstance();
    std::lock_guard guard(outputChannelsLock_);
    for (uint8_t i = 0; i < outputCount; ++i) {
        auto bus = controller.getOutputBusNumber(uint8_t(i + 1));
        if (!bus) break;
        std::shared_ptr<OutputChannelView> strip;
        if (i < outputChannels_.size()) {
            strip = outputChannels_[i];
            if (strip->bus() == bus)
                strip->update();
            else
                strip->setBus(bus);
        } else {
            strip = std::make_shared<OutputChannelView>(pixwell_, groupChannels_, 1);
            strip->setActions(actions_);
            strip->setBus(bus);
            outputChannels_.push_back(strip);
        }
        strip->setFrame({{x, p.y}, stripSize()});
        x = float(x + pitch());
    }
    while (outputChannels_.size() > outputCount)
        outputChannels_.pop_back();
}

void MixerView::updateScrollRange(uint16_t trackCount, uint8_t outputCount) {
    const double reserved = rowOrigin().x + GuiConstants::sharedInstance().getPoint(kGlobalSpaceEntry).x;
    // The sum is the full length of the row less its width. With nine tracks, one output, pitch
    // 100, 120 reserved and width 1000 it is 1000 + 120 - 1000 = 120, so the row may move to -120.
    // With three tracks it is -480, and the minimum with 0 leaves nothing to scroll. Rounding up
    // keeps a fraction of the last strip from being cut off.
    const double extent = pitch() * (trackCount + outputCount) + reserved - groupChannels_->size().width;
    groupChannels_->setScrollMaxPos({0, 0});
    groupChannels_->setScrollMinPos({std::min(0.0, -std::ceil(extent)), 0});
}

void MixerView::updateTrackListIfVisible() {
    if (visible()) updateTrackList();
}

void MixerView::volumePanChanged(const void* track) {
    // Nothing is noted while hidden, since showing the mixer rebuilds it.
    if (!visible()) return;
    if (!track) {
        updateTrackList();
        return;
    }
    {
        std::lock_guard guard(channelsLock_);
        const auto found = stripOfTrack_.find(track);
        if (found == stripOfTrack_.end()) return;
        // Must be read before the insert: a set that already holds strips means a refresh is
        // queued. Three changes of one track in the same turn thus give one entry, one queued task
        // and one update. refreshChangedStrips empties the set, so the next change queues again.
        const bool refreshAsked = !changedStrips_.empty();
        changedStrips_.insert(found->second);
        if (refreshAsked) return;
    }
    platform::DispatchQueue::main().async(life_.guarded([this] { refreshChangedStrips(); }));
}

void MixerView::refreshChangedStrips() {
    // Strips are sorted under the lock but updated after it is released, so the lock isn't held
    // during their work. The shared pointers keep them alive even if a rebuild drops them
    // meanwhile.
    std::vector<std::shared_ptr<ChannelView>> due;
    {
        std::lock_guard guard(channelsLock_);
        for (const auto& strip : changedStrips_) {
            if (inView(*strip))
                due.push_back(strip);
            else
                staleStrips_.insert(strip);
        }
        changedStrips_.clear();
    }
    for (const auto& strip : due)
        strip->update();
}

void MixerView::refreshStripsComingIntoView() {
    if (!visible()) return;
    std::vector<std::shared_ptr<ChannelView>> due;
    {
        std::lock_guard guard(channelsLock_);
        // The test also collects: a strip that has come into view is moved to the due list and
        // leaves the set in one step, so it is refreshed once. The rest stay for a later frame.
        std::erase_if(staleStrips_, [&](const std::shared_ptr<ChannelView>& strip) {
            if (!inView(*strip)) return false;
            due.push_back(strip);
            return true;
        });
    }
    for (const auto& strip : due)
        strip->update();
}

bool MixerView::inView(const ChannelView& strip) const {
    const platform::CGRect f = strip.rootGroup()->frame();
    // The strip's place includes the row's scroll position. The margin of one pitch refreshes a
    // strip just before it enters. With the row at -300, pitch 100 and strips 90 wide, the strip
    // at 110 ends at -100 and counts as in view, while the one at 10 ends at -200 and does not.
    const double x = groupChannels_->position().x + f.origin.x, margin = pitch();
    return x + f.size.width >= -margin && x <= groupChannels_->size().width + margin;
}

void MixerView::outputsChanged() {
    platform::DispatchQueue::main().async(life_.guarded([this] { updateTrackList(); }));
}

void MixerView::toggle() {
    setVisible(!visible());
}

void MixerView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup& root = *rootGroup();
    const double h = root.size().height;
    if (visible) {
        const double screenWidth = pixwell_.screenSize().width;
        // The screen may have changed width since the last layout. The panel is fitted while it is
        // still hidden and keeps its height and its place below the edge.
        if (screenWidth > 0 && root.size().width != screenWidth) setFrame({{0, -h}, {screenWidth, h}});
        ViewTemplate::setVisible(true);
        updateTrackList();
        trackInserts_->update();
        outputInserts_->update();
        for (const auto& strip : channels())
            strip->updateLevels();
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, -h}, {0, 0});
        slide.setExponent(kShowExponent);
        root.finishAnimations();
        root.addAnimation(slide);
    } else {
        // The flag drops at once, so notices stop causing rebuilds during the slide. The root is
        // shown again for the slide to be seen, and is hidden when the slide ends.
        ViewTemplate::setVisible(false);
        root.setVisible(true);
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, 0}, {0, -h});
        slide.setExponent(kHideExponent);
        slide.setHideWhenFinished(true);
        root.finishAnimations();
        root.addAnimation(slide);
        platform::DispatchQueue::main().after(kResetLevelsDelay, life_.guarded([this] {
            // The mixer may have been reopened during the delay, and its bars are then in use.
            if (this->visible()) return;
            for (const auto& strip : channels())
                strip->resetLevelBars();
        }));
    }
    // Posted after the flag has changed, so a listener that asks visible() gets the new state.
    platform::post("updateLevelMeteringRequirement");
}

void MixerView::scrollToSelectedTrack() {
    const auto selected = Project::sharedInstance().song().selectedTrack();
    if (!selected) return;
    const auto w = float(stripSize().width);
    const float d = float(selected->trackNumber() - 1) * w;
    const double left = groupChannels_->frame().origin.x + d;
    if (left >= 0 && rootGroup()->size().width >= w + left) return;
    // Stops any glide left from an earlier swipe, so it doesn't compete with the scroll to the
    // strip.
    groupChannels_->setAcceleration({0, 0});
    groupChannels_->setVelocity({0, 0});
    const double maxX = groupChannels_->scrollMaxPos().x, minX = groupChannels_->scrollMinPos().x;
    // updateScrollRange keeps the minimum at or below 0 and the maximum at 0, which gives
    // std::clamp the ordered bounds it requires. A strip near the end of the row stops at the
    // scroll limit instead of reaching the left edge.
    groupChannels_->scrollToPos({std::clamp(maxX - d, minX, maxX), groupChannels_->position().y},
                                kScrollSeconds);
}

void MixerView::showInsertsView(int64_t n) {
    if (n == 0) return;
    std::shared_ptr<ViewTemplate> strip;
    MixerInsertsView* view = nullptr;
    // Positive numbers count track strips from 1, negative ones count outputs: 1 is the first
    // track, -1 the first output, and 0 names none. A number past the end of its list is ignored.
    // The locks cover only the lookup; the shared pointer keeps the strip alive afterwards.
    if (n > 0) {
        std::lock_guard guard(channelsLock_);
        if (channels_.size() < size_t(n)) return;
        strip = channels_[size_t(n - 1)];
        view = trackInserts_.get();
    } else {
        std::lock_guard guard(outputChannelsLock_);
        if (outputChannels_.size() < size_t(-n)) return;
        strip = outputChannels_[size_t(-n - 1)];
        view = outputInserts_.get();
    }
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double w = view->rootGroup()->size().width;
    const platform::CGPoint origin = strip->rootGroup()->frame().origin;
    const double absoluteX = strip->rootGroup()->getAbsoluteFrame().origin.x;
    const double screenWidth =
        pixwell_.screenSize().width > 0 ? pixwell_.screenSize().width : rootGroup()->size().width;
    // Beside the strip, or on its other side when it would reach past most of the screen.
    const double offset =
        absoluteX + gc.getPoint(kInsertsBesideEntry).x + w > kInsertsScreenShare * screenWidth
            ? gc.getPoint(kInsertsOtherSideEntry).x
            : gc.getPoint(kInsertsBesideEntry).x;
    view->setFrame({{float(origin.x + offset), float(origin.y + gc.getPoint(kInsertsOtherSideEntry).y)},
                    {float(w), view->getCurrentHeight()}});
    // The sign of n decided which list the strip came from, so it also decides the cast. The track
    // or bus is set before the panel is shown, because showing it updates its content.
    if (n > 0) {
        view->setTrack(std::static_pointer_cast<ChannelView>(strip)->track());
    } else {
        outputInserts_->setBus(std::static_pointer_cast<OutputChannelView>(strip)->bus());
    }
    view->setVisible(true);
}

void MixerView::hideInsertsView() {
    // A panel that is already hidden ignores the call, so there is no need to know which one is
    // open.
    outputInserts_->setVisible(false);
    trackInserts_->setVisible(false);
    trackInserts_->setTrack(nullptr);
}

// The row's origin moves as it scrolls, so the offset has to be taken anew for each touch event.
// Subtracting it turns a screen point into row coordinates.
platform::CGPoint MixerView::offsetOfStrips() const {
    const platform::CGPoint root = rootGroup()->frame().origin;
    const platform::CGPoint row = groupChannels_->frame().origin;
    return {root.x + row.x, root.y + row.y};
}

// The point is in the mixer's coordinates, so each strip's frame is moved by the row's origin
// first. With the row at -300, a strip at 410 is hit from x = 110. Points in a gap between strips
// give nullptr.
template <typename Strip>
std::shared_ptr<Strip> MixerView::stripAt(const std::vector<std::shared_ptr<Strip>>& strips,
                                          platform::CGPoint point) const {
    const platform::CGPoint row = groupChannels_->frame().origin;
    for (const auto& strip : strips)
        if (platform::CGRectContainsPoint(shifted(strip->rootGroup()->frame(), row), point)) return strip;
    return nullptr;
}

// Asks each strip whether it holds the touch instead of testing the position, so a drag that
// leaves the strip can still work its control.
template <typename Strip>
std::shared_ptr<Strip> MixerView::stripTouchedBy(const std::vector<std::shared_ptr<Strip>>& strips,
                                                 const PWTouch& touch) const {
    for (const auto& strip : strips)
        if (strip->isTouchedBy(touch)) return strip;
    return nullptr;
}

uint8_t MixerView::touchCount() const {
    return pixwell_.touchHandler().getTouchCountWithStartPosInRect(rootGroup()->getAbsoluteFrame());
}

MixerInsertsView* MixerView::visibleInserts() const {
    if (outputInserts_->visible()) return outputInserts_.get();
    if (trackInserts_->visible()) return trackInserts_.get();
    return nullptr;
}

// A strip without a track selects nothing, and neither does any strip while several fingers are
// down, because touchBegan lowers allowTrackSelection_ at the second one.
void MixerView::selectTrackOf(const ChannelView& strip) {
    if (const auto track = strip.track(); track && allowTrackSelection_) TrackMediator::selectTrack(track);
}

bool MixerView::inGlobalStrip(platform::CGPoint screenPoint) const {
    const platform::CGPoint o = rootGroup()->frame().origin;
    return platform::CGRectContainsPoint(globalChannel_->rootGroup()->frame(),
                                         {screenPoint.x - o.x, screenPoint.y - o.y});
}

void MixerView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    touchScrolls_ = false;
    const platform::CGPoint o = rootGroup()->frame().origin;
    const platform::CGPoint local{touch.pos().x - o.x, touch.pos().y - o.y};
    if (platform::CGRectContainsPoint(btnClose_->frame(), local)) {
        platform::post("toggleMixer");
        return;
    }
    const uint8_t count = touchCount();
    if (count >= 2) allowTrackSelection_ = false;
    if (MixerInsertsView* inserts = visibleInserts()) {
        // A touch inside the panel goes to it when it ends; one outside closes it.
        const platform::CGPoint row = offsetOfStrips();
        const platform::CGPoint inRow{touch.pos().x - row.x, touch.pos().y - row.y};
        if (!platform::CGRectContainsPoint(inserts->rootGroup()->frame(), inRow)) {
            // The touch that closes the panel is used up by that: it is dropped from the handler
            // and, by the return below, not passed to a strip or the row.
            for (const auto& held :
                 pixwell_.touchHandler().getTouchesWithStartPosInRect(rootGroup()->getAbsoluteFrame()))
                if (held && held->touchId() == touch.touchId()) pixwell_.touchHandler().removeTouch(held);
            platform::post("hideMixerInsertsView");
        }
        return;
    }
    if (inGlobalStrip(touch.pos())) return;
    // While the row is moving, a touch is not given to a strip, so catching a gliding row does not
    // press a control.
    if (!groupChannels_->isMoving()) {
        const PWTouch offsetTouch(touch, offsetOfStrips());
        std::shared_ptr<ChannelView> strip = stripAt(channels(), local);
        if (!strip) strip = stripAt(outputChannels(), local);
        if (strip) {
            strip->touchBegan(offsetTouch);
            // A control that follows the finger selects its track right away. For other touches
            // the selection waits for the release, when it is known whether the finger scrolled.
            if (count == 1 && strip->touchMovesControl()) selectTrackOf(*strip);
        }
    }
    if (count == 1) groupChannels_->touchBegan(local);
}

void MixerView::touchMoved(const PWTouch& touch) {
    // A touch on a row that is already moving counts as scrolling from its first move.
    if (groupChannels_->isMoving()) touchScrolls_ = true;
    if (visibleInserts() || inGlobalStrip(touch.pos())) return;
    const uint8_t count = touchCount();
    bool controlMoved = false;
    if (!touchScrolls_) {
        std::shared_ptr<ChannelView> strip = stripTouchedBy(channels(), touch);
        if (!strip) strip = stripTouchedBy(outputChannels(), touch);
        if (strip) {
            strip->touchMoved(PWTouch(touch, offsetOfStrips()));
            controlMoved = strip->touchMovesControl();
            if (count == 1 && controlMoved) selectTrackOf(*strip);
        }
    }
    // A finger that drags a fader never scrolls the row; one that scrolls moves no control.
    if (count == 1 && (touchScrolls_ || !controlMoved) && touch.movedAmplyX()) {
        touchScrolls_ = true;
        const platform::CGPoint o = rootGroup()->frame().origin;
        groupChannels_->touchMovedFrom({touch.posPrev().x - o.x, touch.posPrev().y - o.y},
                                       {touch.pos().x - o.x, touch.pos().y - o.y});
    }
}

void MixerView::endStripTouch(const PWTouch& touch, const PWTouch& offsetTouch) {
    if (const auto strip = stripTouchedBy(channels(), touch)) {
        // After a scroll the strip only forgets its touches, so lifting the finger is not handled
        // as a press on whatever lies beneath it.
        if (touchScrolls_) {
            strip->clearTouches();
        } else {
            strip->touchEnded(offsetTouch);
            if (strip->allowSelection()) selectTrackOf(*strip);
        }
    } else if (const auto output = stripTouchedBy(outputChannels(), touch)) {
        if (touchScrolls_)
            output->clearTouches();
        else
            output->touchEnded(offsetTouch);
    }
}

void MixerView::touchEnded(const PWTouch& touch) {
    const uint8_t count = touchCount();
    const platform::CGPoint o = rootGroup()->frame().origin;
    if (MixerInsertsView* inserts = visibleInserts()) {
        const platform::CGPoint row = offsetOfStrips();
        // The start position counts, so a touch that began in the panel still ends there after
        // sliding out of it.
        if (platform::CGRectContainsPoint(inserts->rootGroup()->frame(),
                                          {touch.posStart().x - row.x, touch.posStart().y - row.y}))
            inserts->touchEnded(PWTouch(touch, row));
        if (count < 2) allowTrackSelection_ = true;
    } else if (inGlobalStrip(touch.pos())) {
        globalChannel_->touchEnded(PWTouch(touch, o));
        if (count < 2) allowTrackSelection_ = true;
    } else {
        if (touchScrolls_ && touch.movedAmplyX())
            groupChannels_->touchEnded({touch.pos().x - o.x, touch.pos().y - o.y});
        // The strip is served before selection is allowed again. The last finger of a touch with
        // several fingers therefore lifts without selecting a track, and the next single touch can
        // select once more.
        endStripTouch(touch, PWTouch(touch, offsetOfStrips()));
        groupChannels_->setTouched(false);
        if (count < 2) allowTrackSelection_ = true;
    }
    removeTouchId(touch.touchId());
}

} // namespace tonaro
