// The vector-library setup over the tests' native process library.
#include "quarvilib/runtime/values/ZCPluginVecLibSetup.h"

#include <gtest/gtest.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// Reads the library's own count of disposed setups. The function pointer is called unchecked, so
// the library must be loaded and export that name. The count runs on across tests, hence the
// comparisons with an earlier value.
int Disposals(const qr::ZCNativeProcessFunc& library) {
    return reinterpret_cast<int (*)()>(library.GetAFuncIfExists("TestVecLibDisposals"))();
}

class ZCPluginVecLibSetupTest : public tonaro::testing::AlgorithmBundleTest {};

} // namespace

// Follows one setup through creation, replacement and disposal. The test library stores the
// requested length as an int at the start of each setup, which tells the old one from the new.
TEST(ZCPluginVecLibSetup, SetupsAreMadeReplacedAndDisposedThroughTheLibrary) {
    const qr::ZCNativeProcessFunc library(qr::FM::ZCStPath(TONARO_PROCESS_FUNC_LIBRARY), "TestProcess");
    ASSERT_EQ(library.GetStatus(), 0);
    const int before = Disposals(library);
    qr::ZCPluginVecLibSetup setup(library, 512);
    ASSERT_NE(setup.GetVecLibSetupPtr(), nullptr);
    EXPECT_EQ(*static_cast<int*>(setup.GetVecLibSetupPtr()), 512);
    EXPECT_EQ(Disposals(library), before) << "nothing to dispose before the first setup";
    setup.PrepareNewVecLibSetup(1024);
    EXPECT_EQ(*static_cast<int*>(setup.GetVecLibSetupPtr()), 1024);
    // Making the new setup ends the old one, so a single disposal is counted.
    EXPECT_EQ(Disposals(library), before + 1);
    setup.Dispose();
    setup.Dispose();
    EXPECT_EQ(setup.GetVecLibSetupPtr(), nullptr);
    EXPECT_EQ(Disposals(library), before + 2) << "a second dispose finds no setup";

    const qr::ZCNativeProcessFunc unloaded;
    // Over a library that is not loaded the object stays empty, and both creation and disposal do
    // nothing.
    qr::ZCPluginVecLibSetup none(unloaded, 64);
    EXPECT_EQ(none.GetVecLibSetupPtr(), nullptr);
    none.Dispose();
}

TEST_F(ZCPluginVecLibSetupTest, TheAlgorithmFetchesTheFunctionsOnlyWhenItsDescriptionAsks) {
    // Held open so that the library's counter outlives the algorithm's own handle.
    const qr::ZCNativeProcessFunc library(qr::FM::ZCStPath(TONARO_PROCESS_FUNC_LIBRARY), "TestProcess");
    // Both rounds load the library and ask for a setup; just the description flag differs. Without
    // it the functions are not fetched, so the same request leaves a null setup.
    for (const bool uses : {false, true}) {
        tonaro::testing::TestAlgorithm& algorithm = make();
        algorithm.SetPluginValueBool("UsesProcessFunctionInAlg", true);
        algorithm.SetPluginValueBool("UsesVecLibSetup", uses);
        algorithm.processLibrary = TONARO_PROCESS_FUNC_LIBRARY;
        tonaro::testing::TestProcessHost host(8, 16);
        algorithm.FinishCreate();
        ASSERT_EQ(algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon()), 0);
        ASSERT_EQ(algorithm.InitProcessCode(), 0);
        algorithm.VecLibSetup().PrepareNewVecLibSetup(256);
        EXPECT_EQ(algorithm.VecLibSetup().GetVecLibSetupPtr() != nullptr, uses) << uses;
        // Taken after the setup is made, so that the difference counts what Dispose alone does.
        const int before = Disposals(library);
        algorithm.Dispose();
        EXPECT_EQ(algorithm.VecLibSetup().GetVecLibSetupPtr(), nullptr);
        EXPECT_EQ(Disposals(library), before + (uses ? 1 : 0)) << "Dispose ends the setup";
    }
}
