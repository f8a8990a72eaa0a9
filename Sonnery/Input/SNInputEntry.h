#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tonaro {

class SNBus;

/** One input the monitor follows: its monitoring buses, a copy of its last block for
    the next mix, and its meter. Changed under both locks of SNInputMonitor; the audio
    thread reads and writes the block, meter and silence fields under its render lock. */
struct SNInputEntry {
    int32_t type = 0;
    bool stereo = false;
    uint32_t inputId = 0;
    /** Frames held for the next mix; 0 after it. */
    uint32_t frames = 0;
    /** Frames allocated per channel (set on the main thread only). */
    uint32_t capacity = 0;
    std::array<std::unique_ptr<float[]>, 2> buffers;
    /** Monitoring targets, not owned (the engine removes a bus before it goes). */
    std::vector<SNBus*> buses;
    bool metering = false;
    // Written by the audio thread, read by any thread.
    std::array<std::atomic<float>, 2> levels{0.0f, 0.0f}; // peaks since the last reset
    std::array<std::atomic<bool>, 2> clipping{false, false};
    /** No signal: true until the first block. */
    std::atomic<bool> silent{true};
};

} // namespace tonaro
