#pragma once
// Open-file references (file descriptors) and the calls on them; each answers a code.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {
class ZCStMemObj;
}

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;

/** The operating system's file descriptor; -1 when no file is open. */
using ZTOpenFileType = intptr_t;

/** How a file is opened: 0 read only, 1 write only (cursor at the end), 2 read and write. */
using ZEPermitions = int32_t;
/** What happens to an existing file that is created: 0 opened, 1 refused (-1003), 2 emptied. */
using ZECreateFlags = int32_t;
/** Origin of a cursor move: 0 start, 1 current position, 2 end. */
using ZEPositionMode = int32_t;

ZTOpenFileType GetInvalidOpenFileRef();
bool IsValidOpenFileRef(ZTOpenFileType ref);
/** 0 -> 1 (read), 1 -> 2 (write), 2 -> 3 (both), else -1. */
int8_t PermConvertor(ZEPermitions permission);

/** Opens an existing file: -4003 for an invalid path, -1002 when nothing is there. */
int32_t OpenFile(const ZTPathType* path, ZEPermitions permission, ZTOpenFileType& out);
/** Creates the file with its missing parent folders and opens it. `mode` is the permission
    set of a new file; an existing file keeps its own. */
int32_t CreateAFile(const ZTPathType* path, ZECreateFlags flags, ZEPermitions permission, ZTOpenFileType& out,
                    uint16_t mode);
int32_t CloseFile(ZTOpenFileType& ref);
/** One read call; `bytesRead` 0 at the end of the file. */
int32_t ReadFromFile(ZTOpenFileType ref, void* buffer, uint64_t count, uint64_t& bytesRead);
/** One write call. */
int32_t WriteToFile(ZTOpenFileType ref, const void* buffer, uint64_t count, uint64_t& bytesWritten);
int32_t GetFileSizeFromOpenFileRef(ZTOpenFileType ref, uint64_t& size);
/** Cuts or extends (with zero bytes) the file. */
int32_t SetFileSize(ZTOpenFileType ref, uint64_t size);
int32_t GetFileCursor(ZTOpenFileType ref, int64_t& position);
/** -1017 for a mode above 2. */
int32_t SetFileCursor(ZTOpenFileType ref, int64_t offset, ZEPositionMode mode);
/** The whole file from its start into `buffer`; -4001 for an empty file. */
int32_t ReadTheWholeFile(ZTOpenFileType ref, Utils::ZCStMemObj& buffer);
/** No limit is held or changed: 0. */
int64_t GetMaxOpenFiles();
int32_t SetMaxOpenFiles(int64_t count);

} // namespace qrQuarviV12_6_0_140::FM
