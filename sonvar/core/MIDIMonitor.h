#pragma once
// The MIDI state of one MIDI input port.
//
// Smallest form so far: the controller values of the 16 channels with their change bits; keys,
// counters, change times, RPN derivations and the readers' interfaces come with the MIDI modules.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

struct BlockContext;

class MIDIMonitor {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kControllers = 153;

    MIDIMonitor();
    virtual ~MIDIMonitor() = default;

    /** Audio thread. Every input event of the monitor's port: controller events are stored. */
    void handleEvent(const BlockContext& context, const Brimvale::Kmx::Event& event);
    /** Stores the value (numbers above 152 store nothing) and marks it changed; answers it. */
    float setController(int32_t channel, int32_t number, int64_t position, float value);
    /** Clears the change bits of the channel, or of all channels for a negative one. */
    void resetChannel(int32_t channel);

    float controllerValue(int32_t channel, int32_t number) const { return values_[channel][number]; }
    /** Changes of the controller since construction. */
    int32_t changeCount(int32_t channel, int32_t number) const { return changeCounts_[channel][number]; }
    /** Where readers that follow the controller find its value and change count. */
    const float* valueAddress(int32_t channel, int32_t number) const { return &values_[channel][number]; }
    const int32_t* changeCountAddress(int32_t channel, int32_t number) const { return &changeCounts_[channel][number]; }
    bool hasChanged(int32_t channel, int32_t number) const {
        return (changeBits_[channel][number / 32] & (1u << (number % 32))) != 0;
    }
    /** A normalised parameter value as the monitor stores controller `number`: pitch bend (129)
        on 14 bits, bipolar or not; 6, 38, 100 and 101 unchanged; the rest on 7 bits. */
    static double controllerToStored(int32_t number, bool bipolar, double value);

private:
    float values_[kChannels][kControllers];
    uint32_t changeBits_[kChannels][5];
    int32_t changeCounts_[kChannels][kControllers] = {};
};

} // namespace Sonvar
