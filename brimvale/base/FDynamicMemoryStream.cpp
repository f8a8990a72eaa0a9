/*
 * Adds spare room ahead of FMemoryStream's writes and lends out space at the position for callers
 * to fill directly.
 */
#include "brimvale/base/FDynamicMemoryStream.h"

#include <cstring>

namespace Brimvale {

tresult FDynamicMemoryStream::findInterface(const FUID& iid, void** obj) {
    // The cast selects the IReserveWriteStream base, whose address can differ from that of the
    // object.
    if (iid == IReserveWriteStream::iid) return answerInterface(static_cast<IReserveWriteStream*>(this), obj);
    return FMemoryStream::findInterface(iid, obj);
}

bool FDynamicMemoryStream::makeRoomFor(int64_t end) {
    if (end <= allocatedSize()) return true;
    // Keeps end * 3 from overflowing; an end of 1000 past the allocation reserves 1500.
    if (end > INT64_MAX / 3) return false;
    return reserveAllocation(end * 3 / 2);
}

int32_t FDynamicMemoryStream::writeRaw(const void* buffer, int32_t count) {
    if (count > 0 && position() >= 0 && position() <= INT64_MAX - count) makeRoomFor(position() + count);
    return FMemoryStream::writeRaw(buffer, count);
}

void* FDynamicMemoryStream::reserve(int64_t count) {
    const int64_t start = position();
    if (!isValid() || count < 0 || start < 0 || start > INT64_MAX - count) return nullptr;
    const int64_t end = start + count;
    if (!makeRoomFor(end) || getData() == nullptr) return nullptr;
    if (end > getSize()) extendData(end, start);
    setPosition(end);
    // The address is taken after growing, since a new allocation may lie elsewhere.
    return getData() + start;
}

} // namespace Brimvale
