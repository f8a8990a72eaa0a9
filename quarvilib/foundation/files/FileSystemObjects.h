#pragma once
// Folders and files as objects of the file system: create, delete, move, copy, temporary files.

#include <cstdint>

#include "quarvilib/foundation/files/OpenFileRefs.h"

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;
struct ZTPathType;

/** Creates the folder and its missing parents (mode 0755 less the umask): -1002 for an
    invalid path, -1018 when something else is in the way, 0 for an existing folder. */
int32_t CreateFolder(const ZTPathType* path);
int32_t CreateFolder(const ZCStPath& path);
/** Removes one file or one empty folder: -1022 when nothing is there. */
int32_t DeleteFileSystemObject(const ZTPathType* path);
int32_t DeleteFileSystemObject(const ZCStPath& path);
/** Removes the file, or the folder with everything in it: -1022 when nothing is there. */
int32_t DeleteFileSystemObjectRecursively(const ZTPathType* path);
int32_t DeleteFileSystemObjectRecursively(const ZCStPath& path);
/** Renames within one volume: -1002 without a source, -1003 onto something, -1012 for an
    invalid destination. */
int32_t MoveFileSystemObject(const ZTPathType* from, const ZTPathType* to);
int32_t MoveFileSystemObject(const ZCStPath& from, const ZCStPath& to);
/** Copies the file's bytes into the destination, created with its missing parents under
    `flags` (0 overwrite in place, 1 fail on an existing one with -1003, 2 replace); a new
    destination gets the source's permission bits. -1002 without a source file. */
int32_t DuplicateFile(const ZTPathType* from, const ZTPathType* to, ZECreateFlags flags);
int32_t DuplicateFile(const ZCStPath& from, const ZCStPath& to, ZECreateFlags flags);
/** Sets the permission bits of the path (chmod); always 0. */
int32_t RepairFolderAccessControl(const char* path, uint16_t mode);
/** A new empty file ".ZS" + six characters in `folder` (created with its parents), open for
    reading and writing with mode 0600; `file` and `path` belong to the caller. */
int32_t CreateTempFile(const ZTPathType* folder, ZTOpenFileType& file, ZTPathType*& path);
/** The same in the temporary folder (the app's Library folder). */
int32_t CreateTempFile(ZTOpenFileType& file, ZTPathType*& path);

} // namespace qrQuarviV12_6_0_140::FM
