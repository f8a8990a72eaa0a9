#pragma once
// File helpers over std::filesystem and POSIX.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

bool exists(const std::filesystem::path& p);
bool isDirectory(const std::filesystem::path& p);
/** mkdir -p; answers whether the folder exists afterwards. */
bool createDirectories(const std::filesystem::path& p);
/** Removes a file or a folder with its content; answers false on failure. */
bool removeTree(const std::filesystem::path& p);
/** A file that a user, a folder listing or another file names, opened for reading only when
    it is a regular file (through its links): anything else (a FIFO, a device, a folder, a
    socket) is refused at once, never waited for. It is opened without blocking and its type is
    checked on the open descriptor, so that nothing swapped in meanwhile is read; then it reads
    as usual. Every reader of such a path opens it through this before any other call. */
class ReadableFile {
public:
    enum class Refusal {
        None,
        Missing,    // nothing at the path (or a dangling link)
        NotRegular, // a FIFO, a device, a folder, a socket, or a link to one
        Unreadable, // it is a regular file but cannot be opened (errno())
    };
    explicit ReadableFile(const std::filesystem::path& p);
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return isOpen(); }
    /** The open descriptor (blocking reads), -1 when refused. */
    int fd() const { return fd_; }
    Refusal refusal() const { return refusal_; }
    /** The errno of the refusal (ENOENT, EINVAL for a file of another type, the open's). */
    int error() const { return error_; }
    /** The size the open file had when it was checked. */
    int64_t size() const { return size_; }
    /** A path that names this very open file, for a library that opens by path ("/proc/self/fd/N"):
        opening it opens this file even if its path names another meanwhile. Kept valid while
        this object stays open. */
    std::string descriptorPath() const;
    /** Hands the descriptor over (to close by the caller); -1 when refused. */
    int release();
    /** Hands the descriptor over as a stdio stream ("rb"), nullptr when refused. */
    std::FILE* releaseAsStream();

private:
    void refuse(Refusal why, int error);
    int fd_ = -1;
    Refusal refusal_ = Refusal::None;
    int error_ = 0;
    int64_t size_ = 0;
};
/** ReadableFile(p).releaseAsStream(): a stream on a regular file only, nullptr otherwise
    (errno set). */
std::FILE* openStreamForReading(const std::filesystem::path& p);

/** The whole content of a file (through a link), read in one call where its size is known and
    in growing blocks where it is not or where the file grows meanwhile; nothing for anything
    but a regular file (as ReadableFile opens it), a missing file or a read error. */
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& p);
/** The same as text. */
std::optional<std::string> readTextFile(const std::filesystem::path& p);
/** Two regular files of the same size and bytes, compared block by block (a difference stops
    the reading); false when one cannot be read. */
bool sameContent(const std::filesystem::path& a, const std::filesystem::path& b);
/** What tells one state of a file from another: its device and inode, its size, and the times
    of its last write and of its last change (which a write, a rename and a change of its
    attributes set). */
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
/** The stamp of the file at `p` (through a link); nothing when it cannot be read. */
std::optional<FileStamp> fileStamp(const std::filesystem::path& p);
/** The text of a file of at most `maxBytes`; nothing for a longer one, which is not read further. */
std::optional<std::string> readTextFile(const std::filesystem::path& p, std::size_t maxBytes);
/** What readSmallFile() found at a path. */
struct SmallFile {
    enum class State { Missing, Read, Refused };
    State state = State::Missing;
    std::string bytes;   // State::Read
    std::string refusal; // State::Refused: why, for a log line
};
/** The bytes of a regular file of at most `maxBytes`, read without following a link and
    without blocking (a FIFO or a device is refused, never opened for reading). */
SmallFile readSmallFile(const std::filesystem::path& p, std::size_t maxBytes);
/** readSmallFile() of the file that `p` names through its links, for a file the user chose: a
    link to a regular file is read, a link to anything else is refused as that would be. */
SmallFile readSmallFileThroughLinks(const std::filesystem::path& p, std::size_t maxBytes);
/** The bytes of a small regular file as readSmallFile() reads them; nothing when it is missing.
    Anything else at `p` (a FIFO, a folder, a link, a longer file) is set aside unopened with a
    log line that names it as `what`; `aside`, when given, receives where it went (empty when it
    stayed). */
