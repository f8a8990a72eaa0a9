#pragma once
// A growable memory stream that owns its bytes: the value store of data-parameter edits.

#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/base/IBStream.h"

namespace Sonvar {

/** Writing at the position grows the stream; reading stops at the end of what was written.
    Seeking from the start grows the allocation to the offset (without adding written bytes). */
class FFBufferStream final : public Brimvale::FObject, public Brimvale::IBStream {
    BRIMVALE_CLASS(FFBufferStream, FObject)
public:
    /** Empty, with room for `reserve` bytes. */
    explicit FFBufferStream(int32_t reserve = 0);

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** 1 (kResultFalse) when fewer than `numBytes` were left. */
    Brimvale::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    Brimvale::tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    /** Modes 0, 1 and 2 (from the end of the written bytes); a negative position becomes 0. */
    Brimvale::tresult seek(int64_t position, int32_t mode, int64_t* result) override;
    Brimvale::tresult tell(int64_t* position) override;

    /** The bytes written. */
    const uint8_t* data() const { return bytes_.data(); }
    int32_t size() const { return size_; }
    int32_t allocated() const { return int32_t(bytes_.size()); }
    /** Gives back the allocation beyond the written bytes. */
    void shrinkToWritten();

private:
    void growTo(int64_t n);

    std::vector<uint8_t> bytes_;
    int32_t size_ = 0;
    int32_t position_ = 0;
};

} // namespace Sonvar
