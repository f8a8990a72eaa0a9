#pragma once
// The scope that makes several edits one undo step.

#include <cstdint>

#include "brimvale/base/FString.h"

namespace Brimvale {

/** Opens a named group on the undo executor when made and closes it when destroyed, so the group
    closes on every path out of the scope. `UndoExecutor` is the instrument engine's executor:
    `beginGroup (int32_t index, const String& name)`, `isGroupHandlingSuspended ()` (either of its
    two suspend flags), `hasOpenGroups ()`, `topOpenGroup ()` (a GAction-like object, no
    reference added) and `popOpenGroup ()` (drops the stack's reference). */
template <class UndoExecutor> class ExecuterGroup {
public:
    /** A null executor makes the group do nothing. */
    ExecuterGroup(UndoExecutor* executor, int32_t index, const String& name)
        : index_(index), executor_(executor), name_(name) {
        if (executor_ != nullptr) executor_->beginGroup(index_, name_);
    }
    ExecuterGroup(const ExecuterGroup&) = delete;
    ExecuterGroup& operator=(const ExecuterGroup&) = delete;
    /** Pops the topmost open group unless the executor suspends group handling. */
    virtual ~ExecuterGroup() {
        if (executor_ == nullptr || executor_->isGroupHandlingSuspended() || !executor_->hasOpenGroups()) return;
        auto* top = executor_->topOpenGroup();
        top->retain();
        executor_->popOpenGroup();
        top->release();
    }

    int32_t index() const { return index_; }
    const FString& name() const { return name_; }

private:
    int32_t index_;
    UndoExecutor* executor_;
    FString name_;
};

} // namespace Brimvale
