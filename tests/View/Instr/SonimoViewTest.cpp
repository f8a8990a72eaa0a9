/*
 * Drives a SonimoView panel with simulated taps and drags and checks what comes out: the note
 * events sent, the values held by the selected track, the notices posted and the state of the
 * panel's nodes. The fixture selects a sampler track and shows the panel over it. After a change
 * made directly on the track, update() or updatePadAssignments() runs before the nodes are read.
 * Project, Keyboard and InstrLibrary are shared instances that outlive a single test.
 */
#include "View/Instr/SonimoView.h"

#include <gtest/gtest.h>

#include <string>

#include <functional>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::centreOf;
using test::noteOff;
using test::noteOn;

class SonimoViewTest : public test::InstrFixture {
protected:
    // The panel member is already built when this body runs, so it is laid out and shown only
    // after the sampler track is selected and has its name and category.
    SonimoViewTest() {
        track = selectMidiTrack(Instrument::kSampler);
        track->instr()->setName("Grand");
        track->instr()->setCategory(1);
        panel.setFrame({{0, 0}, {1024, c.getSize(295).height}});
        panel.setVisible(true);
    }
    /** Scene point of a point of the panel's body. */
    CGPoint sceneOfBody(CGPoint p) {
        // Rectangles such as the frame() of a pad or btnPrevRect() are relative to the body group,
        // while tap and drag take scene points, so the group's absolute origin is added. Results
        // of centreOfNode are scene points already and must not pass through here.
        const CGPoint o = panel.groupGui()->getAbsolutePos();
        return {o.x + p.x, o.y + p.y};
    }
    CGPoint centreOfNode(PWNodeTemplate& node) { return centreOf(node.getAbsoluteFrame()); }

    const GuiConstants& c = GuiConstants::sharedInstance();
    std::shared_ptr<MidiTrack> track;
    SonimoView panel{pixwell};
};

TEST_F(SonimoViewTest, CategoryButtonsLightForTheCategoryAndLoadTheirInstrument) {
    for (int b = 0; b < SonimoView::kCategoryCount; ++b) {
        track->instr()->setCategory(SonimoView::kCategories[size_t(b)].category);
        panel.update();
        for (int other = 0; other < SonimoView::kCategoryCount; ++other)
            EXPECT_EQ(panel.categoryBtn(other)->state(), other == b ? 1 : 0) << b << " " << other;
    }
    track->instr()->setCategory(14); // the drum-machine pack lights none
    panel.update();
    for (int b = 0; b < SonimoView::kCategoryCount; ++b) EXPECT_EQ(panel.categoryBtn(b)->state(), 0);

    // The library gets an instrument under the id the button stands for before the tap. The
    // comparison is between shared pointers, so the track must hold that very object, not an equal
    // copy.
    for (const int b : {0, 5, 12}) {
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(SonimoView::kCategories[size_t(b)].instrId);
        instr->setName(std::string("Chosen ") + SonimoView::kCategories[size_t(b)].word);
        InstrLibrary::sharedInstance().addInstr(instr);
        tap(panel, centreOfNode(*panel.categoryBtn(b)));
        EXPECT_EQ(track->instr(), instr) << b;
    }
}

TEST_F(SonimoViewTest, PadsPlayTheDefaultKeysAndChordsWithTheirLabels) {
    panel.updatePadAssignments();
    // Label octaves are the key divided by twelve, less two: key 72 is C4, and 57 is 4 * 12 + 9,
    // hence A2.
    const char* mono[] = {"C0", "C2", "C4", "C6"};
    const char* poly[] = {"C1 major", "A2 sus4", "F3 maj7", "A4 minor"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel.padLabel(i, true)->getText(), mono[i]);
        EXPECT_EQ(panel.padLabel(i, false)->getText(), poly[i]);
    }
    EXPECT_EQ(panel.padPolyLabel()->getText(), "Polyphone preview");
    tap(panel, centreOfNode(*panel.padGroup(2, true)));
    tap(panel, centreOfNode(*panel.padGroup(1, false))); // A2 sus4: 57, 62, 64
    // A chord starts all its notes in ascending order before the first one ends, and releases them
    // in the same order. The sus4 adds 5 and 7 to the root 57, giving 62 and 64.
    EXPECT_EQ(sent(), (std::vector<test::SentEvent>{noteOn(72, 99), noteOff(72), noteOn(57, 99), noteOn(62, 99),
                                                    noteOn(64, 99), noteOff(57), noteOff(62), noteOff(64)}));
    EXPECT_EQ(SonimoView::getNameOfChord({60, Chord::kMinorSeventh, 2}, false), "C min7 (Inv 2)");
    EXPECT_EQ(SonimoView::getStringForChordType(42), "");
}

