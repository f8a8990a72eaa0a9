// Before each case of the model's tests, the work that earlier cases queued has run, so that a
// case sharing a process with others counts only what it posts itself. Main thread.

#include <gtest/gtest.h>

#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

class QueuedWorkBarrier final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!testing::deliverQueuedWork())
            ADD_FAILURE() << "the global queues still had work of earlier cases after 10 s";
    }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new QueuedWorkBarrier);
    return true;
}();

} // namespace
} // namespace tonaro
