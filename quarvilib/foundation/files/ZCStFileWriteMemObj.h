#pragma once
// A file of a given size written through memory.

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace platform {
class MappedFile;
}

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** Creates (or empties) the file with its missing parents (mode 0644), sizes it and maps it
    read-write: bytes written through GetPtr() land in the file. Usable when IsValidSelf() is
    true and the error code is 0: the creation's code, a converted errno when it cannot be
    sized or mapped, and -1011 once the file was found cut short while mapped. A size of 0
    gives an empty file and an empty buffer. Nothing is thrown. */
class ZCStFileWriteMemObj : public Utils::ZCStConstMemObj, public ZUValidatable {
public:
    ZCStFileWriteMemObj(const ZCStPath& path, uint64_t size);
    ~ZCStFileWriteMemObj() override;
    ZCStFileWriteMemObj(const ZCStFileWriteMemObj&) = delete;

    bool IsValidSelf() const override;

private:
    std::unique_ptr<platform::MappedFile> fMapping;
};

} // namespace qrQuarviV12_6_0_140::FM
