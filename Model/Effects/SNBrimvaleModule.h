#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Sync.h"

namespace Brimvale::Kmx::inline AppSide {
class AudioFx;
class IPluginFx;
}

namespace tonaro {

/** One effect of the in-process effect set, made by name and driven through its effect
    interface. Creation, shutdown, rate and block-size changes run on the main thread (a
    caller elsewhere waits) and take the module lock; the audio thread only try-locks it, so
    a render never meets a module being removed and never waits for one: while a swap holds
    the lock the block passes this module by. */
class SNBrimvaleModule final {
public:
    /** `name` is a static text (kept, not copied). */
    explicit SNBrimvaleModule(const char* name);
    /** Shuts the effect down. */
    ~SNBrimvaleModule();
    SNBrimvaleModule(const SNBrimvaleModule&) = delete;
    SNBrimvaleModule& operator=(const SNBrimvaleModule&) = delete;

    /** Main thread (waits). Makes, activates and prepares the effect; false when the set
        has no effect of that name. Nothing when it exists. */
    bool create(float sampleRate, uint32_t maxFrames);
    /** Main thread (waits). Takes the effect out under the lock, then shuts it down. */
    void destroy();
    bool exists() const;
    /** Main thread (waits). */
    void setSampleRate(float sampleRate);
    void setMaxSamplesPerBlock(uint32_t frames);
    /** Latency in samples; 0 without effect. */
    uint32_t latency();
    /** The effect's text of `value` for the parameter titled so (the effect's interface
        carries no separate units text); "" when absent. */
    std::string valueText(const std::string& title, float value);
    /** The normalised value of the parameter titled so; 0 when absent. */
    float normalizedValue(const std::string& title);

    /** Audio thread: a scope in which the effect may be used; `active()` false when it is
        absent or being swapped. */
    class RenderScope final {
    public:
        explicit RenderScope(SNBrimvaleModule& module);
        ~RenderScope();
        RenderScope(const RenderScope&) = delete;
        RenderScope& operator=(const RenderScope&) = delete;
        bool active() const { return active_; }
        /** The module is being swapped: values meant for it wait for a later block. */
        bool busy() const { return !locked_; }
        /** Queues the value for the next process call. */
        void setByTitle(const char* title, float value);
        /** In place. */
        void process(float** buffers, int32_t channels, uint32_t frames);
        /** Starts fetching what process() reads first into the cache. */
        void prefetch() const;

    private:
        SNBrimvaleModule& module_;
        bool locked_ = false;
        bool active_ = false;
    };

private:
    struct Effect;

    // The render path's two fields first, so that a block reads one line of the module.
    /** The effect of fx_, for the render path (one pointer less to follow); guarded by lock_. */
    Brimvale::Kmx::IPluginFx* plugin_ = nullptr;
    mutable platform::Semaphore lock_{1};
    /** The host object of plugin_, for prefetching; guarded by lock_. */
    const Brimvale::Kmx::AudioFx* host_ = nullptr;
    std::unique_ptr<Effect> fx_; // guarded by lock_
    const char* name_;           // small, so that an owner's modules lie close together
};

} // namespace tonaro
