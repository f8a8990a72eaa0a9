/*
 * Drives a PadView with made-up finger touches on drum and chord tracks and checks what comes out:
 * MIDI events sent, pads lit, labels, the track's pad mappings, undo steps and notices. The usual
 * path is show(), which selects a track and waits until the view has caught up, then press(),
 * slide() and lift() at screen points from onPad() or onChordEditor(), then a comparison with
 * sent() or the track. Some changes are handed to a queue and are not done when the touch call
 * returns, so those tests call settle() before they look. The project and the keyboard settings
 * are shared instances that the fixture does not own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "Model/Instr/Sample.h"
#include "Model/Project/Chord.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/PadChordEditView.h"
#include "View/Input/PadDrumEditView.h"
#include "View/Input/PadView.h"
#include "tests/View/Input/InputTestSupport.h"
#include "tests/View/Popup/GlobalQueuesAlone.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::noteOff;
using test::noteOn;
using test::SentEvent;

// The right edge is 150 + 874 = 1024 and the bottom edge lies at y = 0. onPad() adds only the x of
// this origin, so it depends on y staying 0; the coordinates in the layout tests follow from this
// size too.
constexpr platform::CGRect kPadArea{{150, 0}, {874, 342}};

/** Counts the posts of one notice. */
class PadNotices {
public:
    // The callback holds this, so the object must stay where it is while it observes. count_ is
    // declared before token_: it is ready when the observer is registered and still there when
    // token_ is destroyed.
    explicit PadNotices(const char* name)
        : token_(platform::NotificationCenter::defaultCenter().observe(name, nullptr, [this](const auto&) { ++count_; })) {}
    // Reads and clears in one atomic step, so a notice posted meanwhile falls into this count or
    // the next and is not lost between them.
    int take() { return count_.exchange(0); }

private:
    // Atomic so that a callback on another thread does not race with take().
    std::atomic<int> count_{0};
    platform::ObserverToken token_;
};

/** Pads in the play area of a 1024 x 768 screen, for a track of the given instrument type. */
class PadViewTest : public test::InputFixture {
protected:
    // Leaves the view visible in the mode of the instrument. forget() comes last, so that sent()
    // starts with the test's own events and not with something sent while the track was being
    // selected. It may be called again within one test, as the rebuild test does in its loops.
    std::shared_ptr<MidiTrack> show(int32_t type) {
        auto track = selectMidiTrack(type);
        settle(); // "trackSelected" comes from a global queue: it has passed before the view is shown
        pads.setFrame(kPadArea);
        pads.setVisible(true);
        waitForPadsOf(*track, type);
        forget();
        return track;
    }
    /** Waits until the view, shown, has taken the track's selection and instrument notices on the
        main thread: the track has its pads of both modes and the view the mode of its instrument. */
    void waitForPadsOf(const MidiTrack& track, int32_t type) {
        // A negative type counts as drum mode, like the drum sampler; the other types mean chords.
        const bool chords = type >= 0 && type != Instrument::kDrumSampler;
        const auto taken = [&] {
            return track.drumPads().count() == PadView::kPadCount &&
                   track.chordPads().count() == PadView::kPadCount && pads.chordMode() == chords;
        };
        // On a timeout the failure is recorded with the counts reached so far, and the test goes
        // on.
        EXPECT_TRUE(testing::settleQueues(taken, testing::deadlineIn(10)))
            << "the view did not take the track's notices: " << track.drumPads().count() << " drum pads, "
            << track.chordPads().count() << " chord pads, chord mode " << pads.chordMode();
    }
    /** A point of pad i on the screen, `share` of its half side right and up from the centre. */
    platform::CGPoint onPad(uint8_t i, double share = 0) {
        // Half the width serves for both axes, as the pad is taken to be square. For a group at
        // (3, 178) that is 103.79 wide, r is about 51.9 and the centre lies at x = 150 + 3 + 51.9
        // = 204.9 and y = 178 + 51.9 = 229.9.
        const platform::CGRect g = pads.groupPad(i)->frame();
        const double r = g.size.width / 2;
        return {kPadArea.origin.x + g.origin.x + r + share * r, g.origin.y + r + share * r};
    }
    // Hands the touch straight to the view, so its handler has run when this returns. The caller
    // keeps the touch and passes it to lift(), which releases it.
    std::shared_ptr<PWTouch> press(platform::CGPoint p) {
        auto touch = fingers.down(p);
        pads.touchBegan(*touch);
        return touch;
    }
    void slide(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        // The touch gets its new position first, since touchMoved() is given nothing but the
        // touch.
        fingers.move(touch, p);
        pads.touchMoved(*touch);
    }
    // The finger lifts where it last was; to end elsewhere, slide() there first. release() comes
    // last, after the view has handled the end of the touch.
    void lift(const std::shared_ptr<PWTouch>& touch) {
        fingers.lift(touch, touch->pos());
        pads.touchEnded(*touch);
        fingers.release(touch);
    }
    void tap(platform::CGPoint p) { lift(press(p)); }
    /** The centre of a node of the chord editor, on the screen. */
    platform::CGPoint onChordEditor(PWNode* node) {
        // The point is worked out from the frames as they are at the time of the call, so the
        // editor must be laid out by then.
        const platform::CGPoint origin = pads.chordPadEditPopup()->rootGroup()->frame().origin;
        const platform::CGRect f = node->frame();
        return {origin.x + f.origin.x + f.size.width / 2, origin.y + f.origin.y + f.size.height / 2};
    }
    static std::string lastUndo() {
        // Background saves must be done before the undo manager is asked, or the description could
        // be that of an earlier step.
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
    }
    /** Waits for the work handed to a global queue or the main thread. */
    static void settle() { EXPECT_TRUE(testing::deliverQueuedWork()); }

