#include "Model/Project/Project.h"

#include "Model/Project/Song.h"

namespace tonaro {

Project::Project() : song_(std::make_unique<Song>()) {}

Project::~Project() = default;

Project& Project::sharedInstance() {
    static Project* instance = new Project(); // lives for the process
    return *instance;
}

void Project::saveInBackgroundWithUndoType(int32_t /*undoType*/, uint16_t /*trackNumber*/) {}

void Project::unfreezeTrack(const std::shared_ptr<TrackTemplate>& /*track*/) {}

} // namespace tonaro
