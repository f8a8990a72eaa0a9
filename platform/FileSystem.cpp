#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace platform::fs {

namespace stdfs = std::filesystem;

bool exists(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::exists(p, ec);
}

bool isDirectory(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::is_directory(p, ec);
}

bool createDirectories(const stdfs::path& p) {
    std::error_code ec;
    stdfs::create_directories(p, ec);
    return isDirectory(p);
}

bool removeTree(const stdfs::path& p) {
    std::error_code ec;
    stdfs::remove_all(p, ec);
    return !ec;
}

ReadableFile::ReadableFile(const stdfs::path& p) {
    // Looked at first, so that a device or a FIFO is not even opened.
    struct stat status {};
    if (::stat(p.c_str(), &status) != 0) {
        refuse(errno == ENOENT || errno == ENOTDIR ? Refusal::Missing : Refusal::Unreadable, errno);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(Refusal::NotRegular, EINVAL);
        return;
    }
    // Without blocking: what lies at the path may have become a FIFO since.
    fd_ = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        refuse(errno == ENOENT ? Refusal::Missing : Refusal::Unreadable, errno);
        return;
    }
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        refuse(Refusal::NotRegular, EINVAL);
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        refuse(Refusal::Unreadable, errno);
        return;
    }
    size_ = int64_t(status.st_size);
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), refusal_(other.refusal_), error_(other.error_), size_(other.size_) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        refusal_ = other.refusal_;
        error_ = other.error_;
        size_ = other.size_;
    }
    return *this;
}

void ReadableFile::refuse(Refusal why, int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    refusal_ = why;
    error_ = error;
}

std::string ReadableFile::descriptorPath() const {
    return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

int ReadableFile::release() {
    return std::exchange(fd_, -1);
}

std::FILE* ReadableFile::releaseAsStream() {
    if (fd_ < 0) {
        errno = error_;
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (stream) fd_ = -1;
    return stream;
}

std::FILE* openStreamForReading(const stdfs::path& p) {
    return ReadableFile(p).releaseAsStream();
}

namespace {

/** The bytes of the open file `fd` up to one past `maxBytes`, read from where it stands into a
    buffer made for `sizeHint` bytes, in one call when the file holds as many, and grown while
    more come (a file that grew, or one that tells no size); nothing on a read error. */
template <typename Bytes>
std::optional<Bytes> readUpToPastLimit(int fd, std::size_t sizeHint, std::size_t maxBytes) {
    constexpr std::size_t kMinimumGrowth = 4096;
    // One past what is expected, so that the end (or a file longer than its limit) shows.
    Bytes bytes(std::min(sizeHint, maxBytes) + 1, 0);
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        size += std::size_t(n);
        if (size > maxBytes) break;
        if (size == bytes.size()) bytes.resize(std::min(maxBytes + 1, std::max(2 * size, kMinimumGrowth)));
    }
    bytes.resize(size);
    return bytes;
}

/** The whole content of the file at `p` (through a link), read in one call where its size is
    known; nothing for a folder, a missing file or a read error. */
template <typename Bytes> std::optional<Bytes> readWholeFile(const stdfs::path& p, std::size_t maxBytes) {
    const ReadableFile file(p);
    if (!file) return std::nullopt;
    // A file that tells no size (those of /proc) grows the buffer as the bytes come.
    return readUpToPastLimit<Bytes>(file.fd(), std::size_t(file.size()), maxBytes);
}

} // namespace

std::optional<std::vector<uint8_t>> readFile(const stdfs::path& p) {
    return readWholeFile<std::vector<uint8_t>>(p, std::vector<uint8_t>().max_size() - 1);
}

std::optional<std::string> readTextFile(const stdfs::path& p) {
    return readWholeFile<std::string>(p, std::string().max_size() - 1);
}

std::optional<std::string> readTextFile(const stdfs::path& p, std::size_t maxBytes) {
    std::optional<std::string> text = readWholeFile<std::string>(p, maxBytes);
    if (text && text->size() > maxBytes) return std::nullopt;
    return text;
}

namespace {

/** Reads up to `size` bytes of `fd` into `into`; how many came (fewer at the end), -1 on an error. */
ssize_t readBlock(int fd, uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += std::size_t(n);
    }
    return ssize_t(got);
}

} // namespace

