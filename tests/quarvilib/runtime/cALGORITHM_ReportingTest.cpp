// An algorithm with a diagnostics reporter connected to a local store: the instance is reported
// at creation, its run-time details follow its changes, and its listening stops at disposal.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/quarvilib/runtime/CountingReporter.h"
#include "tests/quarvilib/scan/RedisServerFixture.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/Fixtures.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::CountingReporter;
using tonaro::testing::TestAlgorithm;

namespace {

// Runs an algorithm and a diagnostics reporter against a Redis server started for the test, then
// reads the reported fields back through a separate probe connection. SetUp has to start the
// server before it constructs the reporter, and to open the resource container before it
// constructs the algorithm on it. The tests then change the algorithm and compare the hash stored
// under the reporter's instance name, or the counters kept by the reporter itself.
class cALGORITHMReportingTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        openProbe(probe_);
        ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
        const std::filesystem::path bundle = home_.path() / "TestAlgorithm.bundle";
        std::filesystem::copy(tonaro::testing::fixturesDir() / "TestAlgorithm", bundle,
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle.c_str()), 0, container_, 0), 0);
        algorithm_ = std::make_unique<TestAlgorithm>(container_);
        reporter_ = std::make_unique<CountingReporter>(); // connects to the server now running
    }
    void TearDown() override {
        // The algorithm goes first: it was given the reporter as a raw pointer and was built on
        // the container, so both have to outlive it.
        algorithm_.reset();
        reporter_.reset();
        qr::RM::CloseResContainer(container_);
        qr::RM::Dispose();
    }
    // Reads over the probe's own connection, so a value shows up here only once it has reached the
    // server.
    std::string field(const char* name) { return probe_.get_hash_value(reporter_->instance_name(), name); }

    qr::Redis::ZCRedisConnection probe_;
    qr::ZTResContainerType* container_ = nullptr;
    // Declared before reporter_, so implicit destruction would free the reporter first; TearDown
    // resets both by hand to get the opposite order.
    std::unique_ptr<TestAlgorithm> algorithm_;
    std::unique_ptr<CountingReporter> reporter_;
};

TEST_F(cALGORITHMReportingTest, TheInstanceIsReportedAtCreationAndStopsListeningAtDisposal) {
    ASSERT_TRUE(qr::Redis::ZCQuarviRedisReporter::is_redis_reporting_enabled());
    ASSERT_TRUE(reporter_->IsUsable());
    algorithm_->SetRedisReporter(reporter_.get());
    EXPECT_EQ(algorithm_->StartRedisReporting(), 3);
    algorithm_->FinishCreate();
    EXPECT_EQ(reporter_->reports, 2);
    EXPECT_EQ(field("alg state"), "created");
    EXPECT_EQ(field("active_setup"), "0");
    // Checked just before Dispose, so the one stop counted afterwards can only come from Dispose.
    EXPECT_EQ(reporter_->stops, 0);
    algorithm_->Dispose();
    EXPECT_EQ(reporter_->stops, 1);
}

TEST_F(cALGORITHMReportingTest, BypassMuteAndInitialisationAreReportedAsTheyHappen) {
    algorithm_->SetRedisReporter(reporter_.get());
    algorithm_->FinishCreate();
    tonaro::testing::TestProcessHost host(8, 16);
    algorithm_->SetExecCallBack(&tonaro::testing::TestProcessHost::Callback, host.RefCon());
    algorithm_->SetBypass(true);
    EXPECT_EQ(field("isBypassed"), "true");
    algorithm_->SetMute(true);
    EXPECT_EQ(field("isMute"), "true");
    // Switching mute back shows that the field follows the value in both directions.
    algorithm_->SetMute(false);
    EXPECT_EQ(field("isMute"), "false");
    // Has to run before InitAlg, while the field still holds the value left by creation.
    algorithm_->ResetAudioBuffers();
    EXPECT_EQ(field("alg state"), "created"); // a reset is no initialisation
    algorithm_->InitAlg(false);
    EXPECT_EQ(field("alg state"), "InitAlg");
    algorithm_->UpdateAlg();
    EXPECT_EQ(field("alg state"), "UpdateAlg");
    // The caller owns the returned GUI object and deletes it at once; the field stays in the store
    // after that.
    delete algorithm_->CreateGUI(container_, "Extra");
    EXPECT_EQ(field("gui state"), "created");
}

} // namespace
