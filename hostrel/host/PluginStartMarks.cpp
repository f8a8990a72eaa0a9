#include "hostrel/host/PluginStartMarks.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Paths.h"

namespace qrQuarviV12_6_0_140 {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "Plug-in starts";
constexpr const char* kExtension = ".starting";
constexpr const char* kPartialSuffix = ".new";
constexpr const char* kAsideSuffix = ".set-aside";
/** The fourth line of a mark of the current form, which holds a stop word. */
constexpr const char* kCurrentForm = "stopped by a fatal signal inside a call";
/** The stop word: a call into the plug-in did not return, the process died inside it. */
constexpr uint32_t kStopped = 1;
/** A later start has heard of the stop the mark tells. */
constexpr uint32_t kHeardOf = 0x80000000u;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The thread's call into a plug-in, read by the signal handler on the same thread.
thread_local const PluginCalls* tCalled __attribute__((tls_model("initial-exec"))) = nullptr;
/** The handlers of the fatal signals before ours, written before ours is installed. */
struct sigaction gEarlier[NSIG];

/** A fault of the thread's own, or a signal it raised itself (abort()): not one sent by another
    process or thread. */
bool TakenByTheThread(const siginfo_t* info) {
    return info->si_code > 0 || (info->si_code == SI_TKILL && info->si_pid == ::getpid());
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    const int error = errno;
    const PluginCalls* called = tCalled;
    const struct sigaction& earlier = gEarlier[signal];
    const bool siginfo = (earlier.sa_flags & SA_SIGINFO) != 0;
    const auto earlierHandler = siginfo ? reinterpret_cast<void (*)(int)>(earlier.sa_sigaction) : earlier.sa_handler;
    if (earlierHandler == SIG_IGN) {
        errno = error;
        return;
    }
    const bool blamed = called && TakenByTheThread(info);
    if (blamed) called->writeStop(true);
    if (earlierHandler != SIG_DFL) {
        if (siginfo)
            earlier.sa_sigaction(signal, info, context);
        else
            earlier.sa_handler(signal);
        // The earlier handler dealt with the signal and the process goes on.
        if (blamed) called->writeStop(false);
        errno = error;
        return;
    }
    // The default action ends the process once the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = error;
}

/** Once per process, with the lock of the marks held. */
void InstallStopHandler() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    for (const int signal : kFatalSignals) {
        ::sigaction(signal, nullptr, &gEarlier[signal]);
        struct sigaction action {};
        action.sa_sigaction = &OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

/** The sub-type's four characters when they are letters and digits, else its hexadecimal digits. */
std::string FileStem(uint32_t subType) {
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) code += char((subType >> shift) & 0xFF);
    for (const char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", subType);
            return hex;
        }
    return code;
}

bool SubTypeOfStem(const std::string& stem, uint32_t& subType) {
    if (stem.size() == 4) {
        subType = 0;
        for (const char c : stem) subType = (subType << 8) | uint8_t(c);
        return true;
    }
    if (stem.size() != 8) return false;
    char* end = nullptr;
    subType = uint32_t(std::strtoul(stem.c_str(), &end, 16));
    return end == stem.c_str() + stem.size();
}

/** The sub-type of a mark's file: "EQAS.starting" (earlier builds) or "EQAS.<copy>.starting". */
bool SubTypeOfMarkFile(const std::string& file, uint32_t& subType) {
    const std::string extension = kExtension;
    if (file.size() <= extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    return SubTypeOfStem(file.substr(0, file.find('.')), subType);
}

/** A process's start, in clock ticks after boot; 0 when it cannot be read. */
uint64_t ProcessStart(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) return 0;
    std::istringstream fields(stat.substr(afterName + 1));
    // The start is the stat's 22nd field, the 20th after the name.
    std::string field;
    int read = 0;
    while (read < 20 && fields >> field) ++read;
    return read == 20 ? std::strtoull(field.c_str(), nullptr, 10) : 0;
}

/** The text a mark begins with: its writer's id and start, the plug-in's name and the form. The
    stop word follows, aligned. */
std::string MarkText(long pid, const std::string& name, uint64_t started) {
    std::string text = std::to_string(pid) + '\n' + name + '\n' + std::to_string(started) + '\n' + kCurrentForm + '\n';
    text.resize((text.size() + sizeof(uint32_t) - 1) / sizeof(uint32_t) * sizeof(uint32_t), '\0');
    return text;
}

enum class MarkForm {
    /** Id and name: a start under way, of a build that wrote no more. */
    kTwoLines,
    /** Id, name and start, then a count of calls under way. */
    kCounted,
    /** Id, name, start and form, then the stop word. */
    kCurrent,
};

struct Mark {
    std::string file;
    uint32_t subType = 0;
    long pid = 0;
    std::string name;
    uint64_t started = 0;
    MarkForm form = MarkForm::kCurrent;
    uint32_t word = 0;
    off_t wordAt = 0;
    dev_t device = 0;
    ino_t inode = 0;

