#pragma once
// A scoped open file named by a path: read, write, cursor and size; closed when it goes.

#include <cstdint>
#include <string>

#include "quarvilib/foundation/files/OpenFileRefs.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {
class ZCFixedStringBase;
namespace Utils {
class ZCStConstMemObj;
class ZCStMemObj;
} // namespace Utils
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** An open file; its error code is the result of the last operation. Usable when
    IsValidSelf() is true and the error code is 0. Never creates a file. */
class ZCStFile : public ZUValidatable {
public:
    /** No file. */
    ZCStFile();
    /** Opens the existing file. */
    ZCStFile(const ZCStPath& path, ZEPermitions permission);
    ~ZCStFile() override;
    ZCStFile(const ZCStFile&) = delete;
    ZCStFile& operator=(const ZCStFile&) = delete;

    /** A file is open. */
    bool IsValidSelf() const override;
    ZTOpenFileType GetFileRef() const { return fFileRef; }
    const ZTPathText& GetPathText() const { return fPathText; }

    /** 0 on failure. */
    uint64_t GetFileSize();
    int64_t GetCursor();
    int32_t SetCursor(int64_t offset, ZEPositionMode mode);

    int32_t base_Read(void* buffer, uint64_t count, uint64_t& bytesRead);
    int32_t base_Write(const void* buffer, uint64_t count, uint64_t& bytesWritten);
    /** The file from the cursor into the buffer, sized to the whole file. */
    int32_t base_ReadToZCStMemObj(Utils::ZCStMemObj& buffer);
    int32_t base_WriteFromZCStMemObj(const Utils::ZCStConstMemObj& buffer);
    /** The characters without a terminating zero; a null C string writes nothing. */
    int32_t base_WriteFromString(const std::string& text);
    int32_t base_WriteFromString(const ZCFixedStringBase& text);
    int32_t base_WriteFromString(const char* text);
    /** Cuts or extends the file with zero bytes. */
    int32_t base_SetFileSize(uint64_t size);
    /** Appends the file's content from the cursor to `text`. */
    int32_t base_ReadToStdString(std::string& text);

protected:
    /** Takes over an already opened file (the creating subclass). */
    void Adopt(int32_t errorCode, ZTOpenFileType file, const ZCStPath& path);

private:
    int32_t Record(int32_t code) {
        fErrorCode = code;
        return code;
    }

    ZTOpenFileType fFileRef;
    ZTPathText fPathText;
};

} // namespace qrQuarviV12_6_0_140::FM
