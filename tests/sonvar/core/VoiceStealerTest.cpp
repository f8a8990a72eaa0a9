/*
 * Tests the choice of a voice to steal and the marking of voices that may not be stolen, without a
 * manager or pool. A fixture builds voices by hand and links them into an owner list, then asks
 * one stealer policy for its pick and reports it as an index. Tables of cases cover the policies,
 * and the protector is run over the same kind of list. List order matters, because it decides
 * between equal candidates.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sonvar/core/VoiceProtector.h"
#include "sonvar/core/VoiceStealer.h"
#include "tests/sonvar/core/VoiceTesting.h"

namespace {

using Sonvar::Voice;
using Sonvar::VoiceOwnerList;
using Sonvar::VoiceStartInfo;
using Sonvar::VoiceStealer;

// One voice of a fixture. Its place in the list of specs becomes the index that choose() reports.
struct StolenVoiceSpec {
    int32_t key;
    int64_t start;
    bool released;
    float amplitude;
    int32_t priority;
};

/** Voices made and started by hand, listed in the order given. */
struct StealerFixture {
    explicit StealerFixture(const std::vector<StolenVoiceSpec>& specs) {
        for (const StolenVoiceSpec& spec : specs) {
            // The processor lives in a buffer of fixed size inside the voice, so the buffer must
            // be large enough for the test processor.
            auto* voice = new Voice(int32_t(sizeof(voicetest::TestVoiceProcessor)));
            VoiceStartInfo record;
            record.zone = &zone;
            record.key = spec.key;
            record.startPosition = spec.start;
            record.priority = spec.priority;
            record.noteId = int32_t(voices.size()) + 1;
            record.initialState = Voice::kPlaying;
            voice->start(record, 0);
            // Has to follow start(), which puts the voice into the playing state it is released
            // from.
            if (spec.released) voice->release(false, 0.0f);
            // The processor exists once start() has succeeded, so the level can't be set earlier.
            voice->processor()->setLevel(spec.amplitude);
            voices.push_back(voice);
            list.pushBack(voice);
        }
    }
    ~StealerFixture() {
        for (Voice* voice : voices) {
            // Unlinked before it is recycled and released, so the list never points to a voice
            // that is gone. The zone goes last because the voices were started with it.
            list.remove(voice);
            voice->recycle();
            voice->release();
        }
        zone.release();
    }
    /** Index of the voice chosen, -1 for none. */
    int32_t choose(int32_t type, int32_t key, int64_t start) {
        VoiceStartInfo record;
        record.key = key;
        record.startPosition = start;
        // The stealer is used without a null check, so the type must be a valid one. The call just
        // returns a choice: no voice is stopped here.
        Voice* chosen = VoiceStealer::getStealer(type)->chooseVoice(list, record, nullptr, nullptr);
        for (size_t i = 0; i < voices.size(); ++i)
            if (voices[i] == chosen) return int32_t(i);
        return -1;
    }
    voicetest::TestZone& zone = *new voicetest::TestZone;
    std::vector<Voice*> voices;
    VoiceOwnerList list;
};

