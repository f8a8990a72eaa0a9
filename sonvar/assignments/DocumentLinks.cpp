/*
 * Helpers over the document tree: one links an effect module to its send bus, the others search a
 * scope by processor class or a child list by identity.
 */
#include "sonvar/assignments/DocumentLinks.h"

#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/EffectModuleDoc.h"

namespace Sonvar {

int32_t resolveSendDestination(IObjectDoc* module, IObjectDoc* found, int32_t mode) {
    auto* effect = docOfClass<EffectModuleDoc, IEffectModuleDoc>(module);
    auto* bus = docAs<IBusDoc>(found);
    if (effect == nullptr || (found != nullptr && bus == nullptr)) return 0;
    if (mode != 0) return effect->setSendAudioDest(bus);
    effect->_setSendAudioDest(bus);
    // Runs for a null bus too, so a cleared send also counts as resolved.
    effect->references().markResolved(0);
    return 1;
}

IObjectDoc* findDocumentByProcessorClass(const ProcessorClassSearch& search, IObjectDoc* start,
                                         uint32_t flags) {
    return walkScope(start, flags, [&search](IObjectDoc* doc) {
        if (getProcessorClassId(doc) != search.classId) return false;
        // Returning true ends the walk with this document; collecting returns false even on a
        // match, so the walk runs on and answers null.
        if (search.collected == nullptr) return true;
        search.collected->push_back(doc);
        return false;
    });
}

int32_t indexOfChild(IObjectDoc* list, IObjectDoc* entry) {
    if (list == nullptr) return -1;
    for (int32_t i = 0; i < list->countChildren(); ++i) {
        if (list->getChild(i) == entry) return i;
    }
    return -1;
}

} // namespace Sonvar
