#pragma once
// The reverb's reader of older program and bank chunks.

#include <functional>

#include "brimvale/sdk/pluginset/CUnitData.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Hands the bytes of "FPCh" program and "FBCh" bank chunks to its owner's text imports. */
class ChambraUnitData final : public Kmx::CUnitData {
public:
    using Import = std::function<void(const char* data, int32_t size)>;

    ChambraUnitData(Import program, Import bank) : importProgram(std::move(program)), importBank(std::move(bank)) {}

    void setProgramChunk(const void* data, int32_t size) override {
        importProgram(static_cast<const char*>(data), size);
    }
    void setBankChunk(const void* data, int32_t size) override { importBank(static_cast<const char*>(data), size); }

private:
    Import importProgram;
    Import importBank;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
