/*
 * Runs MidiTrack's drum pads, chord pads and chord buttons through their edits and compares the
 * resulting keys in order. The tests build tracks by hand, without a song or project, and change
 * them through the track's own methods. drumKeys() reads the drum pads back as a plain vector, so
 * one comparison covers content, order and count. One table test sets a NoticeCounter on single
 * edits to pin down which calls post "padsChanged" and on which thread.
 */
#include "Model/Project/PadList.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::NoticeCounter;
using Keys = std::vector<uint8_t>;

Keys drumKeys(const MidiTrack& track) {
    return track.drumPads().copy();
}

std::shared_ptr<Instrument> instrumentWithId(uint32_t id) {
    auto instr = std::make_shared<Instrument>(Instrument::kDrumSampler);
    instr->setInstrId(id);
    return instr;
}

TEST(PadList, DefaultDrumKeysDependOnTheInstrument) {
    const std::array<uint8_t, 16> machine = {48, 49, 50, 51, 44, 45, 46, 47, 40, 41, 42, 43, 36, 37, 38, 39};
    const std::array<uint8_t, 16> kit = {39, 37, 42, 46, 41, 45, 43, 50, 36, 38, 44, 56, 35, 57, 51, 49};
    const std::array<uint8_t, 16> other = {39, 37, 42, 46, 41, 45, 48, 50, 36, 38, 44, 56, 35, 40, 51, 49};
    struct Case {
        uint32_t id;
        const std::array<uint8_t, 16>& keys;
    };
    // The ids sit on the edges of the ranges: 175 still gives the machine layout and 176 no longer
    // does, 234 is the kit and 235 is not, and 1432663607 and 1432663608 part in the same way. The
    // kit and the other layout differ in just two pads, index 6 (43 or 48) and index 13 (57 or
    // 40).
    for (const Case& c : {Case{160, machine}, Case{175, machine}, Case{1432663097, machine}, Case{1432663607, machine},
                          Case{211, kit}, Case{234, kit}, Case{0, other}, Case{176, other}, Case{235, other},
                          Case{1432663608, other}}) {
        EXPECT_EQ(MidiTrack::getDrumPadDefaultMappingForInstrId(c.id), c.keys) << c.id;
    }
    MidiTrack track;
    track.setDrumPadsFromArray(Keys(kit.begin(), kit.end()));
    // 220 lies between 211 and 234 and so has the kit layout. The match takes the whole list:
    // without pad 15 the remaining fifteen keys no longer count as the default.
    EXPECT_TRUE(track.hasDefaultDrumPadMappingForInstrId(220));
    EXPECT_FALSE(track.hasDefaultDrumPadMappingForInstrId(0));
    track.deleteDrumPad(15);
    EXPECT_FALSE(track.hasDefaultDrumPadMappingForInstrId(220));
}

TEST(PadList, AddingDrumPadsUpToACountTakesFreeKeys) {
    MidiTrack machine;
    machine.setInstr(instrumentWithId(160), false);
    machine.addDrumPadsUpToCount(20);
    // The sixteen defaults cover keys 36 to 51; the four pads beyond them take free keys from 24
    // upwards.
    Keys expected = {48, 49, 50, 51, 44, 45, 46, 47, 40, 41, 42, 43, 36, 37, 38, 39, 24, 25, 26, 27};
    EXPECT_EQ(drumKeys(machine), expected);

    MidiTrack plain; // no instrument: the defaults of id 0 (39, 37, ...)
    plain.addDrumPadWithKey(37);
    // The new pad has index 1, whose default 37 is already on pad 0, so it gets the next free key,
    // 38.
    plain.addDrumPadsUpToCount(2);
    EXPECT_EQ(drumKeys(plain), (Keys{37, 38}));

    MidiTrack crowded;
    crowded.addDrumPadsUpToCount(300); // more pads than keys: the search ends
    EXPECT_EQ(crowded.drumPads().count(), 300u);
    const Keys keys = drumKeys(crowded);
    EXPECT_EQ(std::set<uint8_t>(keys.begin(), keys.begin() + 256).size(), 256u);
}

