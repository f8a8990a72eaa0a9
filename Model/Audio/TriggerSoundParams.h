#pragma once

#include <cstdint>
#include <memory>

#include "Sonnery/Sound/SNStretchParams.h"

namespace tonaro {

class SNBus;
class SNSound;

/** Everything one voice is built from; fields not set by a filler stay zero. */
struct TriggerSoundParams {
    std::shared_ptr<SNSound> sound;
    uint32_t trackId = 0; // 0 for the metronome and single sounds
    uint32_t instrId = 0; // 0 for audio regions and sounds
    uint32_t noteId = 0;  // sequenced voices non-zero, live-played notes 0
    uint32_t ownerId = 0; // owner of the time-stretch cache
    uint8_t key = 0;
    uint8_t baseKey = 0; // the sound plays unshifted at this key
    float maxGain = 0;
    float trackGain = 0;
    float eventGain = 0;
    float startGain = 0; // gain at which a fade-in starts
    float pan = 0;
    std::shared_ptr<SNBus> bus; // given up by playSound() once the voice has it
    uint64_t cursor = 0;        // start frame
    float attackDuration = 0;   // seconds
    float releaseDuration = 0;  // seconds
    bool releasing = false;     // starts already in its release
    float pitchbend = 0;
    float pitchbendRange = 0; // also the bend scale
    uint8_t priority = 0;     // 0 MIDI notes, 1 audio regions, 2 metronome
    bool sustainDisabled = false;
    bool addNow = false; // false: waits in the trigger's source cache
    SNStretchParams stretch{0, 0, 0, 0, 0};
};

} // namespace tonaro
