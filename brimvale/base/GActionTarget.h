#pragma once
// The base of every executor of the undo machinery.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/IActionTarget.h"

namespace Brimvale {

/** Each executor supplies its do, undo and redo steps and sets the target id. */
class GActionTarget : public CmObject, public IActionTarget {
    BRIMVALE_CLASS(GActionTarget, CmObject)
public:
    GActionTarget() = default;
    GActionTarget(const GActionTarget& other) : CmObject(other), IActionTarget(), targetId_(other.targetId_) {}
    GActionTarget& operator=(const GActionTarget&) = delete;

    /** Answers IActionTarget, then FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    virtual bool doStep() = 0;
    virtual bool undoStep() = 0;
    virtual bool redoStep() = 0;

    int32_t perform(int32_t /*mode*/) override { return 0; }
    int32_t getTargetId() override { return targetId_; }
    int32_t getName(String& /*out*/) override { return 0; }
    int32_t merge(IActionTarget* /*other*/) override { return 0; }

protected:
    /** Left to the deriving executor. */
    int32_t targetId_ = 0;
};

} // namespace Brimvale