    /** Whether the writer still runs: a live process of its id that started when it did (ids are
        used again). No running build writes the two-line form. */
    bool writerRuns() const {
        if (form == MarkForm::kTwoLines || pid <= 0) return false;
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
        const uint64_t start = ProcessStart(pid);
        return started == 0 || start == 0 || start == started;
    }
    bool tellsOfStop() const {
        switch (form) {
        case MarkForm::kTwoLines: return true;
        case MarkForm::kCounted: return (word & ~kHeardOf) != 0 && !writerRuns();
        case MarkForm::kCurrent: return (word & kStopped) != 0;
        }
        return false;
    }
    bool heardOf() const { return form != MarkForm::kTwoLines && (word & kHeardOf) != 0; }
};

/** The fields of a mark's bytes; false when they are none of its forms. */
bool ParseMark(const std::string& bytes, Mark& mark) {
    std::size_t at = 0;
    const auto line = [&](std::string& text) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return false;
        text = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string pid, started, form;
    if (!line(pid) || !line(mark.name)) return false;
    char* end = nullptr;
    mark.pid = std::strtol(pid.c_str(), &end, 10);
    if (pid.empty() || *end != '\0') return false;
    if (at == bytes.size()) {
        mark.form = MarkForm::kTwoLines;
        return true;
    }
    if (!line(started)) return false;
    mark.started = std::strtoull(started.c_str(), nullptr, 10);
    const std::size_t counted = at;
    mark.form = line(form) && form == kCurrentForm ? MarkForm::kCurrent : MarkForm::kCounted;
    if (mark.form == MarkForm::kCounted) at = counted;
    if (bytes.size() < at + sizeof(uint32_t)) return false;
    mark.wordAt = off_t(bytes.size() - sizeof(uint32_t));
    std::memcpy(&mark.word, bytes.data() + mark.wordAt, sizeof(uint32_t));
    return true;
}

bool IsSmallRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_size <= PluginStartMarks::kMaxMarkBytes;
}

