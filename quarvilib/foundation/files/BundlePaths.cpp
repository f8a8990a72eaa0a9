#include "quarvilib/foundation/files/BundlePaths.h"

#include <cctype>
#include <cstring>

#include "platform/Bundle.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

constexpr std::size_t kExtensionLength = 15;
constexpr int32_t kNotAnExistingBundle = -2008;
constexpr int32_t kBundleNotCreated = -2006;

/** The extension cut at 15 characters and lowered, zero-terminated. */
void lowered(const char* text, char (&out)[kExtensionLength + 1]) {
    std::size_t n = 0;
    for (; text && text[n] && n < kExtensionLength; ++n)
        out[n] = char(std::tolower(static_cast<unsigned char>(text[n])));
    out[n] = 0;
}

int32_t joined(const ZTPathType* bundle, const char* relative, ZTPathType*& folder) {
    return CreatePathRef(bundle, relative, folder);
}

int32_t joinedInto(const ZCStPath& bundle, const char* relative, ZCStPath& folder) {
    ZTPathType* made = nullptr;
    const int32_t result = CreatePathRef(bundle.GetPathRef(), relative, made);
    if (result == eNoErr)
        folder.TakeOver(made);
    else
        DisposePathRef(made);
    return result;
}

} // namespace

bool IsSameExtension(const char* a, const char* b) {
    char left[kExtensionLength + 1], right[kExtensionLength + 1];
    lowered(a, left);
    lowered(b, right);
    return std::strcmp(left, right) == 0;
}

bool IsBundleExtension(const char* extension) {
    for (const char* kind : {"bundle", "app", "framework", "appex"})
        if (IsSameExtension(extension, kind)) return true;
    return false;
}

bool IsBundleAndOnlyBundleExtension(const char* extension) {
    return IsSameExtension(extension, "bundle");
}

bool IsBundlePath(const ZCStPath& path) {
    return IsBundleExtension(path.GetExtension().c_str());
}

bool IsBundlePath(const ZTPathType* ref) {
    ZTPathComponent extension;
    return IsBundleExtension(GetExtension(ref, extension));
}

bool IsBundleAndOnlyBundlePath(const ZCStPath& path) {
    return IsBundleAndOnlyBundleExtension(path.GetExtension().c_str());
}

bool IsExistingBundle(const ZCStPath& path) {
    return IsBundlePath(path) && path.IsFolder(false);
}

bool IsExistingBundle(const ZTPathType* ref) {
    return IsBundlePath(ref) && IsFolder(ref);
}

bool IsExistingBundleAndOnlyBundle(const ZCStPath& path) {
    return IsBundleAndOnlyBundlePath(path) && path.IsFolder(false);
}

int32_t GetPathToBundleResourcesFolder(const ZTPathType* bundle, ZTPathType*& folder) {
    return joined(bundle, "Contents/Resources", folder);
}
int32_t GetPathToBundleResourcesFolder(const ZCStPath& bundle, ZCStPath& folder) {
    return joinedInto(bundle, "Contents/Resources", folder);
}
int32_t GetPathToBundleLinux32Folder(const ZTPathType* bundle, ZTPathType*& folder) {
    return joined(bundle, "Contents/Linux32", folder);
}
int32_t GetPathToBundleLinux32Folder(const ZCStPath& bundle, ZCStPath& folder) {
    return joinedInto(bundle, "Contents/Linux32", folder);
}
int32_t GetPathToBundleLinux64Folder(const ZTPathType* bundle, ZTPathType*& folder) {
    return joined(bundle, "Contents/Linux64", folder);
}
int32_t GetPathToBundleLinux64Folder(const ZCStPath& bundle, ZCStPath& folder) {
    return joinedInto(bundle, "Contents/Linux64", folder);
}
int32_t GetPathToBundleDLLFolder(const ZTPathType* bundle, ZTPathType*& folder) {
    return joined(bundle, "", folder);
}
int32_t GetPathToBundleDLLFolder(const ZCStPath& bundle, ZCStPath& folder) {
    return joinedInto(bundle, "", folder);
}

int32_t GetPathToBundleMainExecutable(const ZCStPath& bundle, ZCStPath& executable) {
    if (!IsExistingBundle(bundle)) return kNotAnExistingBundle;
    try {
        const auto made = platform::Bundle::fromPath(GetNativeText(bundle.GetPathRef()));
        if (!made) return kBundleNotCreated;
        const auto program = made->executablePath();
        if (!program) return eBundleExecutableNotFound;
        const ZCStPath found(program->c_str(), true);
        if (!found.IsUsable()) return eBundleExecutableNotFound;
        executable = found;
        return executable.GetErrorCode() == eNoErr ? eNoErr : eBundleExecutableNotFound;
    } catch (...) {
        return eBundleExecutableNotFound;
    }
}

int32_t GetPathToBundleGivenMainExecutable(const ZCStPath& executable, ZCStPath& bundle) {
    // A program lies at the top of its bundle here (Name.bundle/Name); the layout with
    // Contents/<platform>/Name is three levels down.
    bundle = executable;
    bundle.Append("..");
    if (IsBundlePath(bundle)) return eNoErr;
    bundle.Append("../..");
    return IsBundlePath(bundle) ? eNoErr : kNotAnExistingBundle;
}

} // namespace qrQuarviV12_6_0_140::FM
