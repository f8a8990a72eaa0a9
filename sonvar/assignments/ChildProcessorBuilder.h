#pragma once
// Builds the processors of a child just inserted into a parent document, one per engine index of
// the parent, and plugs each into the parent's processor of that index.

#include <cstdint>
#include <functional>

#include "sonvar/documents/IMultiProcessor.h"

namespace Sonvar {

class ModuleProcessor;

class ChildProcessorBuilder {
public:
    /** (parent processor, engine index, child processor) → whether it was plugged in. */
    using Plug = std::function<bool(ModuleProcessor*, int32_t, ModuleProcessor*)>;

    /** True at once without parent processors. A failing step releases the child's processor of
        that index and answers false (earlier indexes stay built). */
    static bool build(IMultiProcessor& parent, IMultiProcessor& child, const Plug& plug) {
        for (int32_t e = 0; e < parent.getProcessorCount(); ++e) {
            const bool built = child.createProcessor(e) && child.getProcessor(e) != nullptr &&
                               plug(parent.getProcessor(e), e, child.getProcessor(e));
            if (!built) {
                child.releaseProcessor(e, false);
                return false;
            }
        }
        return true;
    }
};

} // namespace Sonvar
