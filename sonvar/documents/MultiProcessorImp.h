#pragma once
// The processor list of a document that keeps one processor per engine index, and the document
// base that puts the relay, the parameter announcement and the list behind a kind's interface.

#include <cstdint>
#include <vector>

#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentRelay.h"
#include "sonvar/documents/ParameterProxyImp.h"

namespace Sonvar {

/** The processor's answer for `T::iid`, without keeping a reference; null when it gives none. */
template <class T> T* processorAs(ModuleProcessor* processor) {
    if (processor == nullptr) return nullptr;
    void* found = nullptr;
    if (processor->findInterface(T::iid, &found) != Brimvale::kResultOk || found == nullptr) return nullptr;
    processor->release();
    return static_cast<T*>(found);
}

/** Index = engine index; an entry may be null. Each entry holds one reference. */
class MultiProcessorImp : public ParameterProxyImp, public IRelayTarget {
public:
    MultiProcessorImp() : ParameterProxyImp(nullptr) {}
    ~MultiProcessorImp();
    MultiProcessorImp(const MultiProcessorImp&) = delete;
    MultiProcessorImp& operator=(const MultiProcessorImp&) = delete;

    int32_t processorCount() override { return int32_t(processors_.size()); }
    ModuleProcessor* processorAt(int32_t index) override;
    /** The object's module-processor answer (null when none) at `index`, later entries moving up;
        false when index < 0 or index > count. */
    bool addProcessorAt(int32_t index, Brimvale::FUnknown* object);
    /** As above for a processor (retained). */
    bool addModuleProcessorAt(int32_t index, ModuleProcessor* processor);
    /** Takes the entry out and releases it; false outside the list. */
    bool removeProcessorAt(int32_t index);

private:
    std::vector<ModuleProcessor*> processors_;
};

/** Releases every processor of `doc` with its whole tree, the highest engine index first: a
    document that goes while still realised leaves no processor connected to its controller. */
inline void releaseAllProcessors(IMultiProcessor& doc) {
    for (int32_t k = doc.getProcessorCount() - 1; k >= 0; --k) doc.releaseProcessor(k, true);
}

/** The relay operations, the announcement and the processor list of a kind's interface; the
    kind builds and takes apart its processors itself. */
template <class Interface, class Imp> class MultiProcessorDoc : public ObjectDocBase<Interface>, public Imp {
public:
    ModuleController* getModuleController() override { return Imp::getModuleController(); }
    bool requestControllerUpdate(int32_t index, uint32_t flags) override {
        return Sonvar::requestControllerUpdate(this->self(), getModuleController(), index, flags);
    }
    /** A ParamChangedEvent with the flags and the controller's hints as mask. */
    void notifyParameterChanged(int32_t id, uint32_t flags) override {
        ModuleController* controller = getModuleController();
        const ParamChangedEvent changed(uint64_t(flags) | (controller != nullptr ? controller->parameterHints(id) : 0), id);
        this->notify(&changed);
    }
    int32_t relayParameterValue(int32_t id, uint32_t flags, double value) override {
        return Sonvar::relayParameterValue(*this, this->self(), id, flags, value);
    }
    int32_t relayParameterData(int32_t id, Brimvale::IBStream* data, uint32_t flags) override {
        return Sonvar::relayParameterData(*this, id, data, flags);
    }
    int32_t getProcessorCount() override { return Imp::processorCount(); }
    ModuleProcessor* getProcessor(int32_t index) override { return Imp::processorAt(index); }
    bool addProcessor(int32_t index, Brimvale::FUnknown* processor) override {
        return Imp::addProcessorAt(index, processor);
    }
};

} // namespace Sonvar
