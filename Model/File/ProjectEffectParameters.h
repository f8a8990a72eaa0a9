#pragma once

#include <cstdint>

namespace tonaro {

class ChunkFile;
class ProjectLoad;
class SNEffectTemplate;

/** The parameter blocks of the project file's "EFFX" chunk, one layout per effect code:
    which getter is written and which setter is read, with its width and failure text.
    The hosted-unit and inter-app blocks carry node data and belong to the chunk. */
class ProjectEffectParameters final {
public:
    /** Bytes of the block of the code in a file of the version (0 for unknown codes). */
    static uint32_t byteCount(uint16_t code, uint16_t version);
    /** Whether the code has a field table here (all but the node-backed ones). */
    static bool hasFields(uint16_t code);
    /** Whether write() gives the whole block of the code. */
    static bool canWrite(uint16_t code);
    static void write(ChunkFile& file, const SNEffectTemplate& effect, uint16_t code);
    /** Reads the block into the effect, failing the load on a short read. */
    static void read(ProjectLoad& load, SNEffectTemplate& effect, uint16_t code);
};

} // namespace tonaro
