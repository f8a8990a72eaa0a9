#include "quarvilib/foundation/files/ZCStZipFileIterator.h"

#include <cstring>
#include <limits>

#include "quarvilib/foundation/files/ZipArchive.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStZipFileIterator::ZCStZipFileIterator(const ZCStPath& archive) {
    fArchive = OpenZipArchive(archive, fErrorCode);
    if (!fArchive) return;
    const zip_int64_t count = zip_get_num_entries(fArchive, 0);
    fEntryCount = count < 0 ? 0 : int32_t(std::min<zip_int64_t>(count, std::numeric_limits<int32_t>::max()));
}

ZCStZipFileIterator::~ZCStZipFileIterator() {
    if (fArchive) zip_discard(fArchive);
}

bool ZCStZipFileIterator::GetNextItemFromZip(ZTZipEntryName& name) {
    while (fNextIndex < fEntryCount) {
        const char* entry = zip_get_name(fArchive, zip_uint64_t(fNextIndex++), 0);
        name.clear();
        if (!entry) continue;
        name = entry;
        const char* slash = std::strrchr(name.c_str(), '/');
        if (slash) {
            const ZTZipEntryName leaf(slash + 1);
            name = leaf;
        }
        if (!name.empty()) return true;
    }
    return false;
}

} // namespace qrQuarviV12_6_0_140::FM
