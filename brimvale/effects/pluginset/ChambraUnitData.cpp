/*
 * Reads the size and kind that follow a chunk's magic and passes the streamer on to the base
 * class's bank or program reader.
 */
#include "brimvale/effects/pluginset/ChambraUnitData.h"

#include "brimvale/base/IBStreamer.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

// High byte first: the bytes F, B, C, h read as 0x46424368, which is kBankChunk.
constexpr int32_t kBigEndian = 1;

} // namespace

bool ChambraUnitData::readChunk(Brimvale::IBStream* stream) {
    Brimvale::IBStreamer streamer(stream, kBigEndian);
    int32_t size = 0, kind = 0;
    if (!streamer.readInt32(size) || !streamer.readInt32(kind)) return false;
    if (kind == kBankChunk)
        readBankChunk(streamer);
    else if (kind == kProgramChunk)
        readProgramChunk(streamer);
    else
        return false;
    return true;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
