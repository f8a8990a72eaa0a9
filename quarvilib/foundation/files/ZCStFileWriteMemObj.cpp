/*
 * Creates a file, gives it its final size and maps it, so that its content is written through
 * memory. Each step that fails leaves its code and ends the constructor.
 */
#include "quarvilib/foundation/files/ZCStFileWriteMemObj.h"

#include "platform/SharedMemory.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStFileWriteMemObj::ZCStFileWriteMemObj(const ZCStPath& path, uint64_t size) {
    {
        ZCStFileCreate file(path, 2, 2, 0644);
        if (!file.IsUsable()) {
            fErrorCode = file.GetErrorCode() != eNoErr ? file.GetErrorCode() : eFMFileNotOpened;
            return;
        }
        // Mapping does not lengthen a file, so it gets its full size first.
        if (const int32_t sized = file.SetFileSize(size); sized != eNoErr) {
            fErrorCode = sized;
            return;
        }
    }
    // An empty range cannot be mapped, so the object ends here without a mapping and with code 0.
    if (size == 0) return;
    int error = 0;
    fMapping = platform::MappedFile::map(GetNativeText(path.GetPathRef()),
                                         platform::MappedFile::Access::ReadWrite, size, error);
    if (!fMapping) {
        const int32_t code = ConvertErrorPOSIX(error);
        fErrorCode = code == eNoErr ? eGenericErr : code;
        return;
    }
    ptr_ = fMapping->address();
    size_ = fMapping->size();
}

ZCStFileWriteMemObj::~ZCStFileWriteMemObj() {
    ptr_ = nullptr; // the mapping's pages are not the heap's
}

bool ZCStFileWriteMemObj::IsValidSelf() const {
    if (fMapping && fMapping->truncated()) {
        fErrorCode = eFMReadFailed;
        return false;
    }
    return true;
}

} // namespace qrQuarviV12_6_0_140::FM
