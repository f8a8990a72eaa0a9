#pragma once
// One loaded resource for a scope.

#include <cstdint>
#include <string>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {
struct ZCResKey;
namespace Utils {
class ZCStMemObj;
}
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::RM {

class ZCResContainerUser;

/** Valid while it holds a resource; its error code is the last call's result. Releases the
    resource in its destructor unless it handed it to a container user or was told not to.
    Used by one thread at a time. */
class ZCStRes : public ZUValidatable {
public:
    /** Empty: -3004. */
    ZCStRes();
    ZCStRes(ZTResContainerType* container, const ZCResKey& key);
    /** Loaded on the user's container and given to the user, which releases it later. */
    ZCStRes(ZCResContainerUser& user, const ZCResKey& key);
    /** Takes one more reference on the held resource; that call's result is the error code. */
    ZCStRes(const ZCStRes& other);
    ZCStRes& operator=(const ZCStRes&) = delete;
    ~ZCStRes() override;

    /** Loads unless a resource is held already, in which case the stored code is answered. */
    int LoadResource(ZTResContainerType* container, const ZCResKey& key);
    bool IsValidSelf() const override { return fResource != nullptr; }
    ZTResourceType* GetResRef() const { return fResource; }
    /** The data pointer; the call's result becomes the error code. */
    void* GetResData();
    uint64_t GetResSize();
    void SetReleaseInDestructor(bool release) { fReleaseInDestructor = release; }
    /** The error code when not usable, else RM::CopyResourceToZCStMemObj's. */
    int CopyResourceToZCStMemObj(Utils::ZCStMemObj& data);
    /** The same test, then `text` receives exactly the data's bytes; the code held before. */
    int CopyResourceToStdString(std::string& text);

private:
    ZTResourceType* fResource = nullptr;
    bool fReleaseInDestructor = true;
};

} // namespace qrQuarviV12_6_0_140::RM
