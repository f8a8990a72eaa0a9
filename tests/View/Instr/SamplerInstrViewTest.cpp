/*
 * Checks the sampler panel's envelope handles, pitch bend and volume sliders, buttons and renaming
 * against the track, the instrument and the files on disk. The fixture shows the panel for an
 * editable sampler instrument, and tests set model values, call update(), send touches and read
 * the model back. Undo tests first save the project so that steps have a file to be kept beside,
 * and then compare the cursor before and after. The rename tests build on the same fixture but use
 * an instrument with a file of its own. The sampler, the library and the project are shared
 * between cases, so the fixture releases its instrument at the end.
 */
#include "View/Instr/SamplerInstrView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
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

namespace fs = std::filesystem;
using test::centreOf;

// Gives each case a visible panel on a selected track whose instrument is flagged as an editable
// sampler instrument. Cases clear one of these flags to see the panel withhold a value or a
// button.
class SamplerInstrViewTest : public test::InstrFixture {
protected:
    SamplerInstrViewTest() {
        track = selectMidiTrack(Instrument::kSampler);
        instr = track->instr();
        instr->setIsSamplerInstr(true);
        instr->setIsEditable(true);
        instr->setName("Take");
        panel.setFrame({{0, 0}, {1024, c.getSize(295).height}});
        panel.setVisible(true);
    }
    // The case's edits are not saved when the sampler lets go of the instrument: it has no file,
    // and the background save's error would stay open in front of a later case's popups.
    ~SamplerInstrViewTest() override {
        // Has to come before the sampler lets go, because letting go is what would start the save.
        // The panel member is still alive here and is destroyed after this body.
        instr->setSaveMe(false);
        Sampler::sharedInstance().setInstrument(nullptr);
    }

    /** Scene point of an envelope-group point. */
    CGPoint sceneOfEnvelope(CGPoint p) {
        const CGPoint origin = panel.groupEnvelope()->getAbsolutePos();
        return {origin.x + p.x, origin.y + p.y};
    }
    CGPoint centreOfNode(PWNode& node) { return centreOf(node.getAbsoluteFrame()); }

    const GuiConstants& c = GuiConstants::sharedInstance();
    std::shared_ptr<MidiTrack> track;
    std::shared_ptr<Instrument> instr;
    SamplerInstrView panel{pixwell};
};

// An attack of 0 to 3 s moves its handle left by up to aw, and a release of up to 10 s moves its
// handle right by up to rw. So 1.5 s and 5 s put both halfway, and a release of 0.01 s shifts by
// rw * 0.001.
TEST_F(SamplerInstrViewTest, HandlesSitWhereTheEnvelopeTimesPutThem) {
    const CGPoint attackAt = c.getPoint(358), releaseAt = c.getPoint(359);
    const double aw = c.getSize(358).width, rw = c.getSize(359).width;
    struct Case {
        float attack, release;
        double attackX, releaseX;
    };
    for (const Case& k : {Case{0, 0.01f, attackAt.x, releaseAt.x + rw * 0.001},
                          Case{3, 10, attackAt.x - aw, releaseAt.x + rw}, Case{1.5f, 5, attackAt.x - aw / 2, releaseAt.x + rw / 2}}) {
        track->setAttackDuration(k.attack);
        track->setReleaseDuration(k.release);
        panel.update();
        EXPECT_NEAR(panel.attackHandle()->position().x, k.attackX, 1e-3) << k.attack;
        EXPECT_NEAR(panel.releaseHandle()->position().x, k.releaseX, 1e-3) << k.release;
        // The expected width is negative, for example -aw at 3 s: the overlay starts at the
        // attack's zero point and reaches leftwards to the handle.
        EXPECT_NEAR(panel.attackOverlay()->size().width, k.attackX - attackAt.x, 1e-3) << "a slope to the left";
        EXPECT_EQ(panel.attackHandle()->position().y, attackAt.y);
    }
}

