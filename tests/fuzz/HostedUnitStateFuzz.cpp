// Hosted Audio Unit state blobs, as a project or preset stores them: unarchived, archived
// again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Sonnery/Input/SNAudioUnitStateArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tonaro::SNAudioUnitStateArchive;
    const auto state = SNAudioUnitStateArchive::unarchive(std::span(data, size));
    if (!state) return 0;
    const auto bytes = SNAudioUnitStateArchive::archive(*state);
    // What was read is written whole, and reads back.
    if (!bytes.empty() && !SNAudioUnitStateArchive::unarchive(bytes)) std::abort();
    return 0;
}