std::optional<std::string> readSmallFileOrSetAside(const std::filesystem::path& p, std::size_t maxBytes,
                                                   std::string_view what,
                                                   std::filesystem::path* aside = nullptr);
/** Moves whatever lies at `p` (a file, a link, a FIFO, a folder) to "NAME.damaged", or to
    "NAME.damaged (1)", "(2)", "(3)" when that is taken (an older set-aside stays), so that a fresh
    file may take its place; that path, empty on failure. Four are kept: when all names are
    taken, the oldest ("NAME.damaged") goes, the others move one name down and this one
    takes "(3)". */
std::filesystem::path setAside(const std::filesystem::path& p);
/** The mkstemp(3) template of a writer's temporary file beside `p`: "." + name + ".tonaro." and
    six X, so that removeStaleTempFiles() tells it from a user's hidden file. */
std::string tempFileTemplate(const std::filesystem::path& p);
/** Writes a temporary file beside `p`, flushes it and renames it over `p`. */
bool writeFileAtomically(const std::filesystem::path& p, std::span<const uint8_t> bytes);
bool writeFileAtomically(const std::filesystem::path& p, const std::string& text);
/** Creates an empty file (mode 0644) beside `p` under the temporary name that
    removeStaleTempFiles() knows (tempFileTemplate()), for a writer
    that renames it into place when complete; its path, empty on failure (errno set). */
std::filesystem::path createTempFileBeside(const std::filesystem::path& p);
/** A free name of tempFileTemplate()'s form beside `p`, for a writer that creates the file
    itself without replacing one (a name taken meanwhile makes it fail or choose another);
    empty on failure. */
std::filesystem::path freeTempNameBeside(const std::filesystem::path& p);
/** Removes the temporary files that writeFileAtomically() and its kin leave beside `p`
    when the writer dies before its rename (named as tempFileTemplate() makes them, and no
    other hidden file), those of earlier processes only: the files of this process's writers stay. Answers
    how many went. */
int removeStaleTempFiles(const std::filesystem::path& p);
/** The same for every name in the folder (not below it). */
int removeStaleTempFilesIn(const std::filesystem::path& folder);
/** Removes the folders in `folder` (not below it, never through a link) named as
    tempFileTemplate(folder / target) makes them, with their content, those of earlier
    processes only. Answers how many went. */
int removeStaleTempFolders(const std::filesystem::path& folder, std::string_view target);
/** The same in the folder and every folder below it, never through a link. Answers how many went. */
int removeStaleTempFilesBelow(const std::filesystem::path& folder);
/** Removes the files of the folder (not below it) whose names pass `isTemporary`, those of
    earlier processes only, as above: for writers whose temporary names have another form. */
int removeStaleFilesIn(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isTemporary);
/** Makes `to` a hard link to the file `from` (a copy where links fail), replacing `to` in
    one rename, so that `to` is whole or absent at every moment. */
bool linkOrCopyFile(const std::filesystem::path& from, const std::filesystem::path& to);
/** Keeps a copy of a file that could not be read beside it, under a name as setAside() picks
    it (an older copy stays, up to the four kept), so that a fresh file may take its place; the
    copy's path, empty on failure. */
std::filesystem::path keepDamagedCopy(const std::filesystem::path& p);
/** Flushes a written file's data to the disk. */
bool syncFile(const std::filesystem::path& p);
/** rename(2), falling back to copy and unlink across filesystems. Without `replace`
    an existing target makes it fail, checked in the rename itself (RENAME_NOREPLACE). */
bool moveItem(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
/** -1 when unknown. */
int64_t fileSize(const std::filesystem::path& p);
/** Entries of a folder (names only), sorted; names starting with "." are skipped unless `withHidden`. */
std::vector<std::string> listDirectory(const std::filesystem::path& p, bool withHidden = false);
/** Free space of the filesystem holding `p` in MB, -1 when unknown. */
int64_t freeMegabytes(const std::filesystem::path& p);

// Why a write failed (per thread: the writers here and those that note theirs)

/** The errno of the last write that failed on the calling thread since clearWriteError(),
    0 when none did. */
int lastWriteError();
/** Notes the errno of a write that failed, for lastWriteError(); 0 is not noted. */
void noteWriteError(int error);
void clearWriteError();
/** The errno says that the filesystem, or the user's quota on it, is full. */
bool isOutOfSpace(int error);

} // namespace platform::fs
