/*
 * Checks with tables of cases how settings kept from before a track list change are matched to the
 * tracks after it, and which track stays selected. Track numbers count from 1, record indexes from
 * 0.
 */
#include "Model/Project/KeptTrackSettings.h"

#include <gtest/gtest.h>

namespace tonaro {
namespace {

TEST(KeptTrackSettingsTest, RecordsFollowTheTracksAroundTheChangedOne) {
    struct Case {
        const char* what;
        uint16_t tracks;
        size_t records;
        uint16_t changed;
        bool reappears, disappears;
        std::vector<int> expected;
    };
    // In the first row four records meet three tracks: record 1 belonged to the removed track 2,
    // so tracks 2 and 3 take records 2 and 3. In the second, track 2 is back without a record and
    // gets -1, and the tracks after it take records 1 and 2.
    const Case cases[] = {
        {"added track 2 undone", 3, 4, 2, false, true, {0, 2, 3}},
        {"deleted track 2 undone", 4, 3, 2, true, false, {0, -1, 1, 2}},
        {"no change of the list", 3, 3, 2, false, false, {0, 1, 2}},
        {"added last track undone", 2, 3, 3, false, true, {0, 1}},
        {"more tracks than records", 3, 2, 0, false, false, {0, 1, -1}},
        {"only the removed track's record", 1, 1, 1, false, true, {-1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptTrackSettings::recordIndexForTracks(c.tracks, c.records, c.changed, c.reappears,
                                                          c.disappears),
                  c.expected)
            << c.what;
}

TEST(KeptTrackSettingsTest, SelectionFollowsTheTrackList) {
    struct Case {
        uint16_t selected, tracks, changed;
        bool reappears, disappears;
        uint16_t expected;
    };
    // A selection before the changed track keeps its number.
    const Case cases[] = {
        {4, 3, 2, false, true, 3},                            // the track before it went away
        {2, 3, 2, false, true, 3},                            // the removed track itself: the new last track
        {1, 3, 2, false, true, 1}, {2, 4, 2, true, false, 3}, // a track came back before it
        {1, 4, 2, true, false, 1}, {3, 3, 1, false, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptTrackSettings::selectedTrackAfterReload(c.selected, c.tracks, c.changed, c.reappears,
                                                              c.disappears),
                  c.expected)
            << c.selected << " " << c.changed;
}

} // namespace
} // namespace tonaro
