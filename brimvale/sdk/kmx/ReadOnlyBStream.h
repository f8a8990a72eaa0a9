#pragma once

#include <atomic>

#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A read-only window of `sectionSize` bytes of a source stream, starting at `sourceOffset`:
    a plug-in reading its chunk of a preset file sees a stream of just that chunk. */
class ReadOnlyBStream final : public IBStream {
public:
    /** Keeps a reference to `source` (may be null). */
    ReadOnlyBStream(IBStream* source, int64_t sourceOffset, int64_t sectionSize);

    /** The source's interfaces; 1 without a source. */
    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    /** At most what is left of the section; 5 without a source. */
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    /** 3: the window is read-only. */
    tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    /** Clamped to 0..sectionSize; 0. */
    tresult seek(int64_t position, int32_t mode, int64_t* result) override;
    tresult tell(int64_t* position) override;

private:
    virtual ~ReadOnlyBStream();

    std::atomic<int32_t> refCount_{1};
    IBStream* source_; // one reference
    int64_t sourceOffset_;
    int64_t sectionSize_;
    int64_t position_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