    // Built after the base fixture, which supplies pixwell, and destroyed before it.
    PadView pads{pixwell, nullptr, 2};
};

// Grid and labels

TEST_F(PadViewTest, RowsAreTwoOrFourByTheViewHeight) {
    struct Case {
        double height;
        double rows;
    };
    // 342 is the height of kPadArea, so the change from two rows to four falls above it and no
    // higher than 440. The size returned holds the columns as its width and the rows as its
    // height: {8, 2} or {4, 4} for sixteen pads.
    const Case cases[] = {{150, 2}, {342, 2}, {440, 4}, {700, 4}};
    show(Instrument::kDrumSampler);
    for (const Case& c : cases) {
        pads.setFrame({kPadArea.origin, {kPadArea.size.width, c.height}});
        const platform::CGSize grid = pads.getRowsAndColumnsForPadCount(16);
        EXPECT_EQ(grid.height, c.rows) << "height " << c.height;
        EXPECT_EQ(grid.width, 16 / c.rows) << "height " << c.height;
    }
}

TEST_F(PadViewTest, SixteenPadsInTwoRowsSwapTheSecondRowByHalves) {
    show(Instrument::kDrumSampler);
    ASSERT_EQ(pads.getRowsAndColumnsForPadCount(16), (platform::CGSize{8, 2}));
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_TRUE(pads.groupPad(i)->visible()) << int(i);
    // Cells of 109.25 x 153 below the 36-pixel button strip; pads 0.95 of the narrower side.
    EXPECT_EQ(pads.groupPad(0)->frame().origin, (platform::CGPoint{3, 178}));
    // The lower row runs 12 to 15 and then 8 to 11. The side margin is (109.25 - 103.79) / 2 =
    // 2.73, rounded to 3; the one below is (153 - 103.79) / 2 = 24.6, rounded to 25, and in the
    // upper row 153 + 24.6 gives 178. Pad 8 stands in the fifth column: 4 * 109.25 + 2.73 = 439.7,
    // rounded to 440.
    EXPECT_EQ(pads.groupPad(12)->frame().origin, (platform::CGPoint{3, 25}));
    EXPECT_EQ(pads.groupPad(8)->frame().origin, (platform::CGPoint{440, 25}));
    EXPECT_EQ(pads.groupPad(15)->frame().origin.y, 25);
    EXPECT_LT(pads.groupPad(15)->frame().origin.x, pads.groupPad(8)->frame().origin.x);
    EXPECT_NEAR(pads.pad(0)->frame().size.width, 103.79, 0.01);
}

// Three cases of a label: a sample with a name, a sample without one and a key without a sample.
// The last two fall back to the name of the key; with 60 as C3, 39 is D#1 and 40 is E1. The labels
// are read without a settle(), so they must be up to date when setDrumPadsFromArray() returns.
TEST_F(PadViewTest, DrumPadsAreNamedBySampleElseByKey) {
    auto track = show(Instrument::kDrumSampler);
    std::shared_ptr<Sample> kick = track->instr()->addSample();
    kick->setBaseKey(36);
    kick->setName("Kick");
    std::shared_ptr<Sample> unnamed = track->instr()->addSample();
    unnamed->setBaseKey(39);
    track->setDrumPadsFromArray({36, 39, 40});
    EXPECT_EQ(pads.padLabel(0)->getText(), "Kick");
    EXPECT_EQ(pads.padLabel(1)->getText(), "D#1");
    EXPECT_EQ(pads.padLabel(2)->getText(), "E1");
    EXPECT_FALSE(pads.groupPad(3)->visible()) << "pads beyond the count are hidden";
}

