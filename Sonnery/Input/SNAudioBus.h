#pragma once

namespace tonaro {

/** The inter-app routing connection. Minimal form: the calls the engine root makes. */
class SNAudioBus {
public:
    SNAudioBus() = default;
    virtual ~SNAudioBus() = default;
    SNAudioBus(const SNAudioBus&) = delete;
    SNAudioBus& operator=(const SNAudioBus&) = delete;

    /** Any routing connection exists (keeps the engine from idling). */
    virtual bool isConnected() { return false; }
    virtual void setSampleRate(float /*rate*/) {}
};

} // namespace tonaro
