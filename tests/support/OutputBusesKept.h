#pragma once
// A scope that gives the app's output buses back the gain, pan and mute they had at its start.

#include <cstdint>
#include <memory>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro::testing {

/** Keeps the master bus and the other output buses as they were: a project that a case loads
    sets them, and a later case of the process that mixes down or draws a strip reads them. */
class OutputBusesKept final {
public:
    OutputBusesKept() {
        const AudioController& audio = AudioController::sharedInstance();
        for (uint8_t number = 1; number <= kMostBuses; ++number)
            if (auto bus = audio.getOutputBusNumber(number)) kept_.push_back({bus, bus->gain(), bus->pan(), bus->mute()});
    }
    ~OutputBusesKept() {
        for (const Kept& k : kept_) {
            k.bus->setGain(k.gain);
            k.bus->setPan(k.pan);
            k.bus->setMute(k.mute);
        }
    }
    OutputBusesKept(const OutputBusesKept&) = delete;
    OutputBusesKept& operator=(const OutputBusesKept&) = delete;

private:
    static constexpr uint8_t kMostBuses = 16;
    struct Kept {
        std::shared_ptr<SNBus> bus;
        float gain;
        float pan;
        bool mute;
    };
    std::vector<Kept> kept_;
};

} // namespace tonaro::testing