// No track is shown, as the name comes from the chord alone. Inversion 0 adds nothing to it, and
// for a single note or the type 42 only the root is expected.
TEST_F(PadViewTest, ChordNamesCarryTypeAndInversion) {
    struct Case {
        Chord chord;
        bool withOctave;
        const char* name;
    };
    const Case cases[] = {
        {{60, Chord::kMajor, 0}, true, "C3 major"},
        {{60, Chord::kMinor, 2}, true, "C3 minor (Inv 2)"},
        {{61, Chord::kSingleNote, 0}, true, "C#3"},
        {{61, Chord::kHalfDiminishedSeventh, 1}, false, "C# min7b5 (Inv 1)"},
        {{48, 42, 0}, true, "C2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pads.getNameOfChord(c.chord, c.withOctave), c.name);
}

TEST_F(PadViewTest, ChordPadsAreLabelledWithTheirChords) {
    auto track = show(Instrument::kSampler);
    EXPECT_TRUE(pads.chordMode());
    track->setChord({60, Chord::kMinor, 2}, 0);
    EXPECT_EQ(pads.padLabel(0)->getText(), "C3 minor (Inv 2)");
}

// A track gets pads of both kinds whatever its instrument, so a change of mode finds a mapping
// ready.
TEST_F(PadViewTest, ShowingFillsTheTrackToSixteenPadsOfEachKind) {
    auto track = show(Instrument::kDrumSampler);
    EXPECT_EQ(track->drumPads().count(), 16u);
    EXPECT_EQ(track->chordPads().count(), 16u);
    EXPECT_FALSE(pads.chordMode());
}

// An empty list is not treated like a short one: three keys hide the pads from index 3 on, while
// no keys at all leave the grid alone. The new height makes the check count, since with pads
// present it would give cells only (200 - 36) / 2 = 82 high and so smaller pads.
TEST_F(PadViewTest, ATrackWithoutPadsLeavesTheGridAsItWas) {
    auto track = show(Instrument::kDrumSampler);
    const platform::CGRect before = pads.groupPad(5)->frame();
    const std::string label = pads.padLabel(5)->getText();
    track->setDrumPadsFromArray({});
    pads.setFrame({kPadArea.origin, {kPadArea.size.width, 200}});
    EXPECT_EQ(pads.groupPad(5)->frame(), before);
    EXPECT_EQ(pads.padLabel(5)->getText(), label);
    EXPECT_TRUE(pads.groupPad(5)->visible());
}

// Playing

TEST_F(PadViewTest, TheLevelFallsFromTheCentreToTheEdge) {
    // Without this setting both taps below would send 99, whatever their distance from the centre.
    Keyboard::sharedInstance().setVelocityEnabled(true);
    auto track = show(Instrument::kDrumSampler);
    const uint8_t key = uint8_t(track->getKeyOfDrumPadAtIndex(0));
    tap(onPad(0));
    tap(onPad(0, 0.95));
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(key, 127), noteOff(key), noteOn(key, 25), noteOff(key)}));
    EXPECT_FLOAT_EQ(pads.getVelocityFromPoint({0, 0}, 40), 1.0f) << "past the pad count";
}

// Velocity is not set here, so the test counts on its being off at the start. The touch is far
// from the centre, so a level that still followed the distance would not come out as 99.
TEST_F(PadViewTest, WithoutVelocityEveryPadPlaysNinetyNine) {
    auto track = show(Instrument::kDrumSampler);
    tap(onPad(4, 0.9));
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0], noteOn(uint8_t(track->getKeyOfDrumPadAtIndex(4)), 99));
}

// MIDI keys run from 0 to 127, so 130 has no note to send. The light does not depend on the sound:
// the press must still light the pad and the lift must put it out.
TEST_F(PadViewTest, AKeyBeyondTheMidiRangeLightsButSendsNothing) {
    auto track = show(Instrument::kDrumSampler);
    track->setKey(130, 2);
    auto finger = press(onPad(2));
    EXPECT_TRUE(pads.padLit(2));
    lift(finger);
    EXPECT_FALSE(pads.padLit(2));
    EXPECT_TRUE(sent().empty());
}

// Pads 0 and 1 share 64 and 67. Lifting the first finger ends only 60, because the second pad
// still holds the shared keys; they end with the second finger, together with 71. The calls of
// forget() let each comparison see the events of one lift.
TEST_F(PadViewTest, AKeySharedByTwoHeldChordsIsReleasedWithTheLast) {
    auto track = show(Instrument::kSampler);
    track->setKeys({60, 64, 67}, 0);
    track->setKeys({64, 67, 71}, 1);
    auto first = press(onPad(0));
    auto second = press(onPad(1));
    forget();
    lift(first);
    EXPECT_EQ(sent(), std::vector<SentEvent>{noteOff(60)});
    forget();
    lift(second);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOff(64), noteOff(67), noteOff(71)}));
}

// The old pad's note-off must come before the new pad's note-on. Pad 3 sounds twice, because pad 4
// was played in between.
TEST_F(PadViewTest, SlidingReleasesTheOldPadAndPlaysTheNew) {
    auto track = show(Instrument::kDrumSampler);
    const uint8_t k3 = uint8_t(track->getKeyOfDrumPadAtIndex(3)), k4 = uint8_t(track->getKeyOfDrumPadAtIndex(4));
    auto finger = press(onPad(3));
    slide(finger, onPad(4));
    slide(finger, onPad(3));
    lift(finger);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(k3, 99), noteOff(k3), noteOn(k4, 99), noteOff(k4),
                                              noteOn(k3, 99), noteOff(k3)}));
}

