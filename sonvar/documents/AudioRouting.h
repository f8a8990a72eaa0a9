#pragma once
// The rule that links the processors of a source document (a bus, an effect send, a zone) to
// those of its destination, one pair per engine index.

#include <cstdint>
#include <functional>

#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class IObjectContext;
class ObjectReferenceResolver;

/** (source processor index, target processor index or -1 for none). */
using RouteLink = std::function<void(int32_t, int32_t)>;

/** Over `engineIndex` alone, or 0 up to the larger count when it is negative: with both inside
    a layer or both outside, source i gets target i; with the target outside layers, every
    source processor gets target 0; otherwise (a top-level source routed into a layer) source 0
    gets each target in turn and keeps the last. Only existing source processors are linked. */
void routeProcessors(bool sourceInLayer, int32_t sourceCount, bool targetInLayer, int32_t targetCount,
                     int32_t engineIndex, const RouteLink& link);

/** The same with the layer tests of the two documents (`target` may be null). */
void routeDocuments(IObjectDoc* source, int32_t sourceCount, IObjectDoc* target, int32_t targetCount,
                    int32_t engineIndex, const RouteLink& link);

/** A copy's link to `destination` waits for the context's resolution; false when the context
    refuses it. True without a context or destination. */
bool deferDestinationOfCopy(IObjectContext* context, IObjectDoc* copy, IObjectDoc* destination,
                            ResolveCallback callback);

/** The pending references of `from` into `to`, then `slot` of `to` pointing at `destination`
    (when there is one) by UID, name and type code. */
void copyDestinationReference(ObjectReferenceResolver& from, ObjectReferenceResolver& to, int32_t slot,
                              IObjectDoc* destination);

} // namespace Sonvar
