// Zip archives and project bundles of FileManager, written and read with minizip.

#include "Model/File/FileManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unzip.h>
#include <zip.h>

#include "Model/File/ParallelDeflate.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace stdfs = std::filesystem;

namespace {

/** Extracted data moves through one buffer of this size, so archives of any size need
    constant memory (packing keeps a few chunks of ParallelDeflate in flight). */
constexpr size_t kBlockSize = 4096;
constexpr int kCompressionLevel = 9;
/** Deflate's string matching finds almost nothing in recorded audio and runs at a third of
    the speed of run-length matching, which packs samples as well and silence better. */
constexpr int kAudioStrategy = Z_RLE;
constexpr int kDeflateMemLevel = 8;
/** Packed bytes after which the archive's written pages are handed to the disk. */
constexpr uint64_t kWritebackBytes = 8 * 1048576;
/** General-purpose flag: the entry's name is UTF-8. */
constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr uint64_t kZip64Threshold = 0xffffffffull;
constexpr double kBytesPerMb = 1048576.0;
/** Deflate packs at most about 1032:1; an archive declaring more holds lies. */
constexpr double kMaxExpansionRatio = 1100.0;
constexpr size_t kMaxEntryNameBytes = 65535;
constexpr mode_t kExtractedFileMode = 0644;
constexpr const char* kMacResourceFolder = "__MACOSX";

/** An archive being read, through one cached block: minizip reads headers a few bytes at a
    time with seeks in between, each of which would otherwise be a system call, and a header
    claiming extra fields past the end of the file makes it read on to their claimed end. */
struct CachedArchive {
    static constexpr size_t kCacheBytes = 1 << 16;
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    uint64_t cachedFrom = 0;
    size_t cachedBytes = 0;
    bool failed = false;
    size_t cacheCapacity = 0;         // at most kCacheBytes, no more than the archive holds
    std::unique_ptr<uint8_t[]> cache; // filled by each read before it is used
};

voidpf ZCALLBACK openCachedArchive(voidpf, const void* filename, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !filename) return nullptr;
    platform::fs::ReadableFile file(static_cast<const char*>(filename));
    if (!file) return nullptr;
    auto* archive = new CachedArchive;
    archive->size = uint64_t(file.size());
    archive->fd = file.release();
    archive->cacheCapacity = size_t(std::clamp<uint64_t>(archive->size, 1, CachedArchive::kCacheBytes));
    archive->cache.reset(new uint8_t[archive->cacheCapacity]);
    return archive;
}

uLong ZCALLBACK readCachedArchive(voidpf, voidpf stream, void* buffer, uLong size) {
    auto& archive = *static_cast<CachedArchive*>(stream);
    auto* out = static_cast<uint8_t*>(buffer);
    uLong done = 0;
    while (done < size && archive.position < archive.size) {
        if (archive.position < archive.cachedFrom || archive.position >= archive.cachedFrom + archive.cachedBytes) {
            const ssize_t got = ::pread(archive.fd, archive.cache.get(), archive.cacheCapacity, off_t(archive.position));
            if (got <= 0) {
                archive.failed = got < 0;
                break;
            }
            archive.cachedFrom = archive.position;
            archive.cachedBytes = size_t(got);
        }
        const size_t at = size_t(archive.position - archive.cachedFrom);
        const size_t count = size_t(std::min<uint64_t>(size - done, archive.cachedBytes - at));
        std::memcpy(out + done, archive.cache.get() + at, count);
        done += uLong(count);
        archive.position += count;
    }
    return done;
}

uLong ZCALLBACK writeCachedArchive(voidpf, voidpf, const void*, uLong) {
    return 0; // read only
}

ZPOS64_T ZCALLBACK tellCachedArchive(voidpf, voidpf stream) {
    return static_cast<CachedArchive*>(stream)->position;
}

long ZCALLBACK seekCachedArchive(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& archive = *static_cast<CachedArchive*>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = archive.position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = archive.size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    if (offset > std::numeric_limits<uint64_t>::max() - base) return -1;
    archive.position = base + offset;
    return 0;
}

int ZCALLBACK closeCachedArchive(voidpf, voidpf stream) {
    auto* archive = static_cast<CachedArchive*>(stream);
    const int result = ::close(archive->fd);
    delete archive;
    return result;
}

int ZCALLBACK failedCachedArchive(voidpf, voidpf stream) {
    return static_cast<CachedArchive*>(stream)->failed ? 1 : 0;
}

unzFile openArchiveForReading(const stdfs::path& path) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openCachedArchive;
    functions.zread_file = readCachedArchive;
    functions.zwrite_file = writeCachedArchive;
    functions.ztell64_file = tellCachedArchive;
    functions.zseek64_file = seekCachedArchive;
    functions.zclose_file = closeCachedArchive;
    functions.zerror_file = failedCachedArchive;
    return unzOpen2_64(path.c_str(), &functions);
}

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

