/*
 * Moves a whole file to or from a byte buffer through a file object that lives only for the call,
 * so its destructor closes the file on each return.
 */
#include "quarvilib/foundation/files/WholeFiles.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"

namespace qrQuarviV12_6_0_140::FM {

int32_t ReadFileToZCStMemObj(const ZCStPath& path, Utils::ZCStMemObj& buffer) {
    ZCStFileRead file(path);
    // An object can be unusable while its code is 0; eFMFileNotOpened then keeps the failure from
    // looking like success.
    if (!file.IsUsable()) return file.GetErrorCode() != eNoErr ? file.GetErrorCode() : eFMFileNotOpened;
    return file.ReadToZCStMemObj(buffer);
}

int32_t WriteFileFromZCStMemObj(const ZCStPath& path, const Utils::ZCStConstMemObj& buffer) {
    ZCStFileCreate file(path, 2, 1, 0644);
    if (!file.IsUsable()) return file.GetErrorCode() != eNoErr ? file.GetErrorCode() : eFMFileNotOpened;
    return file.WriteFromZCStMemObj(buffer);
}

} // namespace qrQuarviV12_6_0_140::FM
