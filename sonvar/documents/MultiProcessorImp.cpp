/*
 * Keeps a document's processors in engine order as a list of counted pointers, where inserting
 * takes a reference and both removal and destruction give it back.
 */
#include "sonvar/documents/MultiProcessorImp.h"

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

MultiProcessorImp::~MultiProcessorImp() {
    for (ModuleProcessor* processor : processors_) {
        if (processor != nullptr) processor->release();
    }
}

ModuleProcessor* MultiProcessorImp::processorAt(int32_t index) {
    return index >= 0 && index < processorCount() ? processors_[size_t(index)] : nullptr;
}

bool MultiProcessorImp::addProcessorAt(int32_t index, Brimvale::FUnknown* object) {
    if (index < 0 || index > processorCount()) return false;
    ModuleProcessor* processor = nullptr;
    void* found = nullptr;
    if (object != nullptr && object->findInterface(ModuleProcessor::iid, &found) == Brimvale::kResultOk)
        processor = static_cast<ModuleProcessor*>(found);
    // findInterface has already handed over a reference, so no retain follows. An object without
    // that interface still takes its slot, as null, and later entries move up just the same.
    processors_.insert(processors_.begin() + index, processor);
    return true;
}

bool MultiProcessorImp::addModuleProcessorAt(int32_t index, ModuleProcessor* processor) {
    if (index < 0 || index > processorCount()) return false;
    if (processor != nullptr) processor->retain();
    processors_.insert(processors_.begin() + index, processor);
    return true;
}

bool MultiProcessorImp::removeProcessorAt(int32_t index) {
    if (index < 0 || index >= processorCount()) return false;
    ModuleProcessor* processor = processors_[size_t(index)];
    // Taken out of the list before the release, so code run by a final release does not find it
    // here.
    processors_.erase(processors_.begin() + index);
    if (processor != nullptr) processor->release();
    return true;
}

} // namespace Sonvar