TEST(PadList, DrumPadQueriesAndEdits) {
    MidiTrack track;
    track.setDrumPadsFromArray({36, 38, 42, 38});
    EXPECT_EQ(track.getDrumPadIndexForKey(38), 1);
    EXPECT_EQ(track.getDrumPadIndexForKey(50), -1);
    EXPECT_EQ(track.getKeyOfDrumPadAtIndex(2), 42);
    EXPECT_EQ(track.getKeyOfDrumPadAtIndex(4), -1);
    // setKey() takes the key first and the index second, giving 36, 38, 42, 40. With false the pad
    // is taken out and put in at index 2, and those between close up; with true pads 0 and 3 trade
    // places.
    track.setKey(40, 3);
    track.moveDrumPadFromIndex(0, 2, false);
    EXPECT_EQ(drumKeys(track), (Keys{38, 42, 36, 40}));
    track.moveDrumPadFromIndex(0, 3, true);
    EXPECT_EQ(drumKeys(track), (Keys{40, 42, 36, 38}));
    MidiTrack copy;
    track.copyDrumPadsToTrack(copy);
    track.deleteDrumPadsDownToCount(1);
    EXPECT_EQ(drumKeys(track), (Keys{40}));
    EXPECT_EQ(drumKeys(copy), (Keys{40, 42, 36, 38}));
}

TEST(PadList, OnlyRealChangesPostOnTheCallingThread) {
    struct Case {
        const char* what;
        void (*change)(MidiTrack&);
        int notices;
    };
    for (const Case& c : {
             Case{"delete down to more pads than there are", [](MidiTrack& t) { t.deleteDrumPadsDownToCount(8); }, 0},
             Case{"delete down to the count there is", [](MidiTrack& t) { t.deleteDrumPadsDownToCount(4); }, 1},
             Case{"delete past the end", [](MidiTrack& t) { t.deleteDrumPad(9); }, 1},
             Case{"key past the end", [](MidiTrack& t) { t.setKey(60, 4); }, 0},
             Case{"move onto itself", [](MidiTrack& t) { t.moveDrumPadFromIndex(1, 1, true); }, 0},
             Case{"move past the end", [](MidiTrack& t) { t.moveDrumPadFromIndex(1, 4, false); }, 0},
             Case{"add up to fewer pads", [](MidiTrack& t) { t.addDrumPadsUpToCount(2); }, 1},
             Case{"empty chord keys", [](MidiTrack& t) { t.setKeys({}, 0); }, 0},
             Case{"chord past the end", [](MidiTrack& t) { t.setChord({60, Chord::kMajor, 0}, 1); }, 0},
             Case{"chord", [](MidiTrack& t) { t.setChord({60, Chord::kMajor, 0}, 0); }, 1},
         }) {
        SCOPED_TRACE(c.what);
        MidiTrack track;
        track.setDrumPadsFromArray({36, 38, 42, 46});
        track.addChordPadWithKeys({60});
        // Built after the setup, so that filling the pads is not counted. With four drum pads and
        // one chord pad, index 4 and chord index 1 are the first past the end.
        NoticeCounter changed("padsChanged");
        c.change(track);
        // There is no settle() here: the notice has to be delivered before the call returns. Equal
        // numbers in both counters rule out a notice from another thread.
        EXPECT_EQ(changed.onTestThread(), c.notices);
        EXPECT_EQ(changed.count(), c.notices);
    }
}

