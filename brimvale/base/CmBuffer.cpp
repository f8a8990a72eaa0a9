/*
 * Saves a byte block to an archive and reads it back. The form is two sizes followed by the
 * allocated bytes, and a failed read empties the buffer.
 */
#include "brimvale/base/CmBuffer.h"

#include "brimvale/base/CmArchive.h"

namespace Brimvale {

constinit MetaClass CmBuffer::classRecord{MetaClass::Listed{}, "CmBuffer", &createObject<CmBuffer>,
                                          &CmObject::classRecord};

bool CmBuffer::isEqual(const CmObject* other) const {
    const auto* buffer = dynamic_cast<const CmBuffer*>(other);
    return buffer != nullptr && Buffer::isEqual(*buffer);
}

bool CmBuffer::write(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    const bool sizes = streamer.writeInt32(int32_t(size())) && streamer.writeInt32(int32_t(fillSize()));
    // An empty block has no bytes to write, so writing the sizes is enough.
    const bool bytes = size() == 0 || streamer.writeRaw(data(), int32_t(size())) == int32_t(size());
    return sizes && bytes;
}

bool CmBuffer::read(CmArchive& archive) {
    FStreamer& streamer = archive.streamer();
    int32_t size = 0;
    int32_t fill = 0;
    const bool sizes = streamer.readInt32(size) && streamer.readInt32(fill);
    // Malformed sizes would ask for gigabytes or break the fill invariant.
    if (!sizes || size < 0 || fill < 0 || fill > size || !setSize(uint32_t(size))) {
        setSize(0);
        return false;
    }
    // The fill is set once the block exists. Size 4096 with fill 100 still reads 4096 bytes below.
    setFillSize(uint32_t(fill));
    if (size == 0) return true;
    if (streamer.readRaw(data(), size) == size) return true;
    setSize(0);
    return false;
}

} // namespace Brimvale
