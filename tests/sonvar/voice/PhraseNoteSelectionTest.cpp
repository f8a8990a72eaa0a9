/*
 * Checks how a set of held notes becomes the notes a phrase plays: arpeggio patterns, key
 * selections, whole chords, reharmonised chord notes, lane references and velocities. The Chord
 * fixture builds the held note-ons and hands their storage to the selection under test; the tests
 * then change its settings and call it step by step. The selection keeps its pattern position
 * between calls, so the order of calls within a test is part of what is expected, and table cases
 * that walk a pattern build a fresh Chord.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/PhraseNoteSelection.h"
#include "sonvar/voice/PhrasorEvents.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::PhraseEvent;
using Sonvar::PhraseHeader;
using Sonvar::PhraseNoteSelection;
using Sonvar::SelectedNote;

Event heldNote(int16_t key, float velocity) {
    Event event;
    event.type = Event::kNoteOn;
    event.noteOn = {0, key, 0.0f, velocity, 0, -1};
    return event;
}

/** C E G (48, 52, 55) held. */
struct Chord {
    explicit Chord(std::vector<int16_t> keys = {48, 52, 55}, float velocity = 0.5f) {
        for (int16_t key : keys) notes.push_back(heldNote(key, velocity));
        // Has to follow the loop: the selection keeps reading the vector's own elements, which the
        // velocity test relies on when it replaces notes[1]. Growing the vector later may move
        // those elements, and a copied Chord would still read the original's notes.
        selection.setNotes(notes.data(), int32_t(notes.size()));
    }
    /** The keys of the next `steps` pattern notes, as note names relative to 48 ("C", "C'"). */
    std::string pattern(int32_t steps) {
        std::string played;
        for (int32_t i = 0; i < steps; ++i) {
            SelectedNote out[128];
            // Transposition and key selection are both 0, so the settings alone decide the key. In
            // the sequential modes each call moves one step on, so a second pattern() call on the
            // same Chord carries on where the first stopped.
            const int32_t n = selection.patternNotes(0, 100.0f, 0, out);
            for (int32_t j = 0; j < n; ++j) played += name(out[j].key) + " ";
        }
        return played;
    }
    static std::string name(int32_t key) {
        static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        // The remainder is made non-negative so that a key below 0 still indexes the table: -3
        // gives 9, "A". Apostrophes count octaves above the one starting at 48, so 67 / 12 = 5
        // gives one mark, "G'". Keys below 48 get no mark, so 36 and 48 read the same.
        std::string text = names[((key % 12) + 12) % 12];
        for (int32_t o = 4; o < key / 12; ++o) text += "'";
        return text;
    }
    std::vector<Event> notes;
    PhraseNoteSelection selection;
};

TEST(PhraseNoteSelectionTest, EveryPatternModeOverAThreeNoteChordWithOneOctave) {
    struct Case {
        int32_t mode;
        int32_t steps;
        const char* expected;
    };
    // Each step count is the cycle length plus one, so the last name proves the wrap. Three notes
    // over two octaves make 6 keys; going up and back takes 10 steps when the turning notes sound
    // once and 12 when they repeat. The down mode falls within an octave, yet still takes the
    // lower octave first.
    const Case cases[] = {
        {PhraseNoteSelection::kStep, 3, "G G' G "},
        {PhraseNoteSelection::kUp, 7, "C E G C' E' G' C "},
        {PhraseNoteSelection::kDown, 7, "G E C G' E' C' G "},
        {PhraseNoteSelection::kUpDown1, 11, "C E G C' E' G' E' C' G E C "},
        {PhraseNoteSelection::kUpDown2, 13, "C E G C' E' G' G' E' C' G E C C "},
        {PhraseNoteSelection::kDownUp1, 11, "G E C E G C' E' G' E' C' G "},
        {PhraseNoteSelection::kDownUp2, 13, "G E C C E G C' E' G' G' E' C' G "},
    };
    for (const Case& c : cases) {
        Chord chord;
        chord.selection.settings.octaveRange = 1;
        chord.selection.settings.userArpMode = c.mode;
        EXPECT_EQ(chord.pattern(c.steps), c.expected) << "mode " << c.mode;
    }
    Chord chord;
    chord.selection.settings.octaveRange = 1;
    chord.selection.settings.userArpMode = PhraseNoteSelection::kRandom;
    // There is no order to compare, so twenty draws are checked for membership: the three held
    // keys and the same keys an octave up.
    for (int32_t i = 0; i < 20; ++i) {
        SelectedNote out[128];
        ASSERT_EQ(chord.selection.patternNotes(0, 100.0f, 0, out), 1);
        EXPECT_TRUE(out[0].key == 48 || out[0].key == 52 || out[0].key == 55 || out[0].key == 60 ||
                    out[0].key == 64 || out[0].key == 67)
            << out[0].key;
    }
    EXPECT_EQ(chord.selection.arpCounter, 0); // random does not advance the counter
}

