#pragma once
// What a modulation source tells the documents that use one of its outputs.

#include <cstdint>

namespace Sonvar {

class IModulationSource;

/** Implemented by modulation-matrix rows; they register with their sources themselves and are
    never retained by them. Control side. */
class IModulationSink {
public:
    // No module of this system sends these three.
    virtual void onSourceChanged(IModulationSource*) {}
    virtual void onSourceOutputsChanged(IModulationSource*) {}
    virtual void onSourceProcessorChanged(IModulationSource*, int32_t) {}
    /** The source's UID changed. */
    virtual void onSourceUIDChanged(IModulationSource* source) = 0;
    /** The source built its processor of that engine index. */
    virtual void onSourceProcessorCreated(IModulationSource* source, int32_t processorIndex) = 0;
    virtual void onSourceProcessorReleased(IModulationSource* source, int32_t processorIndex) = 0;
    /** The source asks its users to refresh their bindings. */
    virtual void onSourceNotify(int32_t value) = 0;

protected:
    ~IModulationSink() = default;
};

} // namespace Sonvar
