#pragma once

#include <cstdint>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class ChunkFile;

/** The project file's "KEYB" chunk: the on-screen keyboard's rows, range, labels and
    transposition. */
class ProjectKeyboardChunk final {
public:
    static constexpr uint32_t kSize = 13;

    /** Posts "applyKeyboardViewParams" after the last field. */
    static ChunkExtent read(ProjectLoad& load);
    static void write(ChunkFile& file);
};

} // namespace tonaro