bool itemExists(const stdfs::path& path) {
    std::error_code ec;
    return stdfs::exists(stdfs::symlink_status(path, ec));
}

tm_zip currentZipDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    tm_zip date{};
    date.tm_sec = uInt(local.tm_sec);
    date.tm_min = uInt(local.tm_min);
    date.tm_hour = uInt(local.tm_hour);
    date.tm_mday = uInt(local.tm_mday);
    date.tm_mon = uInt(local.tm_mon);
    date.tm_year = uInt(local.tm_year + 1900);
    return date;
}

/** The components of an entry name, split at "/" and "\". */
std::vector<std::string> nameComponents(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string withLowerCaseExtension(std::string name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    std::transform(name.begin() + long(dot), name.end(), name.begin() + long(dot),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

/** The path, with the symbolic links of its existing part resolved, is the folder or lies in it. */
bool liesInside(const stdfs::path& folder, const stdfs::path& path) {
    std::error_code ec;
    const stdfs::path root = stdfs::canonical(folder, ec);
    if (ec) return false;
    const stdfs::path real = stdfs::weakly_canonical(path, ec);
    if (ec) return false;
    const stdfs::path relative = real.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

/** The entry's path relative to the destination, or nothing when it is skipped: resource
    forks and hidden files, names that would lead out of the destination, and names holding a
    zero byte, which the system would read as ending there. */
std::optional<stdfs::path> relativeTarget(const std::string& name, bool createDirs) {
    if (name.find(kMacResourceFolder) != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts = nameComponents(name);
    const std::string last = parts.back();
    if (last.empty() || last.starts_with(".")) return std::nullopt;
    if (!createDirs) return stdfs::path(withLowerCaseExtension(last));
    if (name.starts_with("/") || name.starts_with("\\")) return std::nullopt;
    stdfs::path relative;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "..") return std::nullopt;
        if (parts[i].empty() || parts[i] == ".") continue;
        relative /= parts[i];
    }
    return relative / withLowerCaseExtension(last);
}

void setModificationDate(const stdfs::path& path, const tm_unz& date) {
    std::tm local{};
    local.tm_sec = int(date.tm_sec);
    local.tm_min = int(date.tm_min);
    local.tm_hour = int(date.tm_hour);
    local.tm_mday = int(date.tm_mday);
    local.tm_mon = int(date.tm_mon);
    local.tm_year = int(date.tm_year) - 1900;
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == -1) return;
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

int32_t FileManager::zipFile(const Path& source, const Path& archive, bool overwrite, bool append) {
    progress_ = 0.0f;
    cancelled_ = false;
    std::error_code ec;
    const uint64_t size = stdfs::file_size(source, ec);
    return zipEntry(source, archive, overwrite, append, 0, ec ? 0 : size);
}

int32_t FileManager::zipEntry(const Path& source, const Path& archive, bool overwrite, bool append,
                              uint64_t doneBefore, uint64_t total) {
    zip_fileinfo info{};
    info.tmz_date = currentZipDate();

    Path target = archive;
    const bool archiveExists = itemExists(target);
    if (archiveExists && !append) {
        if (overwrite)
            deletePath(target);
        else
            target = getNextDuplicatePathOf(target);
    }
    // The source opens first, so that a missing one leaves the archive as it was.
    std::FILE* in = platform::fs::openStreamForReading(source);
    if (!in) return kZipFailed;
    std::error_code ec;
    const uint64_t size = stdfs::file_size(source, ec);
    if (ec) {
        std::fclose(in);
        return kZipFailed;
    }
    ::zipFile zip = zipOpen64(target.c_str(), append && archiveExists ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    const std::string name = source.filename().string();
    const int strategy = getTypeOfPath(source) == kWav ? kAudioStrategy : Z_DEFAULT_STRATEGY;
    // The entry takes the packed bytes as they are: they are deflated here, on several threads.
    if (!zip || zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        kCompressionLevel, 1, -MAX_WBITS, kDeflateMemLevel, strategy, nullptr, 0, 0,
                                        isAscii(name) ? 0 : kUtf8NameFlag, size >= kZip64Threshold ? 1 : 0) != ZIP_OK) {
        if (zip) zipClose(zip, nullptr);
        std::fclose(in);
        return kZipFailed;
    }

    // The disk starts writing while packing goes on, so that the final sync has less to wait for.
    const int archiveFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t done = 0, unsynced = 0;
    const auto write = [&](const unsigned char* data, size_t bytes, size_t fileBytes) {
        done += fileBytes;
        progress_ = total > 0 ? float(std::min(1.0, double(doneBefore + done) / double(total))) : 1.0f;
        unsynced += bytes;
        if (archiveFd >= 0 && unsynced >= kWritebackBytes) {
            ::sync_file_range(archiveFd, 0, 0, SYNC_FILE_RANGE_WRITE);
            unsynced = 0;
        }
        return zipWriteInFileInZip(zip, data, unsigned(bytes)) == ZIP_OK;
    };
    uint32_t crc = 0;
    uint64_t length = 0;
    const ParallelDeflate::Result packed =
        ParallelDeflate(kCompressionLevel, kDeflateMemLevel, strategy).run(in, size, cancelled_, write, crc, length);
    int32_t result = packed == ParallelDeflate::Result::kDone        ? kZipOK
                     : packed == ParallelDeflate::Result::kCancelled ? kZipCancelled
                                                                     : kZipFailed;
    std::fclose(in);
    if (archiveFd >= 0) ::close(archiveFd);
    if (zipCloseFileInZipRaw64(zip, length, crc) != ZIP_OK) result = kZipFailed;
    if (zipClose(zip, nullptr) != ZIP_OK) result = kZipFailed;
    return result;
}

int32_t FileManager::checkArchiveFits(void* archive, const Path& path) const {
    unzFile unzip = archive;
    uint64_t total = 0;
    int status = unzGoToFirstFile(unzip);
    for (; status == UNZ_OK; status = unzGoToNextFile(unzip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return kZipFailed;
        if (info.uncompressed_size > std::numeric_limits<uint64_t>::max() - total) return kZipFailed;
        total += info.uncompressed_size;
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) return kZipFailed;
    std::error_code ec;
    const uintmax_t size = stdfs::file_size(path, ec);
    if (ec || double(total) > double(std::max<uintmax_t>(size, 1)) * kMaxExpansionRatio) {
        std::fprintf(stderr, "unzip refused: %s: declares %" PRIu64 " bytes, more than it can hold\n", path.c_str(),
                     total);
        return kZipFailed;
    }
    const float freeMb = availableDiskMb();
    if (freeMb >= 0.0f && double(total) / kBytesPerMb > double(freeMb - kDiskReserveMb)) {
        std::fprintf(stderr, "unzip refused: %s: needs %.1f MB, %.1f MB are free\n", path.c_str(),
                     double(total) / kBytesPerMb, double(freeMb));
        return kZipNoSpace;
    }
    return kZipOK;
}

int32_t FileManager::unzipFile(const Path& archive, const Path& destination, bool overwrite, bool createDirs) {
    progress_ = 0.0f;
    cancelled_ = false;
    unzFile unzip = openArchiveForReading(archive);
    if (!unzip) return kZipFailed;
    if (const int32_t fits = checkArchiveFits(unzip, archive); fits != kZipOK) {
        unzClose(unzip);
        return fits;
    }
    createDir(destination);
    if (unzGoToFirstFile(unzip) != UNZ_OK) {
        unzClose(unzip);
        return kZipFailed;
    }
    int32_t result = kZipOK;
    do {
        result = extractCurrentEntry(unzip, destination, overwrite, createDirs);
    } while (result == kZipOK && unzGoToNextFile(unzip) == UNZ_OK);
    unzClose(unzip);
    return result;
}

int32_t FileManager::extractCurrentEntry(void* archive, const Path& destination, bool overwrite, bool createDirs) {
    unzFile unzip = archive;
    unz_file_info64 info{};
    std::string name(kMaxEntryNameBytes + 1, '\0');
    if (unzOpenCurrentFile(unzip) != UNZ_OK) return kZipFailed;
    if (unzGetCurrentFileInfo64(unzip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK) {
        unzCloseCurrentFile(unzip);
        return kZipFailed;
    }
    name.resize(std::min<size_t>(info.size_filename, kMaxEntryNameBytes));

    if (name.ends_with("/") || name.ends_with("\\")) {
        if (createDirs && !name.starts_with(kMacResourceFolder)) {
            // The checks of a file in that folder apply to the folder.
            const std::optional<Path> folder = relativeTarget(name + "x", true);
            if (folder && liesInside(destination, destination / folder->parent_path()))
                createDir(destination / folder->parent_path());
        }
        unzCloseCurrentFile(unzip);
        return kZipOK;
    }
    const std::optional<Path> relative = relativeTarget(name, createDirs);
    Path target = relative ? destination / *relative : Path();
    if (!relative || !liesInside(destination, target)) {
        unzCloseCurrentFile(unzip);
        return kZipOK;
    }
    createDir(target.parent_path());
    if (itemExists(target)) {
        // Only a file is replaced; a folder of that name stays and the entry takes a new name.
        std::error_code ec;
        if (overwrite && !stdfs::is_directory(stdfs::symlink_status(target, ec)))
            deletePath(target);
        else
            target = getNextDuplicatePathOf(target);
    }
    // A folder inside the destination may be a link that leads out of it.
    const int fd = liesInside(destination, target.parent_path())
                       ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kExtractedFileMode)
                       : -1;
    if (fd < 0) {
        unzCloseCurrentFile(unzip);
        return kZipOK;
    }

    int32_t result = kZipOK;
    unsigned char block[kBlockSize];
    uint64_t written = 0;
    while (true) {
        const int read = unzReadCurrentFile(unzip, block, unsigned(kBlockSize));
        if (read == 0) break;
        // The declared sizes decided the free-space test: data beyond them is refused.
        if (read < 0 || written + uint64_t(read) > info.uncompressed_size ||
            ::write(fd, block, size_t(read)) != read) {
            result = kZipFailed;
            break;
        }
        written += uint64_t(read);
        progress_ = info.uncompressed_size > 0 ? float(double(written) / double(info.uncompressed_size)) : 1.0f;
    }
    if (::close(fd) != 0) result = kZipFailed;
    if (unzCloseCurrentFile(unzip) != UNZ_OK) result = kZipFailed; // a CRC mismatch among others
    if (result != kZipOK) {
        std::fprintf(stderr, "unzip failed: %s: entry %s is damaged\n", target.c_str(), name.c_str());
        deletePath(target);
        return result;
    }
    if (info.dosDate != 0) setModificationDate(target, info.tmu_date);
    return kZipOK;
}

bool FileManager::zipProject(const std::string& folderName, const Path& archive) {
    std::optional<std::vector<Path>> files = projectBundleFiles(folderName);
    if (!files) return false;
    // Built under a hidden name beside the archive and renamed over it when whole, so a
    // failure or a kill leaves the previous bundle as it was.
    const Path temp = platform::fs::createTempFileBeside(archive);
    if (temp.empty()) {
        std::fprintf(stderr, "project bundle failed: %s: cannot create a file: %s\n", archive.c_str(),
                     std::strerror(errno));
        return false;
    }
    // One progress over all the files; a cancel between two files stops the bundle too.
    progress_ = 0.0f;
    cancelled_ = false;
    const auto sizeOf = [](const Path& file) {
        std::error_code ec;
        const uint64_t size = stdfs::file_size(file, ec);
        return ec ? 0 : size;
    };
    uint64_t total = 0, done = 0;
    for (const Path& file : *files)
        total += sizeOf(file);
    bool ok = true;
    for (size_t i = 0; i < files->size() && ok; ++i) {
        ok = zipEntry((*files)[i], temp, i == 0, i > 0, done, total) == kZipOK;
        done += sizeOf((*files)[i]);
    }
    ok = ok && platform::fs::syncFile(temp) && ::rename(temp.c_str(), archive.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool FileManager::areDeruRidarevInstrInProject(const Path& projectFile) const {
    try {
        for (uint32_t id : ProjectFileIO::getInstrumentIDsOfProject(projectFile)) {
            const std::shared_ptr<Instrument> instr = InstrLibrary::sharedInstance().getInstrWithId(id);
            if (instr && instr->isSamplerInstr() && instr->isEditable()) return true;
        }
    } catch (const platform::NamedException&) {
    }
    return false;
}

std::optional<std::vector<FileManager::Path>> FileManager::projectBundleFiles(const std::string& folderName) const {
    std::vector<Path> files = {getProjectFilePath(folderName)};
    std::vector<Path> audio;
    std::error_code ec;
    for (stdfs::directory_iterator it(getProjectAudioPath(folderName), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && getTypeOfPath(it->path()) == kWav) audio.push_back(it->path());
    std::sort(audio.begin(), audio.end());
    files.insert(files.end(), audio.begin(), audio.end());
    try {
        for (uint32_t id : ProjectFileIO::getInstrumentIDsOfProject(getProjectFilePath(folderName))) {
            const std::shared_ptr<Instrument> instr = InstrLibrary::sharedInstance().getInstrWithId(id);
            if (!instr || !instr->isSamplerInstr() || !instr->isEditable()) continue;
            const std::optional<std::string> fileName = getSafeFileName(instr->sourceFileName());
            if (!fileName) return std::nullopt;
            files.push_back(deruRidarevUserDir_ / *fileName);
        }
    } catch (const platform::NamedException& e) {
        std::fprintf(stderr, "project bundle failed: %s: %s\n", folderName.c_str(), e.what());
        return std::nullopt;
    }
    return files;
}

} // namespace tonaro
