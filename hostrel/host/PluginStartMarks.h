#pragma once
// Marks of hosted plug-ins: a file per plug-in in the app's Library/, written before the plug-in's
// library is loaded and removed when the last unit of the plug-in goes away (or its start failed).
// The mark counts the calls into the plug-in under way in its mapped memory; a mark whose writer
// no longer runs and that counts a call names a plug-in that took the app down: it is refused
// until the user chooses it again.
// Any thread but the render thread, which only counts its calls (PluginCalls).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140 {

/** The calls into one plug-in under way in this process, counted where a crash leaves them: in the
    mark's file mapping. Any thread, the render thread included: entering and leaving is an atomic
    add, nothing more. */
class HOSTREL_API PluginCalls {
public:
    PluginCalls() = default;
    PluginCalls(const PluginCalls&) = delete;
    PluginCalls& operator=(const PluginCalls&) = delete;

    void enter() { std::atomic_ref<uint32_t>(*count_).fetch_add(1); }
    void leave() { std::atomic_ref<uint32_t>(*count_).fetch_sub(1); }

private:
    friend class PluginStartMarks;
    alignas(std::atomic_ref<uint32_t>::required_alignment) uint32_t unmapped_ = 0;
    uint32_t* count_ = &unmapped_;
};

/** A call into a plug-in, counted while the scope lives. */
class PluginCallScope {
public:
    explicit PluginCallScope(PluginCalls& calls) : calls_(calls) { calls_.enter(); }
    ~PluginCallScope() { calls_.leave(); }
    PluginCallScope(const PluginCallScope&) = delete;
    PluginCallScope& operator=(const PluginCallScope&) = delete;

private:
    PluginCalls& calls_;
};

class HOSTREL_API PluginStartMarks {
public:
    /** A plug-in that took the app down, by component sub-type, with the name its mark records. */
    struct Stop {
        uint32_t subType = 0;
        std::string name;
    };

    /** The marks of the process, in Library/"Plug-in starts" of the app's home. */
    static PluginStartMarks& shared();

    explicit PluginStartMarks(std::filesystem::path folder);
    ~PluginStartMarks();
    PluginStartMarks(const PluginStartMarks&) = delete;
    PluginStartMarks& operator=(const PluginStartMarks&) = delete;

    void setFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;

    /** True when the plug-in (by component sub-type) was marked by a process that no longer runs
        while a call into it was under way: that call never returned. */
    bool isMarked(uint32_t subType) const;
    /** The name the mark records; empty without a mark. */
    std::string markedName(uint32_t subType) const;
    /** The plug-ins whose marks tell of a stop no start has heard of yet; from now on they count
        as heard of (they stay refused). */
    std::vector<Stop> takeUnheardStops();

    /** A unit of the plug-in starts; the mark is written for the first unit of the process. The
        start counts as a call under way until the unit leaves it; the answer counts the plug-in's
        calls until the matching end(). */
    PluginCalls& begin(uint32_t subType, const std::string& name);
    /** A unit went away (no call into it is under way); the mark goes with the last unit. */
    void end(uint32_t subType);
    /** The user asked for the plug-in again: its mark is removed. */
    void clear(uint32_t subType);
    /** Removes this process's marks: it ends normally, so none of its calls took it down. */
    void endAll();

    std::filesystem::path markFile(uint32_t subType) const;

private:
    struct Units;

    mutable std::mutex lock_;
    std::filesystem::path folder_;
    std::map<uint32_t, std::unique_ptr<Units>> units_;
};

} // namespace qrQuarviV12_6_0_140
