/*
 * Connects a child's processors to a parent's, index by index, all or nothing. Each one is
 * created, fetched and offered to the parent; the quick-control sync runs only after a full pass.
 */
#include "sonvar/assignments/ChildAttachment.h"

#include "sonvar/assignments/QuickControlSync.h"

namespace Sonvar {

namespace {

/** Takes the child's processors of the indexes below `end` out again, last first. */
void detachBelow(IMultiProcessor& child, const ChildAttachment& parent, int32_t end) {
    for (int32_t m = end - 1; m >= 0; --m) {
        ModuleProcessor* owner = parent.parentAt(m);
        if (owner == nullptr) continue;
        // The parent lets go first, so it never holds a processor the child has already cleared.
        parent.remove(owner);
        child.releaseProcessor(m, false);
    }
}

} // namespace

bool attachChildProcessors(IObjectDoc* child, IMultiProcessor& childProcessors,
                           const ChildAttachment& parent) {
    for (int32_t n = 0; n < parent.parentCount; ++n) {
        ModuleProcessor* owner = parent.parentAt(n);
        if (owner == nullptr && parent.skipMissingParents) continue;
        const bool created = owner != nullptr && childProcessors.createProcessor(n);
        ModuleProcessor* made = created ? childProcessors.getProcessor(n) : nullptr;
        if (made == nullptr || !parent.insert(owner, made)) {
            if (created) childProcessors.releaseProcessor(n, false);
            // A failure at n = 2 has already released 2; this detaches 1, then 0.
            detachBelow(childProcessors, parent, n);
            return false;
        }
    }
    if (parent.parentCount > 0) syncQuickControlsInTree(child, -1, -1);
    return true;
}

} // namespace Sonvar
