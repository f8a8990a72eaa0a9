#pragma once
// Marks of hosted plug-ins, so that a plug-in that took the app down is refused at the next start
// until the user chooses it again.
//
// Each running copy of the app writes a mark of its own per plug-in in Library/"Plug-in starts"
// before the plug-in's library is loaded, and removes it when the last unit of the plug-in goes or
// the copy quits. A call into the plug-in is noted in the calling thread alone (PluginCallScope).
// A fatal signal that the thread inside the call takes itself (a fault, or an abort it raised) has
// the signal handler write the stop into that thread's mark through the descriptor opened with it,
// before the handlers installed earlier (the sanitizers' among them) run; should one of them
// handle the signal and return, the stop is taken back. Nothing else writes a stop: a kill, a
// power cut, a crash on a thread outside every plug-in call, or a unit that never renders leaves
// a mark that tells nothing, and a later start removes it.
//
// Threads:
// - PluginCallScope: any thread, the render thread included. Two stores into a thread-local
//   pointer: no lock, allocation, system call, or store into a file-backed page.
// - The signal handler: the thread that took the signal; async-signal-safe calls only.
// - PluginStartMarks: any thread but the render thread; its members lock and use the file system.
//
// A mark is read only when it is a regular file of at most kMaxMarkBytes, opened without following
// a link and without blocking; anything else in a mark's place is set aside with a line in the log
// and the start goes on. No file is written through a link.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140 {

/** One plug-in's mark in this process, as the signal handler writes it: its descriptor and where
    its stop lies. Made and changed by PluginStartMarks; read by the signal handler. */
class HOSTREL_API PluginCalls {
public:
    PluginCalls() = default;
    PluginCalls(const PluginCalls&) = delete;
    PluginCalls& operator=(const PluginCalls&) = delete;

    /** Signal handler. Writes the stop into the mark (nothing while unmarked). */
    void writeStop(bool stopped) const noexcept;

private:
    friend class PluginStartMarks;
    /** -1: the calls are not marked. */
    std::atomic<int> fd_{-1};
    std::atomic<off_t> stopAt_{0};
};

/** A call into a plug-in: while the scope lives, the thread is noted as inside it. Any thread,
    the render thread included; scopes nest. */
class HOSTREL_API PluginCallScope {
public:
    explicit PluginCallScope(const PluginCalls& calls) noexcept;
    ~PluginCallScope();
    PluginCallScope(const PluginCallScope&) = delete;
    PluginCallScope& operator=(const PluginCallScope&) = delete;

private:
    const PluginCalls* outer_;
};

class HOSTREL_API PluginStartMarks {
public:
    /** The largest file read as a mark. */
    static constexpr off_t kMaxMarkBytes = 4096;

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

    /** True when a mark of the plug-in (by component sub-type), of any copy of the app, tells that
        the plug-in took that copy down. */
    bool isMarked(uint32_t subType) const;
    /** The name such a mark records; empty without one. */
    std::string markedName(uint32_t subType) const;
    /** The plug-ins whose marks tell of a stop no start has heard of yet; from now on they count
        as heard of (they stay refused). Marks that tell nothing and whose copy no longer runs
        are removed. */
    std::vector<Stop> takeUnheardStops();

    /** A unit of the plug-in starts; this copy's mark is written for its first unit. Calls into
        the plug-in are noted with the answer (PluginCallScope) until the matching end(). */
    PluginCalls& begin(uint32_t subType, const std::string& name);
    /** A unit went away; this copy's mark goes with its last unit. */
    void end(uint32_t subType);
    /** The user asked for the plug-in again: the marks that tell of its stop are removed. */
    void clear(uint32_t subType);
    /** Removes this copy's marks: it ends normally. Other copies' marks stay. */
    void endAll();

    /** This copy's mark of the plug-in. */
    std::filesystem::path markFile(uint32_t subType) const;

private:
    struct Units;

    std::string ownMarkName(uint32_t subType) const;
    /** This copy's units of the plug-in; those a parent process left in a forked one start afresh. */
    Units& unitsOf(uint32_t subType);
    void removeOwnMark(Units& units);

    mutable std::mutex lock_;
    std::filesystem::path folder_;
    /** Kept for the process's life: a thread's note may point at one. */
    std::map<uint32_t, std::unique_ptr<Units>> units_;
};

} // namespace qrQuarviV12_6_0_140
