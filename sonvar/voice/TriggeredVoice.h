#pragma once
// The per-voice half of a cycling modulator: where its phases start at each note, with a
// 128-key phase memory that all voices of one modulator share.

#include <cmath>
#include <cstdint>

#include "sonvar/voice/PhaseAccumulator.h"

namespace Sonvar {

/** Age in control blocks and phase x 65535 (truncated) of the last voice on a key. */
struct PhaseMemoryEntry {
    uint16_t age = 0;
    uint16_t phase = 0;
};

/** One accumulator's memory: an entry per MIDI key and the sample time of the newest start. */
struct PhaseMemoryTable {
    static constexpr int32_t kKeys = 128;

    PhaseMemoryEntry entries[kKeys];
    int64_t newestStart = 0;

    /** Key k at age 0 and phase 512k - 1 (key 0 at 0): keys spread over the cycle. */
    void resetToDefault();
    void fill(PhaseMemoryEntry entry);
};

/** The retrigger settings and phase memories of a modulator, one table per accumulator. */
template <int N> struct TriggerState {
    enum RetriggerMode : int32_t { kOff = 0, kFirstNote = 1, kEachNote = 2 };

    TriggerState() { resetMemory(); }
    void resetMemory() {
        for (PhaseMemoryTable& table : tables) table.resetToDefault();
    }

    int32_t retriggerMode = kOff;
    /** PhaseAccumulator::Mode of every voice's accumulators. */
    int32_t syncMode = PhaseAccumulator::kFree;
    PhaseMemoryTable tables[N];
    float startPhase[N] = {};
    /** Accumulator t neither advances nor records. */
    bool frozen[N] = {};
};

/** A component base that carries a trigger state (the LFO's). */
template <int N> struct KeyTriggerController {
    TriggerState<N> trigger;
};

/** The owner's count of held notes per key and in total; the voices only read it. */
struct HeldNotes {
    uint16_t count[PhaseMemoryTable::kKeys] = {};
    int32_t total = 0;

    void press(int32_t key);
    void lift(int32_t key);
    /** A key outside 0..127 (-1: a voice without a key) has no count of its own: the total. */
    int32_t countOf(int32_t key) const;
};

inline bool isMemoryKey(int32_t key) {
    return uint32_t(key) < uint32_t(PhaseMemoryTable::kKeys);
}

/** The note and clock of a triggered voice. Audio thread. */
class TriggeredVoiceBase {
public:
    /** Bit 0 of restart's flags: keep the given phase (no random start phase). */
    static constexpr int32_t kKeepPhase = 1;

    explicit TriggeredVoiceBase(int32_t retriggerMode, const HeldNotes* heldNotes)
        : retriggerMode(retriggerMode), heldNotes(heldNotes) {}
    virtual ~TriggeredVoiceBase() = default;

    virtual void release() { released = true; }
    /** Restarts accumulator `index` at `phase`; the base does nothing. */
    virtual void restart(int32_t /*flags*/, int32_t /*index*/, float /*phase*/) {}
    /** One control block. */
    virtual void tick() = 0;
    /** Accumulator `index` wrapped during tick. */
    virtual void onWrap(int32_t /*index*/) {}

