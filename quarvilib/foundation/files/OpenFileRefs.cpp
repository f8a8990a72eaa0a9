/*
 * Wraps POSIX descriptors in calls that answer framework codes. OpenFile and CreateAFile check
 * their arguments, obtain a descriptor and pass it through opened, which sets the starting cursor
 * and fills the output. The other calls work on that descriptor, whose cursor is shared by
 * reading, writing and positioning, so their order matters. System failures are taken from errno
 * by lastError.
 */
#include "quarvilib/foundation/files/OpenFileRefs.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/ZTPathType.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

/** The open flags of an access permission; -1 for an unknown one. */
int accessFlags(ZEPermitions permission) {
    switch (permission) {
    case 0:
        return O_RDONLY;
    case 1:
        return O_WRONLY;
    case 2:
        return O_RDWR;
    default:
        return -1;
    }
}

/** An unknown permission is the system's invalid access mode (which Linux would take as
    "no access" for some files). */
int32_t invalidAccessMode() {
    return ConvertErrorPOSIX(EINVAL);
}

int descriptor(ZTOpenFileType ref) {
    return int(ref);
}

// Reads errno, so it has to come before any further call that could change it. A failure whose
// conversion gives 0 is turned into eGenericErr.
int32_t lastError() {
    const int32_t code = ConvertErrorPOSIX(errno);
    return code == 0 ? eGenericErr : code;
}

/** Opens `path`, creating it (with `mode`) only when it is missing; -1 and errno on failure. */
int openOrCreate(const char* path, int flags, ZECreateFlags createFlags, mode_t mode) {
    // O_EXCL makes the existence test and the creation one step, so two processes cannot both
    // create the file.
    if (createFlags == 1) return ::open(path, flags | O_CREAT | O_EXCL, mode);
    // Flags other than 1 and 2 behave like 0: an existing file is opened with its contents kept.
    const int truncate = createFlags == 2 ? O_TRUNC : 0;
    return ::open(path, flags | O_CREAT | truncate, mode);
}

/** Hands out a descriptor the system opened (-1 and errno when it refused), its cursor at
    the end for writing only. */
int32_t opened(int fd, ZEPermitions permission, ZTOpenFileType& out) {
    if (fd < 0) return lastError();
    // A new descriptor starts at offset 0, so without this move a write-only open of an existing
    // file would overwrite its beginning. Something that cannot seek fails here and is closed
    // again.
    if (permission == 1 && ::lseek(fd, 0, SEEK_END) < 0) {
        // The code is fetched before the close, which may itself change errno.
        const int32_t code = lastError();
        ::close(fd);
        return code;
    }
    out = fd;
    return eNoErr;
}

} // namespace

ZTOpenFileType GetInvalidOpenFileRef() {
    return -1;
}

bool IsValidOpenFileRef(ZTOpenFileType ref) {
    return ref != -1;
}

int8_t PermConvertor(ZEPermitions permission) {
    switch (permission) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return -1;
    }
}

int32_t OpenFile(const ZTPathType* path, ZEPermitions permission, ZTOpenFileType& out) {
    // Cleared first, so every early return leaves the caller with the invalid reference.
    out = GetInvalidOpenFileRef();
    if (!IsValid(path)) return eMemNullPointer;
    if (!DoesFileExist(path)) return eFMFileNotFound;
    if (accessFlags(permission) < 0) return invalidAccessMode();
    if (permission == 0) {
        // Reading only: a regular file, never waited for.
        platform::fs::ReadableFile file(path->path.string());
        // opened reports failures through errno, so the opener's own error is placed there before
        // the descriptor is released to it.
        if (!file) errno = file.error();
        return opened(file.release(), permission, out);
    }
    return opened(::open(path->path.c_str(), accessFlags(permission) | O_CLOEXEC), permission, out);
}

int32_t CreateAFile(const ZTPathType* path, ZECreateFlags flags, ZEPermitions permission, ZTOpenFileType& out,
                    uint16_t mode) {
    out = GetInvalidOpenFileRef();
    if (!path) return eMemNullPointer;
    ZTPathType* parent = nullptr;
    // The parent is the path joined with "..", and it must exist before the open, because O_CREAT
    // makes the file but no folders.
    if (const int32_t made = CreatePathRef(path, "..", parent); made != eNoErr) return made;
    const int32_t folder = CreateFolder(parent);
    // Disposed before the result is tested, so both outcomes release it.
    DisposePathRef(parent);
    if (folder != eNoErr) return folder;
    if (accessFlags(permission) < 0) return invalidAccessMode();
    // A new file gets `mode` (less the process's umask); an existing one keeps its own.
    const int fd = openOrCreate(path->path.c_str(), accessFlags(permission) | O_CLOEXEC, flags, mode_t(mode));
    return opened(fd, permission, out);
}

