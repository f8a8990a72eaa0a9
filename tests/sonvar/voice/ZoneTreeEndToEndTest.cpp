/*
 * Plays notes through a complete ZoneTree, from the engine and its program through layer and slot
 * down to the zones, and checks which zones start voices and when those voices end. Zones are
 * added and parameters set first; an empty block then lets the tree take them in before the first
 * note. After that each run() is one more block, and voices, the turn of a round-robin group and
 * the slot's note expressions live on between blocks, so the order of the runs matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/voice/VariationGroups.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using zonetest::noteOff;
using zonetest::noteOn;
using zonetest::ZoneTree;

TEST(ZoneTreeEndToEndTest, NotesReachTheZonesOfTheirKeyAndTheirVoicesStartAndEnd) {
    ZoneTree tree;
    zonetest::ConstantZone* low = tree.addZone(0, 59);
    zonetest::ConstantZone* high = tree.addZone(60, 127);
    zonetest::ConstantZone* both = tree.addZone(55, 65);
    tree.run({});
    // Key 62 lies in 60..127 and in 55..65 but not in 0..59, so two voices start.
    tree.run({noteOn(10, 62, 0.8f, 7)});
    EXPECT_EQ(low->started, 0);
    EXPECT_EQ(high->started, 1);
    EXPECT_EQ(both->started, 1);
    EXPECT_EQ(tree.voicesOf(high), 1);
    EXPECT_EQ(high->links().voiceManager, &tree.program->voiceManager()); // from the program's link pass
    // The note begins at sample 10 exactly: sample 9 is still silent, and sample 10 already holds
    // the sum of both voices.
    EXPECT_FLOAT_EQ(tree.output.left[9], 0.0f);
    EXPECT_FLOAT_EQ(tree.output.left[10], 2 * zonetest::ConstantVoiceProcessor::kLevel);
    // Key 40 lies in 0..59 only, so the counter of the overlapping zone stays at 1.
    tree.run({noteOn(0, 40, 0.5f, 8)});
    EXPECT_EQ(low->started, 1);
    EXPECT_EQ(both->started, 1);
    tree.run({noteOff(0, 62, 7), noteOff(0, 40, 8)});
    // One more block after the note-offs, so that the peak is read from a block in which nothing
    // sounds any longer.
    tree.run({});
    EXPECT_EQ(tree.voicesOf(high), 0);
    EXPECT_EQ(tree.voicesOf(both), 0);
    EXPECT_EQ(tree.voicesOf(low), 0);
    EXPECT_FLOAT_EQ(tree.output.peak(), 0.0f);
}

} // namespace

namespace {

TEST(ZoneTreeEndToEndTest, ZonesOfARoundRobinGroupTakeTurns) {
    ZoneTree tree;
    zonetest::ConstantZone* first = tree.addZone(0, 127);
    zonetest::ConstantZone* second = tree.addZone(0, 127);
    zonetest::ConstantZone* plain = tree.addZone(0, 127); // in no group: plays every note
    first->setModeGroup(1);
    second->setModeGroup(1);
    tree.layer->setParameterValue(0x40000 | Sonvar::VariationGroups::kEnableId, 1.0);
    tree.layer->setParameterValue(0x40000 | Sonvar::VariationGroups::kModeGroup1Id, 1.0 / 3); // "Round Robin"
    // Group 1 on the zones is index 0 here. The test stops at this point if the normalised value
    // 1/3 did not select the mode, since the turns below would mean nothing.
    ASSERT_EQ(tree.layer->variationGroups().groupMode(0), Sonvar::VariationGroups::kRoundRobin);
    tree.run({});
    std::vector<int32_t> turns;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t before = first->started;
        tree.run({noteOn(0, 60, 0.5f, 20 + i)});
        tree.run({noteOff(0, 60, 20 + i)});
        // Any note that `first` did not start is booked as 2, even if `second` stayed silent too.
        // The total of 4 checked below rules that out.
        turns.push_back(first->started > before ? 1 : 2);
    }
    EXPECT_EQ(first->started + second->started, 4);
    EXPECT_EQ(plain->started, 4);
    // Either zone may begin: 1, 2, 1, 2 and 2, 1, 2, 1 both pass.
    EXPECT_NE(turns[0], turns[1]);
    EXPECT_EQ(turns[0], turns[2]);
    EXPECT_EQ(turns[1], turns[3]);
}

} // namespace

namespace {

TEST(ZoneTreeEndToEndTest, TheSustainPedalHoldsNotesAndAReplayedKeyKeepsOneVoice) {
    ZoneTree tree;
    zonetest::ConstantZone* zone = tree.addZone(0, 127);
    tree.layer->setParameterValue(Sonvar::LayerProcessor::kSustain, 1.0);
    tree.run({}); // the idle pass puts the standard module in
    ASSERT_TRUE(tree.layer->isStandardModuleEnabled());
    Sonvar::MIDIMonitor* monitor = tree.engine->getMidiMonitor(0);
    ASSERT_NE(monitor, nullptr);
    tree.run({noteOn(0, 60, 0.5f, 1), noteOn(0, 64, 0.5f, 2)});
    // The pedal goes down after the note-ons and before the note-offs, so the keys are released
    // while it is held.
    monitor->storeValue(0, 64, 1.0f);
    tree.run({noteOff(0, 60, 1), noteOff(0, 64, 2)});
    tree.run({});
    EXPECT_EQ(tree.voicesOf(zone), 2); // held by the pedal
    tree.run({noteOn(0, 60, 0.5f, 3)});
    // The replayed key 60 gets a new voice beside its held one: two for 60 and one for 64.
    EXPECT_EQ(tree.voicesOf(zone), 3);
    // With the pedal up, 64 has no key holding it. Key 60 is down again through note 3, so it
    // keeps a voice until that note's own note-off.
    monitor->storeValue(0, 64, 0.0f);
    tree.run({});
    tree.run({});
    EXPECT_EQ(tree.voicesOf(zone), 1); // 64 ended, 60 keeps one voice
    tree.run({noteOff(0, 60, 3)});
    tree.run({});
    EXPECT_EQ(tree.voicesOf(zone), 0);
}

} // namespace

namespace {

TEST(ZoneTreeEndToEndTest, TheSlotKeepsNoteExpressionsAndTheirTargetsChooseTheZones) {
    ZoneTree tree;
    zonetest::ConstantZone* chosen = tree.addZone(0, 127);
    zonetest::ConstantZone* other = tree.addZone(0, 127);
    const Brimvale::FUID chosenId{1, 2, 3, 4};
    chosen->setUID(chosenId);
    other->setUID(Brimvale::FUID{5, 6, 7, 8});
    tree.run({});
    Brimvale::Kmx::Event expression{};
    expression.type = Sonvar::NoteExpressionCache::kNoteExpressionValueEvent;
    expression.sampleOffset = 4;
    const uint32_t typeId = 2;
    const int32_t noteId = 7;
    const double value = 0.75;
    // The event's data is written as raw bytes over the noteOn member: type id at 0, note id at 4,
    // value at 8, 16 bytes in all. memcpy avoids writing through pointers of the wrong type.
    auto* payload = reinterpret_cast<unsigned char*>(&expression.noteOn);
    std::memcpy(payload, &typeId, sizeof typeId);
    std::memcpy(payload + 4, &noteId, sizeof noteId);
    std::memcpy(payload + 8, &value, sizeof value);
    tree.run({expression});
    EXPECT_EQ(tree.slot->expressionCache().lookup(noteId, typeId, 0), value); // kept for the next block
    // Passing false asks for an entry that already exists. The expression block above created it,
    // so this line depends on that block having run.
    tree.slot->expressionCache().findNote(noteId, false)->targetIds[0] = chosenId;
    // Note 7 is now aimed at `chosen` alone, while note 8 has no entry and plays in both zones.
    // That gives 2 starts for `chosen` and 1 for `other`.
    tree.run({noteOn(0, 60, 0.5f, noteId), noteOn(0, 62, 0.5f, 8)});
    EXPECT_EQ(chosen->started, 2);
    EXPECT_EQ(other->started, 1); // only the note without targets
}

} // namespace
