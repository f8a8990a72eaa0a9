/*
 * Runs edits, gathers them in a stack of open groups and hands finished groups to the host's
 * history as single undo entries. An executor comes in through execute, performs its do step and
 * then joins the innermost open group, or gets an entry of its own when none is open. endGroup
 * moves a nested group's executors outward until the outermost one reaches recordAction, while
 * cancelGroup undoes them instead. Groups close innermost first, and each executor reference has
 * one owner at a time, passed along as the executors move between actions.
 */
#include "sonvar/documents/UndoContext.h"

#include <algorithm>

namespace Sonvar {

// Actions

SelectiveActionBase::SelectiveActionBase(int32_t value) : GAction("Edit", "Command") {
    contextValue = value;
    first = true;
}

SelectiveActionBase::~SelectiveActionBase() {
    for (SelectiveExecutor* executor : executors_) executor->release();
}

void SelectiveActionBase::mergeFrom(SelectiveActionBase& other) {
    executors_.insert(executors_.end(), other.executors_.begin(), other.executors_.end());
    // The references moved with the pointers; left in both lists, they would be released twice by
    // the two destructors.
    other.executors_.clear();
}

void SelectiveActionBase::absorb(SelectiveActionBase& other) {
    for (SelectiveExecutor* executor : other.executors_) {
        // Each incoming executor is tried against the current last one only. With A here and B, C
        // coming in, B may melt into A and is released; C is then tried against A again, and is
        // appended if A refuses it.
        if (!executors_.empty() && executors_.back()->merge(executor) != 0)
            executor->release();
        else
            executors_.push_back(executor);
    }
    other.executors_.clear();
}

void SelectiveActionBase::rollBack() {
    // A later edit may rest on the state an earlier one left, so the order is the reverse of
    // execution.
    for (auto it = executors_.rbegin(); it != executors_.rend(); ++it) (*it)->undoStep();
}

// Stack

SelectiveExecuterStack::~SelectiveExecuterStack() {
    for (SelectiveActionBase* group : groups_) group->release();
}

SelectiveActionBase* SelectiveExecuterStack::popGroup() {
    // At least one group must be open. The stack's reference passes to the caller, who has to
    // release it.
    SelectiveActionBase* action = groups_.back();
    groups_.pop_back();
    return action;
}

int32_t SelectiveExecuterStack::beginGroup(int32_t contextValue, const Brimvale::String& title) {
    auto* action = new SelectiveActionBase(contextValue);
    action->setTitle(title);
    groups_.push_back(action);
    return 1;
}

bool SelectiveExecuterStack::execute(SelectiveExecutor* executor) {
    if (executor == nullptr) return false;
    if (refuses()) {
        executor->release();
        return false;
    }
    if (!groups_.empty()) {
        SelectiveActionBase* action = groups_.back();
        if (executor->perform(0) == 0) {
            executor->release();
            return false;
        }
        executor->setExecuted(true);
        executor->contextValue = action->contextValue;
        action->appendExecutor(executor);
        return true;
    }
    // An edit outside any group forms a group of its own.
    beginGroup(executor->contextValue, executor->getTitle());
    // The group is open before the do step runs, so edits made inside that step find it and gather
    // there instead of becoming history entries of their own.
    SelectiveActionBase* group = groups_.back();
    if (executor->perform(0) == 0) {
        popGroup()->release();
        executor->release();
        return false;
    }
    const int32_t nested = group->executorCount();
    popGroup();
    if (nested == 0) {
        auto* action = new SelectiveActionBase(executor->contextValue);
        action->setTitle(group->title());
        action->setMergeKey(group->mergeKey());
        executor->setExecuted(true);
        executor->contextValue = action->contextValue;
        action->appendExecutor(executor);
        recordAction(action);
        action->release();
    } else {
        // The do step made edits of its own: the executor leads them in one entry.
        beginGroup(executor->contextValue, group->title());
        SelectiveActionBase* combined = groups_.back();
        executor->setExecuted(true);
        combined->appendExecutor(executor);
        combined->mergeFrom(*group);
        // A fixed title has to be marked before endGroup, which would otherwise fill an empty
        // title from the first executor.
        combined->setTitleFixed(group->isTitleFixed());
        combined->setMergeKey(group->mergeKey());
        endGroup(nullptr, true);
    }
    group->release();
    return true;
}

bool SelectiveExecuterStack::endGroup(const Brimvale::String* title, bool commit) {
    if (refuses() || groups_.empty()) return false;
    SelectiveActionBase* action = popGroup();
    // Without a commit the executors are dropped but not undone; undoing is what cancelGroup does.
    // An empty group leaves no entry and still counts as closed.
    if (!commit || action->executorCount() == 0) {
        action->release();
        return true;
    }
    if (!groups_.empty()) {
        groups_.back()->mergeFrom(*action);
        action->release();
        return true;
    }
    if (!action->isTitleFixed()) {
        if (title != nullptr)
            action->setTitle(*title);
        else if (action->title().isEmpty())
            action->setTitle(action->executorAt(0)->getTitle());
    }
    recordAction(action);
    action->release();
    return true;
}

bool SelectiveExecuterStack::cancelGroup() {
    if (refuses() || groups_.empty()) return false;
    // Recording stays suspended while the group rolls back, and ends with it even when a step throws.
    struct Suspension {
        SelectiveExecuterStack& stack;
        SelectiveActionBase* action;
        bool wasSuspended;
        ~Suspension() {
            stack.suspended_ = wasSuspended;
            action->release();
        }
    } suspension{*this, popGroup(), suspended_};
    // While this is set, execute and endGroup refuse, so an undo step that tries to edit cannot
    // add new entries.
    suspended_ = true;
    if (suspension.action->executorCount() > 0) suspension.action->rollBack();
    return true;
}

void SelectiveExecuterStack::recordAction(SelectiveActionBase* action) {
    if (history_ == nullptr) return;
    SelectiveActionBase* marker = history_->currentMarker();
    // Adding or removing actions can make the history drop its own references, so the marker and
    // the previous action are held until the end of this method.
    if (marker != nullptr) marker->retain();
    SelectiveActionBase* previous = history_->lastAction();
    if (previous != nullptr) previous->retain();
    ++recordedCount_;
    history_->addAction(action);
    deferUpdate(1);
    if (action->mergeKey() >= 0) {
        // The previous step of the same key absorbs this one before its executors count as
        // recorded (recorded executors merge no later edits).
        SelectiveActionBase* last = history_->lastAction();
        SelectiveActionBase* kept = last;
        if (previous != nullptr && last != nullptr && last != previous && previous->mergeKey() == last->mergeKey()) {
            previous->absorb(*last);
            previous->setTitle(last->title());
            history_->removeAction(last);
            kept = previous;
        }
        for (int32_t i = 0; kept != nullptr && i < kept->executorCount(); ++i) kept->executorAt(i)->setClosed(true);
        // The marker is no longer the history's current one after the merge, so it is put back
        // beneath the remaining actions.
        if (marker != nullptr && marker != history_->currentMarker()) rebuildAbove(marker);
    }
    if (previous != nullptr) previous->release();
    if (marker != nullptr) marker->release();
}

void SelectiveExecuterStack::rebuildAbove(SelectiveActionBase* marker) {
    std::vector<SelectiveActionBase*> taken;
    while (SelectiveActionBase* last = history_->lastAction()) {
        // Removal drops the history's reference, so each action is held first. Actions A, B, C are
        // taken as C, B, A and added back in reverse, which gives marker, A, B, C.
        last->retain();
        history_->removeAction(last);
        taken.push_back(last);
    }
    history_->addAction(marker);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        history_->addAction(*it);
        (*it)->release();
    }
}

// Scope groups

SelectiveExecuterGroup::SelectiveExecuterGroup(SelectiveExecuterStack* stack, int32_t value,
                                               const Brimvale::String& title)
    : stack_(stack), title_(title) {
    contextValue = value;
    first = true;
    if (stack_ != nullptr) stack_->beginGroup(value, title);
}

SelectiveExecuterGroup::~SelectiveExecuterGroup() {
    if (stack_ == nullptr) return;
    try {
        stack_->cancelGroup();
    } catch (...) {
        // The group is closed either way; what could not be undone stays done.
    }
}

bool SelectiveExecuterGroup::commit() {
    if (stack_ == nullptr) return false;
    const bool recorded = stack_->endGroup(nullptr, true);
    // With the stack forgotten, the destructor has nothing to cancel, and a second commit answers
    // false.
    stack_ = nullptr;
    return recorded;
}

} // namespace Sonvar
