#pragma once

#include <cstdint>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class Automator;
class ChunkFile;

/** The project file's "OUTB" chunk: mute, gain, pan and automation mode of one output bus. */
class ProjectOutputBusChunk final {
public:
    static constexpr uint32_t kSize = 11;

    static ChunkExtent read(ProjectLoad& load);
    /** One chunk for output bus `number` (1 = master). */
    static void write(ChunkFile& file, uint8_t number, Automator& automator);
};

} // namespace tonaro