bool sameContent(const stdfs::path& a, const stdfs::path& b) {
    const ReadableFile first(a), second(b);
    if (!first || !second || first.size() != second.size()) return false;
    // Block by block, so that two big files cost no buffer of their size and a difference ends the reading.
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    const auto firstBlock = std::make_unique<uint8_t[]>(kBlock);
    const auto secondBlock = std::make_unique<uint8_t[]>(kBlock);
    for (;;) {
        const ssize_t n = readBlock(first.fd(), firstBlock.get(), kBlock);
        if (n < 0 || readBlock(second.fd(), secondBlock.get(), kBlock) != n) return false;
        if (n == 0) return true;
        if (std::memcmp(firstBlock.get(), secondBlock.get(), std::size_t(n)) != 0) return false;
    }
}

std::optional<FileStamp> fileStamp(const stdfs::path& p) {
    struct stat status {};
    if (::stat(p.c_str(), &status) != 0) return std::nullopt;
    const auto nanoseconds = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
                     nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

SmallFile readSmallFile(const stdfs::path& p, std::size_t maxBytes) {
    SmallFile found;
    const auto refuse = [&found](std::string why) {
        found.state = SmallFile::State::Refused;
        found.refusal = std::move(why);
        return found;
    };
    const std::string limit = "not a regular file of at most " + std::to_string(maxBytes) + " bytes";
    struct stat status {};
    if (::lstat(p.c_str(), &status) != 0) return errno == ENOENT ? found : refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode) || std::size_t(status.st_size) > maxBytes) return refuse(limit);
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? found : refuse(std::strerror(errno));
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes = readUpToPastLimit<std::string>(fd, std::size_t(status.st_size), maxBytes);
    ::close(fd);
    if (!bytes || bytes->size() > maxBytes) return refuse(limit);
    found.state = SmallFile::State::Read;
    found.bytes = std::move(*bytes);
    return found;
}

SmallFile readSmallFileThroughLinks(const stdfs::path& p, std::size_t maxBytes) {
    std::error_code ec;
    const stdfs::path target = stdfs::canonical(p, ec);
    return readSmallFile(ec ? p : target, maxBytes);
}

std::optional<std::string> readSmallFileOrSetAside(const stdfs::path& p, std::size_t maxBytes,
                                                   std::string_view what, stdfs::path* aside) {
    SmallFile file = readSmallFile(p, maxBytes);
    if (file.state == SmallFile::State::Read) return std::move(file.bytes);
    if (file.state == SmallFile::State::Refused) {
        const stdfs::path setAsidePath = setAside(p);
        std::fprintf(stderr, "%.*s refused: %s: %s; %s\n", int(what.size()), what.data(), p.c_str(),
                     file.refusal.c_str(),
                     setAsidePath.empty() ? "it could not be set aside"
                                          : ("set aside as " + setAsidePath.string()).c_str());
        if (aside) *aside = setAsidePath;
    }
    return std::nullopt;
}

