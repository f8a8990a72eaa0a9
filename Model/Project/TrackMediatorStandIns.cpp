// Minimal form of the track mediator's deletion until the mediator is built.

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"

namespace tonaro {

bool TrackMediator::deleteTrack(const std::shared_ptr<TrackTemplate>& track) {
    if (!track) return false;
    SongTrackList(Project::sharedInstance().song()).deleteTrack(track);
    return true;
}

} // namespace tonaro
