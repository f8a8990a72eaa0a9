#pragma once

#include <cstdint>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;
class MidiTrack;

/** The project file's "MIFX" chunk: one hosted MIDI-effect unit of a MIDI track's slot. */
class ProjectMidiEffectChunk final {
public:
    static constexpr uint32_t kMinimumSize = 20;
    static constexpr uint8_t kHostedUnit = 1;

    /** Refuses a state longer than the chunk holds. */
    static ChunkExtent read(ProjectLoad& load);
    /** One chunk for the slot; nothing for an empty slot. */
    static void write(ChunkFile& file, const MidiTrack& track, uint8_t slot);
};

} // namespace tonaro
