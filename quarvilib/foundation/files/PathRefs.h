#pragma once
// Path references: creation from text, joining, text forms, comparisons and file-system
// queries. A reference is owned by exactly one holder, which releases it with DisposePathRef.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;

using ZTPathText = ZCFixedString<1023>;
using ZTPathComponent = ZCFixedString<255>;

// Creation (the caller owns what these create)

/** A reference from text cut at 1023 characters, in lexical normal form; with `normalize`
    trailing separators go first. `out` is null unless the result is 0: -4003 for a null
    text, -1031 for an empty one, -1032 for a relative one. */
int32_t CreatePathRefFromString(const char* text, ZTPathType*& out, bool normalize);
/** `base` joined with `relative`, in normal form (a leading "/" of `relative` does not reset
    the join). In place when `out` holds `base`; otherwise what `out` held is released first.
    -4003 for a null base; -1032 (and `out` null) when the result is relative. */
int32_t CreatePathRef(const ZTPathType* base, const char* relative, ZTPathType*& out);
/** Copies `text` (cut at 1023) without trailing "/" while it is longer than one character;
    always 0. */
int32_t NormalizePathString(const char* text, ZTPathText& out);
/** A reference equal to `ref`; null for null. */
ZTPathType* CopyPathRef(const ZTPathType* ref);
/** Releases the reference and sets the variable to null; always 0. */
int32_t DisposePathRef(ZTPathType*& ref);

// State, text and comparison

/** Not null and absolute. */
bool IsValid(const ZTPathType* ref);
/** Both not null and equal component by component (case-sensitive). */
bool IsSamePath(const ZTPathType* a, const ZTPathType* b);
/** Both name the same file on disk (device and file number). */
bool IsSameFile(const ZTPathType* a, const ZTPathType* b);
/** The whole text, not cut (for the system's calls); "" for null. Lives as long as `ref`. */
const char* GetNativeText(const ZTPathType* ref);
/** The text, cut at 1023 characters; a null reference leaves `out` as it was. */
const char* GetPathAsString(const ZTPathType* ref, ZTPathText& out);
/** The same; a null reference empties `out`. */
const char* GetNativePathAsString(const ZTPathType* ref, ZTPathText& out);
const char* GetPathAsPosixString(const ZTPathType* ref, ZTPathText& out);
/** Component texts (255 characters); a null reference empties `out`. */
const char* GetParentDirectory(const ZTPathType* ref, ZTPathComponent& out);
const char* GetLeaf(const ZTPathType* ref, ZTPathComponent& out);
const char* GetBase(const ZTPathType* ref, ZTPathComponent& out);
const char* GetExtension(const ZTPathType* ref, ZTPathComponent& out);
/** The relative text from `from` (taken as a folder) to `to`; -4003 when either is null. */
int32_t GetRelativeDifference(const ZTPathType* from, const ZTPathType* to, ZTPathText& out);

// File-system queries (read the disk at every call)

/** Something of any type exists there (following symbolic links). */
bool DoesFileExist(const ZTPathType* ref);
/** Valid and a folder. */
bool IsFolder(const ZTPathType* ref);
/** Valid, something exists and it is not a folder. */
bool IsFile(const ZTPathType* ref);
/** -1020 for what is not an existing file. */
int32_t GetFileSizeFromPathRef(const ZTPathType* ref, uint64_t& size);
/** Seconds since 1 January 1970; -4003 for null. */
int32_t GetFileLastWriteTimeFromPathRef(const ZTPathType* ref, int64_t& seconds);
/** The mode's permission bits (mode & 07777); -1002 when nothing is there. */
int32_t GetPermissions(const ZTPathType* ref, int& permissions);
/** The path can be opened for writing (it is opened and closed again, unchanged). */
bool IsWritable(const ZTPathType* ref);
/** No file is locked here: false, and 0. */
int32_t IsLocked(const ZTPathType* ref, bool& locked);

} // namespace qrQuarviV12_6_0_140::FM
