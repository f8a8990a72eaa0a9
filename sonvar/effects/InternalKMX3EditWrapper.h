#pragma once
// The engine-side controller of a wrapped effect-set plug-in: a module controller over the
// module's parameter list that owns one plug-in controller and keeps it in step.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "sonvar/core/ModuleController.h"
#include "brimvale/sdk/pluginset/EditController2.h"
#include "sonvar/effects/InternalKMX3Wrapper.h"
#include "sonvar/effects/WrappedModuleParameters.h"

namespace Sonvar {

class InternalKMX3EditWrapperBase;

/** Stands in for the processor towards the plug-in controller: what the plug-in controller sends
    goes to every engine processor of the controller. Does not own its owner. */
class InternalKMX3Edit2AlgoPeer final : public Brimvale::FObject, public Brimvale::Kmx::IConnectionPoint {
    BRIMVALE_CLASS(InternalKMX3Edit2AlgoPeer, FObject)
public:
    explicit InternalKMX3Edit2AlgoPeer(InternalKMX3EditWrapperBase& owner) : owner_(owner) {}

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint*) override { return Brimvale::kResultOk; }
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint*) override { return Brimvale::kResultOk; }
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;

private:
    InternalKMX3EditWrapperBase& owner_;
};

/** Parameter model of the engine, values set on the plug-in controller first; "Enable" is the
    engine's alone. Controller side. Without a plug-in controller every forwarding operation
    answers -1. */
class InternalKMX3EditWrapperBase : public ModuleController, public IInternalKMX3Wrapper {
    BRIMVALE_CLASS(InternalKMX3EditWrapperBase, ModuleController)
public:
    static constexpr int32_t kEnableId = WrappedModuleParameters::kEnableId;
    static constexpr int32_t kRefused = -1;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    uint32_t retain() override { return ModuleController::retain(); }
    uint32_t release() override { return ModuleController::release(); }

    // The wrapper interface.
    Brimvale::FUnknown* pluginPeerInterface() override { return pluginEditController(); }
    int32_t pluginQuery() override { return pullPluginValues(); }
    Brimvale::tresult loadPluginState(Brimvale::IBStream* stream) override;

    /** The plug-in controller's, then the list types (once per run), then the base's; then the
        plug-in's values are pulled. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult terminate() override;
    Brimvale::tresult loadState(Brimvale::IBStream* stream) override;
    Brimvale::tresult saveState(Brimvale::IBStream* stream) override;
    int32_t parameterCount() override { return parameters_.count(); }
    /** -1 for an index outside the list. */
    Brimvale::tresult describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) override;
    Brimvale::tresult setEditHandler(Brimvale::Kmx::IEditHandler* handler) override;
    void* createView(const char* name) override;
    Brimvale::tresult setNormalizedValueAt(int32_t id, uint32_t flags, double value) override;
    Brimvale::tresult connect(Brimvale::Kmx::IConnectionPoint* other) override;
    Brimvale::tresult disconnect(Brimvale::Kmx::IConnectionPoint* other) override;
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;
    /** Refused: a plug-in takes values only as the changes of its blocks, so a connected
        processor gets every value through the engine's queue. */
    int32_t sendAllValues(ModuleProcessor*) override { return kRefused; }

    static bool isForwardedParameter(int32_t id) { return id != kEnableId; }
    /** The plug-in controller's connection-point side, or null. */
    Brimvale::FUnknown* pluginEditController();
    /** The plug-in controller's values into the engine's (converted); 0. */
    int32_t pullPluginValues();
    /** After the controller that built the module's list was made. */
    virtual void onParameterTableBuilt() {}
    virtual double toEngineValue(int32_t /*id*/, double value) { return value; }
    virtual double toPluginValue(int32_t /*id*/, double value) { return value; }
    /** The message to every connected processor; the last failure, else 0. */
    Brimvale::tresult notifyProcessors(Brimvale::Kmx::IMessage* message);

    Brimvale::Kmx::EditController2* plugin() const { return plugin_; }
    WrappedModuleParameters& parameters() const { return parameters_; }

protected:
    explicit InternalKMX3EditWrapperBase(WrappedModuleParameters& parameters);
    ~InternalKMX3EditWrapperBase() override;
    /** Takes over the reference of `plugin` (may be null). */
    void adoptPlugin(Brimvale::Kmx::EditController2* plugin) { plugin_ = plugin; }

private:
    WrappedModuleParameters& parameters_;
    Brimvale::Kmx::EditController2* plugin_ = nullptr;
    InternalKMX3Edit2AlgoPeer* peer_;
};

/** The controller class of a module: `C` the plug-in controller, `processorClassId` the module's
    processor class, whose controllers all share one parameter set. */
template <class C, const Brimvale::FUID& processorClassId>
class InternalKMX3EditWrapper : public InternalKMX3EditWrapperBase {
protected:
    using InternalKMX3EditWrapperBase::InternalKMX3EditWrapperBase;

    /** The create function's work for `Derived`: the list (built by `build` when empty, under its
        lock), the shared parameter set and a new plug-in controller. */
    template <class Derived, class Build>
    static Brimvale::FUnknown* create(WrappedModuleParameters& parameters, Build build) {
        parameters.lock().lock();
        const bool built = parameters.empty();
        if (built) build(parameters);
        auto* wrapper = new Derived;
        wrapper->setParameterTable(processorClassId, parameters.count(), parameters.entries(), nullptr);
        C* made = new C;
        void* point = nullptr;
        if (made->findInterface(Brimvale::Kmx::IEditController::iid, &point) == Brimvale::kResultOk && point != nullptr) {
            static_cast<Brimvale::Kmx::IEditController*>(point)->release();
            wrapper->adoptPlugin(made);
        } else {
            made->release();
        }
        if (built) wrapper->onParameterTableBuilt();
        parameters.lock().unlock();
        return static_cast<Brimvale::Kmx::IEditController*>(wrapper);
    }
};

} // namespace Sonvar