TEST_F(SamplerInstrViewTest, HandleDragsKeepToTheirRangesAndMakeOneUndoStep) {
    Project::sharedInstance().saveWithUndoType(0, 0); // a project file to keep undo steps beside
    struct Case {
        bool attack;
        double toX;
        float expected;
    };
    // Both lie outside the 1024 pixel wide scene, so each drag overshoots and its result is the
    // end of the range. The release stops at 0.01 s and not at 0.
    const double farLeft = -600, farRight = 1200;
    for (const Case& k : {Case{true, farLeft, 3.0f}, Case{true, farRight, 0.0f}, Case{false, farRight, 10.0f},
                          Case{false, farLeft, 0.01f}}) {
        // Starting values away from the limits make sure that every one of the four drags changes
        // something and so has a step to store.
        track->setAttackDuration(1);
        track->setReleaseDuration(2);
        panel.update();
        const uint32_t before = undoCursor();
        PWNode& handle = k.attack ? *panel.attackHandle() : *panel.releaseHandle();
        const CGPoint from = centreOfNode(handle);
        drag(panel, from, {k.toX, from.y + 200}); // leaving the graph keeps the drag
        EXPECT_FLOAT_EQ(k.attack ? track->attackDuration() : track->releaseDuration(), k.expected);
        // The drag sends four moves, but the step is stored once for the whole touch, unlike the
        // pitch bend slider, which stores one for each move.
        EXPECT_EQ(undoCursor(), before + 1) << "one step for the whole drag";
    }
    const uint32_t before = undoCursor();
    tap(panel, centreOfNode(*panel.releaseHandle()));
    EXPECT_EQ(undoCursor(), before) << "a handle touched without moving changes nothing";
}

// Tries both controls in each rebuild state, with the rebuild starting before the touch or just
// after it goes down. In every combination the values and the undo cursor stay as they were and a
// single refusal is told.
TEST_F(SamplerInstrViewTest, DragsWhileTheSongIsRebuiltAreRefusedAndToldOnce) {
    Project::sharedInstance().saveWithUndoType(0, 0); // a project file to keep undo steps beside
    struct Control {
        const char* what;
        // A function and not a point, because the handle's place depends on the attack time and is
        // looked up after each round has set its values.
        std::function<CGPoint()> from;
        CGPoint by;
    };
    const Control controls[] = {
        {"an envelope handle", [&] { return centreOfNode(*panel.attackHandle()); }, {-300, 0}},
        {"the pitch bend slider",
         [&] {
             const CGRect slider = panel.pitchBendSlider()->getAbsoluteFrame();
             // A tenth of the way up the slider, which leaves room for the upward drag of 80
             // pixels.
             return CGPoint{slider.origin.x + slider.size.width / 2, slider.origin.y + slider.size.height * 0.1};
         },
         {0, 80}},
    };
    Project& project = Project::sharedInstance();
    for (const Control& control : controls) {
        for (const bool fromTheStart : {true, false}) {
            for (const testing::RebuildState& c : testing::kRebuildStates) {
                SCOPED_TRACE(std::string(control.what) + " " + c.what + (fromTheStart ? "" : ", begun before"));
                // Each round starts from the same attack and pitch bend range, so nothing is
                // carried over from the round before.
                track->setAttackDuration(1);
                track->setPitchbendRange(2);
                panel.update();
                const CGPoint from = control.from();
                const uint32_t steps = undoCursor();
                std::optional<testing::SongBeingRebuilt> beingRebuilt;
                if (fromTheStart) beingRebuilt.emplace(project, c.undoTapped);
                const auto finger = fingers.down(from);
                panel.touchBegan(*finger);
                // Joins both values into one text, so a single comparison catches a change by the
                // dragged control as well as one to the other control.
                const auto shown = [&] {
                    return std::to_string(track->attackDuration()) + " " + std::to_string(track->pitchbendRange());
                };
                const std::string before = shown();
                const uint32_t stepsBefore = undoCursor();
                // The finger is already down here but has not moved yet, so all three moves fall
                // within the rebuild.
                if (!fromTheStart) beingRebuilt.emplace(project, c.undoTapped);
                for (int i = 1; i <= 3; ++i) {
                    fingers.move(finger, {from.x + control.by.x * i / 3, from.y + control.by.y * i / 3});
                    panel.touchMoved(*finger);
                }
                fingers.lift(finger, {from.x + control.by.x, from.y + control.by.y});
                panel.touchEnded(*finger);
                fingers.release(finger);
                beingRebuilt.reset();
                EXPECT_EQ(shown(), before) << "the song being replaced took the drag";
                EXPECT_EQ(undoCursor(), stepsBefore) << "a step was kept of the song being replaced";
                // Touching down must store no step by itself, whether or not a rebuild is running.
                EXPECT_EQ(stepsBefore, steps);
                // Three moves and a lift were refused, yet the user is told once. The name says
                // the notice is closed as well, and each round counts from none again.
                EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused drag is told once";
            }
        }
    }
}

