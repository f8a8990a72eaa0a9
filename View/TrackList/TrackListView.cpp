#include "View/TrackList/TrackListView.h"

#include "Pixwell/Rendering/Pixwell.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

TrackListView::TrackListView() : TrackListView(Pixwell::sharedInstance()) {}

void TrackListView::setDrawMode(bool on) {
    if (on == drawMode_) return;
    drawMode_ = on;
    if (on) selectMode_ = false;
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
}

void TrackListView::setSelectMode(bool on) {
    if (on == selectMode_) return;
    selectMode_ = on;
    if (on) drawMode_ = false;
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
}

} // namespace tonaro
