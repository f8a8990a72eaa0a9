#pragma once
// The phase of a cycling modulator, running free at a rate or following musical time.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

/** Modulators tick once per this many samples. */
constexpr int32_t kControlBlock = 32;

/** The 23 note lengths, in quarter notes, that a sync-note index selects ("1/64" .. "64/4"). */
extern const float kSyncNoteTable[23];

/** Maps a musical position in quarter notes to a phase within a period. */
class ProjectTimeConverter {
public:
    enum NoteType : int32_t { kStraight = 0, kTriplet = 1, kDotted = 2 };

    explicit ProjectTimeConverter(float factor = 1.0f) : factor(factor) {}
    virtual ~ProjectTimeConverter() = default;

    /** Period = kSyncNoteTable[min(index, 22)], the index taken unsigned (negative selects 64). */
    void setSyncNote(int32_t index);
    /** Period = wholeNotes x 4 quarter notes, x 2/3 for a triplet, x 3/2 dotted. */
    void setNoteLength(int32_t type, double wholeNotes);
    /** 0..1 (a negative position wraps up). */
    float toPhase(float position) const;

    float factor;
    /** Quarter notes. */
    float period = 1.0f;
    int32_t noteType = kStraight;
};

/** Embedded by value in its owner. Audio thread. */
struct PhaseAccumulator {
    enum Mode : int32_t { kFree = 0, kTempo = 1, kHostPosition = 2 };

    explicit PhaseAccumulator(void* owner = nullptr) : owner(owner) {}

    void setSampleRate(float sampleRate);
    /** Answers whether the phase wrapped. Any mode outside 0..2 holds the phase at 0. */
    bool advance(int32_t ticks);
    /** Tempo mode: the next advance continues from the current phase. */
    void resync();
    /** The advance of one tick. */
    float phaseIncrement() const;
    /** Once per block: the tempo, and with `jump` the host's position in host-position mode. */
    void updateTransport(const Brimvale::Kmx::ProcessData& data, bool jump);
    /** As updateTransport with a context given directly (null keeps everything). */
    void updateTransport(const Brimvale::Kmx::ProcessContext* context, bool jump);

    float phase = 0.0f;
    float startPhase = 0.0f;
    float syncOffset = 0.0f;
    int32_t mode = kFree;
    float minutesPerTick = 1.0f / 82687.5f;
    float ticksPerSecond = 1378.125f;
    /** Cycles per tick in free mode. */
    float rate = 0.0f;
    ProjectTimeConverter converter{1.0f};
    double hostPosition = 0.0;
    /** Quarter notes. */
    double position = 0.0;
    /** Quarter notes per minute. */
    double tempo = 120.0;
    void* owner;
    float rateFactor = 1.0f;

private:
    /** Quarter notes per tick. */
    float tempoStep() const { return float(tempo * minutesPerTick) * rateFactor; }
};

} // namespace Sonvar
