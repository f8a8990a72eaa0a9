#pragma once
// Connecting the processors of a child just inserted into a parent document: one per engine index
// of the parent, each handed to the parent's processor of that index.

#include <cstdint>
#include <functional>

#include "sonvar/documents/IMultiProcessor.h"

namespace Sonvar {

class IObjectDoc;
class ModuleProcessor;

/** The parent side of an attachment. */
struct ChildAttachment {
    /** The parent's processor count and its processor of an index. */
    int32_t parentCount = 0;
    std::function<ModuleProcessor*(int32_t)> parentAt;
    /** (parent processor, child processor) → whether the parent took the child's processor. */
    std::function<bool(ModuleProcessor*, ModuleProcessor*)> insert;
    /** Takes the child's processor out of the parent processor again. */
    std::function<void(ModuleProcessor*)> remove;
    /** An index whose parent processor is missing holds no children and is passed over;
        otherwise it fails the attachment. */
    bool skipMissingParents = false;
};

/** Builds the child's processor of every parent index and hands it to the parent's processor.
    True at once without parent processors. On the first failure the child's processor of that
    index is cleared and the processors connected before it are taken out of their parents and
    cleared too, so nothing of the child stays in any engine index: false. After a complete
    attachment the quick-control records of the child's subtree are rebuilt. */
bool attachChildProcessors(IObjectDoc* child, IMultiProcessor& childProcessors,
                           const ChildAttachment& parent);

} // namespace Sonvar
