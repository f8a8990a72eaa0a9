#pragma once
// A bundle whose executable is loaded, optionally shared by every user in the process through
// the inner-process dictionary.

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::Utils {

class ZCInnerProcessDictionaryClient;

/** The key prefix of cached bundles: "LoadBundle: ". */
extern const ZCFixedString<15> loadBundleIPDPrefix;

/** Error -2005 while nothing is loaded, else the result of the last Load. With caching (the
    default) every user of one bundle path shares one loaded executable, closed when the last
    one unloads unless release after use was turned off. */
class ZCBundle : public ZUValidatable {
public:
    ZCBundle();
    ~ZCBundle() override;
    ZCBundle(const ZCBundle&) = delete;
    ZCBundle& operator=(const ZCBundle&) = delete;

    /** Take effect on the next Load or Unload. */
    void SetUseCaching(bool useCaching) { fUseCaching = useCaching; }
    void SetReleaseAfterUser(bool releaseAfterUse) { fReleaseAfterUse = releaseAfterUse; }

    /** Loads Name.bundle/Name; the result is also the error code. */
    int32_t Load(const FM::ZCStPath& bundle);
    void Unload();
    bool IsLoaded() const { return fNativeRef != nullptr && IsValidSelf() && fErrorCode == 0; }

    ZTNativeDLLRefType* GetNativeDLLRef() const { return fNativeRef; }
    const FM::ZCStPath& GetBundlePath() const { return fBundlePath; }
    int32_t GetExecutablePath(FM::ZCStPath& executable) const;
    /** The symbol in the loaded executable; null when absent or nothing is loaded. */
    void* GetFunctionPointerForName(const char* name) const;

    /** Loads the executable of the bundle at `bundle` (its leaf name without extension); -2006
        when that fails by an exception. */
    static int32_t InternalLoad(const FM::ZCStPath& bundle, ZTNativeDLLRefType*& handle);
    /** Closes a loader handle; null does nothing. Always 0. */
    static int32_t InternalUnload(ZTNativeDLLRefType* handle);

private:
    using CacheKey = ZCFixedString<1023>;
    CacheKey MakeCacheKey() const;

    FM::ZCStPath fBundlePath;
    ZTNativeDLLRefType* fNativeRef = nullptr;
    std::unique_ptr<ZCInnerProcessDictionaryClient> fClient;
    bool fUseCaching = true;
    bool fReleaseAfterUse = true;
};

} // namespace qrQuarviV12_6_0_140::Utils
