#pragma once
// A file's bytes as a fixed-size byte buffer: mapped into memory, or read for a small file.

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace platform {
class MappedFile;
}

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** The whole file, read-only, without a copy through the heap for a large file. Usable when
    IsValidSelf() is true and the error code is 0: -1002 for a missing file, -1039 for an
    empty one, a converted errno when it cannot be opened or mapped, and -1011 once the file
    was found cut short while mapped (the bytes beyond its new end read as zeros). Nothing
    is thrown. */
class ZCStFileReadMemObj : public Utils::ZCStConstMemObj, public ZUValidatable {
public:
    /** Files below this size are read with read() instead of being mapped. */
    static constexpr uint64_t kMapFromBytes = 64 * 1024;

    explicit ZCStFileReadMemObj(const ZCStPath& path);
    ~ZCStFileReadMemObj() override;
    ZCStFileReadMemObj(const ZCStFileReadMemObj&) = delete;

    /** False (and the error code -1011) once the mapped file was cut short. */
    bool IsValidSelf() const override;

private:
    void ReadSmallFile(int fd, uint64_t size);

    std::unique_ptr<platform::MappedFile> fMapping;
};

} // namespace qrQuarviV12_6_0_140::FM
