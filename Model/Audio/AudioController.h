#pragma once

#include <cstdint>
#include <memory>

namespace tonaro {

class SNBus;

/** The app-level audio controller that sets the engine up. Minimal form: the output-bus
    lookup that tracks use; the engine set-up and the send buses come with the transport. */
class AudioController {
public:
    AudioController();
    virtual ~AudioController();
    AudioController(const AudioController&) = delete;
    AudioController& operator=(const AudioController&) = delete;

    static AudioController& sharedInstance();

    /** 1: the master bus; other numbers: the router's output bus of that number; nullptr
        for 0 and for numbers without an output bus. */
    std::shared_ptr<SNBus> getOutputBusNumber(uint8_t number) const;

private:
    std::shared_ptr<SNBus> masterBus_;
};

} // namespace tonaro
