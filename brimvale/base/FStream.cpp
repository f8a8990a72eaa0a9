#include "brimvale/base/FStream.h"

namespace Brimvale {

constinit MetaClass FStream::classRecord{MetaClass::Listed{}, "FStream", nullptr, &CmObject::classRecord};

tresult FStream::findInterface(const FUID& iid, void** obj) {
    if (iid == IBStream::iid) return answerInterface(static_cast<IBStream*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

bool FStream::copyFrom(FStreamer* source, uint32_t count) {
    if (source == nullptr) return true;
    uint8_t piece[kCopyPiece];
    while (count > 0) {
        const int32_t wanted = count < uint32_t(kCopyPiece) ? int32_t(count) : kCopyPiece;
        const int32_t got = source->readRaw(piece, wanted);
        if (got <= 0) break;
        writeRaw(piece, got);
        count -= uint32_t(got);
    }
    return true;
}

bool FStream::copyTo(FStreamer* target) {
    if (target == nullptr) return false;
    if (tell() != 0) rewind();
    uint8_t piece[kCopyPiece];
    int32_t got = 0;
    do {
        got = readRaw(piece, kCopyPiece);
        if (got <= 0) break;
        if (target->writeRaw(piece, got) < got) return false;
    } while (got == kCopyPiece);
    return true;
}

tresult FStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    const int32_t n = readRaw(buffer, numBytes);
    if (n < 1) return kResultFalse;
    if (numBytesRead != nullptr) *numBytesRead = n;
    return kResultOk;
}

tresult FStream::write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    const int32_t n = writeRaw(buffer, numBytes);
    if (n < 0 || n < numBytes) return kResultFalse;
    if (numBytesWritten != nullptr) *numBytesWritten = n;
    return kResultOk;
}

tresult FStream::seek(int64_t position, int32_t mode, int64_t* result) {
    if (mode != kSeekSet && mode != kSeekCurrent && mode != kSeekEnd) mode = kSeekSet;
    const int64_t p = seek(position, mode);
    if (result != nullptr) *result = p;
    return p < 0 ? kResultFalse : kResultOk;
}

tresult FStream::tell(int64_t* position) {
    if (position == nullptr) return kInvalidArgument;
    *position = tell();
    return kResultOk;
}

} // namespace Brimvale
