#pragma once
// Whole files into and out of byte buffers.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {
class ZCStConstMemObj;
class ZCStMemObj;
} // namespace qrQuarviV12_6_0_140::Utils

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** The whole file into `buffer` (empty for an empty file); the open's code when it fails. */
int32_t ReadFileToZCStMemObj(const ZCStPath& path, Utils::ZCStMemObj& buffer);
/** Creates or empties the file (mode 0644, missing parents made) and writes the buffer. */
int32_t WriteFileFromZCStMemObj(const ZCStPath& path, const Utils::ZCStConstMemObj& buffer);

} // namespace qrQuarviV12_6_0_140::FM
