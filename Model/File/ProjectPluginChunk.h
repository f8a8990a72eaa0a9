#pragma once

#include <cstdint>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;
class MidiTrack;

/** The project file's "KMXP" chunk: the preset of a MIDI track's synth or the state of its
    hosted-unit instrument. */
class ProjectPluginChunk final {
public:
    static constexpr uint32_t kMinimumSize = 12;
    static constexpr uint16_t kSynth = 1;
    static constexpr uint16_t kAudioUnit = 2;
    static constexpr uint32_t kMaxDataLength = 50000000;

    /** Refuses a data block longer than the chunk holds. */
    static ChunkExtent read(ProjectLoad& load);
    /** Nothing for a track whose instrument is neither the synth nor a hosted unit with a node. */
    static void write(ChunkFile& file, const MidiTrack& track);
};

} // namespace tonaro