TEST_F(SonimoViewTest, ADrumKitFillsBothRowsWithItsDrumKeys) {
    auto kit = std::make_shared<Instrument>(Instrument::kDrumSampler);
    kit->setInstrId(Instrument::kDefaultKitId);
    track->setInstr(kit, false);
    panel.updatePadAssignments();
    // Expected keys come from the kit's own mapping, so the test pins which of the 16 entries each
    // pad takes, not the key numbers: the first mono pad takes entry 14, the first poly pad entry
    // 2.
    const std::array<uint8_t, 16> m = MidiTrack::getDrumPadDefaultMappingForInstrId(kit->instrId());
    const uint8_t mono[] = {m[14], m[15], m[8], m[9]}, poly[] = {m[2], m[3], m[0], m[1]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uint8_t(panel.monoPadKey(i)), mono[i]);
        EXPECT_EQ(panel.polyPadChord(i), (Chord{poly[i], Chord::kSingleNote, 0}));
    }
    EXPECT_EQ(panel.padPolyLabel()->getText(), "Monophone preview");
    tap(panel, centreOfNode(*panel.padGroup(0, false)));
    EXPECT_EQ(sent(), (std::vector<test::SentEvent>{noteOn(m[2], 99), noteOff(m[2])}));
}

TEST_F(SonimoViewTest, VelocityFollowsTheDistanceToThePadsCentreOrIsFixed) {
    PWNodeGroup& pad = *panel.padGroup(1, true);
    const CGRect r = pad.frame();
    const CGPoint centre = centreOf(r);
    struct Case {
        bool sensing;
        CGPoint at;
        uint16_t velocity;
    };
    // Sensing off gives a fixed 99. With it on, velocity falls evenly from 127 at the centre to 25
    // at the side edge: a quarter of the width is half way there, (127 + 25) / 2 = 76.
    for (const Case& k : {Case{false, centre, 99}, Case{true, centre, 127},
                          Case{true, {r.origin.x, centre.y}, 25},
                          Case{true, {centre.x + r.size.width / 4, centre.y}, 76}}) {
        Keyboard::sharedInstance().setVelocityEnabled(k.sensing);
        forget();
        tap(panel, sceneOfBody(k.at));
        ASSERT_FALSE(sent().empty());
        EXPECT_EQ(sent().front(), noteOn(96 - 48, k.velocity)) << k.sensing << " " << k.at.x;
    }
    EXPECT_FLOAT_EQ(panel.getVelocityFromPoint(centre, 4, true), 1.0f);
}

TEST_F(SonimoViewTest, ASlideFromOutsideOntoAPadPlaysNothingAndASlideBetweenPadsMovesTheNote) {
    const CGPoint outside = sceneOfBody({panel.groupGui()->size().width / 2, 4});
    drag(panel, outside, centreOfNode(*panel.padGroup(0, true)));
    EXPECT_TRUE(sent().empty());
    drag(panel, centreOfNode(*panel.padGroup(0, true)), centreOfNode(*panel.padGroup(1, true)), 6);
    // The first key is released before the second starts, so the two notes do not overlap; lifting
    // the finger ends the second.
    EXPECT_EQ(sent(), (std::vector<test::SentEvent>{noteOn(24, 99), noteOff(24), noteOn(48, 99), noteOff(48)}));
}

TEST_F(SonimoViewTest, EnvelopeHandlesStopAtTheirLimits) {
    track->setAttackDuration(1);
    track->setReleaseDuration(1);
    panel.update();
    struct Case {
        bool attack;
        double dx;
        float expected;
    };
    // Drags of 900 go past the limits, so the clamped value shows. The handles mirror each other:
    // attack grows to the left and release to the right. Attack may reach 0, release stops at
    // 0.01.
    for (const Case& k : {Case{true, -900, 3.0f}, Case{true, 900, 0.0f}, Case{false, -900, 0.01f},
                          Case{false, 900, 3.0f}}) {
        PWNodeGroup& handle = k.attack ? *panel.attackHandle() : *panel.releaseHandle();
        const CGPoint from = centreOfNode(handle);
        drag(panel, from, {from.x + k.dx, from.y});
        EXPECT_FLOAT_EQ(k.attack ? track->attackDuration() : track->releaseDuration(), k.expected) << k.dx;
        // Moves the handles to the new durations; the next case reads its starting point from
        // them.
        panel.update();
    }
}