TEST(VoiceStealerTest, EveryPolicyOverHeldAndReleasedVoices) {
    // 0: key 60 at 100, 1: key 64 at 200 (released in the mixed set), 2: key 48 at 300 "Hold",
    // 3: key 72 at 400; the new note is key 67 at 500 unless the row says otherwise.
    const auto set = [](bool oneReleased) {
        // Each policy finds a different answer in this set: index 0 is the oldest, 1 and 2 tie for
        // the lowest amplitude, 2 has the lowest key and 3 the highest key and the latest start.
        return std::vector<StolenVoiceSpec>{{60, 100, false, 0.5f, 1},
                                            {64, 200, oneReleased, 0.2f, 0},
                                            {48, 300, false, 0.2f, 3},
                                            {72, 400, false, 0.9f, 1}};
    };
    struct Case {
        const char* name;
        int32_t type;
        bool oneReleased;
        int32_t key;
        int64_t start;
        int32_t expected;
    };
    // Low Note Priority gives up the highest key: 67 takes the voice on 72, and so does another
    // 72, but 80 lies above all held keys and gets none. High Note Priority mirrors this with 48,
    // which 40 can't take. A released voice goes first even where the key alone would refuse.
    // Start times compare strictly, so a note at 100 cannot take the voice that began at 100.
    const Case cases[] = {
        {"FIFO oldest", VoiceStealer::kFIFO, false, 67, 500, 0},
        {"FIFO refuses voices of the same or a later start", VoiceStealer::kFIFO, false, 67, 100, -1},
        {"LIFO all held refuses", VoiceStealer::kLIFO, false, 67, 500, -1},
        {"LIFO takes the released voice", VoiceStealer::kLIFO, true, 67, 500, 1},
        {"Low Note Priority highest held key", VoiceStealer::kLowestKeyPrio, false, 67, 500, 3},
        {"Low Note Priority at the top key", VoiceStealer::kLowestKeyPrio, false, 72, 500, 3},
        {"Low Note Priority above every key refuses", VoiceStealer::kLowestKeyPrio, false, 80, 500, -1},
        {"Low Note Priority released first", VoiceStealer::kLowestKeyPrio, true, 80, 500, 1},
        {"High Note Priority lowest held key", VoiceStealer::kHighestKeyPrio, false, 67, 500, 2},
        {"High Note Priority below every key refuses", VoiceStealer::kHighestKeyPrio, false, 40, 500, -1},
        {"lowest amplitude, the first of equals", VoiceStealer::kLowestAmp, false, 67, 500, 1},
        {"released notes first", VoiceStealer::kReleasedNotes, true, 67, 500, 1},
        {"released notes, else the oldest", VoiceStealer::kReleasedNotes, false, 67, 500, 0},
        {"released notes never newer than the note", VoiceStealer::kReleasedNotes, false, 67, 50, -1},
        {"key polyphony: the key's voice", VoiceStealer::kKeyPolyphony, false, 72, 500, 3},
        {"key polyphony: not started before", VoiceStealer::kKeyPolyphony, false, 72, 400, -1},
        {"key polyphony low amplitude", VoiceStealer::kKeyPolyphonyLowAmp, false, 60, 500, 0},
        {"voice priority: lowest, never Hold", VoiceStealer::kVoicePriority, false, 67, 500, 1},
    };
    for (const Case& c : cases) {
        // A fresh fixture per row, since the release flag of index 1 differs between rows.
        StealerFixture fixture(set(c.oneReleased));
        EXPECT_EQ(fixture.choose(c.type, c.key, c.start), c.expected) << c.name;
        EXPECT_EQ(VoiceStealer::getStealer(c.type)->type(), c.type) << c.name;
    }
}

TEST(VoiceStealerTest, ProtectedVoicesAreNeverTaken) {
    // Without the flag there would be candidates: a released voice for LIFO and, for the key
    // polyphony policies, a voice on key 62 that started before 500.
    StealerFixture fixture({{60, 100, true, 0.1f, 0}, {62, 200, false, 0.1f, 0}});
    for (Voice* voice : fixture.voices) voice->isProtected = true;
    for (int32_t type = 0; type < VoiceStealer::kTypeCount; ++type)
        EXPECT_EQ(fixture.choose(type, 62, 500), -1) << type;
    // An index outside the known types gives null instead of a fallback policy.
    EXPECT_EQ(VoiceStealer::getStealer(9), nullptr);
    EXPECT_EQ(VoiceStealer::getStealer(-1), nullptr);
}

// Protection covers the lowest distinct keys, and a key played twice is represented by its later
// voice, so index 3 stands for 36 and index 0 stays open to stealing.
TEST(VoiceProtectorTest, TheLowestKeysAreProtectedTheTopOneOnlyBelowTheNewNote) {
    struct Case {
        const char* name;
        int32_t count;
        int32_t newKey;
        std::array<bool, 4> protectedVoices; // keys 36, 40, 60, 36 (a second note of 36)
    };
    // With a count of 2 the collected keys are 36 and 40. The upper one, 40, is protected for a
    // new note on 72 but not for one on 38, which lies below it. A count of 3 adds key 60.
    const Case cases[] = {
        {"none", 0, 72, {false, false, false, false}},
        {"new note within the collected keys", 2, 38, {false, false, false, true}},
        {"new note above them", 2, 72, {false, true, false, true}},
        {"three keys below the note", 3, 72, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        StealerFixture fixture({{36, 100, false, 0, 0}, {40, 200, false, 0, 0}, {60, 300, false, 0, 0}, {36, 400, false, 0, 0}});
        VoiceStartInfo record;
        record.key = c.newKey;
        Sonvar::VoiceProtector::getProtector(0)->protect(c.count, fixture.list, record);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fixture.voices[i]->isProtected, c.protectedVoices[i]) << c.name << " " << i;
    }
    EXPECT_EQ(Sonvar::VoiceProtector::getProtector(1), nullptr);
}

} // namespace
