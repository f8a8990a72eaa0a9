#pragma once

#include <cstdint>

#include "Model/Audio/Automator.h"
#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;

/** The project file's "AUTO" chunk: one automation lane with its flags and points. */
class ProjectAutomationChunk final {
public:
    static constexpr uint32_t kMinimumSize = 13;
    static constexpr uint32_t kFixedSize = 17;
    static constexpr uint32_t kPointSize = 9;

    /** Replaces a lane of the same type and target. Refuses a point count the chunk's
        size cannot hold. */
    static ChunkExtent read(ProjectLoad& load);
    /** The chunk of a lane with these flags and points; nothing for a lane whose type, target
        or point count is 0. */
    static void write(ChunkFile& file, const Automator::LaneWithFlags& lane, const AutomationLane::Points& points);
    /** The same with `target` written for the lane's own. */
    static void write(ChunkFile& file, const Automator::LaneWithFlags& lane,
                      const AutomationLane::Points& points, uint32_t target);
};

} // namespace tonaro
