/*
 * Hosts one effect of the plug-in set and keeps its lifetime apart from the audio thread. The main
 * thread prepares an effect completely and only then publishes it under the lock; removal runs the
 * other way, first out of the shared fields, then shut down. Queries by title wait for the lock
 * and search the effect's parameters, while a RenderScope only tries the lock and keeps it until
 * the scope ends. The fields fx_, plugin_ and host_ change together, so whoever holds the lock
 * sees them agree.
 */
#include "Model/Effects/SNBrimvaleModule.h"

#include <array>

#include "Sonnery/SNBufferFunctions.h"
#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/pluginset/IPluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"

namespace tonaro {

namespace {

constexpr size_t kMaxTitleBytes = 129;

} // namespace

// Owns the raw pointer it is given: the effect is shut down first and deleted after, so dropping
// the unique_ptr does both in that order.
struct SNBrimvaleModule::Effect {
    explicit Effect(Brimvale::Kmx::IPluginFx* fx) : fx(fx) {}
    ~Effect() {
        fx->shutdown();
        delete fx;
    }
    Brimvale::Kmx::IPluginFx* fx;
    /** The id of the first parameter of the title; -1 as unsigned when none. */
    uint32_t idOfTitle(const std::string& title) {
        std::array<char, kMaxTitleBytes> copied{};
        for (int32_t i = 0; i < fx->parameterCount(); ++i) {
            const uint32_t id = fx->parameterIdAt(i);
            // One buffer serves all titles; a title that cannot be copied is skipped, so text left
            // from the one before is never compared.
            if (fx->copyParameterTitle(id, copied.data(), copied.size()) && title == copied.data()) return id;
        }
        return UINT32_MAX;
    }
};

SNBrimvaleModule::SNBrimvaleModule(const char* name) : name_(name) {}

SNBrimvaleModule::~SNBrimvaleModule() {
    destroy();
}

bool SNBrimvaleModule::create(float sampleRate, uint32_t maxFrames) {
    if (exists()) return true;
    std::unique_ptr<Effect> made;
    runOnMainThreadWithoutDeadlocking([&] {
        if (auto* fx = Brimvale::createPluginSetAudioEffect(name_)) {
            made = std::make_unique<Effect>(fx);
            fx->activate();
            fx->setSampleRate(double(sampleRate));
            fx->setMaxSamplesPerBlock(int32_t(maxFrames));
        }
    });
    if (!made) return false;
    // The preparation above ran without the lock, so a render can miss the module only during
    // these few assignments and never meets a half-prepared effect.
    platform::SemaphoreGuard guard(lock_);
    fx_ = std::move(made);
    plugin_ = fx_->fx;
    // Null when the effect is not an AudioFx; prefetch() tests for that.
    host_ = dynamic_cast<const Brimvale::Kmx::AudioFx*>(plugin_);
    return true;
}

void SNBrimvaleModule::destroy() {
    std::unique_ptr<Effect> taken;
    {
        platform::SemaphoreGuard guard(lock_); // a running render holds it until its block ends
        taken = std::move(fx_);
        plugin_ = nullptr;
        host_ = nullptr;
    }
    // Shutdown runs after the lock is released, so a block rendered meanwhile finds the module
    // absent, not busy.
    if (taken) runOnMainThreadWithoutDeadlocking([&] { taken.reset(); });
}

bool SNBrimvaleModule::exists() const {
    platform::SemaphoreGuard guard(lock_);
    return fx_ != nullptr;
}

void SNBrimvaleModule::setSampleRate(float sampleRate) {
    runOnMainThreadWithoutDeadlocking([&] {
        platform::SemaphoreGuard guard(lock_);
        if (fx_) fx_->fx->setSampleRate(double(sampleRate));
    });
}

void SNBrimvaleModule::setMaxSamplesPerBlock(uint32_t frames) {
    runOnMainThreadWithoutDeadlocking([&] {
        platform::SemaphoreGuard guard(lock_);
        if (fx_) fx_->fx->setMaxSamplesPerBlock(int32_t(frames));
    });
}

uint32_t SNBrimvaleModule::latency() {
    platform::SemaphoreGuard guard(lock_);
    return fx_ ? fx_->fx->latencySamples() : 0;
}

std::string SNBrimvaleModule::valueText(const std::string& title, float value) {
    platform::SemaphoreGuard guard(lock_);
    if (!fx_ || title.empty()) return {};
    const uint32_t id = fx_->idOfTitle(title);
    if (id == UINT32_MAX) return {};
    const char* text = fx_->fx->valueText(id, double(value));
    // The text becomes a std::string while the guard still holds the effect.
    return text ? text : "";
}

float SNBrimvaleModule::normalizedValue(const std::string& title) {
    platform::SemaphoreGuard guard(lock_);
    if (!fx_) return 0.0f;
    const uint32_t id = fx_->idOfTitle(title);
    return id == UINT32_MAX ? 0.0f : float(fx_->fx->normalizedValue(id));
}

SNBrimvaleModule::RenderScope::RenderScope(SNBrimvaleModule& module) : module_(module) {
    locked_ = module_.lock_.tryWait();
    // Without an effect the lock is still taken: active() and busy() are then both false, which
    // tells an absent module from one being swapped.
    active_ = locked_ && module_.plugin_ != nullptr;
}

SNBrimvaleModule::RenderScope::~RenderScope() {
    if (locked_) module_.lock_.signal();
}

void SNBrimvaleModule::RenderScope::setByTitle(const char* title, float value) {
    if (active_ && title) module_.plugin_->setParameterByTitle(title, double(value));
}

void SNBrimvaleModule::RenderScope::process(float** buffers, int32_t channels, uint32_t frames) {
    if (active_) module_.plugin_->process(buffers, channels, buffers, channels, int32_t(frames));
}

void SNBrimvaleModule::RenderScope::prefetch() const {
    if (!active_) return;
    __builtin_prefetch(module_.plugin_);
    if (module_.host_) module_.host_->prefetchBlockState();
}

} // namespace tonaro