int32_t CloseFile(ZTOpenFileType& ref) {
    if (ref < 0) return eFMIllegalOpenFileRef;
    if (::close(descriptor(ref)) != 0) return lastError();
    return eNoErr;
}

int32_t ReadFromFile(ZTOpenFileType ref, void* buffer, uint64_t count, uint64_t& bytesRead) {
    bytesRead = 0;
    if (ref < 0) return eFMIllegalOpenFileRef;
    // May give fewer bytes than asked before the end is reached: with 30 bytes left, asking for
    // 100 gives at most 30, and only a later 0 marks the end. An interrupted read is reported as
    // an error, not retried.
    const ssize_t got = ::read(descriptor(ref), buffer, size_t(count));
    if (got < 0) return lastError();
    bytesRead = uint64_t(got);
    return eNoErr;
}

int32_t WriteToFile(ZTOpenFileType ref, const void* buffer, uint64_t count, uint64_t& bytesWritten) {
    bytesWritten = 0;
    if (ref < 0) return eFMIllegalOpenFileRef;
    // A short write still answers eNoErr, so the caller has to compare `bytesWritten` with `count`
    // and continue from there.
    const ssize_t put = ::write(descriptor(ref), buffer, size_t(count));
    if (put < 0) return lastError();
    bytesWritten = uint64_t(put);
    return eNoErr;
}

int32_t GetFileSizeFromOpenFileRef(ZTOpenFileType ref, uint64_t& size) {
    size = 0;
    if (ref < 0) return eFMIllegalOpenFileRef;
    struct stat info {};
    if (::fstat(descriptor(ref), &info) != 0) return lastError();
    size = uint64_t(info.st_size);
    return eNoErr;
}

int32_t SetFileSize(ZTOpenFileType ref, uint64_t size) {
    if (ref < 0) return eFMIllegalOpenFileRef;
    // The cursor stays where it was: after a cut to 40 bytes with the cursor at 100, the next
    // write lands at 100 and bytes 40 to 99 read as zero.
    if (::ftruncate(descriptor(ref), off_t(size)) != 0) return lastError();
    return eNoErr;
}

int32_t GetFileCursor(ZTOpenFileType ref, int64_t& position) {
    position = 0;
    if (ref < 0) return eFMIllegalOpenFileRef;
    // A move by 0 from the current position changes nothing and gives the offset.
    const off_t at = ::lseek(descriptor(ref), 0, SEEK_CUR);
    if (at < 0) return lastError();
    position = int64_t(at);
    return eNoErr;
}

int32_t SetFileCursor(ZTOpenFileType ref, int64_t offset, ZEPositionMode mode) {
    // Checked on both sides because `mode` indexes kWhence below.
    if (mode < 0 || mode > 2) return eFMWrongParameters;
    if (ref < 0) return eFMIllegalOpenFileRef;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Offset -10 with mode 2 puts the cursor of a 100-byte file at 90. A position past the end is
    // allowed and the file grows only when written; one before the start fails.
    if (::lseek(descriptor(ref), off_t(offset), kWhence[mode]) < 0) return lastError();
    return eNoErr;
}

int32_t ReadTheWholeFile(ZTOpenFileType ref, Utils::ZCStMemObj& buffer) {
    uint64_t size = 0;
    if (const int32_t code = GetFileSizeFromOpenFileRef(ref, size); code != eNoErr) return code;
    // An empty file ends here with the same code as a failed allocation, before the cursor is
    // moved.
    if (buffer.ResizePtr(size) != eNoErr || buffer.Empty()) return eMemNewFailed;
    // Reading starts at the beginning wherever the cursor stood, and the earlier position is not
    // restored.
    if (const int32_t code = SetFileCursor(ref, 0, 0); code != eNoErr) return code;
    uint64_t got = 0;
    return ReadFromFile(ref, buffer.GetPtr(), size, got);
}

int64_t GetMaxOpenFiles() {
    return 0;
}

int32_t SetMaxOpenFiles(int64_t) {
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::FM
