#pragma once
// A case's body in a fresh process of the test program, for a case about what a process does
// once (at its first start, at its first exit): an earlier case of this process may have done it.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tonaro::testing {

/** Records the failures of the child's body on its standard error, which the parent shows. */
class FailuresToStandardError final : public ::testing::ScopedFakeTestPartResultReporter {
public:
    FailuresToStandardError() : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &results_) {}
    ~FailuresToStandardError() {
        for (int i = 0; i < results_.size(); ++i) {
            const ::testing::TestPartResult& r = results_.GetTestPartResult(i);
            if (r.failed())
                std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
        }
    }
    bool failed() const {
        for (int i = 0; i < results_.size(); ++i)
            if (results_.GetTestPartResult(i).failed()) return true;
        return false;
    }

private:
    ::testing::TestPartResultArray results_;
};

/** Passes when `body` passes in a child process that runs this case alone. */
template <typename Body> void inAFreshProcess(Body&& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool failed = false;
            {
                FailuresToStandardError failures;
                body();
                failed = failures.failed();
            }
            std::fflush(stderr);
            std::_Exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the case failed in a process of its own";
}

} // namespace tonaro::testing
