#pragma once
// What every processor of an engine receives as its host context.

#include <atomic>

#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IHostClasses.h"

namespace Sonvar {

class Engine;

/** Answers its engine and creates registered classes; its nested host application lets internal
    plug-in modules see the engine as their host. Starts with one reference. */
class EngineContext : public Brimvale::Kmx::IHostClasses {
public:
    static constexpr Brimvale::FUID iid{0xE9BC7548, 0xA49E493C, 0x84986D2D, 0xACCFB536};

    /** The engine as a host application; its references are the context's. */
    class ImpKmxHostApplication : public Brimvale::Kmx::IHostApplication {
    public:
        explicit ImpKmxHostApplication(EngineContext& context) : context_(context) {}
        Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
        uint32_t retain() override;
        uint32_t release() override;
        /** 0; the description's name, cut to 127 units and terminated (empty without a name). */
        Brimvale::tresult hostName(char16_t name[128]) override;
        /** The created object's answer for `interfaceId`, or the creation's result. */
        Brimvale::tresult createInstance(const Brimvale::FUID* classId, const Brimvale::FUID* interfaceId,
                                         void** obj) override;

    private:
        EngineContext& context_;
    };

    explicit EngineContext(Engine& engine) : hostApplication_(*this), engine_(&engine) {}
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /** This context for FUnknown, its own id and IHostClasses; the host application for
        IHostApplication; each with a reference added. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    /** Deletes the context at zero. */
    uint32_t release() override;
    /** 0 and a new object of the registered class, or 1 and null. */
    Brimvale::tresult createInstance(const Brimvale::FUID& classId, void** obj) override;

    Engine* engine() const { return engine_; }
    ImpKmxHostApplication& hostApplication() { return hostApplication_; }
    uint32_t referenceCount() const { return refCount_.load(std::memory_order_relaxed); }

protected:
    virtual ~EngineContext() = default;

private:
    std::atomic<uint32_t> refCount_{1};
    ImpKmxHostApplication hostApplication_;
    Engine* engine_;
};

} // namespace Sonvar
