// Stored values that are no number, or beyond a parameter's range, in every effect of the set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/brimvale/sdk/pluginset/EffectSetStateSupport.h"

#if defined(BRIMVALE_SIDE_SYNTH)

namespace {

using namespace effectsetstate;

/** The state an effect saves after loading one without records (what it keeps for each). */
std::vector<uint8_t> storedValuesWithoutRecords(const char* name) {
    const auto fx = makeEffect(name);
    // Four zero bytes are a record count of zero bytes, so the load succeeds in form but supplies
    // no value for a parameter.
    const std::vector<uint8_t> noRecords(4, 0);
    fx->loadState(noRecords.data(), int32_t(noRecords.size()));
    return savedState(*fx);
}

// Each bad value goes into a new effect, so nothing carries over from the one before. What is
// saved afterwards must match, byte for byte, the state of an effect that was loaded without
// records.
TEST(EffectSetStoredValues, AValueThatIsNoNumberReadsAsAMissingRecordAndOneBeyondTheRangeIsClamped) {
    const double kNoNumbers[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
    for (const char* name : kEffectNames) {
        const auto fresh = makeEffect(name);
        ASSERT_NE(fresh, nullptr) << name;
        const std::vector<uint8_t> defaults = savedState(*fresh);
        // More than 140 bytes means the state holds at least one full record, without which the
        // replaced values would test nothing.
        ASSERT_GT(defaults.size(), kRecordBytes) << name;
        const std::vector<uint8_t> kept = storedValuesWithoutRecords(name);
        for (const double bad : kNoNumbers) {
            const auto fx = makeEffect(name);
            const std::vector<uint8_t> state = withEveryValue(defaults, bad);
            fx->loadState(state.data(), int32_t(state.size()));
            EXPECT_TRUE(processTwoBlocksFinite(*fx)) << name << " " << bad;
            EXPECT_EQ(savedState(*fx), kept) << name << " " << bad;
        }
        for (const double far : {1e300, -1e300}) {
            const auto fx = makeEffect(name);
            const std::vector<uint8_t> state = withEveryValue(defaults, far);
            fx->loadState(state.data(), int32_t(state.size()));
            EXPECT_TRUE(processTwoBlocksFinite(*fx)) << name << " " << far;
            const std::vector<uint8_t> kept = savedState(*fx);
            // The first value lies at 136, after the count, name and id; later ones follow at
            // steps of 140.
            for (size_t at = 4 + 128 + 4; at + 8 <= kept.size(); at += kRecordBytes) {
                double value = 0;
                std::memcpy(&value, &kept[at], 8);
                // The effects have different ranges, so a common bound is used: far above a
                // clamped value, far below the 1e300 that was loaded.
                EXPECT_LT(std::fabs(value), 1e12) << name << " record at " << at;
            }
        }
    }
}

} // namespace

#endif