TEST_F(PadViewTest, TheGapReleasesAndTheSamePadDoesNotReplay) {
    auto track = show(Instrument::kDrumSampler);
    const uint8_t k3 = uint8_t(track->getKeyOfDrumPadAtIndex(3));
    auto finger = press(onPad(3));
    const platform::CGRect g = pads.groupPad(3)->frame();
    // Pads stand about 109.25 - 103.79 = 5.5 apart, so a point 2 to the right of pad 3 lies in the
    // gap before pad 4.
    slide(finger, {kPadArea.origin.x + g.origin.x + g.size.width + 2, g.origin.y + g.size.height / 2});
    EXPECT_FALSE(pads.padLit(3));
    // The finger comes back to the pad it played last, so there is no second note-on, unlike the
    // return by way of pad 4 in the test above.
    slide(finger, onPad(3));
    lift(finger);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(k3, 99), noteOff(k3)}));
}

// An echo names a track and a key, and the view finds the pad by that key. No finger is down here,
// so releaseAllButTouchedPads() must put pad 6 out.
TEST_F(PadViewTest, EchoesLightDrumPadsOfTheSelectedTrackOnly) {
    auto track = show(Instrument::kDrumSampler);
    const uint8_t key = uint8_t(track->getKeyOfDrumPadAtIndex(6));
    pads.setTrack(track->trackNumber() + 1, key, true);
    EXPECT_FALSE(pads.padLit(6));
    pads.setTrack(track->trackNumber(), key, true);
    EXPECT_TRUE(pads.padLit(6));
    pads.releaseAllButTouchedPads();
    EXPECT_FALSE(pads.padLit(6));
}

// Chord buttons

TEST_F(PadViewTest, EditingAChordButtonMarksAndAssignsPads) {
    auto track = show(Instrument::kDrumSampler);
    const uint8_t k1 = uint8_t(track->getKeyOfDrumPadAtIndex(1));
    {
        platform::MonitorGuard guard(track->chordButtonsLock());
        track->chordButtons()[2] = {k1};
    }
    // Edit modes count from 1 and buttons from 0: mode 3 edits chordButtons()[2], the button
    // filled above.
    pads.setChordEditMode(3);
    pads.updateChordEditMode();
    EXPECT_TRUE(pads.padLit(1));
    const uint8_t k5 = uint8_t(track->getKeyOfDrumPadAtIndex(5));
    forget();
    auto finger = press(onPad(5));
    // Pad 6 is neither played nor added while a button is being edited, but the note of pad 5 must
    // still end, or it would sound on.
    slide(finger, onPad(6));
    lift(finger);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(k5, 99), noteOff(k5)})) << "the touched pad does not hang";
    platform::MonitorGuard guard(track->chordButtonsLock());
    EXPECT_EQ(track->chordButtons()[2], (ChordKeys{k1, uint8_t(track->getKeyOfDrumPadAtIndex(5))}))
        << "a touch toggles its key in; sliding adds nothing";
}

// The button holds 60, 64 and 67. The keys of pads 3 and 5 both lie within it, yet only the lower
// index is marked. Pads 0 to 2 get keys outside the button, so that none of them can be the first
// match.
TEST_F(PadViewTest, ChordModeMarksOnlyTheFirstPadInsideTheButton) {
    auto track = show(Instrument::kSampler);
    track->setKeys({60, 64}, 3);
    track->setKeys({60}, 5);
    {
        platform::MonitorGuard guard(track->chordButtonsLock());
        track->chordButtons()[0] = {60, 64, 67};
    }
    track->setKeys({50}, 0);
    track->setKeys({51}, 1);
    track->setKeys({52}, 2);
    pads.setChordEditMode(1);
    pads.updateChordEditMode();
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(pads.padLit(i), i == 3) << int(i);
    pads.setChordEditMode(40);
    pads.updateChordEditMode();
    EXPECT_FALSE(pads.padLit(3)) << "a mode beyond the buttons only unlights";
}


// Locks

TEST_F(PadViewTest, ThePadListsLocksMayBeReenteredOnTheirThread) {
    auto track = show(Instrument::kSampler);
    track->setKeys({60, 64}, 0);
    {
        // This thread keeps both locks while the view takes them again below. That works only with
        // locks that their owner may re-enter; with a plain mutex the thread would wait for
        // itself.
        platform::MonitorGuard buttons(track->chordButtonsLock());
        platform::MonitorGuard chords(track->chordPads().lock());
        track->chordButtons()[0] = {60, 64, 67};
        pads.setChordEditMode(1);
        pads.updateChordEditMode(); // takes both locks again
        // In chord mode a touch gives the button the pad's whole chord, so {60, 64, 67} becomes
        // {60, 64}; in drum mode it toggles a single key.
        auto finger = press(onPad(0));
        lift(finger);
    }
    EXPECT_FALSE(pads.padTouched(0));
    {
        platform::MonitorGuard buttons(track->chordButtonsLock());
        EXPECT_EQ(track->chordButtons()[0], (ChordKeys{60, 64})) << "the touched pad's chord went to the button";
    }
}