TEST(PhraseNoteSelectionTest, OneNoteWalksItsOctavesAndANegativeRangeRunsDown) {
    struct Case {
        int32_t mode;
        int32_t range;
        int32_t steps;
        const char* expected;
    };
    // The range counts octaves beyond the held one. Key 60 with range 2 spans 60, 72 and 84, and
    // the turn sounds once: 60 72 84 72, then over again. Range -1 adds 48 below instead.
    const Case cases[] = {
        {PhraseNoteSelection::kUpDown1, 2, 6, "C' C'' C''' C'' C' C'' "}, // held: 60 (C')
        {PhraseNoteSelection::kUpDown2, 1, 5, "C' C'' C'' C' C' "},
        {PhraseNoteSelection::kUp, -1, 3, "C' C C' "},
    };
    for (const Case& c : cases) {
        Chord chord({60});
        chord.selection.settings.octaveRange = c.range;
        chord.selection.settings.userArpMode = c.mode;
        EXPECT_EQ(chord.pattern(c.steps), c.expected) << c.mode << " " << c.range;
    }
    Chord down({60});
    down.selection.settings.octaveRange = -1;
    down.selection.settings.userArpMode = PhraseNoteSelection::kStep;
    SelectedNote out[128];
    down.selection.patternNotes(0, 100.0f, 0, out);
    EXPECT_EQ(out[0].key, 60);
    down.selection.patternNotes(0, 100.0f, 0, out);
    EXPECT_EQ(out[0].key, 48);
}

TEST(PhraseNoteSelectionTest, PatternKeysFoldIntoTheMidiRangeByOctaves) {
    struct Case {
        int32_t in;
        int32_t out;
    };
    // Keys move by whole octaves until they fit 0 to 127, which keeps the note name: 140 goes to
    // 128 and then 116, and -24 goes to -12 and then 0. Clamping would change the note.
    const Case cases[] = {{130, 118}, {-3, 9}, {127, 127}, {0, 0}, {140, 116}, {-24, 0}};
    for (const Case& c : cases) EXPECT_EQ(PhraseNoteSelection::foldKey(c.in), c.out) << c.in;
    Chord chord({120});
    chord.selection.settings.octaveRange = 1;
    SelectedNote out[128];
    // The first argument transposes before the fold: 120 + 10 = 130, then 130 - 12 = 118.
    chord.selection.patternNotes(10, 100.0f, 0, out); // 130
    EXPECT_EQ(out[0].key, 118);
}

TEST(PhraseNoteSelectionTest, KeyReplaceDecidesASelectionBeyondTheHeldNotes) {
    struct Case {
        int32_t keyReplace;
        int32_t keySelection;
        std::vector<int32_t> expected;
    };
    // Selections count held notes from 1, so with two notes held 2 means 52 and 3 has no note;
    // keyReplace then picks silence, the last, the first, both, or the pattern's choice.
    // Selections 9 and 10 do not depend on the count: they give the last note and the whole chord
    // even under kReplaceRest.
    const Case cases[] = {
        {PhraseNoteSelection::kReplaceRest, 3, {}},
        {PhraseNoteSelection::kReplaceLast, 3, {52}},
        {PhraseNoteSelection::kReplaceFirst, 3, {48}},
        {PhraseNoteSelection::kReplaceAll, 3, {48, 52}},
        {PhraseNoteSelection::kReplaceArp, 3, {48}}, // the pattern's first note
        {PhraseNoteSelection::kReplaceRest, 2, {52}},
        {PhraseNoteSelection::kReplaceRest, 10, {48, 52}},
        {PhraseNoteSelection::kReplaceRest, 9, {52}},
        {PhraseNoteSelection::kReplaceOff, 3, {48}}, // selections only with "Key Replace" on
    };
    for (const Case& c : cases) {
        Chord chord({48, 52});
        chord.selection.settings.userArpMode = PhraseNoteSelection::kUp;
        chord.selection.settings.keyReplace = c.keyReplace;
        SelectedNote out[128];
        const int32_t n = chord.selection.patternNotes(0, 100.0f, c.keySelection, out);
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < n; ++i) keys.push_back(out[i].key);
        EXPECT_EQ(keys, c.expected) << c.keyReplace << " " << c.keySelection;
    }
}

