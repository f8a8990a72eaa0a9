#pragma once
// The history of an edit host for the tests: a plain list of recorded actions, and a context
// whose edit host records into it.

#include <algorithm>
#include <vector>

#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/UndoContext.h"

namespace SonvarTesting {

struct TestActionHistory : Sonvar::IActionHistory {
    TestActionHistory() = default;
    TestActionHistory(const TestActionHistory&) = delete;
    TestActionHistory& operator=(const TestActionHistory&) = delete;
    virtual ~TestActionHistory() {
        for (auto* action : actions) action->release();
    }
    void addAction(Sonvar::SelectiveActionBase* action) override {
        action->retain();
        actions.push_back(action);
    }
    Sonvar::SelectiveActionBase* lastAction() override { return actions.empty() ? nullptr : actions.back(); }
    void removeAction(Sonvar::SelectiveActionBase* action) override {
        actions.erase(std::find(actions.begin(), actions.end(), action));
        action->release();
    }
    Sonvar::SelectiveActionBase* currentMarker() override { return nullptr; }
    std::vector<Sonvar::SelectiveActionBase*> actions;
};

/** A context whose edit host records into a list. */
struct RecordingContext final : Sonvar::ObjectContext, Sonvar::IEditHost, TestActionHistory {
    ~RecordingContext() override { stack->release(); }
    Sonvar::IEditHost* getEditHost() override { return this; }
    Sonvar::SelectiveExecuterStack* getUndoContext() override { return stack; }
    Sonvar::SelectiveExecuterStack* stack = new Sonvar::SelectiveExecuterStack(this);
};

} // namespace SonvarTesting
