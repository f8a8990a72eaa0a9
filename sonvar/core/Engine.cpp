#include "sonvar/core/Engine.h"

#include <algorithm>

#include "brimvale/base/ClassFactory.h"
#include "platform/Text.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/EnginePools.h"

namespace Sonvar {

namespace {

/** The registry's list and lock, made by a static initializer before any engine. */
struct EngineList {
    Brimvale::Base::Thread::FLock lock{"FLock"};
    std::vector<Engine*> engines;
};

EngineList& engineList() {
    static EngineList list;
    return list;
}

[[maybe_unused]] const EngineList& engineListAtStartUp = engineList();

/** Holds a lock for its scope. */
class Locked {
public:
    explicit Locked(Brimvale::Base::Thread::FLock& lock) : lock_(lock) { lock_.lock(); }
    ~Locked() { lock_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Brimvale::Base::Thread::FLock& lock_;
};

} // namespace

const PlugDescription& defaultPlugDescription() {
    static const PlugDescription description;
    return description;
}

// Engine

Engine::Engine(const PlugDescription* description)
    : description_(description != nullptr ? description : &defaultPlugDescription()),
      blockInputEvents_(LockFree::NodePool::Growth::never), keptEvents_(LockFree::NodePool::Growth::never),
      mergedHostInput_(LockFree::NodePool::Growth::never), context_(new EngineContext(*this)) {
    EngineRegistry::add(this);
}

Engine::~Engine() {
    EngineRegistry::remove(this);
    blockInputEvents_.clear();
    keptEvents_.clear();
    mergedHostInput_.clear();
    context_->release();
}

void Engine::onIdle() {
    eventNodePool().refill();
    pointPool().refill();
    queuePool().refill();
}

Brimvale::tresult Engine::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == Brimvale::FUnknown::iid || asked == Engine::iid) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t Engine::retain() {
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t Engine::release() {
    const uint32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

// EngineRegistry

void EngineRegistry::add(Engine* engine) {
    EngineList& list = engineList();
    Locked locked(list.lock);
    if (std::find(list.engines.begin(), list.engines.end(), engine) == list.engines.end())
        list.engines.push_back(engine);
}

void EngineRegistry::remove(Engine* engine) {
    EngineList& list = engineList();
    Locked locked(list.lock);
    list.engines.erase(std::remove(list.engines.begin(), list.engines.end(), engine), list.engines.end());
}

std::vector<Engine*> EngineRegistry::engines() {
    EngineList& list = engineList();
    Locked locked(list.lock);
    return list.engines;
}

Brimvale::Base::Thread::FLock& EngineRegistry::lock() {
    return engineList().lock;
}

// EngineContext

Brimvale::tresult EngineContext::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == Brimvale::FUnknown::iid || asked == EngineContext::iid ||
        asked == Brimvale::Kmx::IHostClasses::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IHostClasses*>(this);
        return Brimvale::kResultOk;
    }
    if (asked == Brimvale::Kmx::IHostApplication::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IHostApplication*>(&hostApplication_);
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t EngineContext::retain() {
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t EngineContext::release() {
    const uint32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

Brimvale::tresult EngineContext::createInstance(const Brimvale::FUID& classId, void** obj) {
    Brimvale::FUnknown* created = nullptr;
    if (Brimvale::ClassFactory* factory = Brimvale::ClassFactory::instance(true))
        created = factory->createInstance(classId);
    *obj = created;
    return created != nullptr ? Brimvale::kResultOk : Brimvale::kResultFalse;
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::findInterface(const Brimvale::FUID& asked,
                                                                      void** obj) {
    return context_.findInterface(asked, obj);
}

uint32_t EngineContext::ImpKmxHostApplication::retain() {
    return context_.retain();
}

uint32_t EngineContext::ImpKmxHostApplication::release() {
    return context_.release();
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::hostName(char16_t name[128]) {
    name[0] = 0;
    const char* text = context_.engine() != nullptr ? context_.engine()->description().name : nullptr;
    if (text != nullptr && text[0] != 0) {
        if (platform::toWide(name, text, 127, platform::kCodePageUtf8) == 0) name[0] = 0;
    }
    return Brimvale::kResultOk;
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::createInstance(const Brimvale::FUID* classId,
                                                                       const Brimvale::FUID* interfaceId,
                                                                       void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    *obj = nullptr;
    if (classId == nullptr || interfaceId == nullptr) return Brimvale::kInvalidArgument;
    void* created = nullptr;
    const Brimvale::tresult made = context_.createInstance(*classId, &created);
    if (made != Brimvale::kResultOk || created == nullptr) return made;
    auto* object = static_cast<Brimvale::FUnknown*>(created);
    const Brimvale::tresult answer = object->findInterface(*interfaceId, obj);
    object->release();
    return answer;
}

} // namespace Sonvar
