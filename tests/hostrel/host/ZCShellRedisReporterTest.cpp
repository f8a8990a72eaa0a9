/*
 * Checks that a shell reporter stays silent when no Redis server is configured, and that with one
 * it stores the bundle path in a hash under its instance name, which a second connection reads
 * back.
 */
#include "hostrel/host/ZCShellRedisReporter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/quarvilib/scan/RedisServerFixture.h"

namespace {

using qrQuarviV12_6_0_140::ZCShellRedisReporter;
using qrQuarviV12_6_0_140::FM::ZCStPath;

TEST(ShellRedisReporterUnconfigured, ReportingDoesNothing) {
    tonaro::testing::TempHome home;
    ZCShellRedisReporter reporter("Hostrel-AUv3");
    reporter.report_instance(ZCStPath("/apps/Tonaro/Frameworks/Hostrel.framework"));
    // Without a server the instance name stays empty and no command is left pending.
    EXPECT_STREQ(reporter.instance_name(), "");
    EXPECT_TRUE(reporter.client().stack().empty());
}

class ShellRedisReporterTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        // The server has to be running before the probe connects, and the test body creates its
        // reporter only after both.
        openProbe(probe_);
    }
    qrQuarviV12_6_0_140::Redis::ZCRedisConnection probe_;
};

TEST_F(ShellRedisReporterTest, TheShellRegistersWithItsBundlePath) {
    ZCShellRedisReporter reporter("Hostrel-AUv3");
    ASSERT_TRUE(reporter.IsValidSelf());
    const std::string name = reporter.instance_name();
    EXPECT_NE(name.find("active_shells"), std::string::npos) << name;
    EXPECT_NE(name.find("Hostrel-AUv3"), std::string::npos) << name;
    reporter.report_instance(ZCStPath("/apps/Tonaro/Frameworks/Hostrel.framework"));
    EXPECT_EQ(probe_.get_hash_value(name.c_str(), "path"), "/apps/Tonaro/Frameworks/Hostrel.framework");
    EXPECT_TRUE(reporter.client().stack().empty()); // the pending fields went out
}

} // namespace
