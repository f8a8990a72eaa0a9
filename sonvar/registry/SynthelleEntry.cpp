#include "sonvar/registry/SynthelleEntry.h"

#include <map>
#include <mutex>
#include <vector>

#include "sonvar/registry/SynthelleStandInFx.h"

namespace Brimvale::Synthelle {
namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, EffectFactory> classes;    // guarded by lock
    std::vector<std::function<void()>> idleHandlers; // guarded by lock
};

Registry& registry() {
    static auto* shared = new Registry(); // lives for the process: instances outlive static teardown
    return *shared;
}

} // namespace

int32_t audioFxInit() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.emplace(kSynthClassName, [] { return new SynthelleStandInFx(); });
    return 1;
}

IAudioFx* audioFxCreateEffect(const char* className) {
    if (!className) return nullptr;
    EffectFactory factory;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        const auto found = r.classes.find(className);
        if (found == r.classes.end()) return nullptr;
        factory = found->second;
    }
    return factory ? factory() : nullptr;
}

void audioFxIdle() {
    std::vector<std::function<void()>> handlers;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        handlers = r.idleHandlers;
    }
    for (const auto& handler : handlers)
        handler();
}

void audioFxDeleteEffect(IAudioFx* fx) {
    delete fx;
}

int32_t audioFxExit() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.clear();
    r.idleHandlers.clear();
    return 1;
}

void registerEffectClass(const std::string& className, EffectFactory factory) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes[className] = std::move(factory);
}

void addIdleHandler(std::function<void()> handler) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.idleHandlers.push_back(std::move(handler));
}

} // namespace Brimvale::Synthelle