TEST_F(PadViewTest, EchoesFromAnotherThreadWhileFingersPlayLeaveNoPadHeld) {
    auto track = show(Instrument::kDrumSampler);
    const int trackNumber = track->trackNumber();
    std::atomic<bool> stop{false};
    std::thread echoes([&] {
        // k wraps from 255 to 0, and as 256 is a multiple of 16 the round of the pads goes on
        // unbroken. Even values of k switch a light on, odd ones off.
        for (uint8_t k = 0; !stop.load(); ++k)
            pads.setTrack(trackNumber, uint8_t(track->getKeyOfDrumPadAtIndex(k % 16)), k % 2 == 0);
    });
    for (int round = 0; round < 200; ++round) {
        auto finger = press(onPad(uint8_t(round % 16)));
        slide(finger, onPad(uint8_t((round + 1) % 16)));
        lift(finger);
    }
    stop.store(true);
    // The thread uses stop and track by reference, so it must end before they go out of scope. The
    // checks then ask padTouched() and not padLit(), since an echo may leave a light on without
    // any finger.
    echoes.join();
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_FALSE(pads.padTouched(i)) << int(i);
}

// Editors

TEST_F(PadViewTest, TheEditButtonOpensTheEditorOfTheModeAndEveryCloseStoresAnUndoStep) {
    // Observes from before show(), so the total of 4 at the end also means that showing the view
    // posts no such notice.
    PadNotices posted("keyboardToolsChanged");
    const std::shared_ptr<MidiTrack> track = show(Instrument::kDrumSampler);
    Project::sharedInstance().save(); // a step keeps the project file as it was
    // The editor opens on the pad touched last, here pad 2; in the tests that open it without a
    // tap it is pad 0.
    tap(onPad(2));
    pads.editBtnTouched();
    const std::vector<uint8_t> layout = track->drumPads().copy();
    std::vector<uint8_t> changed = layout;
    changed.at(2) = uint8_t(changed.at(2) + 1);
    track->setDrumPadsFromArray(changed); // the editor's change, which the close's step holds
    EXPECT_TRUE(pads.drumPadEditPopup()->visible());
    EXPECT_FALSE(pads.chordPadEditPopup()->visible());
    EXPECT_TRUE(pads.exclusiveTouch());
    EXPECT_TRUE(pads.isEditMode());
    EXPECT_TRUE(pads.padLit(2));
    pads.editBtnTouched();
    EXPECT_FALSE(pads.drumPadEditPopup()->visible());
    EXPECT_FALSE(pads.exclusiveTouch());
    EXPECT_NE(lastUndo().find("Pad layout changed on track"), std::string::npos);
    track->setDrumPadsFromArray(layout);
    pads.editBtnTouched();
    pads.setVisible(false);
    EXPECT_FALSE(pads.drumPadEditPopup()->visible()) << "hiding the view closes it";
    EXPECT_EQ(posted.take(), 4) << "two opens, two closes";
}

// The editor opens on pad 0, and the tap moves it to pad 7. The light now marks the pad being
// edited, so it outlasts the finger, and pad 0 goes dark.
TEST_F(PadViewTest, ReleasingThePadTheEditorShowsKeepsItLit) {
    show(Instrument::kDrumSampler);
    pads.editBtnTouched();
    tap(onPad(7));
    EXPECT_TRUE(pads.padLit(7));
    EXPECT_EQ(pads.drumPadEditPopup()->pad(), 7);
    EXPECT_FALSE(pads.padLit(0));
}

TEST_F(PadViewTest, TheDrumEditorListsKeysSortedByTextWithThePadsKeySelected) {
    auto track = show(Instrument::kDrumSampler);
    // Both ends of the range count: keys 36 to 47 make the twelve rows expected below.
    track->instr()->setLowestKey(36);
    track->instr()->setHighestKey(47);
    std::shared_ptr<Sample> snare = track->instr()->addSample();
    snare->setBaseKey(38);
    snare->setName("Snare");
    track->setKey(38, 0);
    pads.editBtnTouched();
    PWList& list = *pads.drumPadEditPopup()->sampleList();
    ASSERT_EQ(list.getRowCount(), 12u);
    const auto text = [&](uint32_t i) { return std::get<std::string>(list.getRowAtIndex(i)->data()[0]); };
    // The order is that of the text and not of the pitch: '#' sorts before '1', so A#1 (key 46)
    // comes ahead of A1 (key 45).
    EXPECT_EQ(text(0), "A#1");
    EXPECT_EQ(text(1), "A1");
    ASSERT_TRUE(list.getSelectedRow());
    EXPECT_EQ(std::get<std::string>(list.getSelectedRow()->data()[0]), "D1  Snare");
    EXPECT_FALSE(pads.drumPadEditPopup()->scrollbarHandle()->visible()) << "twelve rows fit";
}

