#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace tonaro {

/** Tells the user about a preset file that could not be read, once per file while the app
    runs, so that a damaged default preset used by many new effects is reported only once. */
class UnreadablePresetNotice final {
public:
    static UnreadablePresetNotice& sharedInstance();

    /** Any thread. Logs the reason every time; shows the damaged-file popup with the file's
        name below the effects folder at the first report of that file. */
    void report(const std::filesystem::path& preset, const std::string& reason);

private:
    std::mutex lock_;
    std::set<std::filesystem::path> reported_; // guarded by lock_
};

} // namespace tonaro
