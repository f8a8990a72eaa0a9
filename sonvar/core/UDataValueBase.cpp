/*
 * Saves, loads and compares a data value purely as bytes, through the getDataSize, getData and
 * setData its subclass supplies. Loading ends in setData, and in UDataValue that calls compareData
 * first, so bytes equal to the current ones send no change. Two free functions keep a share count
 * in step with the reference count.
 */
#include "sonvar/core/UDataValueBase.h"

#include <cstring>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/base/IReserveWriteStream.h"

namespace Sonvar {

Brimvale::tresult UDataValueBase::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    if (iid == Brimvale::FUnknown::iid || iid == UDataValueBase::iid) {
        // A virtual call: in UDataValue the reference goes to its binding value's count, not to
        // refCount_.
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t UDataValueBase::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t UDataValueBase::release() {
    const int32_t left = refCount_.fetch_sub(1) - 1;
    // The count to return is already in a local, since no member may be read after this.
    if (left == 0) delete this;
    return uint32_t(left);
}

bool UDataValueBase::writeToStream(Brimvale::IBStream* stream) {
    if (stream == nullptr) return false;
    const int32_t size = getDataSize();
    // Empty content succeeds without touching the stream; a negative size fails.
    if (size <= 0) return size == 0;
    void* reserving = nullptr;
    if (stream->findInterface(Brimvale::IReserveWriteStream::iid, &reserving) == Brimvale::kResultOk &&
        reserving != nullptr) {
        auto* reserve = static_cast<Brimvale::IReserveWriteStream*>(reserving);
        void* space = reserve->reserve(size);
        const bool written = space != nullptr && getData(static_cast<uint8_t*>(space));
        // Gives back the reference findInterface handed out, on success and failure alike.
        reserve->release();
        return written;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!getData(bytes.data())) return false;
    int32_t written = 0;
    return stream->write(bytes.data(), size, &written) == Brimvale::kResultOk && written == size;
}

bool UDataValueBase::readFromStream(Brimvale::IBStream* stream) {
    if (stream == nullptr) return false;
    int64_t end = 0;
    // Measures the stream by seeking to its end, then rewinds, so reading starts at 0 whatever the
    // caller's position.
    if (stream->seek(0, 2, &end) != Brimvale::kResultOk) return false;
    if (stream->seek(0, 0, nullptr) != Brimvale::kResultOk) return false;
    // Checked while still 64-bit, before the narrowing and the allocation.
    if (end < 0 || end > kMaxStreamSize) return false;
    const int32_t size = int32_t(end);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0) {
        int32_t read = 0;
        if (stream->read(bytes.data(), size, &read) != Brimvale::kResultOk || read != size) return false;
    }
    return setData(bytes.data(), size);
}

int32_t UDataValueBase::compareValue(UDataValueBase* other) {
    if (other == nullptr) return 1;
    const int32_t size = other->getDataSize();
    if (size != getDataSize()) return size > getDataSize() ? -1 : 1;
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (size > 0 && !other->getData(bytes.data())) return 1;
    return compareData(bytes.data(), size);
}

int32_t UDataValueBase::compareData(const uint8_t* bytes, int32_t size) {
    const int32_t own = getDataSize();
    if (size != own) return size < own ? -1 : 1;
    // Two empty contents are equal, and bytes may then be null.
    if (size <= 0) return 0;
    std::vector<uint8_t> mine(static_cast<size_t>(own));
    // Unreadable content counts as different.
    if (!getData(mine.data())) return 1;
    return std::memcmp(mine.data(), bytes, size_t(size));
}

void shareDataValue(UDataValueBase* value) {
    if (value == nullptr) return;
    value->shareCount_.fetch_add(1);
    value->retain();
}

void unshareDataValue(UDataValueBase* value) {
    if (value == nullptr) return;
    // Must precede release, which may delete the value.
    value->shareCount_.fetch_sub(1);
    value->release();
}

} // namespace Sonvar
