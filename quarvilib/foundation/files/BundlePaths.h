#pragma once
// Bundle tests on paths and the folders inside a bundle.

#include <cstdint>

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;
struct ZTPathType;

/** Each cut at 15 characters and lowered, then compared byte for byte; null counts as empty. */
bool IsSameExtension(const char* a, const char* b);
/** "bundle", "app", "framework" or "appex", in any case. */
bool IsBundleExtension(const char* extension);
/** "bundle" only. */
bool IsBundleAndOnlyBundleExtension(const char* extension);
bool IsBundlePath(const ZCStPath& path);
bool IsBundlePath(const ZTPathType* ref);
bool IsBundleAndOnlyBundlePath(const ZCStPath& path);
/** The extension test, and the path is a folder. */
bool IsExistingBundle(const ZCStPath& path);
bool IsExistingBundle(const ZTPathType* ref);
bool IsExistingBundleAndOnlyBundle(const ZCStPath& path);

/** The bundle joined with "Contents/Resources", "Contents/Linux32" or "Contents/Linux64";
    nothing is looked up on disk. The path forms set `folder` only when the join succeeds. */
int32_t GetPathToBundleResourcesFolder(const ZTPathType* bundle, ZTPathType*& folder);
int32_t GetPathToBundleResourcesFolder(const ZCStPath& bundle, ZCStPath& folder);
int32_t GetPathToBundleLinux32Folder(const ZTPathType* bundle, ZTPathType*& folder);
int32_t GetPathToBundleLinux32Folder(const ZCStPath& bundle, ZCStPath& folder);
int32_t GetPathToBundleLinux64Folder(const ZTPathType* bundle, ZTPathType*& folder);
int32_t GetPathToBundleLinux64Folder(const ZCStPath& bundle, ZCStPath& folder);
/** The bundle itself: a library lies at the top of its bundle here. */
int32_t GetPathToBundleDLLFolder(const ZTPathType* bundle, ZTPathType*& folder);
int32_t GetPathToBundleDLLFolder(const ZCStPath& bundle, ZCStPath& folder);
/** The bundle's program: -2008 when it is no existing bundle, -2006 when no bundle can be
    made of it, -2007 when it has no program file. */
int32_t GetPathToBundleMainExecutable(const ZCStPath& bundle, ZCStPath& executable);
/** The bundle a program lies in: its folder when that is a bundle path (a program at the
    top of its bundle), else three levels up; -2008 when neither is a bundle path. */
int32_t GetPathToBundleGivenMainExecutable(const ZCStPath& executable, ZCStPath& bundle);

} // namespace qrQuarviV12_6_0_140::FM
