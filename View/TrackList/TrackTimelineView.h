#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/RulerDelegate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWNode;
class PWNodeGroup;
class PWTexture;
class PWTextureManager;
class RegionTemplate;
class SongRulerNode;
class TrackTemplate;

/** The timeline of one track row: one region view per region of the track, placed along the
    shared song ruler, with overlaps marked, coloured after the track, and a background lit
    while the track is selected. Observes "trackContentChanged" and "trackColorChanged" on the
    main thread, as every view (ViewTemplate). */
class TrackTimelineView : public ViewTemplate, public RulerDelegate {
public:
    static constexpr float kDefaultRegionHeightFactor = 0.98f;

    /** The root group in `group` (the scene root without one) at `z`. */
    TrackTimelineView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, SongRulerNode* ruler);
    TrackTimelineView(PWNodeGroup* group, uint16_t z, SongRulerNode* ruler);
    ~TrackTimelineView() override;

    std::shared_ptr<TrackTemplate> track() const {
        std::lock_guard guard(trackLock_);
        return track_;
    }
    /** Another track is kept and its regions shown; notices on several threads may set it at once. */
    void setTrack(std::shared_ptr<TrackTemplate> track);
    /** Matches the region views to the track's regions by index. */
    void updateRegions();
    void updateRegionColors();
    /** Sizes, places and marks the overlaps of the region views. */
    void gridChanged();
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;
    /** `point` in the parent group's coordinates; a selected region under others wins. */
    std::shared_ptr<RegionViewTemplate> getRegionViewAtPoint(platform::CGPoint point) const;
    bool areRegionsSelected() const;
    /** nullptr for a region of another class or without a track. */
    std::shared_ptr<RegionViewTemplate> getNewViewForRegion(const std::shared_ptr<RegionTemplate>& region);
    /** A copy of the list. */
    std::vector<std::shared_ptr<RegionViewTemplate>> regionViews() const;
    PWNode& selectedBg() { return *selectedBg_; }

    void setFrame(const platform::CGRect& frame) override;
    void setAllowLowWaveformQuality(bool allow);
    bool allowLowWaveformQuality() const { return allowLowWaveformQuality_; }
    bool editable() const { return editable_; }
    void setEditable(bool v) { editable_ = v; }
    float regionHeightFactor() const { return regionHeightFactor_; }
    void setRegionHeightFactor(float v) { regionHeightFactor_ = v; }
    void touchMoved(const PWTouch&) override {}
    void didReceiveMemoryWarning();

private:
    bool projectLoading() const;
    void replaceView(size_t index, std::shared_ptr<RegionViewTemplate> view);
    void gridChangedLocked();

    SongRulerNode* ruler_;
    std::shared_ptr<TrackTemplate> track_; // guarded by trackLock_
    mutable std::mutex trackLock_;
    std::vector<std::shared_ptr<RegionViewTemplate>> regionViews_; // guarded by regionViewsLock_
    mutable std::recursive_mutex regionViewsLock_;
    PWNode* selectedBg_ = nullptr; // owned by the root group
    bool editable_ = true;
    float regionHeightFactor_ = kDefaultRegionHeightFactor;
    bool allowLowWaveformQuality_ = true;
    float handleLineWidth_ = 1;
    float borderWidth_ = 0;
    std::shared_ptr<PWTexture> bgTextureOff_, bgTextureOn_, recordingIconTexture_, freezeIconTexture_;
    RegionViewTemplate::HandleTextures handleTextures_;
    platform::ObserverToken contentObserver_;
    platform::ObserverToken colorObserver_;
};

} // namespace tonaro
