#pragma once
// The reverb's reader of older program and bank chunks.

#include <functional>

#include "brimvale/sdk/pluginset/CUnitData.h"

namespace Brimvale {
class IBStream;
}

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Hands the bytes of "FPCh" program and "FBCh" bank chunks to its owner's text imports. */
class ChambraUnitData final : public Kmx::CUnitData {
public:
    using Import = std::function<void(const char* data, int32_t size)>;

    static constexpr int32_t kChunkMagic = 0x43636E4B;   // "CcnK"
    static constexpr int32_t kBankChunk = 0x46424368;    // "FBCh"
    static constexpr int32_t kProgramChunk = 0x46504368; // "FPCh"

    ChambraUnitData(Import program, Import bank) : importProgram(std::move(program)), importBank(std::move(bank)) {}

    void setProgramChunk(const void* data, int32_t size) override {
        importProgram(static_cast<const char*>(data), size);
    }
    void setBankChunk(const void* data, int32_t size) override { importBank(static_cast<const char*>(data), size); }

    /** The rest of a 'CcnK' chunk whose magic was read: its size, its kind, then an "FBCh" bank
        or "FPCh" program. False for any other kind. */
    bool readChunk(Brimvale::IBStream* stream);

private:
    Import importProgram;
    Import importBank;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