TEST_F(SonimoViewTest, EveryPitchBendSliderCallIsAnUndoStepAndEditModeToggles) {
    // A project file of this test's home to keep undo steps beside (an earlier test's is gone).
    Project::sharedInstance().setProjectFileName("");
    Project::sharedInstance().saveWithUndoType(0, 0);
    tap(panel, centreOfNode(*panel.editBtn()));
    EXPECT_TRUE(panel.editMode());
    EXPECT_TRUE(panel.groupEdit()->visible());
    const uint32_t before = undoCursor();
    const CGRect slider = panel.pitchbendSlider()->getFrameIncludingHandle();
    for (const double share : {0.5, 0.1, 0.99}) // each moves the range away from the one before
        panel.pitchbendSliderTouched({slider.origin.x + slider.size.width * share, slider.origin.y + 4});
    EXPECT_EQ(undoCursor(), before + 3);
    EXPECT_GT(track->pitchbendRange(), 6.0f);
    // Three toggles follow with no frame between them, so each fade starts while the one before is
    // unfinished. The last call asks for the envelope page.
    panel.setEditMode(false);
    panel.setEditMode(true);
    panel.setEditMode(false);
    for (int frame = 0; frame < 30; ++frame) { // the fades run out
        panel.groupEnvelope()->animate();
        panel.groupEdit()->animate();
    }
    EXPECT_TRUE(panel.groupEnvelope()->visible());
    EXPECT_FALSE(panel.groupEdit()->visible()) << "exactly one page after quick toggles";
}

TEST_F(SonimoViewTest, EditsWhileTheSongIsRebuiltAreRefusedAndToldOncePerGesture) {
    Project::sharedInstance().setProjectFileName("");
    Project::sharedInstance().saveWithUndoType(0, 0);
    // Gives the category button below something to load; without it an unchanged instrument would
    // prove nothing.
    auto chosen = std::make_shared<Instrument>(Instrument::kSampler);
    chosen->setInstrId(SonimoView::kCategories[3].instrId);
    InstrLibrary::sharedInstance().addInstr(chosen);
    struct Edit {
        const char* what;
        bool editMode;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"an envelope handle dragged", false,
         [&] {
             const CGPoint from = centreOfNode(*panel.attackHandle());
             drag(panel, from, {from.x - 300, from.y});
         }},
        {"the pitch bend slider dragged", true,
         [&] {
             const CGRect slider = panel.pitchbendSlider()->getAbsoluteFrame();
             const CGPoint from = centreOf(slider);
             drag(panel, from, {slider.origin.x + slider.size.width * 0.95, from.y});
         }},
        {"a category button", false, [&] { tap(panel, centreOfNode(*panel.categoryBtn(3))); }},
    };
    // Puts the three values that the edits aim at into one string. It reads the project's selected
    // track rather than the fixture's track, and the instrument is told apart by its address.
    const auto shown = [&] {
        const auto selected = Project::sharedInstance().song().selectedMidiTrack();
        return std::to_string(selected->attackDuration()) + " " + std::to_string(selected->pitchbendRange()) +
               " " + std::to_string(uintptr_t(selected->instr().get()));
    };
    Project& project = Project::sharedInstance();
    // This c hides the fixture's GuiConstants member of the same name inside the loop.
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Start values away from what the gestures would set, so an edit that got through
            // would show in the comparison.
            track->setAttackDuration(1);
            track->setPitchbendRange(2);
            panel.setEditMode(edit.editMode);
            panel.update();
            const std::string before = shown();
            const uint32_t steps = undoCursor();
            {
                // Lives only for this block, so the values, the undo cursor and the told refusals
                // are checked after it is destroyed.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make();
            }
            EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
            EXPECT_EQ(undoCursor(), steps);
            EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused gesture is told once";
        }
    }
}

TEST_F(SonimoViewTest, MenuAndZonesPostTheirNotices) {
    test::NoticeLog log({"toggleInstrRack", "toggleInstrBrowser", "prevInstr", "nextInstr"});
    tap(panel, centreOfNode(*panel.btnClose()));
    tap(panel, centreOfNode(*panel.btnBrowser()));
    tap(panel, sceneOfBody(centreOf(panel.btnPrevRect())));
    tap(panel, sceneOfBody(centreOf(panel.btnNextRect())));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"toggleInstrRack", "toggleInstrBrowser", "prevInstr", "nextInstr"}));
    EXPECT_EQ(panel.btnBrowser()->state(), 1) << "follows the browser notice";
    track->setInstr(nullptr, false);
    panel.update();
    EXPECT_EQ(panel.instrNameLabel()->getText(), "No Instrument");
}

} // namespace
} // namespace tonaro
