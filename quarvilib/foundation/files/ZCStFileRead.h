#pragma once
// A file opened for reading.

#include "quarvilib/foundation/files/ZCStFile.h"

namespace qrQuarviV12_6_0_140::FM {

class ZCStFileRead : public ZCStFile {
public:
    /** Opens the existing file read-only: -1002 when nothing is there. */
    explicit ZCStFileRead(const ZCStPath& path) : ZCStFile(path, 0) {}

    int32_t Read(void* buffer, uint64_t count, uint64_t& bytesRead) {
        return base_Read(buffer, count, bytesRead);
    }
    int32_t ReadToZCStMemObj(Utils::ZCStMemObj& buffer) { return base_ReadToZCStMemObj(buffer); }
    /** Appends the file's content to `text`. */
    int32_t ReadToStdString(std::string& text) { return base_ReadToStdString(text); }
};

} // namespace qrQuarviV12_6_0_140::FM
