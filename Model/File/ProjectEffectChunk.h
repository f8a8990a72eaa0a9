#pragma once

#include <cstdint>
#include <memory>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class Automator;
class ChunkFile;
class SNEffectTemplate;

/** The project file's "EFFX" chunk: one insert or send effect with its mix, preset marks,
    automation mode and parameter block. Bus codes: 0 the master bus (output bus 1),
    −(k + 1) send bus k, t > 0 the track numbered t. */
class ProjectEffectChunk final {
public:
    static constexpr uint32_t kMinimumSize = 16;
    static constexpr uint16_t kHeaderBase = 21;

    /** Creates the effect and places it: on the master bus, on a send bus (added as
        needed; muted while the effect is disabled) or parked for its track. Refuses a
        hosted unit's state longer than the chunk holds. */
    static ChunkExtent read(ProjectLoad& load);
    /** The whole chunk for an effect of one of the catalogue's classes, with the mode that
        `automator` keeps for its target. */
    static void writeEffect(const SNEffectTemplate& effect, ChunkFile& file, int16_t bus, uint8_t order,
                            const Automator& automator);
};

} // namespace tonaro
