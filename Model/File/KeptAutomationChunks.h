#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Model/Audio/AutomationLane.h"
#include "Model/Audio/Automator.h"
#include "Model/File/KeptTrackPieces.h"
#include "Model/File/ProjectBytes.h"

namespace tonaro {

/** The "AUTO" chunks of the automation lanes, kept from one save to the next: a lane's chunk is
    written again only when its type, target or flags changed or it counted an edit of its points
    (AutomationLane::edits()) since. The store's lock, which the playback thread takes at every
    tick, is held only while the lanes and their flags are copied; a changed lane's points are
    copied under its own lock and written without either. One thread at a time (the project
    file's writer, under its lock). */
class KeptAutomationChunks final {
public:
    /** The chunks of the store's lanes in its order; a lane that writes no chunk adds none. */
    std::vector<ProjectBytes::Piece> chunksOf(const Automator& automator);
    /** Forgets the lanes that no chunksOf() met since the last call: the end of a save. */
    void forgetOthers() { kept_.forgetOthers(); }
    /** Forgets every lane: the song is replaced. */
    void clear() { kept_.clear(); }
    size_t keptCount() const { return kept_.size(); }

private:
    /** What the chunk writes of a lane: its flags and its points as of an edit count. */
    struct LaneState {
        uint32_t type = 0;
        int32_t targetId = 0;
        bool enabled = false;
        bool readOrWrite = false;
        uint64_t edits = 0;
        bool operator==(const LaneState&) const = default;
    };
    static LaneState stateOf(const Automator::LaneWithFlags& lane, uint64_t edits);
    ProjectBytes::Piece chunkOf(const Automator::LaneWithFlags& lane);

    KeptTrackPieces<LaneState, AutomationLane> kept_;
};

} // namespace tonaro