TEST_F(SamplerInstrViewTest, AHandleIsPickedUpWithinTwiceItsSize) {
    // The shortest times bring the handles to their nearest: the attack handle as far right and
    // the release handle as far left as they go. The touch right of the attack handle must still
    // pick that one.
    track->setAttackDuration(0);
    track->setReleaseDuration(0.01f);
    panel.update();
    // Just outside the handle, inside its doubled area.
    const CGPoint attack = centreOfNode(*panel.attackHandle());
    // The handle reaches 0.5 of its width from its centre and the doubled area 1.0, so 0.9 falls
    // between the two.
    const double nearAttack = attack.x + panel.attackHandle()->size().width * 0.9;
    drag(panel, {nearAttack, attack.y}, {nearAttack - 50, attack.y}, 2);
    EXPECT_GT(track->attackDuration(), 0.0f);
    EXPECT_FLOAT_EQ(track->releaseDuration(), 0.01f);
}

TEST_F(SamplerInstrViewTest, ThePitchBendRangeShowsWithinOneToTwelve) {
    // 0 is shown as 1 and 24 as 12, while 5 lies within the range and is shown as it is. Only the
    // label is checked here, not the track's own value.
    for (const auto& [range, shown] : {std::pair{0.0f, "1"}, {24.0f, "12"}, {5.0f, "5"}}) {
        track->setPitchbendRange(range);
        panel.update();
        EXPECT_EQ(panel.pitchBendValueLabel()->getText(), shown);
    }
}

TEST_F(SamplerInstrViewTest, EveryMoveOfThePitchBendSliderIsAnUndoStep) {
    track->setPitchbendRange(2);
    Project::sharedInstance().saveWithUndoType(0, 0); // a project file to keep the steps beside
    panel.update();
    const CGRect slider = panel.pitchBendSlider()->getAbsoluteFrame();
    const CGPoint low{slider.origin.x + slider.size.width / 2, slider.origin.y + slider.size.height * 0.1};
    const CGPoint high{low.x, slider.origin.y + slider.size.height * 0.9};
    const uint32_t before = undoCursor();
    // The touch lands far from the low end but does not move, so the slider must not jump to it.
    tap(panel, high);
    EXPECT_EQ(undoCursor(), before) << "a tap moves no slider";
    EXPECT_FLOAT_EQ(track->pitchbendRange(), 2);
    drag(panel, low, high, 3);
    // One step for each of the three moves; touching down and lifting add none.
    EXPECT_EQ(undoCursor(), before + 3);
    EXPECT_GT(track->pitchbendRange(), 9.0f);
    // The text names the track by its number, so it is built from the track and not written out.
    EXPECT_EQ(nextUndoText(), "Track " + std::to_string(track->trackNumber()) + " instrument changed");
}

TEST_F(SamplerInstrViewTest, ADoubleTapOnTheVolumeResetsToUnityAndKeepsTheFirstTapsTime) {
    instr->setGain(2.5f);
    panel.update();
    const CGPoint volume = centreOf(panel.volumeSlider()->getAbsoluteFrame());
    tap(panel, volume);
    EXPECT_FLOAT_EQ(instr->gain(), 2.5f) << "one tap changes nothing";
    // Read between the taps, as the time of the first is what the second must leave in place.
    const uint64_t first = panel.lastTouchTime();
    EXPECT_NE(first, 0u);
    tap(panel, volume);
    EXPECT_FLOAT_EQ(instr->gain(), 1.0f);
    // A gain of 1 is 0 dB, since 20 * log10(1) = 0.
    EXPECT_EQ(panel.volumeValueLabel()->getText(), "0.00 dB");
    EXPECT_EQ(panel.lastTouchTime(), first) << "a reset keeps the first tap's time";
    // The reset counts as an edit in both places: the panel notes it, and the sampler now wants to
    // save the instrument.
    EXPECT_TRUE(panel.instrEdited());
    EXPECT_TRUE(Sampler::sharedInstance().requireSaving());
}

