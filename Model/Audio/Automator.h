#pragma once

#include <cstdint>
#include <vector>

#include "Model/Audio/AutomationLane.h"

namespace tonaro {

/** The automation store. Minimal form: the calls the song and its tracks make; lanes,
    modes and recording come with the transport. Without lanes it applies, answers and
    deletes nothing. Target ids: track number × 100 for a track's own parameters. */
class Automator {
public:
    Automator() = default;
    virtual ~Automator() = default;
    Automator(const Automator&) = delete;
    Automator& operator=(const Automator&) = delete;

    static Automator& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(Automator* instance);

    /** Applies the automated values at the tick to their targets; also the playback thread. */
    virtual void applyPlayback(uint32_t /*tick*/) {}
    /** The largest position of the last point over all lanes; 0 without points. */
    virtual uint32_t getLastPos() { return 0; }
    /** The target's mode: 0 off, 1 read, 2 write; 0 when unset. */
    virtual int32_t getModeForTarget(int32_t /*target*/) { return 0; }
    /** Copies of the target's lanes of the type (0: every type); a deep copy has points of its own. */
    virtual std::vector<AutomationLane> getAutomations(uint32_t /*type*/, int32_t /*target*/, bool /*deepCopy*/) {
        return {};
    }
    /** Adds a copy of the lane. */
    virtual void addAutomation(const AutomationLane& /*lane*/) {}
    /** Stores the target's mode (0 off, 1 read, 2 write); answers whether it changed. */
    virtual bool setMode(int32_t /*mode*/, int32_t /*target*/) { return false; }
    /** The automation type of every lane of the target. */
    virtual std::vector<uint32_t> getAutomationTypesForTarget(int32_t /*target*/) { return {}; }
    /** Removes the target's lanes of the type; type 0 removes every lane of the target. */
    virtual void deleteAutomationWithType(uint32_t /*type*/, int32_t /*target*/) {}
    /** Exchanges the lanes and modes of two targets. */
    virtual void swapTargetId(int32_t /*a*/, int32_t /*b*/) {}
    /** Number of points of the lanes matching type (0 any) and target (INT32_MAX any). */
    virtual uint32_t getValueCountForType(uint32_t /*type*/, int32_t /*target*/) { return 0; }
    /** Every lane stops overwriting. */
    virtual void clearOverwriteFlags() {}
    /** At the cycle jump: the touched lanes take their last value before `before` again at `pos`. */
    virtual void writeAllTouchedAutomationValuesBefore(uint32_t /*before*/, uint32_t /*pos*/) {}
};

} // namespace tonaro
