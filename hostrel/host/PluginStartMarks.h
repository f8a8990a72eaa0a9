#pragma once
// Marks of plug-in starts under way: a file per plug-in in the app's Library/, written before the
// plug-in's library is loaded and its instance created, removed once its first process call has
// returned (or the start failed, or the unit went away). A mark whose writer is no longer running
// names a plug-in that took the app down: it is refused until the user chooses it again.
// Any thread but the render thread (the marks are files).
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API PluginStartMarks {
public:
    /** The marks of the process, in Library/"Plug-in starts" of the app's home. */
    static PluginStartMarks& shared();

    explicit PluginStartMarks(std::filesystem::path folder);
    PluginStartMarks(const PluginStartMarks&) = delete;
    PluginStartMarks& operator=(const PluginStartMarks&) = delete;

    void setFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;

    /** True when a start of the plug-in (by component sub-type) was marked by a process that no
        longer runs: that start never returned. */
    bool isMarked(uint32_t subType) const;
    /** The name the mark records; empty without a mark. */
    std::string markedName(uint32_t subType) const;

    /** A start of the plug-in begins; the mark is written for the first start under way. */
    void begin(uint32_t subType, const std::string& name);
    /** A start returned; the mark goes with the last start under way. */
    void end(uint32_t subType);
    /** The user asked for the plug-in again: its mark is removed. */
    void clear(uint32_t subType);
    /** Removes this process's marks: it ends normally, so none of its starts took it down. */
    void endAll();

    std::filesystem::path markFile(uint32_t subType) const;

private:
    mutable std::mutex lock_;
    std::filesystem::path folder_;
    std::map<uint32_t, int> underWay_;
};

} // namespace qrQuarviV12_6_0_140