TEST_F(PadViewTest, ATapOnARowGivesThePadItsKeyAndPreviewsIt) {
    auto track = show(Instrument::kDrumSampler);
    pads.editBtnTouched();
    PadDrumEditView& editor = *pads.drumPadEditPopup();
    const int16_t before = track->getKeyOfDrumPadAtIndex(0);
    editor.selectSampleListRow(editor.sampleList()->getSelectedRow());
    EXPECT_TRUE(sent().empty()) << "the selected row is inert";
    // A row's id is its key as an int64_t, so the row of the next key can be asked for directly,
    // wherever the sorting has put it.
    const std::shared_ptr<PWListRow> row = editor.sampleList()->getRowWithId(int64_t(before + 1));
    ASSERT_TRUE(row);
    editor.selectSampleListRow(row);
    EXPECT_EQ(track->getKeyOfDrumPadAtIndex(0), before + 1);
    // The preview is a single note-on at 100, with no note-off sent by the time of the check.
    EXPECT_EQ(sent(), (std::vector<SentEvent>{{MidiEvent::kNoteOn, uint8_t(before + 1), 100, 7}}));
}

TEST_F(PadViewTest, ADragInTheDrumListOnlyScrolls) {
    auto track = show(Instrument::kDrumSampler);
    pads.editBtnTouched();
    const int16_t before = track->getKeyOfDrumPadAtIndex(0);
    const platform::CGRect editor = pads.drumPadEditPopup()->rootGroup()->frame();
    const platform::CGPoint start{editor.origin.x + 100, editor.origin.y + 150};
    auto finger = press(start);
    // Eight steps of 10 carry the finger 80 up from its start, so the lift must not pass for a tap
    // on a row.
    for (int dy = 10; dy <= 80; dy += 10)
        slide(finger, {start.x, start.y + dy});
    lift(finger);
    // A tap on a row takes effect later, on the main thread, so finding the key unchanged proves
    // something only after the queues have run.
    settle();
    EXPECT_EQ(track->getKeyOfDrumPadAtIndex(0), before);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(pads.drumPadEditPopup()->visible());
}

TEST_F(PadViewTest, TheChordEditorChangesRootOctaveAndType) {
    struct Case {
        const char* action;
        uint8_t value;
        Chord before;
        Chord after;
    };
    // "key" keeps the octave and replaces the note within it: 60 + 4 = 64. "octave" keeps the note
    // and counts from 24: 61 is one above a C, so button 0 gives 24 + 1 = 25 and button 6 gives 24
    // + 72 + 1 = 97. The other parts of the chord carry over, such as inversion 1 in the first
    // row.
    const Case cases[] = {
        {"key", 4, {60, Chord::kMajor, 1}, {64, Chord::kMajor, 1}},
        {"octave", 0, {61, Chord::kMinor, 0}, {25, Chord::kMinor, 0}},
        {"octave", 6, {61, Chord::kMinor, 0}, {97, Chord::kMinor, 0}},
        {"type", 0, {60, Chord::kMajor, 0}, {60, Chord::kSingleNote, 0}},
    };
    auto track = show(Instrument::kSampler);
    pads.editBtnTouched();
    PadChordEditView& editor = *pads.chordPadEditPopup();
    ASSERT_TRUE(editor.visible());
    for (const Case& c : cases) {
        track->setChord(c.before, 0);
        std::string action = c.action;
        if (action == "key")
            editor.keyTouched(c.value);
        else if (action == "octave")
            editor.octaveBtnTouched(c.value);
        else
            editor.typeBtnTouched(c.value);
        EXPECT_EQ(track->getChordOfPad(0), c.after) << action << " " << int(c.value);
    }
}

TEST_F(PadViewTest, TheChordEditorShowsAndPreviewsThePadsChord) {
    auto track = show(Instrument::kSampler);
    track->setChord({60, Chord::kMajor, 0}, 0);
    pads.editBtnTouched();
    PadChordEditView& editor = *pads.chordPadEditPopup();
    // Key 60 shows as the first white key and as octave button 3, since 24 + 3 * 12 = 60; type
    // button 1 stands for major.
    EXPECT_EQ(editor.whiteKey(0)->state(), 1);
    EXPECT_EQ(editor.btnOctave(3)->state(), 1);
    EXPECT_EQ(editor.btnType(1)->state(), 1);
    EXPECT_EQ(editor.keyLabel()->getText(), "C3");
    forget();
    editor.keyTouched(4);
    // keyTouched() takes semitones while whiteKey() counts white keys only, so semitone 4 is E, at
    // index 2. The major chord on 64 is then 64, 64 + 4 = 68 and 64 + 7 = 71.
    EXPECT_EQ(editor.whiteKey(2)->state(), 1);
    EXPECT_EQ(editor.whiteKey(0)->state(), 0);
    const std::vector<SentEvent> preview{{MidiEvent::kNoteOn, 64, 100, 7}, {MidiEvent::kNoteOn, 68, 100, 7},
                                         {MidiEvent::kNoteOn, 71, 100, 7}};
    EXPECT_EQ(sent(), preview);
}

