#pragma once
// The undo context of an edit host: runs executors and records them as actions of the host's
// history, gathering nested edit groups into one entry.
//
// No edit host ships with this system (the object context supplies none), so documents take
// their direct roads; the base library's actions keep no title and neither merge nor roll back,
// so the action below carries those itself.

#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/base/GAction.h"
#include "brimvale/base/String.h"
#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

/** One undo entry or open group: its executors in execution order (one reference each). */
class SelectiveActionBase : public Brimvale::GAction, public SelectiveExecutorContext {
public:
    explicit SelectiveActionBase(int32_t contextValue);
    ~SelectiveActionBase() override;

    const Brimvale::String& title() const { return title_; }
    void setTitle(const Brimvale::String& title) { title_ = title; }
    bool isTitleFixed() const { return second; }
    void setTitleFixed(bool fixed) { second = fixed; }
    int32_t mergeKey() const { return mergeKey_; }
    void setMergeKey(int32_t key) { mergeKey_ = key; }

    int32_t executorCount() const { return int32_t(executors_.size()); }
    SelectiveExecutor* executorAt(int32_t index) const { return executors_[size_t(index)]; }
    /** Takes over the caller's reference. */
    void appendExecutor(SelectiveExecutor* executor) { executors_.push_back(executor); }
    /** Moves the other action's executors behind its own. */
    void mergeFrom(SelectiveActionBase& other);
    /** As mergeFrom, but an executor that the own last one merges (a later change of the same
        value) is dropped: the step keeps the first old value and the last new one. */
    void absorb(SelectiveActionBase& other);
    /** Undoes the executors, last first. */
    virtual void rollBack();

private:
    Brimvale::String title_;
    int32_t mergeKey_ = -1;
    std::vector<SelectiveExecutor*> executors_;
};

/** What the stack asks of the host's action history. */
class IActionHistory {
public:
    /** Takes one reference of its own. */
    virtual void addAction(SelectiveActionBase* action) = 0;
    /** The last action, not retained; null when empty. */
    virtual SelectiveActionBase* lastAction() = 0;
    /** Drops the history's reference. */
    virtual void removeAction(SelectiveActionBase* action) = 0;
    /** The owner's current-position marker, not retained; may be null. */
    virtual SelectiveActionBase* currentMarker() = 0;

protected:
    ~IActionHistory() = default;
};

class SelectiveExecuterStack : public Brimvale::FObject {
public:
    explicit SelectiveExecuterStack(IActionHistory* history) : history_(history) {}
    ~SelectiveExecuterStack() override;

    /** Runs the executor's do step and records it; takes over the caller's reference. */
    bool execute(SelectiveExecutor* executor);
    int32_t beginGroup(int32_t contextValue, const Brimvale::String& title);
    /** Closes the innermost group; with `commit` records it (or merges it into the enclosing one). */
    bool endGroup(const Brimvale::String* title, bool commit);
    /** Closes the innermost group, rolling back what it ran; records nothing. */
    bool cancelGroup();
    void recordAction(SelectiveActionBase* action);

    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }
    bool isSuspended() const { return suspended_; }
    int32_t openGroupCount() const { return int32_t(groups_.size()); }
    int32_t recordedCount() const { return recordedCount_; }

private:
    bool refuses() const { return suspended_ || locked_; }
    SelectiveActionBase* popGroup();
    void rebuildAbove(SelectiveActionBase* marker);

    std::vector<SelectiveActionBase*> groups_;
    IActionHistory* history_;
    bool suspended_ = false;
    bool locked_ = false;
    int32_t recordedCount_ = 0;
};

/** Gathers the edits of a scope into one group; leaving the scope without a commit discards
    them; `commit` keeps them. */
class SelectiveExecuterGroup : public SelectiveExecutorContext {
public:
    SelectiveExecuterGroup(SelectiveExecuterStack* stack, int32_t contextValue, const Brimvale::String& title);
    /** Cancels the group unless it was committed; never throws (a failing roll-back leaves the
        edits it could not undo in place). */
    virtual ~SelectiveExecuterGroup();
    SelectiveExecuterGroup(const SelectiveExecuterGroup&) = delete;
    SelectiveExecuterGroup& operator=(const SelectiveExecuterGroup&) = delete;
    /** Commits the group and forgets the stack. */
    bool commit();

private:
    SelectiveExecuterStack* stack_;
    Brimvale::String title_;
};

class ExecuterGroup final : public SelectiveExecuterGroup {
public:
    using SelectiveExecuterGroup::SelectiveExecuterGroup;
};

} // namespace Sonvar
