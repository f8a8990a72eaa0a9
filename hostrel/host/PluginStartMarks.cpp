#include "hostrel/host/PluginStartMarks.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kFolderName = "Plug-in starts";
constexpr const char* kExtension = ".starting";
/** The count's top bit: a later start has heard of the stop the mark tells. */
constexpr uint32_t kHeardOf = 0x80000000u;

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

/** The text a mark begins with: its writer's id and start, and the plug-in's name. Marks written
    before the start was kept hold the first two lines alone. */
std::string MarkText(long pid, const std::string& name, uint64_t started) {
    std::string text = std::to_string(pid) + '\n' + name + '\n' + std::to_string(started) + '\n';
    // The count of calls follows, aligned.
    text.resize((text.size() + sizeof(uint32_t) - 1) / sizeof(uint32_t) * sizeof(uint32_t), '\0');
    return text;
}

struct Mark {
    long pid = 0;
    std::string name;
    uint64_t started = 0;
    /** Written with its count of calls: a mark without it stood for a start under way. */
    bool counts = false;
    uint32_t count = 0;
    std::size_t countAt = 0;

    uint32_t callsUnderWay() const { return counts ? count & ~kHeardOf : 1; }
    bool heardOf() const { return counts && (count & kHeardOf) != 0; }
};

bool ReadMark(const std::filesystem::path& file, Mark& mark) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    const auto line = [&](std::string& text) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return false;
        text = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string pid, started;
    if (!line(pid)) return false;
    mark.pid = std::strtol(pid.c_str(), nullptr, 10);
    if (!line(mark.name)) return true;
    if (!line(started) || bytes.size() < at + sizeof(uint32_t)) return true;
    mark.started = std::strtoull(started.c_str(), nullptr, 10);
    mark.counts = true;
    mark.countAt = bytes.size() - sizeof(uint32_t);
    std::memcpy(&mark.count, bytes.data() + mark.countAt, sizeof(uint32_t));
    return true;
}

/** Whether the mark's writer still runs: a live process of its id that started when it did (ids
    are used again). */
bool WriterRuns(const Mark& mark) {
    if (mark.pid <= 0) return false;
    if (::kill(pid_t(mark.pid), 0) != 0 && errno != EPERM) return false;
    const uint64_t started = ProcessStart(mark.pid);
    return mark.started == 0 || started == 0 || started == mark.started;
}

bool TellsOfStop(const Mark& mark) {
    return !WriterRuns(mark) && mark.callsUnderWay() != 0;
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

/** Writes `text` and the count into a new file that replaces `file`; its descriptor, or -1. */
int WriteMark(const std::filesystem::path& file, const std::string& text, uint32_t count) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path partial = file.string() + ".new";
    const int fd = ::open(partial.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    std::string bytes = text;
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        ::rename(partial.c_str(), file.c_str()) != 0) {
        ::close(fd);
        RemoveQuietly(partial);
        return -1;
    }
    return fd;
}

} // namespace

/** The units of one plug-in in this process, and its calls counted in the mark's mapping. */
struct PluginStartMarks::Units {
    int count = 0;
    PluginCalls calls;
    void* mapping = nullptr;
    std::size_t mappedSize = 0;

    ~Units() {
        if (mapping) ::munmap(mapping, mappedSize);
    }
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

PluginStartMarks::~PluginStartMarks() = default;

void PluginStartMarks::setFolder(std::filesystem::path folder) {
    const std::lock_guard guard(lock_);
    folder_ = std::move(folder);
}

std::filesystem::path PluginStartMarks::folder() const {
    const std::lock_guard guard(lock_);
    return folder_;
}

std::filesystem::path PluginStartMarks::markFile(uint32_t subType) const {
    return folder() / (FileStem(subType) + kExtension);
}

bool PluginStartMarks::isMarked(uint32_t subType) const {
    Mark mark;
    // A mark of units still running elsewhere (another running copy of the app) is no crash.
    return ReadMark(markFile(subType), mark) && TellsOfStop(mark);
}

std::string PluginStartMarks::markedName(uint32_t subType) const {
    Mark mark;
    return ReadMark(markFile(subType), mark) ? mark.name : std::string();
}

std::vector<PluginStartMarks::Stop> PluginStartMarks::takeUnheardStops() {
    std::vector<Stop> stops;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
        uint32_t subType = 0;
        Mark mark;
        if (entry.path().extension() != kExtension || !SubTypeOfStem(entry.path().stem().string(), subType) ||
            !ReadMark(entry.path(), mark) || !TellsOfStop(mark) || mark.heardOf())
            continue;
        stops.push_back({subType, mark.name});
        if (mark.counts) {
            const uint32_t heard = mark.count | kHeardOf;
            const int fd = ::open(entry.path().c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                if (::pwrite(fd, &heard, sizeof heard, off_t(mark.countAt)) != ssize_t(sizeof heard))
                    std::fprintf(stderr, "Could not note the stop of the plug-in %s in %s\n", mark.name.c_str(),
                                 entry.path().c_str());
                ::close(fd);
            }
        } else {
            // A mark of the earlier form is written again in this one, heard of.
            const int fd = WriteMark(entry.path(), MarkText(mark.pid, mark.name, 0), 1 | kHeardOf);
            if (fd >= 0) ::close(fd);
        }
    }
    return stops;
}

PluginCalls& PluginStartMarks::begin(uint32_t subType, const std::string& name) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    std::unique_ptr<Units>& units = units_[subType];
    if (!units) units = std::make_unique<Units>();
    if (units->count++ != 0) {
        units->calls.enter();
        return units->calls;
    }
    const long pid = long(::getpid());
    const std::string text = MarkText(pid, name, ProcessStart(pid));
    const int fd = WriteMark(file, text, 0);
    const std::size_t size = text.size() + sizeof(uint32_t);
    void* mapping = fd < 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (fd >= 0) ::close(fd);
    if (mapping == MAP_FAILED) {
        // The calls are counted in memory alone: a crash goes unmarked.
        std::fprintf(stderr, "Could not mark the start of the plug-in %s in %s\n", name.c_str(), file.c_str());
    } else {
        units->mapping = mapping;
        units->mappedSize = size;
        units->calls.count_ = reinterpret_cast<uint32_t*>(static_cast<char*>(mapping) + text.size());
    }
    units->calls.enter();
    return units->calls;
}

void PluginStartMarks::end(uint32_t subType) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    const auto found = units_.find(subType);
    if (found == units_.end()) return;
    if (--found->second->count > 0) return;
    units_.erase(found);
    RemoveQuietly(file);
}

void PluginStartMarks::clear(uint32_t subType) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    if (units_.count(subType) == 0) RemoveQuietly(file);
}

void PluginStartMarks::endAll() {
    // The mappings stay: a render thread may still count its calls while the process ends.
    std::vector<uint32_t> subTypes;
    {
        const std::lock_guard guard(lock_);
        for (const auto& [subType, units] : units_) subTypes.push_back(subType);
    }
    for (const uint32_t subType : subTypes) RemoveQuietly(markFile(subType));
}

} // namespace qrQuarviV12_6_0_140
