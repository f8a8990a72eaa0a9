#pragma once
// The file names of a zip archive, in its entry order, without their folders.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStFileReadFromZip.h"

namespace qrQuarviV12_6_0_140::FM {

/** Its error code is libzip's error number of the open (0 when the archive opened). */
class ZCStZipFileIterator : public ZUValidatable {
public:
    explicit ZCStZipFileIterator(const ZCStPath& archive);
    ~ZCStZipFileIterator() override;
    ZCStZipFileIterator(const ZCStZipFileIterator&) = delete;
    ZCStZipFileIterator& operator=(const ZCStZipFileIterator&) = delete;

    bool IsValidSelf() const override { return fArchive != nullptr; }
    /** The next entry's name after its last "/" (folder entries skipped); false at the end. */
    bool GetNextItemFromZip(ZTZipEntryName& name);

private:
    zip* fArchive = nullptr;
    int32_t fNextIndex = 0;
    /** -1 when the archive is not open. */
    int32_t fEntryCount = -1;
};

} // namespace qrQuarviV12_6_0_140::FM
