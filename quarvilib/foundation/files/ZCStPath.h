#pragma once
// The framework's file-system path: absolute, lexically normal, with its text at hand.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/SystemFolders.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::FM {

class DummyCFURLRef;
struct DummyFSRef;

/** A path owns its native reference and keeps the error code of the last operation that
    set it: 0 while usable, -1012 without a reference, or the code of a failure it recorded
    (a "marked" path, which IsExist() reports absent and whose copy is empty). Nothing here
    throws. */
class ZCStPath : public ZUValidatable {
public:
    // Creation

    /** Empty: no reference, -1012. */
    ZCStPath();
    /** From text; a null or empty text gives an empty path. */
    explicit ZCStPath(const char* text, bool normalize = true);
    /** `base` joined with `relative`; empty when `base` is not usable. */
    ZCStPath(const ZCStPath& base, const char* relative = nullptr);
    ZCStPath(const ZTPathType* base, const char* relative);
    ZCStPath(ZCStPath&& other) noexcept;
    ZCStPath(ZEFoldersDomain domain, ZESystemFolders folder);
    ZCStPath(ZEFoldersDomain domain, ZESystemFolders folder, const char* relative);
    explicit ZCStPath(const DummyCFURLRef* url);
    /** Not supported here: an empty path. */
    explicit ZCStPath(const DummyFSRef* ref);
    ~ZCStPath() override;

    ZCStPath& operator=(const ZCStPath& other);
    /** Nothing changes when the path already equals `ref`; the argument stays the caller's. */
    ZCStPath& operator=(const ZTPathType* ref);
    ZCStPath& operator=(ZCStPath&& other) noexcept;

    // Changing the path

    /** Joins in place; the error code is the join's. */
    void Append(const char* relative);
    void Clear();
    /** Owns `ref` from now on. */
    void TakeOver(ZTPathType* ref);
    /** Appends `suffix` to the leaf name, after any extension. */
    void ExtendLeafName(const char* suffix);
    /** No path is a link here: records -1012 without a reference, else changes nothing. */
    void ResolveFileSystemLink();

    // State and text

    /** The reference is valid; when not, the error code becomes -1012. */
    bool IsValidSelf() const override;
    /** Lent, not given: null when there is none. */
    ZTPathType* GetPathRef() const { return fRef; }
    /** A copy the caller owns; null when there is none. */
    ZTPathType* CreatePathRefCopy() const;
    ZTPathText GetPathString() const { return fText; }
    ZTPathText GetNativePathString() const { return fText; }
    ZTPathText GetPosixPathString() const { return fText; }
    /** Its text without a copy. */
    const ZTPathText& Text() const { return fText; }
    const char* c_str() const { return fText.c_str(); }
    ZTPathComponent GetLeaf() const;
    ZTPathComponent GetBase() const;
    ZTPathComponent GetExtension() const;
    ZTPathComponent GetParentDirectory() const;
    /** A path made from GetParentDirectory() (cut at 255 characters). */
    ZCStPath GetParent() const;
    /** Appends "/" and then every name. */
    void SplitPath(std::vector<ZTPathComponent>& components) const;
    /** The last `count` components joined by "_". */
    ZTPathText GetStringFromPathToLevel(unsigned count) const;
    ZTPathText GetRelativeDifference(const ZCStPath& target) const;
    ZTPathText GetRelativeDifference(const ZTPathType* target) const;
    /** The path's file URL; the result code. */
    int32_t GetCFURL(DummyCFURLRef& url) const;
    int32_t GetFSRef(DummyFSRef* ref) const;

    // File-system queries (every call reads the disk)

    /** Usable, with 0 as its error code, and something exists there. */
    bool IsExist() const;
    bool IsFolder(bool followLinks = true) const;
    bool IsFile(bool followLinks = true) const;
    bool IsFileSystemLink() const { return false; }
    bool IsWritable() const;
    bool IsLocked() const { return false; }
    /** The size, recording the result code (0 on failure, -1020 for what is not a file). */
    uint64_t GetFileSize();
    /** Seconds since 1 January 1970, recording the result code. */
    int64_t GetFileLastWriteTime();
    int32_t GetPermissions(int& permissions) const;

    // Comparison: paths without references are never equal

    bool operator==(const ZCStPath& other) const { return IsSamePath(fRef, other.fRef); }
    bool operator==(const ZTPathType* ref) const { return IsSamePath(fRef, ref); }
    bool operator!=(const ZCStPath& other) const { return !(*this == other); }
    bool operator!=(const ZTPathType* ref) const { return !(*this == ref); }

private:
    void RefreshText();
    /** Releases the reference: no reference, -1012, empty text. */
    void Release();

    ZTPathType* fRef = nullptr; // owned
    ZTPathText fText;
};

bool operator==(const ZTPathType* ref, const ZCStPath& path);
/** By the fixed-string order of the texts (signed bytes, a proper prefix first). */
bool operator<(const ZCStPath& a, const ZCStPath& b);

} // namespace qrQuarviV12_6_0_140::FM
