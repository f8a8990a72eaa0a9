#pragma once
// What a module controller asks of the document that owns it.
//
// Smallest form so far: the relay operations a controller hands its edits to; the processor
// list per engine index comes with the module documents.

#include <cstdint>

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class IMultiProcessor {
public:
    /** Queues the parameter for a controller update when an update batch is open: true; else
        false and the controller forwards the value itself. */
    virtual bool requestControllerUpdate(int32_t parameterIndex, uint32_t flags) = 0;
    virtual void notifyParameterChanged(int32_t parameterId, uint32_t flags) = 0;
    virtual int32_t relayParameterValue(int32_t parameterId, uint32_t flags, double value) = 0;
    virtual int32_t relayParameterData(int32_t parameterId, Brimvale::IBStream* data, uint32_t flags) = 0;

protected:
    ~IMultiProcessor() = default;
};

} // namespace Sonvar