TEST(PhraseNoteSelectionTest, ChordNotesPlayEveryNoteAndStepTheOctave) {
    Chord chord;
    chord.selection.settings.octaveRange = 1;
    SelectedNote out[128];
    ASSERT_EQ(chord.selection.chordNotes(0, 90.0f, out), 3);
    EXPECT_EQ(out[2].key, 55);
    EXPECT_FLOAT_EQ(out[2].velocity, 90.0f);
    // The second call is one octave step further: 48 + 12 + 2 of transposition = 62. The counter
    // counts calls and not notes, so two chords of three leave it at 2.
    ASSERT_EQ(chord.selection.chordNotes(2, 90.0f, out), 3);
    EXPECT_EQ(out[0].key, 62);
    EXPECT_EQ(chord.selection.arpCounter, 2);
}

TEST(PhraseNoteSelectionTest, ChordNoteReharmonisesByTheHeldIntervals) {
    PhraseHeader header;
    header.setChord(48, 3, 0, 48);
    struct Case {
        std::vector<int16_t> held;
        int32_t key;
        int32_t expected;
    };
    // A key is first shifted by the lowest held note minus the header's fourth chord value, then
    // its degree is fitted to the held intervals. For 50 54 57, key 51 moves by 50 - 48 = 2 to 53;
    // as degree 3 against a held major third it rises once more to 54. A single held note has no
    // intervals, so only the shift applies. Results outside 0 to 127 are clamped, not folded as
    // pattern keys are.
    const Case cases[] = {
        {{48, 52, 55}, 51, 52}, // degree 3 up a semitone (major third)
        {{48, 52, 55}, 53, 52}, // degree 5 down
        {{48, 52, 55}, 55, 55}, // degree 7 left alone
        {{48, 52, 55}, 54, 55}, // degree 6 up (perfect fifth)
        {{50, 54, 57}, 51, 54}, // the shift of the lowest note, then the third
        {{48}, 60, 60},
        {{53}, 60, 65},
        {{48, 51}, 52, 51},     // a minor third: degree 4 down
        {{48, 48}, 50, 50},     // a unison adds nothing
        {{0, 4, 7}, 0, 0},      // below 0 stays 0
        {{120, 124, 127}, 127, 127},
    };
    for (const Case& c : cases) {
        Chord chord(c.held);
        SelectedNote out;
        ASSERT_TRUE(chord.selection.chordNote(c.key, 1, 100.0f, header, out));
        EXPECT_EQ(out.key, c.expected) << c.held.front() << " key " << c.key;
    }
    Chord low({48, 52, 55});
    header.setChord(48, 3, 0, 100); // the shift moves 48 down by 52
    SelectedNote out;
    low.selection.chordNote(10, 1, 100.0f, header, out);
    EXPECT_EQ(out.key, 0);
    // Now the shift is 48 - 0 = +48, so 120 becomes 168 and stops at 127.
    header.setChord(48, 3, 0, 0);
    low.selection.chordNote(120, 1, 100.0f, header, out);
    EXPECT_EQ(out.key, 127);
    // With nothing held there is no lowest note to shift by, and the false return is the only
    // result to rely on.
    Chord none(std::vector<int16_t>{});
    EXPECT_FALSE(none.selection.chordNote(60, 1, 100.0f, header, out));
}

PhraseEvent laneEvent(uint8_t lane, uint8_t keyReference, int8_t octave = 0) {
    PhraseEvent event;
    event.lane = lane;
    event.keyReference = keyReference;
    event.octave = octave;
    return event;
}

// Repeats one event on the same Chord, so modes that move show their walk and fixed modes repeat a
// key. A refused note is stored as -1, which is no valid key, so silence keeps its place in the
// list.
std::vector<int32_t> laneKeys(Chord& chord, const PhraseHeader& header, const PhraseEvent& event, int32_t count) {
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < count; ++i) {
        SelectedNote out;
        keys.push_back(chord.selection.laneNote(event, 100.0f, header, out) ? out.key : -1);
    }
    return keys;
}