namespace {

/** How many set-asides of one name are kept: beyond, the oldest goes. */
constexpr int kKeptAsides = 4;

/** "NAME.damaged", then "NAME.damaged (1)" up to "(kKeptAsides - 1)": the k-th name a set-aside
    tries, oldest first. */
stdfs::path asideName(const stdfs::path& p, int k) {
    stdfs::path aside = p;
    aside += ".damaged";
    if (k > 0) aside += " (" + std::to_string(k) + ")";
    return aside;
}

/** Renames `from` to `to` unless something lies at `to`; false with errno set (EEXIST: taken). */
bool renameUnlessTaken(const stdfs::path& from, const stdfs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A filesystem without the flag: looked at first, then renamed.
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

/** Renames `from` to the first of asideName()'s names that is free, never over an older
    set-aside; that name, empty on failure or when every name is taken. */
stdfs::path renameToFreeAsideName(const stdfs::path& from, const stdfs::path& p) {
    for (int k = 0; k < kKeptAsides; ++k) {
        const stdfs::path aside = asideName(p, k);
        if (renameUnlessTaken(from, aside)) return aside;
        if (errno != EEXIST) return {};
    }
    return {};
}

/** The oldest set-aside of `p` goes and the others move one name down, which frees the last. */
void dropOldestAside(const stdfs::path& p) {
    removeTree(asideName(p, 0));
    for (int k = 1; k < kKeptAsides; ++k) renameUnlessTaken(asideName(p, k), asideName(p, k - 1));
}

/** Renames `from` to a name of asideName()'s, the oldest set-aside of `p` giving its place when
    all are taken; that name, empty on failure. */
stdfs::path renameToAsideName(const stdfs::path& from, const stdfs::path& p) {
    stdfs::path aside = renameToFreeAsideName(from, p);
    if (!aside.empty() || errno != EEXIST) return aside;
    dropOldestAside(p);
    return renameToFreeAsideName(from, p);
}

} // namespace

stdfs::path setAside(const stdfs::path& p) {
    return renameToAsideName(p, p);
}

namespace {

thread_local int writeError = 0;

/** Notes errno for lastWriteError() and answers false, for a failed step of a write. */
bool failedWrite() {
    noteWriteError(errno);
    return false;
}

bool writeAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failedWrite();
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void syncFolder(const stdfs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool copyFile(const stdfs::path& from, const stdfs::path& to) {
    std::error_code ec;
    if (stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec) && !ec) return true;
    noteWriteError(ec.value());
    return false;
}

} // namespace

namespace {

// The writers' temporary names: "." + name + kTempMarker + mkstemp's six letters or digits. The
// marker tells them from the user's own hidden files, which the start's sweep leaves alone.
constexpr std::string_view kTempMarker = ".tonaro.";
constexpr std::string_view kTempSuffix = "XXXXXX";

} // namespace

std::string tempFileTemplate(const stdfs::path& p) {
    return (p.parent_path() /
            ("." + p.filename().string() + std::string(kTempMarker) + std::string(kTempSuffix)))
        .string();
}

bool writeFileAtomically(const stdfs::path& p, std::span<const uint8_t> bytes) {
    std::string temp = tempFileTemplate(p);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failedWrite();
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && (::fsync(fd) == 0 || failedWrite());
    // mkstemp creates 0600: keep the replaced file's mode, else the usual 0644.
    struct stat old {};
    ::fchmod(fd, ::stat(p.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    ok = (::close(fd) == 0 || failedWrite()) && ok;
    if (ok) ok = ::rename(temp.c_str(), p.c_str()) == 0 || failedWrite();
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(p.parent_path());
    return true;
}

stdfs::path createTempFileBeside(const stdfs::path& p) {
    std::string temp = tempFileTemplate(p);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        failedWrite();
        return {};
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    return temp;
}

stdfs::path freeTempNameBeside(const stdfs::path& p) {
    const stdfs::path temp = createTempFileBeside(p);
    // Reserved by mkstemp and freed: a writer that creates its file itself, without
    // replacing one, takes the name.
    if (!temp.empty()) ::unlink(temp.c_str());
    return temp;
}

bool writeFileAtomically(const stdfs::path& p, const std::string& text) {
    return writeFileAtomically(p, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {

/** The target name of a temporary file named as tempFileTemplate() makes them, or empty. */
std::string_view tempFileTarget(std::string_view name) {
    if (name.size() < 2 + kTempMarker.size() + kTempSuffix.size() || name.front() != '.') return {};
    const size_t marker = name.size() - kTempSuffix.size() - kTempMarker.size();
    if (name.substr(marker, kTempMarker.size()) != kTempMarker) return {};
    for (const char c : name.substr(marker + kTempMarker.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return name.substr(1, marker - 1);
}

/** When this process started, near enough: a temporary file whose status last changed
    before it was left by an earlier process; those of this process may be in use. */
const timespec kProcessStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

/** Whether `p` is, itself and not through a link, of the type (S_IFREG, S_IFDIR) and last
    changed before this process started. */
bool changedBeforeThisProcess(const stdfs::path& p, mode_t type) {
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0 || (info.st_mode & S_IFMT) != type) return false;
    const timespec& changed = info.st_ctim;
    return changed.tv_sec < kProcessStart.tv_sec ||
           (changed.tv_sec == kProcessStart.tv_sec && changed.tv_nsec < kProcessStart.tv_nsec);
}

} // namespace

int removeStaleFilesIn(const stdfs::path& folder, const std::function<bool(std::string_view)>& isTemporary) {
    int removed = 0;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporary(name) || !changedBeforeThisProcess(it->path(), S_IFREG)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

namespace {

int removeTempFilesIf(const stdfs::path& folder, const std::function<bool(std::string_view)>& targetMatches) {
    return removeStaleFilesIn(folder, [&targetMatches](std::string_view name) {
        const std::string_view target = tempFileTarget(name);
        return !target.empty() && targetMatches(target);
    });
}

} // namespace

int removeStaleTempFiles(const stdfs::path& p) {
    const std::string name = p.filename().string();
    if (name.empty()) return 0;
    return removeTempFilesIf(p.parent_path().empty() ? stdfs::path(".") : p.parent_path(),
                             [&name](std::string_view target) { return target == name; });
}

int removeStaleTempFilesIn(const stdfs::path& folder) {
    return removeTempFilesIf(folder, [](std::string_view) { return true; });
}

int removeStaleTempFolders(const stdfs::path& folder, std::string_view target) {
    int removed = 0;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (tempFileTarget(name) != target || !changedBeforeThisProcess(it->path(), S_IFDIR)) continue;
        if (removeTree(it->path())) ++removed;
    }
    return removed;
}

int removeStaleTempFilesBelow(const stdfs::path& folder) {
    int removed = removeStaleTempFilesIn(folder);
    std::error_code ec;
    for (stdfs::recursive_directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // A link to a folder is not followed: what it leads to may lie outside the home.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == stdfs::file_type::directory)
            removed += removeStaleTempFilesIn(it->path());
    }
    return removed;
}

stdfs::path keepDamagedCopy(const stdfs::path& p) {
    const stdfs::path temp = createTempFileBeside(p);
    if (temp.empty()) return {};
    stdfs::path copy;
    if (copyFile(p, temp)) copy = renameToAsideName(temp, p);
    if (copy.empty()) ::unlink(temp.c_str());
    return copy;
}

bool syncFile(const stdfs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && synced;
}

bool linkOrCopyFile(const stdfs::path& from, const stdfs::path& to) {
    std::string temp = tempFileTemplate(to);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::close(fd);
    // link(2) refuses an existing name: the reserved name is freed just before.
    ::unlink(temp.c_str());
    bool ok = ::link(from.c_str(), temp.c_str()) == 0 || (copyFile(from, temp) && syncFile(temp));
    if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(to.parent_path());
    return true;
}

bool moveItem(const stdfs::path& from, const stdfs::path& to, bool replace) {
    std::error_code ec;
    if (!stdfs::exists(stdfs::symlink_status(from, ec))) return false;
    if (!replace) {
        // One step, so that a file made meanwhile at the target is never replaced.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EINVAL || errno == ENOSYS) {
            // A filesystem without the flag: a hard link cannot replace either.
            if (stdfs::is_directory(stdfs::symlink_status(from, ec))) {
                if (stdfs::exists(stdfs::symlink_status(to, ec))) return false;
                return ::rename(from.c_str(), to.c_str()) == 0;
            }
            if (::link(from.c_str(), to.c_str()) != 0) return false;
            ::unlink(from.c_str());
            return true;
        }
        if (errno != EXDEV || stdfs::exists(stdfs::symlink_status(to, ec))) return false;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    } else if (errno != EXDEV) {
        return false;
    }
    // Another filesystem: copy, then remove the source.
    if (replace) stdfs::remove_all(to, ec);
    if (stdfs::is_directory(from, ec)) {
        stdfs::copy(from, to, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, ec);
        if (ec) {
            noteWriteError(ec.value());
            stdfs::remove_all(to, ec);
            return false;
        }
    } else if (!copyFile(from, to)) {
        stdfs::remove(to, ec);
        return false;
    }
    stdfs::remove_all(from, ec);
    return true;
}

int64_t fileSize(const stdfs::path& p) {
    std::error_code ec;
    const auto size = stdfs::file_size(p, ec);
    return ec ? -1 : int64_t(size);
}

std::vector<std::string> listDirectory(const stdfs::path& p, bool withHidden) {
    std::vector<std::string> names;
    std::error_code ec;
    for (stdfs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && (withHidden || name[0] != '.')) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int64_t freeMegabytes(const stdfs::path& p) {
    struct statvfs info {};
    if (::statvfs(p.c_str(), &info) != 0) return -1;
    return int64_t((unsigned long long)info.f_bavail * info.f_frsize / (1024ull * 1024ull));
}

int lastWriteError() {
    return writeError;
}

void noteWriteError(int error) {
    if (error != 0) writeError = error;
}

void clearWriteError() {
    writeError = 0;
}

bool isOutOfSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

} // namespace platform::fs
