// What the undo snapshots restore through: the host hears the restored controls of the active setup.
#include <gtest/gtest.h>

#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace {

class cALGORITHM_UndoTest : public tonaro::testing::AlgorithmBundleTest {};

TEST_F(cALGORITHM_UndoTest, OnlyTheActiveSetupsControlsAreSentBetweenThePresetLoadMarks) {
    tonaro::testing::TestProcessHost host(8, 8);
    tonaro::testing::TestAlgorithm& algorithm = make();
    algorithm.FinishCreate();
    ASSERT_EQ(algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon()), 0);
    host.operations.clear();
    algorithm.UpdateControlsFromParams(1);
    EXPECT_TRUE(host.operations.empty());
    algorithm.SetPluginValueBool("NotifyTouchReleaseOnPresetLoad", true);
    algorithm.UpdateControlsFromParams(0);
    EXPECT_EQ(host.operations, (std::vector<int>{78, 78}));
}

} // namespace
