#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tonaro {

class SNBus;

/** The app-level audio controller that sets the engine up. Minimal form: the output-bus
    lookup that tracks use and the list of send buses; the engine set-up and the send
    effects come with the transport. */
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

    uint16_t getSendBusCount() const;
    /** The send bus at the index from 0; nullptr beyond the count. */
    std::shared_ptr<SNBus> getSendBus(uint32_t index) const;
    /** Appends a new send bus that the caller fills. */
    std::shared_ptr<SNBus> addSendBus();

private:
    std::shared_ptr<SNBus> masterBus_;
    std::vector<std::shared_ptr<SNBus>> sendBuses_; // main thread
};

} // namespace tonaro
