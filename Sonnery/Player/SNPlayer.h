#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

class SNBus;

/** The voice manager. Minimal form: the calls the engine root makes; no voices yet. */
class SNPlayer {
public:
    /** `idle` is the root's idle flag, read directly by the player. */
    explicit SNPlayer(const std::atomic<bool>* idle = nullptr) : idle_(idle) {}
    virtual ~SNPlayer() = default;
    SNPlayer(const SNPlayer&) = delete;
    SNPlayer& operator=(const SNPlayer&) = delete;

    /** Audio thread. Mixes the playing voices into their buses. */
    virtual void render(uint32_t /*frames*/) {}
    /** No voice sounds. */
    virtual bool isSilent() { return true; }
    /** Every voice on the bus loses it. */
    virtual void removeBus(SNBus* /*bus*/) {}
    virtual void removeAllSources(bool /*keepSynthVoices*/) {}
    virtual void silenceAllSynths() {}
    /** Sheds voices after an overloaded block. */
    virtual void cpuPanic() {}
    virtual void setSampleRate(float /*rate*/) {}
    virtual void setTempo(float /*tempo*/) {}
    virtual void setBeat(double /*beat*/) {}

protected:
    const std::atomic<bool>* idle_;
};

} // namespace tonaro
