#pragma once

#include <cstdint>
#include <vector>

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
    /** Stores the target's mode (0 off, 1 read, 2 write); answers whether it changed. */
    virtual bool setMode(int32_t /*mode*/, int32_t /*target*/) { return false; }
    /** The target's stored mode; 0 when none. */
    virtual int32_t getModeForTarget(int32_t /*target*/) { return 0; }
    /** The automation type of every lane of the target. */
    virtual std::vector<uint32_t> getAutomationTypesForTarget(int32_t /*target*/) { return {}; }
    /** Removes the target's lanes of the type; type 0 removes every lane of the target. */
    virtual void deleteAutomationWithType(uint32_t /*type*/, int32_t /*target*/) {}
    /** Exchanges the lanes and modes of two targets. */
    virtual void swapTargetId(int32_t /*a*/, int32_t /*b*/) {}
};

} // namespace tonaro
