/*
 * Wraps one open file reference and routes reads, writes, cursor and size calls through Record, so
 * the stored error code is that of the latest one. The constructor opens the file, or a subclass
 * hands one over through Adopt, and the destructor closes it. The whole-file readers ask for the
 * size first and then read from the current cursor, which they do not rewind.
 */
#include "quarvilib/foundation/files/ZCStFile.h"

#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStFile::ZCStFile() : ZUValidatable(eNoErr), fFileRef(GetInvalidOpenFileRef()) {}

ZCStFile::ZCStFile(const ZCStPath& path, ZEPermitions permission)
    : ZUValidatable(eNoErr), fFileRef(GetInvalidOpenFileRef()), fPathText(path.Text()) {
    fErrorCode = OpenFile(path.GetPathRef(), permission, fFileRef);
}

ZCStFile::~ZCStFile() {
    if (IsValidOpenFileRef(fFileRef)) fErrorCode = CloseFile(fFileRef);
}

// Nothing held before is closed here, so the object must not have a file yet.
void ZCStFile::Adopt(int32_t errorCode, ZTOpenFileType file, const ZCStPath& path) {
    fErrorCode = errorCode;
    fFileRef = file;
    fPathText = path.Text();
}

bool ZCStFile::IsValidSelf() const {
    return IsValidOpenFileRef(fFileRef);
}

uint64_t ZCStFile::GetFileSize() {
    uint64_t size = 0;
    // An empty file and a failure both give 0; the error code tells them apart.
    return Record(GetFileSizeFromOpenFileRef(fFileRef, size)) == eNoErr ? size : 0;
}

int64_t ZCStFile::GetCursor() {
    int64_t position = 0;
    return Record(GetFileCursor(fFileRef, position)) == eNoErr ? position : 0;
}

int32_t ZCStFile::SetCursor(int64_t offset, ZEPositionMode mode) {
    return Record(SetFileCursor(fFileRef, offset, mode));
}

int32_t ZCStFile::base_Read(void* buffer, uint64_t count, uint64_t& bytesRead) {
    return Record(ReadFromFile(fFileRef, buffer, count, bytesRead));
}

int32_t ZCStFile::base_Write(const void* buffer, uint64_t count, uint64_t& bytesWritten) {
    return Record(WriteToFile(fFileRef, buffer, count, bytesWritten));
}

int32_t ZCStFile::base_ReadToZCStMemObj(Utils::ZCStMemObj& buffer) {
    const uint64_t size = GetFileSize();
    const int32_t sized = fErrorCode;
    // Resizing comes before the check for 0, so an empty file also clears what the buffer held.
    if (buffer.ResizePtr(size) != eNoErr) return Record(eMemNewFailed);
    if (size == 0) return sized;
    uint64_t got = 0;
    return base_Read(buffer.GetPtr(), size, got);
}

int32_t ZCStFile::base_WriteFromZCStMemObj(const Utils::ZCStConstMemObj& buffer) {
    uint64_t put = 0;
    return base_Write(buffer.GetPtr(), buffer.GetPtrSize(), put);
}

int32_t ZCStFile::base_WriteFromString(const std::string& text) {
    uint64_t put = 0;
    return base_Write(text.data(), text.size(), put);
}

int32_t ZCStFile::base_WriteFromString(const ZCFixedStringBase& text) {
    uint64_t put = 0;
    return base_Write(text.c_str(), text.size(), put);
}

int32_t ZCStFile::base_WriteFromString(const char* text) {
    // No write is tried, so the code of the previous operation comes back, even an error.
    if (!text) return fErrorCode;
    uint64_t put = 0;
    return base_Write(text, std::strlen(text), put);
}

int32_t ZCStFile::base_SetFileSize(uint64_t size) {
    return Record(SetFileSize(fFileRef, size));
}

int32_t ZCStFile::base_ReadToStdString(std::string& text) {
    const uint64_t size = GetFileSize();
    const int32_t sized = fErrorCode;
    if (size == 0) return sized;
    const std::size_t start = text.size();
    try {
        // Room for the whole file is made behind the existing text: with 5 characters held, a
        // 100-byte file and the cursor at 40, the text grows to 105, 60 bytes arrive and it is cut
        // to 65.
        text.resize(start + size);
    } catch (...) {
        return Record(eMemNewFailed);
    }
    uint64_t got = 0;
    const int32_t result = base_Read(text.data() + start, size, got);
    text.resize(start + std::size_t(got)); // a short read leaves no zero bytes behind
    return result;
}

} // namespace qrQuarviV12_6_0_140::FM
