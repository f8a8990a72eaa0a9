/*
 * Creates the file in the constructor body and hands the outcome to the base class, which starts
 * without a file.
 */
#include "quarvilib/foundation/files/ZCStFileCreate.h"

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStFileCreate::ZCStFileCreate(const ZCStPath& path, ZECreateFlags flags, ZEPermitions permission,
                               uint16_t mode) {
    ZTOpenFileType file = GetInvalidOpenFileRef();
    const int32_t result = CreateAFile(path.GetPathRef(), flags, permission, file, mode);
    // Called on failure too, so that the error code reaches the object.
    Adopt(result, file, path);
}

} // namespace qrQuarviV12_6_0_140::FM