TEST(PhraseNoteSelectionTest, LaneModesMapKeyReferencesToHeldNotes) {
    struct Case {
        int32_t mode;
        uint8_t keyReference;
        int32_t range;
        std::vector<int32_t> expected;
    };
    // Mode 1 reads the reference as a note number counted from 1 and does not move between calls.
    // Modes 2 and 18 differ from it when the reference exceeds the held count. The moving modes
    // run past their cycle to show the wrap.
    const Case cases[] = {
        {1, 2, 0, {52, 52}},
        {1, 4, 0, {-1}},                           // more than are held: nothing
        {2, 4, 0, {55}},                           // the top note
        {18, 4, 0, {48}},                          // the first note
        {3, 1, 0, {48, 52, 55, 48}},               // up through the notes
        {4, 1, 0, {48, 52, 55, 60, 64, 67, 48}},   // up through two octaves
        {6, 1, 0, {55, 52, 48, 55}},               // down
        {9, 1, 0, {48, 52, 55, 52, 48, 52}},       // up and down, turns not repeated
        {12, 1, 0, {48, 52, 55, 55, 52, 48, 48}},  // turns repeated
        {3, 1, 1, {48, 52, 55, 60, 64, 67, 48}},   // the octave range widens the span
        {0, 1, 0, {-1}},                           // unknown mode
    };
    for (const Case& c : cases) {
        Chord chord;
        chord.selection.settings.octaveRange = c.range;
        PhraseHeader header;
        header.setLane(0, false, c.mode, 1);
        EXPECT_EQ(laneKeys(chord, header, laneEvent(0, c.keyReference), int32_t(c.expected.size())), c.expected)
            << "mode " << c.mode;
    }
    Chord chord;
    PhraseHeader header;
    header.setLane(1, false, 1, 2);
    EXPECT_EQ(laneKeys(chord, header, laneEvent(1, 1, 1), 1), std::vector<int32_t>{60}); // the event's octave
    chord.selection.settings.octaveRange = 1;
    chord.selection.settings.loopCount = 1;
    EXPECT_EQ(laneKeys(chord, header, laneEvent(1, 1), 1), std::vector<int32_t>{60}); // the loop octave
    // With 2 as the third chord value, reference 2 plays nothing and reference 3 counts as
    // reference 1: 48, plus 12 for the loop octave, gives 60.
    header.setChord(48, 0, 2, 48);
    EXPECT_EQ(laneKeys(chord, header, laneEvent(1, 2), 1), std::vector<int32_t>{-1}); // a noise reference
    EXPECT_EQ(laneKeys(chord, header, laneEvent(1, 3), 1), std::vector<int32_t>{60});
}

TEST(PhraseNoteSelectionTest, HeldVelocitiesFollowTheVelocityModeAndController) {
    Chord chord({48, 52}, 0.5f);
    PhraseNoteSelection& s = chord.selection;
    EXPECT_FLOAT_EQ(s.velocityFor(100.0f, 0), 100.0f); // "Original"
    s.settings.velocityMode = PhraseNoteSelection::kAsPlayed;
    EXPECT_FLOAT_EQ(s.velocityFor(100.0f, 0), 63.5f);
    s.settings.velocityMode = PhraseNoteSelection::kOriginalAsPlayed;
    // This mode multiplies the phrase velocity by the played fraction: 127 * 0.5 = 63.5.
    EXPECT_FLOAT_EQ(s.velocityFor(127.0f, 1), 63.5f);

    Sonvar::MIDIMonitor monitor;
    monitor.setController(0, 1, 0, 1.0f);
    s.settings.monitor = &monitor;
    s.settings.velocityMode = PhraseNoteSelection::kAsPlayed;
    s.settings.velocityController = 1;
    EXPECT_FLOAT_EQ(s.heldVelocity(0), 127.0f);
    // With fetchController the louder of note and controller wins. Once the controller wins, the
    // note's stored velocity is set to 0, so that note no longer outweighs it.
    s.settings.fetchController = true;
    monitor.setController(0, 1, 0, 0.0f);
    EXPECT_FLOAT_EQ(s.heldVelocity(0), 63.5f); // the note is louder than the controller
    monitor.setController(0, 1, 0, 1.0f);
    EXPECT_FLOAT_EQ(s.heldVelocity(1), 127.0f);
    EXPECT_FLOAT_EQ(Sonvar::PhrasorEvents::eventVelocity(chord.notes[1]), 0.0f); // later steps follow the controller
    s.settings.velocityController = 140; // note expression: none recorded
    s.settings.fetchController = false;
    EXPECT_FLOAT_EQ(s.heldVelocity(0), 0.0f);
    s.settings.velocityController = 500;
    EXPECT_FLOAT_EQ(s.heldVelocity(0), 0.0f);

    Event pressure;
    pressure.type = Sonvar::PhrasorEvents::kPolyPressure;
    // The pressure sits in the third field and the velocity stays 0, so 0.25 * 127 = 31.75 can
    // only come from the pressure. Note 0 is still a note-on and gives its velocity.
    pressure.noteOn = {0, 50, 0.25f, 0.0f, 0, -1};
    chord.notes[1] = pressure;
    s.settings.velocityController = PhraseNoteSelection::kVelocityOrPressure;
    EXPECT_FLOAT_EQ(s.heldVelocity(1), 31.75f);
    EXPECT_FLOAT_EQ(s.heldVelocity(0), 63.5f);
}

} // namespace
