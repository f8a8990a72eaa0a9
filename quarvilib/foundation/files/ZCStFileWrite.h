#pragma once
// The write operations over an open file.

#include "quarvilib/foundation/files/ZCStFile.h"

namespace qrQuarviV12_6_0_140::FM {

class ZCStFileWrite : public ZCStFile {
public:
    /** Opens the existing file with `permission` (1 write only, 2 read and write). */
    ZCStFileWrite(const ZCStPath& path, ZEPermitions permission) : ZCStFile(path, permission) {}

    int32_t Write(const void* buffer, uint64_t count, uint64_t& bytesWritten) {
        return base_Write(buffer, count, bytesWritten);
    }
    int32_t WriteFromZCStMemObj(const Utils::ZCStConstMemObj& buffer) {
        return base_WriteFromZCStMemObj(buffer);
    }
    int32_t WriteFromString(const std::string& text) { return base_WriteFromString(text); }
    int32_t WriteFromString(const ZCFixedStringBase& text) { return base_WriteFromString(text); }
    int32_t WriteFromString(const char* text) { return base_WriteFromString(text); }
    /** Cuts or extends the file with zero bytes. */
    int32_t SetFileSize(uint64_t size) { return base_SetFileSize(size); }

protected:
    ZCStFileWrite() = default;
};

} // namespace qrQuarviV12_6_0_140::FM