TEST(PadList, DefaultChordPadsRiseByAnOctavePerSixteenPads) {
    MidiTrack track;
    track.addChordPadsUpToCount(16);
    EXPECT_EQ(track.getChordOfPad(0), (Chord{55, Chord::kMajor, 0}));
    EXPECT_EQ(track.getKeysOfChordPad(0), (ChordKeys{55, 59, 62}));
    EXPECT_EQ(track.getChordOfPad(3), (Chord{53, Chord::kMajorSeventh, 0}));
    EXPECT_EQ(track.getChordOfPad(15), (Chord{55, Chord::kMajorSeventh, 0}));
    // Pad 16 repeats pad 0 twelve semitones up, 55 becoming 67, and pad 31 repeats pad 15.
    track.addChordPadsUpToCount(32);
    EXPECT_EQ(track.getChordOfPad(16), (Chord{67, Chord::kMajor, 0}));
    EXPECT_EQ(track.getChordOfPad(31), (Chord{67, Chord::kMajorSeventh, 0}));

    MidiTrack oneCall;
    oneCall.addChordPadsUpToCount(17);
    EXPECT_EQ(oneCall.getChordOfPad(16), (Chord{67, Chord::kMajor, 0}));
}

TEST(PadList, ChordPadQueriesAndEdits) {
    MidiTrack track;
    track.addChordPadWithKeys({60, 64, 67});
    track.addChordPadWithKeys({62});
    EXPECT_TRUE(track.chordPad(0, 64));
    EXPECT_FALSE(track.chordPad(0, 65));
    EXPECT_FALSE(track.chordPad(2, 60));
    EXPECT_EQ(track.getNumKeysOfChordPad(0), 3);
    EXPECT_EQ(track.getNumKeysOfChordPad(2), 0);
    EXPECT_EQ(track.getKeysOfChordPad(2), std::nullopt);
    // A missing pad has no keys but still answers a chord, the major one on 36.
    EXPECT_EQ(track.getChordOfPad(2), (Chord{36, Chord::kMajor, 0}));
    EXPECT_EQ(track.getChordOfPad(1), (Chord{62, Chord::kSingleNote, 0}));
    track.setKeys({57, 60, 64}, 1);
    EXPECT_EQ(track.getChordOfPad(1), (Chord{57, Chord::kMinor, 0}));
    // A minor seventh on 50 is 50, 53, 57, 60; the inversion 1 lifts the root an octave to 62,
    // which leaves 53 lowest.
    track.setChord({50, Chord::kMinorSeventh, 1}, 0);
    EXPECT_EQ(track.getKeysOfChordPad(0), (ChordKeys{53, 57, 60, 62}));
    MidiTrack copy;
    track.copyChordPadsToTrack(copy);
    track.moveChordPadFromIndex(0, 1, true);
    track.deleteChordPadsDownToCount(1);
    EXPECT_EQ(track.getKeysOfChordPad(0), (ChordKeys{57, 60, 64}));
    EXPECT_EQ(copy.getKeysOfChordPad(0), (ChordKeys{53, 57, 60, 62}));
}

TEST(PadList, CopiedChordButtonsAreIndependent) {
    MidiTrack source;
    {
        platform::MonitorGuard lock(source.chordButtonsLock());
        source.chordButtons()[0] = {60};
    }
    MidiTrack copy;
    copy.copyChordButtonsFromTrack(source);
    {
        platform::MonitorGuard lock(source.chordButtonsLock());
        source.chordButtons()[0].insert(72);
    }
    EXPECT_EQ(copy.chordButtons()[0], (ChordKeys{60}));
    EXPECT_EQ(copy.chordButtons()[1], (ChordKeys{45, 55, 60, 64}));
    copy.resetChordButtons();
    EXPECT_EQ(copy.chordButtons()[0], (ChordKeys{48, 62, 64, 67}));
}

TEST(PadList, ChordButtonsCopiedFromAnUntouchedTrackAreTheDefaults) {
    const MidiTrack untouched;
    MidiTrack edited;
    {
        platform::MonitorGuard lock(edited.chordButtonsLock());
        edited.chordButtons().assign(2, ChordKeys{60});
    }
    edited.copyChordButtonsFromTrack(untouched);
    // Two buttons have become ten, so the whole list is replaced and not just the slots it had;
    // the assertion also guards the index below.
    ASSERT_EQ(edited.chordButtons().size(), 10u);
    EXPECT_EQ(edited.chordButtons()[0], (ChordKeys{48, 62, 64, 67}));
}

} // namespace
} // namespace tonaro
