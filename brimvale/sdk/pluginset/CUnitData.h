#pragma once
// Receives opaque program and bank chunks of the older preset format.

#include <atomic>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/IProgramListData.h"

namespace Brimvale {
class FStreamer;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A mix-in for an effect's processor or controller: reads "FPCh" program chunks and "FBCh" bank
    chunks and hands their opaque bytes to the effect. Its own reference count starts at 1. */
class CUnitData : public IProgramListData {
public:
    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    tresult supportsProgramData(int32_t) override { return kResultFalse; }
    tresult writeProgramData(int32_t, int32_t, IBStream*) override { return kResultFalse; }
    /** Hands an "FPCh" chunk's bytes to setProgramChunk; anything else is left alone. Answers 0. */
    tresult readProgramData(int32_t listId, int32_t programIndex, IBStream* stream) override;

    virtual ~CUnitData() = default;
    /** The streamer stands after an "FBCh" kind word. Answers 1. */
    virtual tresult readBankChunk(FStreamer& streamer);
    virtual void setProgramChunk(const void* data, int32_t size) = 0;
    virtual void setBankChunk(const void* data, int32_t size) = 0;

    /** The streamer stands after an "FPCh" kind word. Answers 1. */
    tresult readProgramChunk(FStreamer& streamer);

private:
    /** Reads the chunk size and, when the bytes are there, hands them on. */
    template <class Deliver> void readOpaque(FStreamer& streamer, Deliver deliver);

    std::atomic<int32_t> refCount_{1};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
