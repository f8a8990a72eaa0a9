#pragma once
// A file created (or opened, or emptied) by its constructor.

#include "quarvilib/foundation/files/ZCStFileWrite.h"

namespace qrQuarviV12_6_0_140::FM {

class ZCStFileCreate : public ZCStFileWrite {
public:
    /** CreateAFile with these arguments; the usual call is flags 2, permission 1 or 2 and
        mode 0644. */
    ZCStFileCreate(const ZCStPath& path, ZECreateFlags flags, ZEPermitions permission, uint16_t mode = 0644);

    int32_t Read(void* buffer, uint64_t count, uint64_t& bytesRead) {
        return base_Read(buffer, count, bytesRead);
    }
    int32_t ReadToZCStMemObj(Utils::ZCStMemObj& buffer) { return base_ReadToZCStMemObj(buffer); }
};

} // namespace qrQuarviV12_6_0_140::FM
