#pragma once
// A running transport for MIDI modules that play while the host stands still or gives no context.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

/** Refreshed by the engine at every block begin and advanced at its end (audio thread only).
    Without a host context the simulated transport runs at 120 quarter notes per minute in 4/4.
    A module keeps it running by asking for a start in every block it plays; the first block
    without a request stops it. */
class ProjectTimeSimulator {
public:
    /** Host flags copied into the simulated state besides those of KmxTypes. */
    static constexpr uint32_t kChordValid = 0x40000;
    static constexpr uint32_t kSmpteValid = 0x4000;
    static constexpr uint32_t kClockValid = 0x8000;

    virtual ~ProjectTimeSimulator() = default;

    /** Before the block's processors run. With a host context: copies it, and takes its rates,
        times, tempo, signature, chord and SMPTE into the simulated context (project time and bar
        position stay the simulator's). Without one: `sampleRate` (the last set-up's), continuous
        time advanced by the block, 120 per minute in 4/4, and the host copy no longer counts as
        playing. */
    void beginBlock(const Brimvale::Kmx::ProcessData& data, double sampleRate);
    /** Asks the transport to run from `offset` in this block. False while the host plays and
        `mode` is 1 (the host's transport is used), or when it runs from an earlier block; true
        when it starts now, or for a second request at the same offset in the starting block. */
    bool requestStart(int32_t offset, int32_t mode);
    /** After the block: a requested transport advances by the block; one not requested stops. */
    void endBlock(const Brimvale::Kmx::ProcessData& data);
    /** The host copy when `preferHost` and the host plays, else the simulated context. */
    Brimvale::Kmx::ProcessContext* getProcessContext(bool preferHost);

    bool isRunning() const { return running_; }
    bool wasHostPlaying() const { return hostPlaying_; }

private:
    Brimvale::Kmx::ProcessContext simulated_;
    Brimvale::Kmx::ProcessContext host_;
    bool startRequested_ = false;
    bool running_ = false;
    bool startPending_ = false;
    bool hostPlaying_ = false;
    int32_t startOffset_ = 0;
    int32_t blockSize_ = 0;
    double startTempo_ = 120.0;
};

} // namespace Sonvar
