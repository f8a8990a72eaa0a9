/*
 * Creates, deletes, moves and copies files and folders, answering framework codes instead of
 * exceptions. The ZCStPath overloads pass their path reference to the ZTPathType ones, which run
 * their file-system work inside CatchFileErrors. Failed system calls are reported through errno
 * and lastError, while Boost failures are thrown and converted by the guard. DuplicateFile and
 * CreateTempFile hold descriptors, so their steps depend on the order of opening, closing and
 * handing out.
 */
#include "quarvilib/foundation/files/FileSystemObjects.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/files/FileErrors.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/SystemFolders.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

namespace bfs = boost::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr std::size_t kCopyChunk = 64 * 1024;

// Must run straight after the failed call, before anything else changes errno. A converted 0
// becomes eGenericErr, so a failure cannot pass for success.
int32_t lastError() {
    const int32_t code = ConvertErrorPOSIX(errno);
    return code == 0 ? eGenericErr : code;
}

/** Makes `folder` and its missing parents, from the first one that exists down. */
int32_t makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? eNoErr : eFMIsNotAFolder;
    if (errno != ENOENT) return lastError();
    const std::size_t slash = folder.rfind('/');
    // Climbs until stat finds an existing folder, then creates on the way back: with only "/a"
    // there, "/a/b/c" makes "/a/b" and then "/a/b/c". A slash at position 0 ends the climb, so no
    // empty name is tried.
    if (slash != std::string::npos && slash > 0) {
        if (const int32_t parent = makeFolders(folder.substr(0, slash)); parent != eNoErr) return parent;
    }
    // EEXIST counts as success, since another process may create the folder between the stat and
    // this call.
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return lastError();
    return eNoErr;
}

/** Writes all of `count` bytes, retrying short writes. */
bool writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        // A write may take only part: if 4 of 10 bytes go out, the next round starts at byte 4
        // with 6 left. A result of 0 ends the loop as a failure, so it cannot spin.
        const ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= std::size_t(put);
    }
    return true;
}

// Copies from the current positions until read gives 0. With full reads, 150000 bytes pass as
// 65536, 65536 and 18928; shorter reads only add rounds.
int32_t copyBytes(int from, int to) {
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return lastError();
        if (got == 0) return eNoErr;
        if (!writeAll(to, chunk.data(), std::size_t(got))) return lastError();
    }
}

} // namespace

int32_t CreateFolder(const ZTPathType* path) {
    if (!IsValid(path)) return eFMFileNotFound;
    return CatchFileErrors([&] { return makeFolders(path->path.native()); });
}

int32_t CreateFolder(const ZCStPath& path) {
    return CreateFolder(path.GetPathRef());
}

int32_t DeleteFileSystemObject(const ZTPathType* path) {
    if (!path) return eMemNullPointer;
    // remove gives false when nothing was there; a folder that still holds items makes it throw,
    // which answers the converted library error instead.
    return CatchFileErrors([&]() -> int32_t { return bfs::remove(path->path) ? eNoErr : eFMDeleteFailed; });
}

int32_t DeleteFileSystemObject(const ZCStPath& path) {
    return DeleteFileSystemObject(path.GetPathRef());
}

int32_t DeleteFileSystemObjectRecursively(const ZTPathType* path) {
    if (!path) return eMemNullPointer;
    return CatchFileErrors(
        [&]() -> int32_t { return bfs::remove_all(path->path) > 0 ? eNoErr : eFMDeleteFailed; });
}

int32_t DeleteFileSystemObjectRecursively(const ZCStPath& path) {
    return DeleteFileSystemObjectRecursively(path.GetPathRef());
}

int32_t MoveFileSystemObject(const ZTPathType* from, const ZTPathType* to) {
    if (!from || !DoesFileExist(from)) return eFMFileNotFound;
    // A POSIX rename silently replaces an existing file, so an occupied destination is refused
    // beforehand.
    if (to && DoesFileExist(to)) return eFMFileAllreadyExists;
    if (!IsValid(to)) return eFMIllegalPathRef;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        bfs::rename(from->path, to->path);
        return eNoErr;
    });
    return result;
}

int32_t MoveFileSystemObject(const ZCStPath& from, const ZCStPath& to) {
    return MoveFileSystemObject(from.GetPathRef(), to.GetPathRef());
}

int32_t DuplicateFile(const ZTPathType* from, const ZTPathType* to, ZECreateFlags flags) {
    if (!IsFile(from)) return eFMFileNotFound;
    if (!IsValid(to)) return eFMIllegalPathRef;
    // Unless `flags` is 1, a copy onto itself would truncate the source before its first byte was
    // read.
    if (IsSameFile(from, to)) return eFMSamePath;
    return CatchFileErrors([&]() -> int32_t {
        platform::fs::ReadableFile sourceFile(from->path.string());
        if (!sourceFile) errno = sourceFile.error();
        const int source = sourceFile.release();
        if (source < 0) return lastError();
        struct stat info {};
        ::fstat(source, &info);
        ZTOpenFileType target = GetInvalidOpenFileRef();
        // A copy replaces what it lands on, unless the flags forbid an existing file.
        int32_t result = CreateAFile(to, flags == 1 ? 1 : 2, 1, target, uint16_t(info.st_mode & 0777));
        if (result == eNoErr) {
            result = copyBytes(source, int(target));
            // Closing can report a late write error, so its code counts too, but a failure of the
            // copy itself takes precedence.
            const int32_t closed = CloseFile(target);
            if (result == eNoErr) result = closed;
        }
        ::close(source);
        return result;
    });
}

int32_t DuplicateFile(const ZCStPath& from, const ZCStPath& to, ZECreateFlags flags) {
    return DuplicateFile(from.GetPathRef(), to.GetPathRef(), flags);
}

int32_t RepairFolderAccessControl(const char* path, uint16_t mode) {
    if (path) ::chmod(path, mode_t(mode));
    return eNoErr;
}

int32_t CreateTempFile(const ZTPathType* folder, ZTOpenFileType& file, ZTPathType*& path) {
    file = GetInvalidOpenFileRef();
    path = nullptr;
    ZTPathType* pattern = nullptr;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        if (const int32_t made = CreatePathRef(folder, ".ZSXXXXXX", pattern); made != eNoErr) return made;
        if (const int32_t made = CreateFolder(folder); made != eNoErr) return made;
        // mkostemp overwrites the six X's in place, so it needs a writable copy, and the final
        // path is known only afterwards.
        std::string name = pattern->path.native();
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return lastError();
        if (const int32_t made = CreatePathRefFromString(name.c_str(), path, true); made != eNoErr) {
            ::close(fd);
            ::unlink(name.c_str());
            return made;
        }
        // Set as the last step, so a failed call leaves the invalid reference assigned at the
        // start.
        file = fd;
        return eNoErr;
    });
    // Disposed outside the guarded body, so the pattern is also released when that body fails or
    // throws.
    DisposePathRef(pattern);
    return result;
}

int32_t CreateTempFile(ZTOpenFileType& file, ZTPathType*& path) {
    ZTPathType* folder = nullptr;
    file = GetInvalidOpenFileRef();
    path = nullptr;
    if (const int32_t made = CreateSystemFolderPathRef(eUserDomain, eTemporaryFolder, folder); made != eNoErr)
        return made;
    const int32_t result = CreateTempFile(folder, file, path);
    DisposePathRef(folder);
    return result;
}

} // namespace qrQuarviV12_6_0_140::FM