TEST_F(SamplerInstrViewTest, SavingTheDefaultFlashesTheButtonAndStoresTheEnvelope) {
    track->setAttackDuration(0.5f);
    track->setReleaseDuration(4);
    panel.update();
    ASSERT_TRUE(panel.btnSaveDefault()->visible());
    // Copies the track's current envelope into the instrument's defaults; the 0.5 s and 4 s were
    // set on the track only.
    tap(panel, centreOfNode(*panel.btnSaveDefault()));
    // Checked straight after the tap, because the lit state is brief: the button goes back to 0
    // without another touch, which the wait below confirms.
    EXPECT_EQ(panel.btnSaveDefault()->state(), 1u);
    EXPECT_FLOAT_EQ(instr->defaultAttack(), 0.5f);
    EXPECT_FLOAT_EQ(instr->defaultRelease(), 4.0f);
    EXPECT_TRUE(test::waitFor([&] { return panel.btnSaveDefault()->state() == 0; }));

    instr->setIsEditable(false);
    panel.update();
    EXPECT_FALSE(panel.btnSaveDefault()->visible()) << "only editable instruments save a default";
}

TEST_F(SamplerInstrViewTest, ButtonsPostTheirNoticesOnlyForATapOnThem) {
    test::NoticeLog log({"toggleInstrRack", "prevInstr", "nextInstr", "toggleInstrBrowser"});
    const CGPoint body = panel.groupGui()->getAbsolutePos();
    // The previous and next rectangles are relative to groupGui, so its scene position is added
    // before tapping.
    const auto inBody = [&](const CGRect& r) { return CGPoint{body.x + centreOf(r).x, body.y + centreOf(r).y}; };
    tap(panel, centreOfNode(*panel.btnClose()));
    tap(panel, inBody(panel.btnPrevRect()));
    tap(panel, inBody(panel.btnNextRect()));
    tap(panel, centreOfNode(*panel.btnInstruments()));
    // Starts on the close button but ends away from it. A notice from this drag would show up as a
    // fifth entry in the log.
    drag(panel, centreOfNode(*panel.btnClose()), {500, 100}, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"toggleInstrRack", "prevInstr", "nextInstr", "toggleInstrBrowser"}));
}

