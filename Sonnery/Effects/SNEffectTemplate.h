#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

namespace tonaro {

/** Base of every insert effect a bus runs: scheduling flags, the dry/wet mix with a
    click-free ramp, deferred coefficient update and state clearing, preset bookkeeping and
    the parameter stream of project and preset files. Setters run on the main thread and
    only store values and flags; the audio thread applies them at the start of a block. */
class SNEffectTemplate {
public:
    SNEffectTemplate();
    virtual ~SNEffectTemplate();
    SNEffectTemplate(const SNEffectTemplate&) = delete;
    SNEffectTemplate& operator=(const SNEffectTemplate&) = delete;

    /** A new instance of the same class with the mix and scheduling settings; no preset
        name or flags; it updates and clears before its first block. */
    std::shared_ptr<SNEffectTemplate> copy() const;

    // Overridden by the effects

    /** Type id stored in project and preset files; 0 for the base. */
    virtual uint32_t getId() const;
    /** The output has died away (no tail left). */
    virtual bool isSilent();
    /** Audio thread. Processes `channels()` channels of the block in place; the base passes
        the signal through scaled by dry + wet. */
    virtual void renderBuffer(float** buffer, uint32_t length);
    /** Audio thread. Recomputes coefficients; the base clears requireUpdate. */
    virtual void update();
    /** Audio thread (or under the root's render lock while idle). Resets internal state;
        the base clears requireClear. */
    virtual void clear();
    /** Appends the parameters as 4-byte native floats; the base writes dryWet. */
    virtual void getParams(std::ostream& out) const;
    /** Reads them back in the same order; each value is applied only when its read
        succeeded, so a short stream leaves the remaining parameters unchanged. */
    virtual void setParams(std::istream& in);
    /** Tempo (bpm) and beat position for tempo-synced effects; the base ignores them. */
    virtual void setTempo(float tempo);
    virtual void setBeat(double beat);

    /** Bytes in the stream; leaves it cleared and at its start. */
    static uint32_t getStreamLength(std::istream& stream);

    // Settings

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    /** A change makes the next block start from cleared state. */
    virtual void setEnabled(bool enabled);
    bool requireUpdate() const { return requireUpdate_.load(std::memory_order_relaxed); }
    void setRequireUpdate(bool v) { requireUpdate_.store(v, std::memory_order_relaxed); }
    bool requireClear() const { return requireClear_.load(std::memory_order_relaxed); }
    void setRequireClear(bool v) { requireClear_.store(v, std::memory_order_relaxed); }
    /** Processed before the bus fader, else after it. */
    bool preFader() const { return preFader_.load(std::memory_order_relaxed); }
    void setPreFader(bool v) { preFader_.store(v, std::memory_order_relaxed); }
    /** 1: the bus hands a mono mix in the left channel; 2: both channels. */
    uint8_t channels() const { return channels_.load(std::memory_order_relaxed); }
    /** 0 becomes 1, above 2 becomes 2. */
    void setChannels(uint8_t channels);
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** A change makes the next block update and clear first. */
    virtual void setSampleRate(float sampleRate);

    /** Dry (input) gain 0..1. */
    float dry() const { return dry_.load(std::memory_order_relaxed); }
    virtual void setDry(float dry);
    /** Wet (processed) gain 0..1. */
    float wet() const { return wet_.load(std::memory_order_relaxed); }
    virtual void setWet(float wet);
    /** Combined mix 0..1: 0 fully dry, 0.5 both at unity, 1 fully wet. */
    float dryWet() const { return dryWet_.load(std::memory_order_relaxed); }
    virtual void setDryWet(float dryWet);

    /** Preset name and flags; a hosted-unit insert keeps them in its unit. */
    virtual std::string presetName() const;
    virtual void setPresetName(std::string name);
    virtual bool isFactoryPreset() const { return isFactoryPreset_; }
    virtual void setIsFactoryPreset(bool v) { isFactoryPreset_ = v; }
    virtual bool isPresetModified() const { return isPresetModified_; }
    virtual void setIsPresetModified(bool v) { isPresetModified_ = v; }

protected:
    /** A fresh instance of the concrete class, for copy(). */
    virtual std::shared_ptr<SNEffectTemplate> newInstance() const;

    static void writeFloat(std::ostream& out, float value);
    /** Answers whether 4 bytes were read and hold a finite value; the value stays otherwise, so
        that every effect keeps its own for a stored value that is no number. */
    static bool readFloat(std::istream& in, float& value);

    /** Audio thread, at the start of a block before the mix is read. Until the first block,
        the mix set so far is in force from its first frame: nothing played before it to
        glide from. Answers whether this is the first block, so that an effect can hold its
        own ramped parameters the same way. */
    bool holdMixSetBeforeFirstBlock() {
        if (rendered_) return false;
        rendered_ = true;
        realDry_ = dry();
        realWet_ = wet();
        return true;
    }

    /** Audio thread. Gains in force at the start of the next block. */
    float realDry_ = 0.0f;
    float realWet_ = 1.0f;

private:
    std::atomic<bool> enabled_{false};
    std::atomic<bool> requireUpdate_{true};
    std::atomic<bool> requireClear_{true};
    std::atomic<bool> preFader_{true};
    std::atomic<uint8_t> channels_{1};
    std::atomic<float> sampleRate_;
    std::atomic<float> dry_{0.0f};
    std::atomic<float> wet_{1.0f};
    std::atomic<float> dryWet_{1.0f};
    bool rendered_ = false; // audio thread: a block has run

    mutable std::mutex presetLock_; // guards presetName_
    std::string presetName_;
    bool isFactoryPreset_ = false;
    bool isPresetModified_ = false;
};

} // namespace tonaro