TEST_F(PadViewTest, AChordEditorTouchMustStartAndEndOnOneKey) {
    auto track = show(Instrument::kSampler);
    track->setChord({60, Chord::kMajor, 0}, 0);
    pads.editBtnTouched();
    PadChordEditView& editor = *pads.chordPadEditPopup();
    const platform::CGPoint origin = editor.rootGroup()->frame().origin;
    // The finger goes down on D and comes up on F, so neither key may take the touch and the root
    // stays 60.
    auto finger = press(onChordEditor(editor.whiteKey(1)));
    slide(finger, onChordEditor(editor.whiteKey(3)));
    lift(finger);
    settle();
    EXPECT_EQ(track->getChordOfPad(0).key, 60);
    // The black key C# lies over the lower edge of D: it wins.
    const platform::CGRect d = editor.whiteKey(1)->frame();
    tap({origin.x + d.origin.x + 5, origin.y + d.origin.y + 2});
    settle();
    EXPECT_EQ(track->getChordOfPad(0).key, 61);
}

TEST_F(PadViewTest, AChordEditorTapChangesTheChordAndItsKeysOnTheMainThread) {
    auto track = show(Instrument::kSampler);
    track->setChord({60, Chord::kMajor, 0}, 0);
    pads.editBtnTouched();
    PadChordEditView& editor = *pads.chordPadEditPopup();
    tap(onChordEditor(editor.whiteKey(2)));
    // Lets the global queues run while the main thread's work is held back. A change made on one
    // of those queues would show at once in the next check; settle() then lets the main thread
    // make it.
    ASSERT_TRUE(test::globalQueuesRanAlone());
    EXPECT_EQ(editor.whiteKey(0)->state(), 1) << "changed off the main thread";
    settle();
    EXPECT_EQ(track->getChordOfPad(0).key, 64);
    EXPECT_EQ(editor.whiteKey(2)->state(), 1);
    EXPECT_EQ(editor.whiteKey(0)->state(), 0);
}

TEST_F(PadViewTest, ADrumEditorRowTapSelectsTheRowOnTheMainThread) {
    auto track = show(Instrument::kDrumSampler);
    pads.editBtnTouched();
    PadDrumEditView& editor = *pads.drumPadEditPopup();
    PWList& list = *editor.sampleList();
    const std::shared_ptr<PWListRow> before = list.getSelectedRow();
    // A row in sight other than the selected one; the list lies in the editor's board, in the
    // pad view's group.
    uint32_t other = 0;
    // In sight means the whole row lies inside the clamping rect; a tap on the middle of a row
    // that is scrolled away or cut off could miss it.
    const auto inSight = [&](uint32_t i) {
        const platform::CGRect r = list.getRectOfRowIndex(i), sight = list.clampingRect();
        return r.origin.y >= sight.origin.y && r.origin.y + r.size.height <= sight.origin.y + sight.size.height;
    };
    while (other < list.getRowCount() && (!inSight(other) || list.getRowAtIndex(other) == before)) ++other;
    // Stops here if no row qualifies, since the code below needs a valid index.
    ASSERT_LT(other, list.getRowCount());
    const platform::CGRect row = list.getRectOfRowIndex(other);
    PWNodeGroup& root = *editor.rootGroup();
    const platform::CGPoint parent = root.parentGroup() ? root.parentGroup()->frame().origin : platform::CGPoint{};
    const platform::CGPoint board = editor.groupPopup()->frame().origin;
    // Adds up the origins of the groups that enclose the list. In y the row's rect is used without
    // the list's own origin, as it is in the coordinates of the clamping rect it was compared with
    // above; in x the tap lies 40 inside the list's left edge.
    tap({root.frame().origin.x + board.x + parent.x + list.frame().origin.x + 40,
         root.frame().origin.y + board.y + parent.y + row.origin.y + row.size.height / 2});
    ASSERT_TRUE(test::globalQueuesRanAlone());
    EXPECT_EQ(list.getSelectedRow(), before) << "changed off the main thread";
    settle();
    const std::shared_ptr<PWListRow> tapped = list.getSelectedRow();
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped, list.getRowAtIndex(other));
    EXPECT_EQ(track->getKeyOfDrumPadAtIndex(0), std::get<int64_t>(tapped->rowId()));
}