TEST_F(SamplerInstrViewTest, TheEditButtonPostsWithoutHoldingTheLibraryLock) {
    // An observer that needs the library from another thread would wait for ever otherwise.
    std::promise<bool> reached;
    auto token = platform::NotificationCenter::defaultCenter().observe("toggleSamplerEditor", nullptr, [&](const auto&) {
        // launch::async forces a real second thread. A deferred task would run only when its
        // result is asked for, and wait_for would then never report ready.
        auto other = std::async(std::launch::async, [] { return InstrLibrary::sharedInstance().instruments().size(); });
        // The result is true only if the other thread got through the library within 5 s while
        // this observer was still running. A promise takes one value, so the notice may come only
        // once.
        reached.set_value(other.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    });
    tap(panel, centreOfNode(*panel.editInstrBtn()));
    // The future can be taken after the tap, as the promise keeps a value that was set earlier.
    auto done = reached.get_future();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(done.get());
}

TEST_F(SamplerInstrViewTest, AValueOfAnotherKindOfInstrumentIsLeftAlone) {
    track->setPitchbendRange(7);
    panel.update();
    // With the flag cleared, update() no longer takes the track's range: the label keeps 7
    // although the track now says 3.
    instr->setIsSamplerInstr(false);
    track->setPitchbendRange(3);
    panel.update();
    EXPECT_EQ(panel.pitchBendValueLabel()->getText(), "7");
}

// Renaming

class SamplerRenameTest : public SamplerInstrViewTest {
protected:
    // Puts one and the same instrument object into the track, the sampler and the `user` member,
    // with its file on disk. The cases compare these by pointer to see what a rename replaced.
    SamplerRenameTest() {
        // The library outlives the test: names of its own keep the files apart.
        static int serial = 0;
        // Counts up for each case in the run: the first uses "Strings 1", the second "Strings 2",
        // and so on.
        const std::string tag = std::to_string(++serial);
        strings = "Strings " + tag, brass = "Brass " + tag, violins = "Violins " + tag, cellos = "Cellos " + tag;
        // The folder has to exist before the sampler creates an instrument, since that writes the
        // instrument's file into it.
        fs::create_directories(FileManager::sharedInstance().deruRidarevUserDir());
        auto made = Sampler::sharedInstance().createNewInstrumentNamed(strings);
        EXPECT_TRUE(made);
        EXPECT_TRUE(fs::exists(fileOf(strings)));
        user = made;
        track->setInstr(user, false);
        song().setSelectedTrack(track);
        Sampler::sharedInstance().setInstrument(user);
        panel.update();
    }
    // An instrument's file is its name plus the extension, so a changed name also means a changed
    // path.
    fs::path fileOf(const std::string& name) const {
        return fs::path(FileManager::sharedInstance().deruRidarevUserDir()) / (name + ".tqi");
    }
    std::shared_ptr<Instrument> user;
    std::string strings, brass, violins, cellos;
};

TEST_F(SamplerRenameTest, EmptyAndTakenNamesAreRefusedAndChangeNothing) {
    // Another user instrument's file takes the name.
    fs::copy_file(fileOf(strings), fileOf(brass));
    // An empty name, one made of slashes only, and one whose file exists already. After each
    // refusal the sampler, the track, the name and both files must be as before, so the next name
    // starts from the same state.
    for (const std::string& text : {std::string(), std::string("///"), brass}) {
        EXPECT_FALSE(panel.renameInstrument(text)) << text;
        EXPECT_EQ(Sampler::sharedInstance().instrument(), user);
        EXPECT_EQ(user->name().value_or(""), strings);
        EXPECT_TRUE(fs::exists(fileOf(strings))) << text;
        EXPECT_TRUE(fs::exists(fileOf(brass)));
        EXPECT_EQ(track->instr(), user);
    }
}

TEST_F(SamplerRenameTest, ARenameRetargetsTheTracksThatPlayTheInstrumentItself) {
    auto second = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    // Plays the very same object as the first track, so the rename has to reach this track too
    // although it is not the selected one.
    second->setInstr(user, false);
    // Another instrument of the same name is not the renamed one.
    auto namesake = std::make_shared<Instrument>(Instrument::kSampler);
    // The same name on a different object: a rename that matched tracks by name would wrongly
    // change this one.
    namesake->setName(strings);
    auto third = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    third->setInstr(namesake, false);
    // Selected again after the two tracks were added, so the rename starts from the track that
    // plays the instrument.
    song().setSelectedTrack(track);

    ASSERT_TRUE(panel.renameInstrument(violins));
    const std::shared_ptr<Instrument> renamed = Sampler::sharedInstance().instrument();
    ASSERT_TRUE(renamed);
    // A rename ends with a new object and not with the old one under another name, which is why
    // each track that held the old pointer has to be given the new one.
    EXPECT_NE(renamed, user);
    EXPECT_EQ(renamed->name().value_or(""), violins);
    EXPECT_FALSE(fs::exists(fileOf(strings)));
    EXPECT_TRUE(fs::exists(fileOf(violins)));
    EXPECT_EQ(second->instr(), renamed);
    EXPECT_EQ(third->instr(), namesake);
    // The library must find the same new object under the new file name, not load a second copy of
    // it.
    EXPECT_EQ(InstrLibrary::sharedInstance().getInstrWithFilename(violins + ".tqi", true), renamed);
}

TEST_F(SamplerRenameTest, AFileThatCannotBeReadAfterTheMoveGoesBack) {
    {
        // Replaces the file's contents with text that is no instrument. The block closes the
        // stream, so the text is on disk before the rename reads the file.
        std::ofstream damaged(fileOf(strings), std::ios::binary | std::ios::trunc);
        damaged << "not an instrument";
    }
    // The rename moves the file, fails to read it under the new name and moves it back. Afterwards
    // only the old path exists, and the sampler still holds the object it had.
    EXPECT_FALSE(panel.renameInstrument(cellos));
    EXPECT_TRUE(fs::exists(fileOf(strings)));
    EXPECT_FALSE(fs::exists(fileOf(cellos)));
    EXPECT_EQ(Sampler::sharedInstance().instrument(), user);
    // The instrument in memory stays registered under its old file name, even though the file
    // itself can no longer be read.
    EXPECT_EQ(InstrLibrary::sharedInstance().getInstrWithFilename(strings + ".tqi", true), user)
        << "the library keeps the instrument";
}

} // namespace
} // namespace tonaro
