#pragma once

#include <cstdint>
#include <memory>

#include "View/Common/PlainBackdropView.h"

namespace tonaro {

class RegionTemplate;
class RegionViewTemplate;
class SongRulerNode;

/** The arrange view: the track list right of the inspector. Minimal form: a plain backdrop with the edit-tool
 * flags and the row queries its peers call; its rows come with its own views. */
class TrackListView : public PlainBackdropView {
public:
    static constexpr uint16_t kDepth = 0;
    static constexpr uint32_t kBackdropColor = 0x3A4247;

    TrackListView();
    explicit TrackListView(Pixwell& pixwell) : PlainBackdropView(pixwell, kDepth, kBackdropColor) {}

    /** Closes the panel for adding a track. */
    virtual void closeAddTrackPanel() {}

    // Edit tools; draw and select mode exclude each other

    bool drawMode() const { return drawMode_; }
    void setDrawMode(bool on);
    bool selectMode() const { return selectMode_; }
    void setSelectMode(bool on);
    bool markerMoveMode() const { return markerMoveMode_; }
    void setMarkerMoveMode(bool on) { markerMoveMode_ = on; }

    // Rows

    /** Track number of the row at `y` (view coordinates); -1 without a row there. */
    int16_t getTrackNumberFromY(float /*y*/, bool /*clamp*/) const { return -1; }
    /** Lower edge of the row of `trackNumber`, in view coordinates. */
    float getYOfTrackNumber(uint16_t /*trackNumber*/) const { return 0; }
    /** The region view showing `region` in any row, or nullptr. */
    RegionViewTemplate* getRegionViewForRegion(const RegionTemplate* /*region*/) const { return nullptr; }
    void scrollToSelectedTrack() {}
    /** Scrolls the rows while a drag at `y` (view coordinates) nears their upper or lower edge. */
    void autoScrollVertically(float /*y*/) {}
    void setAudioRegionViewsTopHandlesVisible(bool /*visible*/) {}

    /** The song ruler; nullptr until the rows exist. */
    SongRulerNode* ruler() const { return nullptr; }

private:
    bool drawMode_ = false;
    bool selectMode_ = false;
    bool markerMoveMode_ = false;
};

} // namespace tonaro
