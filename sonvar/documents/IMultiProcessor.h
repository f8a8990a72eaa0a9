#pragma once
// What a module controller asks of the document that owns it, and the document's processors,
// one per engine index.

#include <cstdint>

namespace Brimvale {
class FUnknown;
class IBStream;
}

namespace Sonvar {

class ModuleProcessor;

class IMultiProcessor {
public:
    /** Queues the parameter for a controller update when an update batch is open: true; else
        false and the controller forwards the value itself. */
    virtual bool requestControllerUpdate(int32_t parameterIndex, uint32_t flags) = 0;
    virtual void notifyParameterChanged(int32_t parameterId, uint32_t flags) = 0;
    virtual int32_t relayParameterValue(int32_t parameterId, uint32_t flags, double value) = 0;
    virtual int32_t relayParameterData(int32_t parameterId, Brimvale::IBStream* data, uint32_t flags) = 0;

    // The processor list; an owner that keeps none answers the defaults.
    virtual int32_t getProcessorCount() { return 0; }
    /** Null outside 0 … count−1 or for an empty entry. */
    virtual ModuleProcessor* getProcessor(int32_t /*index*/) { return nullptr; }
    /** Builds the processor of engine index `index`. */
    virtual bool createProcessor(int32_t /*index*/) { return false; }
    /** Inserts the object's module-processor answer (null when none) at `index`; false when
        index < 0 or index > count. */
    virtual bool addProcessor(int32_t /*index*/, Brimvale::FUnknown* /*processor*/) { return false; }
    /** Takes the processor of engine index `index` apart and drops it. */
    virtual bool releaseProcessor(int32_t /*index*/, bool /*wholeTree*/) { return false; }

protected:
    ~IMultiProcessor() = default;
};

} // namespace Sonvar
