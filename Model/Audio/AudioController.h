#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    /** The router's output-bus count, at least 1 (the master bus). */
    uint8_t outputBusCount() const;
    /** Output-bus mixer settings; `write` records automation (minimal form: never). */
    void setOutputBus(uint8_t number, bool mute, bool write);
    void setOutputBusGainWriteOnlyIfChanged(uint8_t number, float gain, bool write, bool onlyIfChanged);
    void setOutputBusPanWriteOnlyIfChanged(uint8_t number, float pan, bool write, bool onlyIfChanged);
    /** Adds the limiter after the master fader; minimal form: the limiter effect comes
        with the effect models. */
    void addPostFaderBrickwall() {}

    // Send buses (minimal form: the list; their effects come with the effect models)

    std::shared_ptr<SNBus> addSendBus();
    void removeAllSendBuses() { sendBuses_.clear(); }
    uint16_t getSendBusCount() const { return uint16_t(sendBuses_.size()); }
    /** nullptr past the end. */
    std::shared_ptr<SNBus> getSendBus(uint16_t index) const;
    bool isSendBus(const SNBus* bus) const { return getIndexOfSendBus(bus) >= 0; }
    /** -1 when the bus is no send bus. */
    int16_t getIndexOfSendBus(const SNBus* bus) const;

private:
    std::shared_ptr<SNBus> masterBus_;
    std::vector<std::shared_ptr<SNBus>> sendBuses_;
};

} // namespace tonaro
