#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Sync.h"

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

    // Send buses (the effect returns), in slot order

    uint16_t getSendBusCount() const;
    /** nullptr when out of range. */
    std::shared_ptr<SNBus> getSendBus(uint32_t index) const;
    /** Appends a new send bus. Minimal form: the bus is not yet routed to the master bus. */
    std::shared_ptr<SNBus> addSendBus();

private:
    std::shared_ptr<SNBus> masterBus_;
    std::vector<std::shared_ptr<SNBus>> sendBuses_; // guarded by sendBusesLock_
    mutable platform::MonitorLock sendBusesLock_;
};

} // namespace tonaro
