#pragma once

#include <cstdint>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;
class ProjectFileIO;

/** The project file's "HEAD" chunk: song settings, transport, engine format, snap and
    quantize settings, and the file's version that gates every later chunk. */
class ProjectHeadChunk final {
public:
    static constexpr uint16_t kVersion = 30;
    static constexpr uint32_t kSize = 71;

    /** Reads the chunk into the song, the engine and the project; sets the load's version,
        scale, track count and selected track number. */
    static ChunkExtent read(ProjectLoad& load);
    /** `trackCount`: the tracks the file holds. */
    static void write(ChunkFile& file, ProjectFileIO& io, uint16_t trackCount);

private:
    static uint32_t minimumSize(uint16_t version);
    static void readTransport(ProjectLoad& load);
    static void readEngineFormat(ProjectLoad& load);
    static void readEditSettings(ProjectLoad& load);
};

} // namespace tonaro
