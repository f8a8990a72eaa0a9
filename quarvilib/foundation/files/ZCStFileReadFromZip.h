#pragma once
// Reading single entries out of a zip archive.

#include <cstdint>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

struct zip;

namespace qrQuarviV12_6_0_140::Utils {
class ZCStMemObj;
}

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

using ZTZipEntryName = ZCFixedString<255>;

/** Keeps an archive open for reading. Its error code is libzip's error number of the open
    (positive, not a framework code): 0 when the archive opened. */
class ZCStFileReadFromZip : public ZUValidatable {
public:
    /** The largest entry that is read (its size as the archive gives it). */
    static constexpr uint64_t kMaxEntryBytes = 256ull << 20;

    explicit ZCStFileReadFromZip(const ZCStPath& archive);
    ~ZCStFileReadFromZip() override;
    ZCStFileReadFromZip(const ZCStFileReadFromZip&) = delete;
    ZCStFileReadFromZip& operator=(const ZCStFileReadFromZip&) = delete;

    /** The archive is open. */
    bool IsValidSelf() const override { return fArchive != nullptr; }
    /** Looked up by file name (the folders inside the archive ignored): 0, or -1 without
        such an entry; the error code when the archive is not open. */
    int32_t GetEntrySize(const char* name, uint64_t& compressedSize, uint64_t& size) const;
    /** The entry found by file name, whole: -1011 when it is missing, empty, larger than
        kMaxEntryBytes or cannot be read whole. */
    int32_t ReadToZCStMemObj(const char* name, Utils::ZCStMemObj& buffer) const;
    /** The entry found by its exact name (folders included), appended to `text`; -1011 as above. */
    int32_t ReadToStdString(const char* name, std::string& text) const;

private:
    zip* fArchive = nullptr;
};

/** The archive can be opened and holds an entry of that file name. */
bool IsFileInZip(const ZCStPath& archive, const char* name);

} // namespace qrQuarviV12_6_0_140::FM
