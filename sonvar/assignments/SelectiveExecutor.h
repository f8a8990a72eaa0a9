#pragma once
// The undoable edit step that documents run through their undo context: its do, undo and redo
// steps, its title, and the flags the undo context reads. Kinds that merge later edits of the
// same value override `merge`.

#include <cstdint>

#include "brimvale/base/GActionTarget.h"
#include "brimvale/base/String.h"

namespace Sonvar {

/** Shared by executors, actions and scope groups: the undo context value and two flags. */
struct SelectiveExecutorContext {
    int32_t contextValue = 0;
    bool first = false;
    bool second = false;
};

class SelectiveExecutor : public Brimvale::GActionTarget, public SelectiveExecutorContext {
public:
    /** Mode 0 runs the do step and answers its success. */
    int32_t perform(int32_t mode) override { return mode == 0 && doStep() ? 1 : 0; }
    int32_t getName(Brimvale::String& out) override {
        out = getTitle();
        return 1;
    }
    virtual Brimvale::String getTitle() const { return title_; }
    void setTitle(const Brimvale::String& title) { title_ = title; }
    bool isExecuted() const { return first; }
    void setExecuted(bool executed) { first = executed; }
    /** A closed executor absorbs no later edits. */
    bool isClosed() const { return second; }
    void setClosed(bool closed) { second = closed; }

private:
    Brimvale::String title_;
};

} // namespace Sonvar
