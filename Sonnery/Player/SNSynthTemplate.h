#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** Base of the built-in synthesizer: how voices play it and the player queries and
    silences it. The base does nothing and answers defaults. */
class SNSynthTemplate {
public:
    SNSynthTemplate() = default;
    virtual ~SNSynthTemplate() = default;
    SNSynthTemplate(const SNSynthTemplate&) = delete;
    SNSynthTemplate& operator=(const SNSynthTemplate&) = delete;

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    virtual void setEnabled(bool enabled) {
        if (enabled != this->enabled()) enabled_.store(enabled, std::memory_order_relaxed);
    }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    virtual void setSampleRate(float rate) {
        if (rate != sampleRate()) sampleRate_.store(rate, std::memory_order_relaxed);
    }

    /** No voice sounds. */
    virtual bool isSilent() { return true; }
    /** Number of sounding voices. */
    virtual uint16_t getCurrentPolyphony() { return 0; }
    virtual void setTempo(double /*bpm*/) {}
    /** Beat position for synths that follow it; the base ignores it. */
    virtual void setBeat(double /*beat*/) {}
    /** velocity 0..1. */
    virtual void setKey(uint8_t /*key*/, bool /*down*/, float /*velocity*/) {}
    virtual void setPitchbend(float /*bend*/) {}
    virtual void setMidiCC(uint8_t /*controller*/, float /*value*/) {}
    virtual void releaseAllKeys() {}
    virtual void releaseAllSounds() {}
    /** Not the audio thread. Brings the synth to rest as a render starts: no voice, no effect
        tail, the modulators at their start and the random sources (noise, random phases, sample
        and hold) drawing from `seed`, so that what follows sounds the same every time. */
    virtual void restartForRender(uint32_t /*seed*/) {}
    /** Audio thread. Renders the next block into two channels. */
    virtual void calculateStereoBuffer(float** /*buffers*/, uint32_t /*length*/) {}

private:
    std::atomic<bool> enabled_{false};
    std::atomic<float> sampleRate_{44100.0f};
};

} // namespace tonaro