    /** Sample time of the next control block. */
    int64_t clock = 0;
    int64_t noteTime = 0;
    /** -1 when none. */
    int32_t key = -1;
    bool released = false;
    int32_t retriggerMode;
    const HeldNotes* heldNotes;
};

/** N accumulators (1 or 2) on a component's trigger state (not owned). */
template <int N> class TriggeredVoice : public TriggeredVoiceBase {
public:
    TriggeredVoice(TriggerState<N>& state, const HeldNotes& heldNotes)
        : TriggeredVoiceBase(state.retriggerMode, &heldNotes), state(&state) {
        for (PhaseAccumulator& accumulator : accumulators) accumulator = PhaseAccumulator(this);
    }

    /** The note start (the owner sets clock, noteTime and key and clears released first). */
    void trigger();
    /** Advances each unfrozen accumulator, reports wraps and records phases. */
    void tick() override;

    PhaseAccumulator accumulators[N];
    TriggerState<N>* state;

protected:
    /** The common restart: in host-position mode the phase joins the position. */
    void restartAccumulator(int32_t index, float phase);

private:
    PhaseMemoryEntry memoryEntry(int32_t table) const {
        return isMemoryKey(key) ? state->tables[table].entries[key] : PhaseMemoryEntry{};
    }
    void triggerOne(int32_t t);
    void recordOne(int32_t t);
};

inline uint16_t phaseToMemory(float phase) {
    return uint16_t(int32_t(phase * 65535.0f));
}

template <int N> void TriggeredVoice<N>::trigger() {
    for (int32_t t = 0; t < N; ++t) triggerOne(t);
}

template <int N> void TriggeredVoice<N>::triggerOne(int32_t t) {
    PhaseMemoryTable& table = state->tables[t];
    const PhaseMemoryEntry entry = memoryEntry(t);
    const float memPhase = float(entry.phase) / 65535.0f;
    const int64_t memAge = int64_t(entry.age) * kControlBlock;
    const float start = state->startPhase[t];
    const bool onlyNote = heldNotes->total == 1;
    const bool onlyOnKey = heldNotes->countOf(key) == 1;

    if (state->frozen[t]) {
        restart(kKeepPhase, t, memPhase);
    } else if (state->syncMode == PhaseAccumulator::kHostPosition) {
        if (!onlyNote) {
            restart(kKeepPhase, t, memPhase);
            return;
        }
        if (table.newestStart < noteTime) {
            table.newestStart = noteTime;
            table.fill({0, phaseToMemory(start)});
        }
        restart(0, t, start);
    } else if (retriggerMode == TriggerState<N>::kOff) {
        if (state->syncMode != PhaseAccumulator::kFree && state->syncMode != PhaseAccumulator::kTempo) {
            restart(0, t, start);
            return;
        }
        restart(0, t, memPhase);
        if (onlyOnKey)
            accumulators[t].advance(int32_t(uint32_t(noteTime - (memAge + table.newestStart)) >> 5));
    } else if (retriggerMode == TriggerState<N>::kFirstNote) {
        if (!onlyNote) {
            restart(kKeepPhase, t, memPhase);
            return;
        }
        restart(0, t, start);
        if (table.newestStart < noteTime + kControlBlock) {
            table.newestStart = noteTime + kControlBlock;
            table.fill({0, phaseToMemory(accumulators[t].phase)});
        }
    } else {
        if (onlyOnKey) {
            const uint16_t p = phaseToMemory(start);
            if (!isMemoryKey(key)) {
                if (noteTime > table.newestStart) {
                    table.newestStart = noteTime;
                    table.fill({0, p});
                }
            } else if (const int64_t d = noteTime - table.newestStart; d > memAge) {
                table.entries[key] = {uint16_t(d / kControlBlock), p};
            }
        }
        restart(0, t, start);
    }
}

template <int N> void TriggeredVoice<N>::tick() {
    for (int32_t t = 0; t < N; ++t) {
        if (state->frozen[t]) continue;
        if (accumulators[t].advance(1)) onWrap(t);
        if (state->syncMode != PhaseAccumulator::kHostPosition && !released) recordOne(t);
    }
    clock += kControlBlock;
}

template <int N> void TriggeredVoice<N>::recordOne(int32_t t) {
    PhaseMemoryTable& table = state->tables[t];
    const uint16_t phase = phaseToMemory(accumulators[t].phase);
    if (retriggerMode == TriggerState<N>::kFirstNote) {
        if (table.newestStart < clock) {
            table.newestStart = clock;
            table.fill({0, phase});
        }
        return;
    }
    if (!isMemoryKey(key)) return;
    PhaseMemoryEntry& entry = table.entries[key];
    const int64_t d = clock - table.newestStart;
    if (d > int64_t(entry.age) * kControlBlock) entry = {uint16_t(d / kControlBlock), phase};
}

template <int N> void TriggeredVoice<N>::restartAccumulator(int32_t index, float phase) {
    PhaseAccumulator& a = accumulators[index];
    if (a.mode == PhaseAccumulator::kHostPosition) {
        float p = a.converter.toPhase(float(a.position)) + phase;
        if (p >= 1.0f) p = std::fmod(p, 1.0f);
        a.phase = p;
        a.syncOffset = 0.0f;
    } else {
        a.phase = phase;
        a.position = 0.0;
    }
    a.startPhase = phase;
}

} // namespace Sonvar