/** The marks' folder, opened without following a link; its files are reached through it alone. */
class MarkFolder {
public:
    /** Something else than a folder in its place is set aside; `create` makes a missing one. */
    MarkFolder(const fs::path& path, bool create) : path_(path) {
        if (create) {
            std::error_code error;
            fs::create_directories(path.parent_path(), error);
            ::mkdir(path.c_str(), 0755);
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0 || errno == ENOENT) return;
        const fs::path aside = path.string() + kAsideSuffix;
        std::fprintf(stderr, "The plug-in marks' folder %s is no folder (%s): ", path.c_str(), std::strerror(errno));
        if (::rename(path.c_str(), aside.c_str()) == 0)
            std::fprintf(stderr, "set aside as %s\n", aside.c_str());
        else
            std::fprintf(stderr, "left in place (%s)\n", std::strerror(errno));
        if (create && ::mkdir(path.c_str(), 0755) == 0)
            fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ~MarkFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    MarkFolder(const MarkFolder&) = delete;
    MarkFolder& operator=(const MarkFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    /** The readable marks of the folder; `only` limits them to one sub-type. */
    std::vector<Mark> marks(const uint32_t* only = nullptr) {
        std::vector<Mark> found;
        for (const std::string& file : markFiles()) {
            Mark mark;
            if (!SubTypeOfMarkFile(file, mark.subType) || (only && mark.subType != *only)) continue;
            if (read(file, mark)) found.push_back(std::move(mark));
        }
        return found;
    }

    /** Writes a mark as a new file that replaces `file`; the mark's descriptor, or -1. */
    int write(const std::string& file, const std::string& text, uint32_t word) {
        if (fd_ < 0) return -1;
        const std::string partial = file + kPartialSuffix;
        clearWay(partial);
        const int fd = ::openat(fd_, partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        std::string bytes = text;
        bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
        bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        if (written && ::renameat(fd_, partial.c_str(), fd_, file.c_str()) != 0) {
            // A folder or the like in the mark's place.
            setAside(file, std::strerror(errno));
            written = ::renameat(fd_, partial.c_str(), fd_, file.c_str()) == 0;
        }
        if (!written) {
            ::close(fd);
            ::unlinkat(fd_, partial.c_str(), 0);
            return -1;
        }
        return fd;
    }

    /** Writes the stop word of a mark read before, when its file is still the one read. */
    bool writeWord(const Mark& mark, uint32_t word) {
        const int fd = ::openat(fd_, mark.file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat status {};
        const bool same = ::fstat(fd, &status) == 0 && IsSmallRegularFile(status) && status.st_dev == mark.device &&
                          status.st_ino == mark.inode;
        const bool written = same && ::pwrite(fd, &word, sizeof word, mark.wordAt) == ssize_t(sizeof word);
        ::close(fd);
        return written;
    }

    void remove(const std::string& file) {
        if (fd_ >= 0) ::unlinkat(fd_, file.c_str(), 0);
    }

private:
    std::vector<std::string> markFiles() const {
        std::vector<std::string> files;
        const int listed = fd_ >= 0 ? ::dup(fd_) : -1;
        DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!folder) {
            if (listed >= 0) ::close(listed);
            return files;
        }
        while (const dirent* entry = ::readdir(folder)) {
            uint32_t subType = 0;
            if (SubTypeOfMarkFile(entry->d_name, subType)) files.emplace_back(entry->d_name);
        }
        ::closedir(folder);
        return files;
    }

    /** The mark in `file`; false when it is gone or was set aside. */
    bool read(const std::string& file, Mark& mark) {
        struct stat status {};
        if (::fstatat(fd_, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (!IsSmallRegularFile(status)) {
            setAside(file, "not a regular file of at most 4096 bytes");
            return false;
        }
        const int fd = ::openat(fd_, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) setAside(file, std::strerror(errno));
            return false;
        }
        std::string bytes(std::size_t(PluginStartMarks::kMaxMarkBytes) + 1, '\0');
        ssize_t size = -1;
        if (::fstat(fd, &status) == 0 && IsSmallRegularFile(status)) size = ::pread(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
        if (size < 0 || size > PluginStartMarks::kMaxMarkBytes) {
            setAside(file, "not a regular file of at most 4096 bytes");
            return false;
        }
        bytes.resize(std::size_t(size));
        mark.file = file;
        mark.device = status.st_dev;
        mark.inode = status.st_ino;
        if (ParseMark(bytes, mark)) return true;
        setAside(file, "not a mark");
        return false;
    }

    /** Removes what lies at `file` when it is a file or a link; sets anything else aside. */
    void clearWay(const std::string& file) {
        struct stat status {};
        if (::fstatat(fd_, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) {
            if (S_ISLNK(status.st_mode))
                std::fprintf(stderr, "The plug-in mark %s in %s was a link: removed\n", file.c_str(), path_.c_str());
            ::unlinkat(fd_, file.c_str(), 0);
        } else {
            setAside(file, "not a regular file");
        }
    }

    /** Renames `file` out of the way of the marks, with a line in the log. */
    void setAside(const std::string& file, const char* why) {
        std::string aside = file + kAsideSuffix;
        bool moved = false;
        for (int attempt = 2; !moved && attempt <= 9; ++attempt) {
            moved = ::renameat(fd_, file.c_str(), fd_, aside.c_str()) == 0;
            if (!moved) aside = file + kAsideSuffix + "-" + std::to_string(attempt);
        }
        if (moved)
            std::fprintf(stderr, "The plug-in mark %s in %s is set aside as %s: %s\n", file.c_str(), path_.c_str(),
                         aside.c_str(), why);
        else
            std::fprintf(stderr, "The plug-in mark %s in %s is passed over, it could not be set aside: %s\n",
                         file.c_str(), path_.c_str(), why);
    }

    fs::path path_;
    int fd_ = -1;
};

} // namespace

// PluginCalls and their scopes

void PluginCalls::writeStop(bool stopped) const noexcept {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0) return;
    const uint32_t word = stopped ? kStopped : 0;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, &word, sizeof word, stopAt_.load(std::memory_order_relaxed));
}

PluginCallScope::PluginCallScope(const PluginCalls& calls) noexcept : outer_(tCalled) {
    tCalled = &calls;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

PluginCallScope::~PluginCallScope() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCalled = outer_;
}

// PluginStartMarks

/** The units of one plug-in in this copy, and its mark. */
struct PluginStartMarks::Units {
    pid_t owner = 0;
    int count = 0;
    /** This copy's mark while it has one. */
    std::string file;
    PluginCalls calls;
};

PluginStartMarks& PluginStartMarks::shared() {
    static PluginStartMarks* marks = [] {
        auto* made = new PluginStartMarks(platform::libraryFolder() / kFolderName);
        std::atexit([] { shared().endAll(); });
        return made;
    }();
    return *marks;
}

PluginStartMarks::PluginStartMarks(std::filesystem::path folder) : folder_(std::move(folder)) {}

PluginStartMarks::~PluginStartMarks() {
    for (auto& entry : units_)
        if (const int fd = entry.second->calls.fd_.exchange(-1); fd >= 0) ::close(fd);
}

void PluginStartMarks::setFolder(std::filesystem::path folder) {
    const std::lock_guard guard(lock_);
    folder_ = std::move(folder);
}

std::filesystem::path PluginStartMarks::folder() const {
    const std::lock_guard guard(lock_);
    return folder_;
}

std::string PluginStartMarks::ownMarkName(uint32_t subType) const {
    const long pid = long(::getpid());
    return FileStem(subType) + '.' + std::to_string(pid) + '-' + std::to_string(ProcessStart(pid)) + kExtension;
}

std::filesystem::path PluginStartMarks::markFile(uint32_t subType) const {
    return folder() / ownMarkName(subType);
}

bool PluginStartMarks::isMarked(uint32_t subType) const {
    return !markedName(subType).empty();
}

std::string PluginStartMarks::markedName(uint32_t subType) const {
    const std::lock_guard guard(lock_);
    MarkFolder folder(folder_, false);
    for (const Mark& mark : folder.marks(&subType))
        if (mark.tellsOfStop()) return mark.name.empty() ? FileStem(subType) : mark.name;
    return {};
}

std::vector<PluginStartMarks::Stop> PluginStartMarks::takeUnheardStops() {
    const std::lock_guard guard(lock_);
    MarkFolder folder(folder_, false);
    std::vector<Stop> stops;
    std::set<uint32_t> told;
    for (const Mark& mark : folder.marks()) {
        if (!mark.tellsOfStop()) {
            // Left by a kill, a power cut or a crash outside the plug-in's calls.
            if (!mark.writerRuns()) folder.remove(mark.file);
            continue;
        }
        if (mark.heardOf()) continue;
        if (told.insert(mark.subType).second) stops.push_back({mark.subType, mark.name});
        bool noted = false;
        if (mark.form == MarkForm::kCurrent) {
            noted = folder.writeWord(mark, mark.word | kHeardOf);
        } else {
            // A mark of an earlier form is written again in the current one, heard of.
            const int fd = folder.write(mark.file, MarkText(mark.pid, mark.name, mark.started), kStopped | kHeardOf);
            if (fd >= 0) ::close(fd);
            noted = fd >= 0;
        }
        if (!noted)
            std::fprintf(stderr, "Could not note the stop of the plug-in %s in %s\n", mark.name.c_str(),
                         (folder_ / mark.file).c_str());
    }
    return stops;
}

PluginStartMarks::Units& PluginStartMarks::unitsOf(uint32_t subType) {
    std::unique_ptr<Units>& units = units_[subType];
    if (!units) units = std::make_unique<Units>();
    if (units->owner != ::getpid()) {
        // A forked process writes a mark of its own.
        units->owner = ::getpid();
        units->count = 0;
        units->file.clear();
        if (const int fd = units->calls.fd_.exchange(-1); fd >= 0) ::close(fd);
    }
    return *units;
}

PluginCalls& PluginStartMarks::begin(uint32_t subType, const std::string& name) {
    const std::lock_guard guard(lock_);
    Units& units = unitsOf(subType);
    if (units.count++ != 0) return units.calls;
    InstallStopHandler();
    const long pid = long(::getpid());
    const std::string text = MarkText(pid, name, ProcessStart(pid));
    const std::string file = ownMarkName(subType);
    MarkFolder folder(folder_, true);
    const int fd = folder.write(file, text, 0);
    if (fd < 0) {
        // The calls are noted, but a crash inside them goes unmarked.
        std::fprintf(stderr, "Could not mark the start of the plug-in %s in %s\n", name.c_str(),
                     (folder_ / file).c_str());
        return units.calls;
    }
    units.file = file;
    units.calls.stopAt_.store(off_t(text.size()));
    units.calls.fd_.store(fd, std::memory_order_release);
    return units.calls;
}

void PluginStartMarks::removeOwnMark(Units& units) {
    if (units.file.empty()) return;
    MarkFolder(folder_, false).remove(std::exchange(units.file, {}));
}

void PluginStartMarks::end(uint32_t subType) {
    const std::lock_guard guard(lock_);
    const auto found = units_.find(subType);
    if (found == units_.end()) return;
    Units& units = *found->second;
    if (units.owner != ::getpid() || units.count == 0 || --units.count > 0) return;
    removeOwnMark(units);
    if (const int fd = units.calls.fd_.exchange(-1); fd >= 0) ::close(fd);
}

void PluginStartMarks::clear(uint32_t subType) {
    const std::lock_guard guard(lock_);
    MarkFolder folder(folder_, false);
    for (const Mark& mark : folder.marks(&subType))
        if (mark.tellsOfStop()) folder.remove(mark.file);
}

void PluginStartMarks::endAll() {
    // The descriptors stay open: a call may still be under way while the process ends.
    const std::lock_guard guard(lock_);
    for (auto& entry : units_)
        if (entry.second->owner == ::getpid()) removeOwnMark(*entry.second);
}

} // namespace qrQuarviV12_6_0_140
