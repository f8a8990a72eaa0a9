// The access gate's slowing of wrong access codes, per peer, on a clock the test moves.

#include "Model/File/WifiAccessGate.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;

class WifiAccessGateTest : public ::testing::Test {
protected:
    /** The status answering a GET with the code from the peer. */
    int tryCode(const std::string& code, const std::string& peer = "192.168.1.20") {
        platform::HttpRequest request;
        request.method = "GET";
        request.path = "/";
        request.query = "code=" + code;
        request.peerAddress = peer;
        const auto response = gate.refusalFor(request);
        return response ? response->statusCode() : 200;
    }
    std::string wrongCode() const { return gate.accessCode() == "AAAAAAAA" ? "BBBBBBBB" : "AAAAAAAA"; }

    WifiLoginThrottle::Clock::time_point now{};
    WifiAccessGate gate{[](const std::string&) { return true; }, [this] { return now; }};
};

TEST_F(WifiAccessGateTest, WrongCodesMakeThePeerWaitLongerEachTime) {
    for (int i = 0; i < WifiLoginThrottle::kFreeAttempts; ++i)
        EXPECT_EQ(tryCode(wrongCode()), 401) << "attempt " << i;
    // Even the right code is not looked at while the peer waits.
    EXPECT_EQ(tryCode(gate.accessCode()), 429);
    EXPECT_EQ(tryCode(gate.accessCode(), "192.168.1.21"), 303) << "another peer";
    now += 1s;
    EXPECT_EQ(tryCode(wrongCode()), 401);
    now += 1s;
    EXPECT_EQ(tryCode(wrongCode()), 429) << "the second wait is 2 s";
    now += 1s;
    EXPECT_EQ(tryCode(gate.accessCode()), 303);
    // The right code starts the peer afresh.
    EXPECT_EQ(tryCode(wrongCode()), 401);
    EXPECT_EQ(tryCode(wrongCode()), 401);
}

TEST_F(WifiAccessGateTest, TheWaitIsToldAndBounded) {
    for (int i = 0; i < 40; ++i) {
        tryCode(wrongCode());
        now += WifiLoginThrottle::kLongestDelay;
    }
    platform::HttpRequest request;
    request.method = "GET";
    request.query = "code=" + gate.accessCode();
    request.peerAddress = "192.168.1.20";
    now -= 1s;
    const auto refusal = gate.refusalFor(request);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->statusCode(), 429);
    ASSERT_EQ(refusal->headers().size(), 1u);
    EXPECT_EQ(refusal->headers()[0].first, "Retry-After");
    EXPECT_EQ(refusal->headers()[0].second, "1");
    now += 1s;
    EXPECT_EQ(gate.refusalFor(request)->statusCode(), 303);
}

} // namespace
} // namespace tonaro
