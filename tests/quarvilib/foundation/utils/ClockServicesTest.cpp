#include "quarvilib/foundation/utils/ClockServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <locale>
#include <regex>
#include <string>

using namespace qrQuarviV12_6_0_140;

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

TEST(ClockServices, SecondsAndTicksFollowTheMonotonicClock) {
    const double before = monotonicSeconds();
    const double seconds = Utils::GetSecondsCount();
    const double exact = Utils::GetTickExact();
    const double whole = Utils::GetTickCount();
    const double after = monotonicSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_GE(exact, before * 60);
    EXPECT_LE(exact, after * 60);
    EXPECT_EQ(whole, std::floor(whole));
    EXPECT_LT(std::fabs(exact - whole), 1.0);
}

TEST(ClockServices, DateTextIsTheCtimeFormWithoutItsLineFeed) {
    ZCFixedString<63> text("old");
    EXPECT_EQ(Utils::GetCurrentDateAndTimeString(text), 0);
    EXPECT_TRUE(std::regex_match(
        text.c_str(), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << text.c_str();
    ZCFixedString<3> cut;
    Utils::GetCurrentDateAndTimeString(cut);
    EXPECT_EQ(cut.size(), 3u);
}

TEST(ClockServices, HashIsTheGlobalLocalesCollateHash) {
    const ZCFixedString<127> text("Tonaro");
    int64_t hash = 0;
    EXPECT_EQ(Utils::GetHashFromString(text, hash), 0);
    const std::string characters = "Tonaro";
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    EXPECT_EQ(hash, int64_t(collate.hash(characters.data(), characters.data() + characters.size())));
    int64_t other = 0;
    Utils::GetHashFromString(ZCFixedString<127>("Tonarp"), other);
    EXPECT_NE(hash, other);
}
