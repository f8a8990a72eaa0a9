#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/Popup/PopupView.h"

namespace tonaro {

class RegionTemplate;
class TrackListView;

/** The time-stretch popup: touches it does not use pass to the views below it. Minimal
    form: the touch answers; its controls come with the popup views. */
class PopupTimeStretch : public PopupView {
public:
    /** No buttons, not modal: it keeps open on touches elsewhere. */
    PopupTimeStretch() { configureAsToolPopup(false, false); }

    bool touchBegan(const PWTouch&) override { return false; }
    bool touchMoved(const PWTouch&) override { return false; }
    bool touchEnded(const PWTouch&) override { return false; }

    /** The arrange view whose regions the popup stretches. */
    void setTrackList(TrackListView* trackList) { trackList_ = trackList; }
    TrackListView* trackList() const { return trackList_; }
    const std::vector<std::shared_ptr<RegionTemplate>>& regions() const { return regions_; }
    void setRegions(std::vector<std::shared_ptr<RegionTemplate>> regions) { regions_ = std::move(regions); }
    bool autoStretch() const { return autoStretch_; }
    void setAutoStretch(bool v) { autoStretch_ = v; }
    int32_t algorithm() const { return algorithm_; }
    void setAlgorithm(int32_t algorithm) { algorithm_ = algorithm; }
    /** Stretching by hand, without following the tempo. */
    bool manStretch() const { return manStretch_; }
    void setManStretch(bool v) { manStretch_ = v; }

private:
    TrackListView* trackList_ = nullptr;
    std::vector<std::shared_ptr<RegionTemplate>> regions_;
    bool autoStretch_ = false;
    int32_t algorithm_ = 2;
    bool manStretch_ = false;
};

} // namespace tonaro
