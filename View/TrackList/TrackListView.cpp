#include "View/TrackList/TrackListView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

TrackListView::TrackListView() : TrackListView(Pixwell::sharedInstance()) {}

} // namespace tonaro
