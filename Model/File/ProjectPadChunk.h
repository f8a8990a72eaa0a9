#pragma once

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;
class MidiTrack;

/** The project file's "TPAD" chunk: the chord buttons, drum pads and chord pads of a MIDI
    track. */
class ProjectPadChunk final {
public:
    static ChunkExtent read(ProjectLoad& load);
    /** Holds each pad list's monitor while writing it. */
    static void write(ChunkFile& file, MidiTrack& track);
};

} // namespace tonaro
