#include "hostrel/host/PluginStartMarks.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/Paths.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kFolderName = "Plug-in starts";
constexpr const char* kExtension = ".starting";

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

struct Mark {
    long pid = 0;
    std::string name;
};

bool ReadMark(const std::filesystem::path& file, Mark& mark) {
    std::ifstream in(file);
    if (!in) return false;
    in >> mark.pid;
    in.ignore(1);
    std::getline(in, mark.name);
    return true;
}

bool IsRunning(long pid) {
    if (pid <= 0) return false;
    if (pid == long(::getpid())) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

PluginStartMarks& PluginStartMarks::shared() {
    static PluginStartMarks* marks = [] {
        auto* made = new PluginStartMarks(platform::libraryFolder() / kFolderName);
        std::atexit([] { shared().endAll(); });
        return made;
    }();
    return *marks;
}

PluginStartMarks::PluginStartMarks(std::filesystem::path folder) : folder_(std::move(folder)) {}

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
    // A mark of a start still under way elsewhere (another running copy of the app) is no crash.
    return ReadMark(markFile(subType), mark) && !IsRunning(mark.pid);
}

std::string PluginStartMarks::markedName(uint32_t subType) const {
    Mark mark;
    return ReadMark(markFile(subType), mark) ? mark.name : std::string();
}

void PluginStartMarks::begin(uint32_t subType, const std::string& name) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    if (underWay_[subType]++ != 0) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path partial = file.string() + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << long(::getpid()) << '\n' << name << '\n';
        out.flush();
        if (!out) {
            std::fprintf(stderr, "Could not mark the start of the plug-in %s in %s\n", name.c_str(), file.c_str());
            return;
        }
    }
    std::filesystem::rename(partial, file, error);
}

void PluginStartMarks::end(uint32_t subType) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    const auto found = underWay_.find(subType);
    if (found == underWay_.end()) return;
    if (--found->second > 0) return;
    underWay_.erase(found);
    RemoveQuietly(file);
}

void PluginStartMarks::clear(uint32_t subType) {
    const std::filesystem::path file = markFile(subType);
    const std::lock_guard guard(lock_);
    if (underWay_.count(subType) == 0) RemoveQuietly(file);
}

void PluginStartMarks::endAll() {
    std::map<uint32_t, int> underWay;
    {
        const std::lock_guard guard(lock_);
        underWay.swap(underWay_);
    }
    for (const auto& [subType, count] : underWay) RemoveQuietly(markFile(subType));
}

} // namespace qrQuarviV12_6_0_140
