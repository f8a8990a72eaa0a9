#include "Model/File/KeptRegionChunks.h"

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/Sync.h"

namespace tonaro {

bool KeptRegionChunks::RegionState::sameAs(const RegionState& other) const {
    return address == other.address && !region.expired() && !other.region.expired() && pos == other.pos &&
           length == other.length && attack == other.attack && release == other.release && gain == other.gain &&
           mute == other.mute && name == other.name && edits == other.edits;
}

bool KeptRegionChunks::same(const std::vector<RegionState>& a, const std::vector<RegionState>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameAs(b[i])) return false;
    return true;
}

std::optional<std::vector<KeptRegionChunks::RegionState>> KeptRegionChunks::statesOf(TrackTemplate& track) {
    std::vector<RegionState> states;
    platform::MonitorGuard lock(track.regionsLock());
    states.reserve(track.regions().size());
    for (const auto& region : track.regions()) {
        const auto* midi = dynamic_cast<const MidiRegion*>(region.get());
        if (!midi) return std::nullopt;
        RegionState s;
        // Read before the content: a change made while it is written moves it on.
        s.edits = midi->editCount().count();
        s.region = region;
        s.address = region.get();
        s.pos = region->pos();
        s.length = region->length();
        s.attack = region->attackTicks();
        s.release = region->releaseTicks();
        s.gain = region->gain();
        s.mute = region->mute();
        s.name = region->name();
        states.push_back(std::move(s));
    }
    return states;
}

ProjectBytes::Piece KeptRegionChunks::write(TrackTemplate& track) {
    std::string bytes;
    auto file = ChunkFile::createInMemory(bytes);
    ProjectRegionChunk::write(*file, track);
    return std::make_shared<const std::string>(std::move(bytes));
}

ProjectBytes::Piece KeptRegionChunks::chunkOf(const std::shared_ptr<TrackTemplate>& track) {
    {
        platform::MonitorGuard lock(track->regionsLock());
        if (track->regions().empty()) return nullptr;
    }
    const uint16_t number = track->trackNumber();
    std::optional<std::vector<RegionState>> before = statesOf(*track);
    auto found = kept_.find(track.get());
    if (found != kept_.end() && found->second.track.lock() != track) {
        kept_.erase(found); // another track at the address of one gone
        found = kept_.end();
    }
    if (!before) {
        if (found != kept_.end()) kept_.erase(found);
        return write(*track);
    }
    if (found != kept_.end()) {
        Kept& kept = found->second;
        if (kept.trackNumber == number && same(kept.regions, *before)) {
            kept.asked = true;
            return kept.chunk;
        }
    }
    ProjectBytes::Piece chunk = write(*track);
    // Kept only when nothing the chunk holds moved while it was written.
    std::optional<std::vector<RegionState>> after = statesOf(*track);
    if (!after || !same(*before, *after) || track->trackNumber() != number) {
        if (found != kept_.end()) kept_.erase(found);
        return chunk;
    }
    Kept& kept = kept_[track.get()];
    kept.track = track;
    kept.trackNumber = number;
    kept.regions = std::move(*after);
    kept.chunk = chunk;
    kept.asked = true;
    return chunk;
}

void KeptRegionChunks::forgetOthers() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (!it->second.asked) {
            it = kept_.erase(it);
        } else {
            it->second.asked = false;
            ++it;
        }
    }
}

} // namespace tonaro
