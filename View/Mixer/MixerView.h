#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Inspector/LifeGuard.h"
#include "View/Inspector/SectionActions.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class ChannelView;
class GlobalChannelView;
class MixerInsertsView;
class MixerOutputInsertsView;
class OutputChannelView;
class PWNode;
class PWNodeGroup;

/** The mixer screen: a panel sliding up from the bottom edge with a horizontally scrolling row
    of track strips followed by the output strips, the global strip at the right edge, a close
    button and two insert panels that pop up beside a strip. Strips are reused by list position.
    It decides which touch scrolls the row and which works a strip, and selects the track of a
    strip that is used. Shown and hidden on "toggleMixer". Touches and notices reach it on the
    main thread (ViewTemplate), and so do the rebuild after the outputs change and the strips'
    level reset after hiding (the main queue). */
class MixerView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 10;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kScrollSeconds = 0.2f;
    /** The height entry of the panel; also the GUI controller's cap. */
    static constexpr uint32_t kHeightEntry = 956;

    MixerView();
    explicit MixerView(Pixwell& pixwell);
    ~MixerView() override;

    /** Passed on to every strip and insert panel, existing and new. */
    void setActions(SectionActions actions);

    void setFrame(const platform::CGRect& frame) override;
    void setVisible(bool visible) override;
    void toggle();
    /** Reuses, adds and removes strips to match the song's tracks and the engine's outputs.
        While a rebuild runs (on any thread) it only asks that one to run once more and
        returns at once. */
    void updateTrackList();
    /** A rebuild runs or is asked for. */
    static bool updatingTrackList();
    void updateTrackListIfVisible();
    /** A volume or pan of `track` (nullptr: of some track) changed: refreshes the strip that shows
        it at the main queue's next turn, once however many of its changes came meanwhile, or, out
        of view, once the row brings it into view; a strip of the track yet to come waits for the
        next rebuild. */
    void volumePanChanged(const void* track);
    /** Main thread, each frame: refreshes the strips told changed while out of view that the row
        has brought into view. */
    void refreshStripsComingIntoView();
    /** The rebuild at the main loop's next turn. */
    void outputsChanged();
    /** Glides the selected track's strip to the left edge unless it is in view. */
    void scrollToSelectedTrack();
    /** Opens the insert panel of the strip a "showMixerInsertsView" names. */
    void showInsertsView(int64_t trackNumber);
    void hideInsertsView();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    MixerInsertsView* trackInserts() const { return trackInserts_.get(); }
    MixerOutputInsertsView* outputInserts() const { return outputInserts_.get(); }
    GlobalChannelView* globalChannel() const { return globalChannel_.get(); }
    PWNodeGroup* groupChannels() const { return groupChannels_; }
    PWNode* btnClose() const { return btnClose_; }
    /** Copies of the strip lists, taken under their locks. */
    std::vector<std::shared_ptr<ChannelView>> channels() const;
    std::vector<std::shared_ptr<OutputChannelView>> outputChannels() const;

private:
    void build();
    void observe();
    platform::CGSize stripSize() const;
    platform::CGPoint rowOrigin() const;
    double pitch() const;
    /** Track strips; answers the x after the last one. */
    double updateTrackStrips();
    void updateOutputStrips(double xAfterTracks, uint8_t outputCount);
    void updateScrollRange(uint16_t trackCount, uint8_t outputCount);
    /** Main thread. Refreshes the strips in view whose volume or pan changed since the last call;
        the others wait until they come into view. */
    void refreshChangedStrips();
    /** The strip lies in the row's shown part, or within a strip of it; caller holds channelsLock_. */
    bool inView(const ChannelView& strip) const;
    /** The touch relative to the strips' group. */
    platform::CGPoint offsetOfStrips() const;
    template <typename Strip>
    std::shared_ptr<Strip> stripAt(const std::vector<std::shared_ptr<Strip>>& strips,
                                   platform::CGPoint point) const;
    template <typename Strip>
    std::shared_ptr<Strip> stripTouchedBy(const std::vector<std::shared_ptr<Strip>>& strips,
                                          const PWTouch& touch) const;
    /** The number of touches down that began in the mixer. */
    uint8_t touchCount() const;
    MixerInsertsView* visibleInserts() const;
    void selectTrackOf(const ChannelView& strip);
    bool inGlobalStrip(platform::CGPoint screenPoint) const;
    void endStripTouch(const PWTouch& touch, const PWTouch& offsetTouch);

    SectionActions actions_;
    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupChannels_ = nullptr;
    mutable std::recursive_mutex channelsLock_;
    std::vector<std::shared_ptr<ChannelView>> channels_; // guarded by channelsLock_
    /** The strip of each track in channels_, by the track's address; guarded by channelsLock_. */
    std::unordered_map<const void*, std::shared_ptr<ChannelView>> stripOfTrack_;
    /** Strips whose volume or pan changed, refreshed at the next turn; guarded by channelsLock_. */
    std::unordered_set<std::shared_ptr<ChannelView>> changedStrips_;
    /** Strips told changed while out of view; guarded by channelsLock_. */
    std::unordered_set<std::shared_ptr<ChannelView>> staleStrips_;
    mutable std::recursive_mutex outputChannelsLock_;
    std::vector<std::shared_ptr<OutputChannelView>> outputChannels_; // guarded by outputChannelsLock_
    std::shared_ptr<GlobalChannelView> globalChannel_;
    std::shared_ptr<MixerInsertsView> trackInserts_;
    std::shared_ptr<MixerOutputInsertsView> outputInserts_;
    bool touchScrolls_ = false;
    bool allowTrackSelection_ = true;
    std::vector<platform::ObserverToken> observers_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
