#include "quarvilib/foundation/utils/BundleRefs.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/Bundle.h"
#include "platform/DynLib.h"
#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140::Utils {
namespace {

constexpr int kMaxParentFolders = 129;

/** The live bundle references and their retains, so that a bundle reference is told apart
    from a loader handle. */
struct BundleReferences {
    std::mutex lock;
    std::unordered_map<const ZTNativeDLLRefType*, int32_t> retains; // guarded by lock
};

BundleReferences& references() {
    static BundleReferences* all = new BundleReferences;
    return *all;
}

/** The folder of a bundle reference; each reference is a heap path. */
const std::filesystem::path& folderOf(const ZTNativeDLLRefType* reference) {
    return *reinterpret_cast<const std::filesystem::path*>(reference);
}

ZTNativeDLLRefType* newBundleReference(const std::filesystem::path& folder) {
    auto* made = reinterpret_cast<ZTNativeDLLRefType*>(new std::filesystem::path(folder));
    std::lock_guard guard(references().lock);
    references().retains[made] = 1;
    return made;
}

std::filesystem::path nativePath(const FM::ZCStPath& path) {
    return FM::GetNativeText(path.GetPathRef());
}

int32_t storeIfValid(const FM::ZCStPath& found, FM::ZCStPath& path) {
    if (found.IsUsable()) path = found;
    return found.GetErrorCode();
}

} // namespace

bool IsBundle(const FM::ZCStPath& path) {
    return path.IsExist() && platform::Bundle::isPackage(nativePath(path));
}

int32_t CreateBundleFromPath(const FM::ZCStPath& path, ZTNativeDLLRefType*& reference) {
    return CatchErrorCodes([&]() -> int32_t {
        if (!path.IsUsable() || !path.IsFolder()) return eMemNullPointer;
        reference = newBundleReference(nativePath(path));
        return eNoErr;
    });
}

int32_t GetNativeDLLRefOfFunction(const void* function, ZTNativeDLLRefType*& reference) {
    reference = nullptr;
    return CatchErrorCodes([&]() -> int32_t {
        const auto image = platform::DynLib::imagePathOf(function);
        if (!image) return eDLLNotFound;
        if (!FM::ZCStPath(image->c_str()).IsExist()) return eFMFileNotFound;
        const auto bundle = platform::Bundle::forAddress(function, kMaxParentFolders);
        if (!bundle) return eDLLNotFound;
        return CreateBundleFromPath(FM::ZCStPath(bundle->path().c_str()), reference);
    });
}

void ReduceDLLRetainCount(ZTNativeDLLRefType* reference) {
    std::unique_lock guard(references().lock);
    const auto found = references().retains.find(reference);
    if (found == references().retains.end() || --found->second > 0) return;
    references().retains.erase(found);
    guard.unlock();
    delete reinterpret_cast<std::filesystem::path*>(reference);
}

int32_t GetDLLRetainCount(ZTNativeDLLRefType* reference) {
    std::lock_guard guard(references().lock);
    const auto found = references().retains.find(reference);
    return found == references().retains.end() ? 0 : found->second;
}

bool IsBundleReference(const ZTNativeDLLRefType* reference) {
    std::lock_guard guard(references().lock);
    return references().retains.count(reference) != 0;
}

int32_t GetPathToCurrentApplication(FM::ZCStPath& path) {
    CatchErrorCodes([&]() -> int32_t {
        return storeIfValid(FM::ZCStPath(platform::Bundle::main().path().c_str()), path);
    });
    return eNoErr;
}

int32_t GetPathToOpenAppex(ZTNativeDLLRefType* reference, FM::ZCStPath& path) {
    return CatchErrorCodes([&]() -> int32_t {
        if (!IsBundleReference(reference)) return eGenericErr;
        return storeIfValid(FM::ZCStPath(folderOf(reference).c_str()), path);
    });
}

int32_t GetPathToOpenDLL(ZTNativeDLLRefType* reference, FM::ZCStPath& path) {
    if (IsBundleReference(reference)) return GetPathToOpenAppex(reference, path);
    return CatchErrorCodes([&]() -> int32_t {
        const auto library = platform::DynLib::pathOf(reference);
        if (!library) return eGenericErr;
        return storeIfValid(FM::ZCStPath(FM::ZCStPath(library->c_str()), ".."), path);
    });
}

int32_t GetVersionString(const FM::ZCStPath& bundle, ZCFixedStringBase& text, bool shortVersion) {
    return CatchErrorCodes([&]() -> int32_t {
        const auto made = platform::Bundle::fromPath(nativePath(bundle));
        if (!bundle.IsUsable() || !made) return eGenericErr;
        platform::PropertyList value =
            made->infoValue(shortVersion ? "CFBundleShortVersionString" : "CFBundleGetInfoString");
        if (value.type() != platform::PropertyList::Type::String) value = made->infoValue("CFBundleVersion");
        if (value.type() != platform::PropertyList::Type::String) return eNoErr;
        text.clear();
        text << value.asString();
        return eNoErr;
    });
}

int32_t GetVersionNumbers(const void*, uint8_t& major, uint8_t& minor, uint8_t& bugFix) {
    major = minor = bugFix = 0;
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Utils