TEST_F(PadViewTest, PadEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        int32_t instrument;
        std::function<void()> make;
    };
    // The functions look up the editor and the track when they are called and not when the table
    // is built, since each round selects its own track.
    const Edit edits[] = {
        {"a chord editor key", Instrument::kSampler,
         [&] {
             tap(onChordEditor(pads.chordPadEditPopup()->whiteKey(2)));
             // The tap is acted on later, on the main thread; waiting here means the edit has been
             // made or refused before the caller looks. selectSampleListRow() in the other edit
             // acts at once and needs no wait.
             settle();
         }},
        {"a drum editor row", Instrument::kDrumSampler,
         [&] {
             PadDrumEditView& editor = *pads.drumPadEditPopup();
             const auto track = Project::sharedInstance().song().selectedMidiTrack();
             editor.selectSampleListRow(
                 editor.sampleList()->getRowWithId(int64_t(track->getKeyOfDrumPadAtIndex(0) + 1)));
         }},
    };
    Project& project = Project::sharedInstance();
    // With editBefore the edit is made before and the editor closed while the song is rebuilt.
    for (const Edit& edit : edits) {
        for (const bool editBefore : {false, true}) {
            for (const testing::RebuildState& c : testing::kRebuildStates) {
                SCOPED_TRACE(std::string(edit.what) + ": " + c.what +
                             (editBefore ? ", the edit made before" : ""));
                const auto track = show(edit.instrument);
                track->setChord({60, Chord::kMajor, 0}, 0);
                // Joins the chord root and the drum key of pad 0, so that one comparison serves
                // both kinds of edit.
                const auto shown = [&] {
                    return std::to_string(track->getChordOfPad(0).key) + " " +
                           std::to_string(track->getKeyOfDrumPadAtIndex(0));
                };
                pads.editBtnTouched();
                // A step still being saved must arrive before the cursor is read, or it would
                // later be counted as one kept during the rebuild.
                project.waitForBackgroundSaves();
                const uint32_t steps = project.undoManager().cursor();
                const std::string before = shown();
                if (editBefore) edit.make();
                {
                    // The rebuild lasts as long as this object. The editor is closed inside the
                    // block, so the undo step of the close falls into the rebuild even when the
                    // edit itself came before it.
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                    if (!editBefore) {
                        edit.make();
                        EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
                    }
                    pads.editBtnTouched();
                }
                project.waitForBackgroundSaves();
                EXPECT_EQ(project.undoManager().cursor(), steps)
                    << "a step was kept of the song being replaced";
                // An edit tried during the rebuild is followed by the close in the same block, and
                // still one refusal is expected for both. With editBefore the close alone accounts
                // for it.
                EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused edit is told once";
                settle();
            }
        }
    }
}

TEST_F(PadViewTest, AChordSetOnAPadStaysWhenTheTracksInstrumentAndSelectionNoticesComeAgain) {
    auto track = show(Instrument::kSampler);
    track->setChord({60, Chord::kMajor, 0}, 0);
    ASSERT_EQ(track->getChordOfPad(0).key, 60);
    auto instr = std::make_shared<Instrument>(Instrument::kSampler);
    instr->setHighestKey(127);
    // The new instrument is of the same type, so the pads have no reason to change. A view that
    // filled the pads afresh at every notice would overwrite the chord on pad 0.
    track->setInstr(instr, false);
    platform::postLater("trackSelected", platform::QueuePriority::Default);
    settle();
    EXPECT_EQ(track->getChordOfPad(0).key, 60);
    EXPECT_EQ(pads.padLabel(0)->getText(), pads.getNameOfChord(track->getChordOfPad(0), true));
}

TEST_F(PadViewTest, TheDrumsButtonWhileDrumsAreOnChangesNothing) {
    show(Instrument::kDrumSampler);
    PadNotices posted("instrChanged");
    // State 1 marks the drums button as already on; touching it again must not pass for a change
    // of instrument.
    pads.btnDrums()->setState(1);
    pads.drumsChordsBtnTouched(0);
    EXPECT_EQ(posted.take(), 0);
}

TEST_F(PadViewTest, PastingTheOtherModesMappingDoesNothing) {
    auto track = show(Instrument::kDrumSampler);
    pads.copyBtnTouched();
    auto other = selectMidiTrack(Instrument::kSampler);
    // Without this wait the view could fill the track up to sixteen pads after the two chords are
    // set below, and the comparison would fail for the wrong reason.
    waitForPadsOf(*other, Instrument::kSampler);
    other->setChordPadsFromArray({{1}, {2}});
    pads.setChordMode(true);
    // The copy was taken in drum mode and the view is now in chord mode, so the paste must leave
    // the two chords as they are.
    pads.pasteBtnTouched();
    EXPECT_EQ(other->chordPads().copy(), (std::vector<ChordKeys>{{1}, {2}}));
    EXPECT_EQ(track->drumPads().count(), 16u);
}

} // namespace
} // namespace tonaro
