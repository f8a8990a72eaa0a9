// Network facts of the machine: interface addresses and the local network.

#include "platform/NetInfo.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(NetInfo, LocalNetworkHoldsLoopbackAndTheInterfacesSubnets) {
    EXPECT_TRUE(NetInfo::isLocalNetworkAddress("127.0.0.1"));
    // Every address that starts with 127 is loopback, not just the usual one.
    EXPECT_TRUE(NetInfo::isLocalNetworkAddress("127.8.9.10"));
    EXPECT_FALSE(NetInfo::isLocalNetworkAddress("203.0.113.7")); // documentation range, never local
    EXPECT_FALSE(NetInfo::isLocalNetworkAddress("not an address"));
    EXPECT_FALSE(NetInfo::isLocalNetworkAddress(""));
    // Loopback too, but in IPv6, which the check does not take.
    EXPECT_FALSE(NetInfo::isLocalNetworkAddress("::1"));
    // Runs only where en0 has an IPv4 address to give; elsewhere this part is skipped and the test
    // can still pass.
    if (const auto own = NetInfo::interfaceIPv4Address("en0")) {
        EXPECT_TRUE(NetInfo::isLocalNetworkAddress(*own));
        EXPECT_TRUE(NetInfo::hasWifiInterface());
    }
}

TEST(NetInfo, NamesAndReachability) {
    EXPECT_FALSE(NetInfo::deviceName().empty());
    EXPECT_TRUE(NetInfo::isHostReachable("127.0.0.1"));
    EXPECT_FALSE(NetInfo::isHostReachable(""));
    EXPECT_FALSE(NetInfo::interfaceIPv4Address("no-such-interface"));
}

} // namespace
} // namespace platform
