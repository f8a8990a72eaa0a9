#pragma once
// A phrase player run block by block outside an engine, with the events it sends.

#include <cstdint>
#include <vector>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EventList.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace phrasortest {

inline constexpr double kSampleRate = 48000.0;
/** At 120 quarters per minute and "1/16": a sixteenth (120 ticks) lasts 6000 samples. */
inline constexpr int32_t kSixteenth = 6000;

/** Note events on channel 0. */
inline Brimvale::Kmx::Event noteOn(int32_t offset, int16_t key, float velocity = 0.8f, int32_t noteId = -1) {
    return zonetest::noteOn(offset, key, velocity, noteId);
}
using zonetest::noteOff;

/** An event the player sent, at its absolute sample. */
struct Sent {
    int64_t time;
    uint16_t type;
    int32_t key;
    float velocity;
};

struct PlayerRig {
    PlayerRig();
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    /** A plain value by the main table's type. */
    void set(int32_t id, double plain);
    /** "Enable Phrase" off: the built-in one-step pattern. */
    void useBuiltInPattern(int32_t userArpMode = 0);
    /** A user pattern of `steps` default steps (edited by `edit`), in user mode. */
    void useUserPattern(int32_t steps, int32_t userArpMode = 0, void (*edit)(std::vector<Sonvar::UserStep>&) = nullptr);
    /** Data for a state parameter of the main state. */
    void setData(int32_t id, const std::vector<uint8_t>& bytes);
    /** One block; answers what the player sent in it. */
    std::vector<Sent> run(const std::vector<Brimvale::Kmx::Event>& events, int32_t samples = 480);
    /** Blocks until `until` (absolute sample). */
    std::vector<Sent> runUntil(int64_t until, int32_t samples = 480);
    void setHost(double quarters, bool playing, int32_t numerator = 4, int32_t denominator = 4);

    Sonvar::PhrasorAlgo* algo;
    Sonvar::EventList input;
    Sonvar::EventList output;
    Sonvar::BlockContext context;
    Brimvale::Kmx::ProcessContext host;
    int64_t position = 0;
};

std::vector<Sent> onlyType(const std::vector<Sent>& sent, uint16_t type);
/** Note-ons minus note-offs per key, after everything sent. */
int32_t hangingNotes(const std::vector<Sent>& sent);

} // namespace phrasortest
