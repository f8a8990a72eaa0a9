/*
 * Loads a bundle's executable directly or through the inner-process dictionary. With caching, Load
 * asks the client for an item keyed by prefix and path, and the create and dispose functions below
 * do the real loading and closing for the dictionary. Both ways end in InternalLoad and
 * InternalUnload. Unload rebuilds the key from fBundlePath, so a loaded bundle must be unloaded
 * before Load is given another path.
 */
#include "quarvilib/foundation/utils/ZCBundle.h"

#include <cstring>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "quarvilib/foundation/utils/ZCInnerProcessDictionaryClient.h"
#include "quarvilib/foundation/utils/ZCStDllPathSetter.h"

namespace qrQuarviV12_6_0_140::Utils {

const ZCFixedString<15> loadBundleIPDPrefix("LoadBundle: ");

namespace {

constexpr int32_t kNothingLoaded = -2005;
constexpr int32_t kLoadThrew = -2006;

int LoadInterShellPlugInDLL(const char* key, int64_t, int64_t* handle) {
    const std::size_t prefixLength = loadBundleIPDPrefix.size();
    const std::size_t keyLength = std::strlen(key);
    // The path is the key after its prefix: 12 characters are skipped in "LoadBundle:
    // /a/B.bundle", leaving "/a/B.bundle". A key shorter than the prefix is skipped to its
    // terminator and gives an empty text.
    const FM::ZCStPath bundle(key + (keyLength < prefixLength ? keyLength : prefixLength));
    const ZCStDllPathSetter extraFolder(bundle, nullptr);
    ZTNativeDLLRefType* loaded = nullptr;
    const int32_t result = ZCBundle::InternalLoad(bundle, loaded);
    if (result == eNoErr) *handle = reinterpret_cast<int64_t>(loaded);
    return result;
}

void UnloadInterShellPlugInDLL(const char*, int64_t, int64_t handle) {
    ZCBundle::InternalUnload(reinterpret_cast<ZTNativeDLLRefType*>(handle));
}

} // namespace

ZCBundle::ZCBundle() : ZUValidatable(kNothingLoaded) {}

ZCBundle::~ZCBundle() {
    Unload();
}

ZCBundle::CacheKey ZCBundle::MakeCacheKey() const {
    CacheKey key;
    key << loadBundleIPDPrefix << FM::GetNativeText(fBundlePath.GetPathRef());
    return key;
}

int32_t ZCBundle::Load(const FM::ZCStPath& bundle) {
    // Stored first because MakeCacheKey reads it.
    fBundlePath = bundle;
    const int32_t result = CatchErrorCodes([&]() -> int32_t {
        if (!fUseCaching) return InternalLoad(bundle, fNativeRef);
        if (!fClient)
            fClient = std::make_unique<ZCInnerProcessDictionaryClient>(
                &LoadInterShellPlugInDLL, &UnloadInterShellPlugInDLL, reinterpret_cast<int64_t>(this));
        const CacheKey key = MakeCacheKey();
        int64_t handle = 0;
        const int32_t got = fClient->GetDictionaryItem(key.c_str(), handle);
        if (got != eNoErr) return got;
        fNativeRef = reinterpret_cast<ZTNativeDLLRefType*>(handle);
        // With release turned off the dictionary keeps the item, so the executable stays open
        // after its last user unloads.
        if (!fReleaseAfterUse) fClient->DictionaryItemIgnoreRelease(key.c_str());
        return eNoErr;
    });
    fErrorCode = result;
    return result;
}

void ZCBundle::Unload() {
    if (fNativeRef != nullptr) {
        // A cached handle may have other users, so closing it is left to the dictionary; an
        // uncached one is closed here, or left open when release is turned off.
        if (fUseCaching && fClient)
            fClient->DisposeDictionaryItem(MakeCacheKey().c_str());
        else if (!fUseCaching && fReleaseAfterUse)
            InternalUnload(fNativeRef);
    }
    fErrorCode = kNothingLoaded;
    fNativeRef = nullptr;
    fClient.reset();
}

int32_t ZCBundle::GetExecutablePath(FM::ZCStPath& executable) const {
    return FM::GetPathToBundleMainExecutable(fBundlePath, executable);
}

void* ZCBundle::GetFunctionPointerForName(const char* name) const {
    return fNativeRef == nullptr ? nullptr : GetSymbol(fNativeRef, name);
}

int32_t ZCBundle::InternalLoad(const FM::ZCStPath& bundle, ZTNativeDLLRefType*& handle) {
    try {
        const FM::ZCStPath executable(bundle, bundle.GetBase().c_str());
        return LoadDLL(executable, handle);
    } catch (...) {
        // The dictionary's create function also calls this method, and so passes on a plain error
        // code instead of an exception.
        return kLoadThrew;
    }
}

int32_t ZCBundle::InternalUnload(ZTNativeDLLRefType* handle) {
    ReleaseDLL(handle);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Utils
