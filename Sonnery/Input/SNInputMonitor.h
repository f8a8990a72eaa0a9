#pragma once

#include <cstdint>

namespace tonaro {

class SNBus;

/** Monitors and meters inputs. Minimal form: the calls the engine root makes. */
class SNInputMonitor {
public:
    SNInputMonitor() = default;
    virtual ~SNInputMonitor() = default;
    SNInputMonitor(const SNInputMonitor&) = delete;
    SNInputMonitor& operator=(const SNInputMonitor&) = delete;

    virtual void resetClipping() {}
    /** Audio thread. Adds the monitored inputs into their buses. */
    virtual void render(uint32_t /*frames*/) {}
    /** No matching input is live; -1 matches any type or id. */
    virtual bool isSilentType(int /*type*/, int /*inputId*/) { return true; }
    /** Removes the bus from every entry's bus list. */
    virtual void removeBus(SNBus* /*bus*/) {}
    /** Audio thread. One block of one input (1 or 2 channels). */
    virtual void receiveInputType(int /*type*/, uint32_t /*inputId*/, bool /*stereo*/, float** /*buffers*/,
                                  uint32_t /*length*/) {}
};

} // namespace tonaro
