/*
 * Works out which source processor feeds which target processor and reports each pair through a
 * callback, without touching the processors itself. routeDocuments() derives the layer flags from
 * the documents and leaves the pairing to routeProcessors(). The other two functions carry a
 * destination over to a copied document, by UID instead of by pointer.
 */
#include "sonvar/documents/AudioRouting.h"

#include <algorithm>

#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/ObjectReferenceResolver.h"

namespace Sonvar {

void routeProcessors(bool sourceInLayer, int32_t sourceCount, bool targetInLayer, int32_t targetCount,
                     int32_t engineIndex, const RouteLink& link) {
    const int32_t first = engineIndex >= 0 ? engineIndex : 0;
    const int32_t end = engineIndex >= 0 ? engineIndex + 1 : std::max(sourceCount, targetCount);
    const auto target = [targetCount](int32_t i) { return i < targetCount ? i : -1; };
    if (sourceInLayer == targetInLayer) {
        // Sources without a counterpart are still reported: 4 sources and 2 targets give (0,0),
        // (1,1), (2,-1), (3,-1).
        for (int32_t i = first; i < end && i < sourceCount; ++i) link(i, target(i));
    } else if (!targetInLayer) {
        for (int32_t i = first; i < end && i < sourceCount; ++i) link(i, targetCount > 0 ? 0 : -1);
    } else if (sourceCount >= 1) {
        for (int32_t i = first; i < end; ++i) link(0, target(i));
    }
}

void routeDocuments(IObjectDoc* source, int32_t sourceCount, IObjectDoc* target, int32_t targetCount,
                    int32_t engineIndex, const RouteLink& link) {
    // A null target counts as outside any layer; with a target count of 0 the links then get -1
    // wherever the source lies.
    routeProcessors(isInsideLayer(source), sourceCount, target != nullptr && isInsideLayer(target), targetCount,
                    engineIndex, link);
}

bool deferDestinationOfCopy(IObjectContext* context, IObjectDoc* copy, IObjectDoc* destination,
                            ResolveCallback callback) {
    // With nothing to wait for the callback is dropped uncalled, so true does not promise that it
    // will run.
    if (context == nullptr || destination == nullptr) return true;
    return context->addResolveUID(copy, destination->getUID(), std::move(callback), false) != 0;
}

void copyDestinationReference(ObjectReferenceResolver& from, ObjectReferenceResolver& to, int32_t slot,
                              IObjectDoc* destination) {
    from.copyReferences(to);
    // Written after the bulk copy, so the live destination has the last word on this slot; without
    // one the slot stays as the copy left it.
    if (destination != nullptr)
        to.setReference(slot, &destination->getUID(), destination->getName(), ObjectReferenceResolver::typeCodeOf(destination));
}

} // namespace Sonvar
