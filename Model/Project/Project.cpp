#include "Model/Project/Project.h"

#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "platform/Dispatch.h"

namespace tonaro {

Project::Project() : song_(std::make_unique<Song>()) {}

Project::~Project() = default;

Project& Project::sharedInstance() {
    static Project* instance = new Project(); // lives for the process
    return *instance;
}

void Project::saveWithUndoType(int32_t undoType, uint16_t trackNumber) {
    if (loading() || undoType == 0) return;
    UndoManager::sharedInstance().saveUndoType(undoType, trackNumber);
}

void Project::saveInBackgroundWithUndoType(int32_t undoType, uint16_t trackNumber) {
    platform::DispatchQueue::global().async(
        [this, undoType, trackNumber] { saveWithUndoType(undoType, trackNumber); });
}

QuantParams Project::quantization() const {
    std::lock_guard<std::mutex> guard(quantizationLock_);
    return quantization_;
}

void Project::setQuantization(const QuantParams& q) {
    std::lock_guard<std::mutex> guard(quantizationLock_);
    quantization_ = q;
}

void Project::applyAutoQuantizeToRegions(const std::vector<std::shared_ptr<RegionTemplate>>& /*regions*/) {}

void Project::unfreezeTrack(const std::shared_ptr<TrackTemplate>& /*track*/) {}

} // namespace tonaro
