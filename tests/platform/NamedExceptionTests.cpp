/*
 * Checks that the exception joins its name and printf-style reason as "name: reason" in what(),
 * and still gives each apart.
 */
#include "platform/NamedException.h"

#include <gtest/gtest.h>

namespace {

using platform::NamedException;

TEST(NamedException, CarriesNameAndFormattedReason) {
    try {
        throw NamedException::format("ProjectLoadException", "%s: chunk %d missing", "Song.tqp", 3);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ProjectLoadException: Song.tqp: chunk 3 missing");
        const auto& named = dynamic_cast<const NamedException&>(e);
        EXPECT_EQ(named.name(), "ProjectLoadException");
        EXPECT_EQ(named.reason(), "Song.tqp: chunk 3 missing");
    }
    // The separator stays when the reason is empty.
    EXPECT_STREQ(NamedException("E", "").what(), "E: ");
}

} // namespace
