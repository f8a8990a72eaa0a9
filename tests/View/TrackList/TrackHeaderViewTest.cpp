/*
 * Drives a TrackHeaderView by its setters and button touches, then reads back its labels, button
 * states and the calls it makes through its Actions. The TrackHeader fixture puts recording stubs
 * in those Actions, so a tap that would freeze, unfreeze, save or ask only leaves a trace in
 * ActionLog. The freeze tests first build a finished freeze with freezeTrackFor, change one thing
 * about it, and tap the freeze button to see whether the header unfreezes directly or asks. Some
 * answers arrive after the tap has returned, so those tests wait for them. Project, GuiConstants
 * and PopupController are singletons shared by the tests.
 */
#include "View/TrackList/TrackHeaderView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Model/Effects/EffectMediator.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackFreezer.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/View/Popup/PopupChoices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

// What the header asked of its actions. The unfreeze count is atomic because it is polled while it
// may be raised from another thread; the other fields are plain and read without a lock. confirmOk
// keeps the callback without running it, so a test decides if and when the question is answered.
struct ActionLog {
    std::vector<bool> setPlaying;
    int saves = 0;
    int freezes = 0;
    std::atomic<int> unfreezes{0};
    std::string confirmTitle, confirmText;
    int confirms = 0;
    std::function<void()> confirmOk;
};

// The constructor body runs once every member exists, so it can already use midi, although midi is
// declared after header. Its lambdas capture the fixture and write to log.
class TrackHeader : public ::testing::Test {
protected:
    TrackHeader() {
        // Comes before tallHeight(), which reads its limits from these constants.
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        TrackHeaderView::Actions a;
        a.playing = [] { return false; };
        a.routingConnectedToSelf = [] { return false; };
        a.setPlaying = [this](bool p) { log.setPlaying.push_back(p); };
        a.saveInBackground = [this] { ++log.saves; };
        a.freezeTrack = [this](const auto&) { ++log.freezes; };
        a.unfreezeTrack = [this](const auto&) { ++log.unfreezes; };
        a.confirm = [this](const std::string& title, const std::string& text, std::function<void()> ok) {
            ++log.confirms;
            log.confirmTitle = title;
            log.confirmText = text;
            log.confirmOk = std::move(ok);
        };
        // A copy for tests that replace one action and want the others still recorded.
        recordingActions = a;
        header.setActions(a);
        // Track 2 is the number the label and the confirmation text are later compared with.
        midi->setTrackNumber(2);
        header.setTrack(midi);
        header.setFrame({{0, 0}, {300, tallHeight()}});
    }

    // A height above both limits used by LowHeadersHideIconAndButtons, so the fixture starts with
    // a tall header. The constants hold the limits as negative y values: with -40 and -60 the
    // result would be 60 + 10 = 70.
    static double tallHeight() {
        const GuiConstants& gc = GuiConstants::sharedInstance();
        return std::max(-gc.getPoint(213).y, -gc.getPoint(218).y) + 10;
    }

    // Polls up to 200 times, 5 ms apart, so a missing unfreeze fails after about a second. The
    // final comparison is exact: waiting for 1 when the count is already 2 returns false, which
    // catches a doubled unfreeze that has happened by then.
    bool waitForUnfreezes(int n) {
        for (int i = 0; i < 200 && log.unfreezes.load() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return log.unfreezes.load() == n;
    }

    /** A freeze track as the freeze leaves it: the inserts of every new track, one region of its
        file from the frozen track's start to its end, kept as the state the freeze made. */
    std::shared_ptr<SoundLane> freezeTrackFor(const std::shared_ptr<TrackTemplate>& frozen) {
        auto lane = std::make_shared<SoundLane>();
        lane->setTrackNumber(3);
        // The bus is in place before the default inserts are added; a test later reaches the first
        // insert through it.
        lane->setBus(std::make_shared<SNBus>());
        EffectMediator::addDefaultInsertsForTrack(lane.get());
        const std::filesystem::path file = home.path() / "Track 2 Freeze.wav";
        testing::writeSilentWav(file, 44100);
        auto region = std::make_shared<AudioRegion>();
        lane->setRegion(*region, file.string(), 120.0f);
        region->setPos(0);
        // Taken from the frozen track at this moment, so a test adds its MIDI region before
        // calling this helper.
        region->setLength(frozen->getRealLength());
        lane->addRegion(region);
        frozen->setFrozenByTrack(lane);
        // Last, because the print describes the finished lane and the key is made from the file
        // already on disk. Whatever a test alters after this point counts as a change since the
        // freeze. Calling the helper again rewrites the file and puts a new lane in the old one's
        // place, which is how the looping tests start each round afresh.
        TrackFreezer::keepFreezePrint(Project::sharedInstance().song(), *lane, FreezePrint::audioKeyOf(file));
        return lane;
    }

    // Members are destroyed in reverse order: header goes before the log its actions write to and
    // before pixwell, pixwell before the thread it was built on, and the home directory last.
    testing::TempHome home;
    PWThread thread;
    Pixwell pixwell{thread};
    ActionLog log;
    TrackHeaderView::Actions recordingActions;
    TrackHeaderView header{pixwell, nullptr, 1};
    std::shared_ptr<MidiTrack> midi = std::make_shared<MidiTrack>();
};

TEST_F(TrackHeader, ShowsNumberNameAndButtonStatesOfTheTrack) {
    midi->setName(std::string("Bass"));
    midi->setSolo(true);
    midi->setArmed(true);
    header.update();
    EXPECT_EQ(header.labelNumber().getText(), "2");
    EXPECT_EQ(header.labelName().getText(), "Bass");
    EXPECT_EQ(header.button(TrackHeaderView::kSolo).state(), 1);
    EXPECT_EQ(header.button(TrackHeaderView::kMute).state(), 0);
    EXPECT_FALSE(header.button(TrackHeaderView::kMonitor).visible()) << "MIDI tracks cannot monitor";
    // Highlighting alone must refresh the buttons, with no further update() call: a solo button
    // that is on goes from state 1 to 3.
    header.setHighlighted(true);
    EXPECT_EQ(header.button(TrackHeaderView::kSolo).state(), 3);
    EXPECT_EQ(header.button(TrackHeaderView::kArm).state(), 3);
}

TEST_F(TrackHeader, LowHeadersHideIconAndButtons) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double iconLimit = -gc.getPoint(213).y, armLimit = -gc.getPoint(218).y;
    // Exactly at the lower of the two limits at least one of the two nodes has to be gone; the
    // check does not say which, since that depends on the constants.
    header.setFrame({{0, 0}, {300, std::min(iconLimit, armLimit)}});
    EXPECT_FALSE(header.button(TrackHeaderView::kArm).visible() && header.icon().visible());
    header.setFrame({{0, 0}, {300, 0}});
    // Monitor is left out: it is hidden for this MIDI track at any height, so it would prove
    // nothing here.
    for (auto b :
         {TrackHeaderView::kMute, TrackHeaderView::kSolo, TrackHeaderView::kArm, TrackHeaderView::kFreeze})
        EXPECT_FALSE(header.button(b).visible()) << int(b);
    EXPECT_FALSE(header.icon().visible());
}

TEST_F(TrackHeader, FrozenTracksIgnoreMuteAndShowTheFreezeButtonOn) {
    freezeTrackFor(midi);
    header.update();
    EXPECT_EQ(header.button(TrackHeaderView::kFreeze).state(), 1);
    // The touch must be dropped entirely: neither the mute flag changes nor a save is requested.
    header.muteBtnTouched();
    EXPECT_FALSE(midi->mute());
    EXPECT_EQ(log.saves, 0);
}

TEST_F(TrackHeader, UntouchedFreezeTrackUnfreezesWithoutAsking) {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    midi->addRegion(region);
    freezeTrackFor(midi);
    header.freezeBtnTouched();
    // One stop request and no other: playback is halted before the track is unfrozen.
    EXPECT_EQ(log.setPlaying, std::vector<bool>{false});
    EXPECT_TRUE(log.confirmTitle.empty());
    EXPECT_TRUE(waitForUnfreezes(1));
}

TEST_F(TrackHeader, ModifiedFreezeTrackAsksFirst) {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    midi->addRegion(region);
    auto lane = freezeTrackFor(midi);
    // Moving the region from position 0 to 1 is enough to differ from the state the print holds.
    lane->regions().front()->setPos(1);
    header.freezeBtnTouched();
    EXPECT_EQ(log.confirmTitle, "Unfreeze?");
    EXPECT_EQ(log.confirmText,
              "Track 3 has been modified. By unfreezing track 2, the changes made on track 3 are "
              "lost and the project may sound different.");
    EXPECT_EQ(log.unfreezes.load(), 0);
    // Plays the user's OK. Up to here the count had to stay at 0, so the unfreeze counted next
    // comes from this callback.
    log.confirmOk();
    EXPECT_TRUE(waitForUnfreezes(1));
}

// The app's own confirmation: its popup shows only for a freeze track that was edited.
TEST_F(TrackHeader, TheAppAsksBeforeAnUnfreezeOnlyWhenTheFreezeTrackWasEdited) {
    PopupController& popups = PopupController::sharedInstance();
    std::vector<std::shared_ptr<PopupView>> shown;
    // Collects the popups in a local vector, in place of showing them.
    popups.setShowHandlerForTesting(
        [&shown](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup); });
    TrackHeaderView::Actions actions;
    actions.playing = [] { return false; };
    actions.setPlaying = [](bool) {};
    actions.unfreezeTrack = [this](const auto&) { ++log.unfreezes; };
    // The one real action here; the others are stubs, so the popup under test comes from the app's
    // code while the unfreeze is still only counted.
    actions.confirm = TrackHeaderView::Actions::shared().confirm;
    header.setActions(actions);
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    midi->addRegion(region);
    for (const bool edited : {false, true}) {
        // The stubbed unfreeze leaves midi frozen, so each round needs a new lane and print.
        auto lane = freezeTrackFor(midi);
        if (edited) lane->bus()->getEffectAtIndex(0)->setEnabled(true);
        shown.clear();
        // The count runs on over the rounds, so each is measured against its own start.
        const int unfreezes = log.unfreezes.load();
        header.freezeBtnTouched();
        if (edited) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->title(), "Unfreeze?");
            EXPECT_EQ(test::choicesOf(*shown[0]), std::make_pair(std::string("Unfreeze"), std::string("Keep Frozen")))
                << "the choice that loses the freeze track's changes says so";
            EXPECT_EQ(log.unfreezes.load(), unfreezes) << "it waits for the user's OK";
        } else {
            EXPECT_TRUE(shown.empty()) << "an untouched freeze track was said to be modified: "
                                       << (shown.empty() ? "" : shown[0]->text());
            EXPECT_TRUE(waitForUnfreezes(unfreezes + 1));
        }
        popups.closeAllPopups();
    }
    // The controller outlives this test and the handler refers to the local vector, so the handler
    // is taken out before the vector goes.
    popups.setShowHandlerForTesting({});
}

TEST_F(TrackHeader, ButtonEditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    // Monitoring needs a sound lane, as the fixture's MIDI track has no monitor button.
    auto lane = std::make_shared<SoundLane>();
    lane->setTrackNumber(3);
    lane->setBus(std::make_shared<SNBus>());
    std::vector<std::shared_ptr<PopupView>> shown;
    TrackHeaderView::Actions actions = recordingActions;
    actions.showPopup = [&shown](std::shared_ptr<PopupView> popup) { shown.push_back(std::move(popup)); };
    header.setActions(actions);
    struct Edit {
        const char* what;
        std::shared_ptr<TrackTemplate> track;
        void (TrackHeaderView::*touch)();
    };
    const Edit edits[] = {
        {"mute", midi, &TrackHeaderView::muteBtnTouched},
        {"solo", midi, &TrackHeaderView::soloBtnTouched},
        {"arm", midi, &TrackHeaderView::armBtnTouched},
        {"monitor", lane, &TrackHeaderView::monitorBtnTouched},
    };
    // Writes the flags as one string, such as "muted armed ", so a single comparison covers all of
    // them. The cast gives null for a MIDI track, which therefore never reads as monitoring.
    const auto state = [](const TrackTemplate& t) {
        const auto* audio = dynamic_cast<const SoundLane*>(&t);
        return std::string(t.mute() ? "muted " : "") + (t.solo() ? "solo " : "") +
               (t.armed() ? "armed " : "") + (audio && audio->isMonitoring() ? "monitoring" : "");
    };
    Project& project = Project::sharedInstance();
    for (const bool rebuilt : {true, false}) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            // Compares addresses, which works because c is a reference into the array: the round
            // after the rebuild runs for the first state and stops at the second.
            if (!rebuilt && &c != testing::kRebuildStates) break; // once after
            for (const Edit& edit : edits) {
                SCOPED_TRACE(std::string(rebuilt ? c.what : "after the rebuild") + ": " + edit.what);
                header.setTrack(edit.track);
                const std::string before = state(*edit.track);
                const int saves = log.saves;
                shown.clear();
                {
                    // The rebuild lasts as long as this object, so the touch has to happen inside
                    // the block and the checks follow once it has ended.
                    const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped, rebuilt);
                    (header.*edit.touch)();
                }
                if (!rebuilt) {
                    EXPECT_TRUE(shown.empty());
                    continue;
                }
                EXPECT_EQ(state(*edit.track), before) << "the song being replaced took the edit";
                EXPECT_EQ(log.saves, saves);
                ASSERT_EQ(shown.size(), 1u) << "the refused edit is told once";
                EXPECT_EQ(shown.front()->title(), "Please Wait");
            }
        }
    }
}

TEST_F(TrackHeader, AnUnfrozenTrackIsFrozen) {
    header.freezeBtnTouched();
    // Read straight after the tap, without waiting: the freeze action is called within the touch
    // itself.
    EXPECT_EQ(log.freezes, 1);
}

// A freeze file whose stamp changed since the freeze is hashed off the main thread: the tap returns
// before its answer, which comes once the digest is made, the question only for changed bytes;
// a second tap meanwhile adds nothing.
TEST_F(TrackHeader, ATapOnAFreezeTrackWhoseFileChangedStampAnswersOnceItsDigestIsMadeOffTheMainThread) {
    struct Case {
        const char* change;
        bool bytesChanged;
    };
    const Case cases[] = {{"one byte rewritten in place", true}, {"touched, its bytes the same", false}};
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    midi->addRegion(region);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.change);
        log.confirms = 0;
        const int unfreezes = log.unfreezes.load();
        // Before the file is altered, so that the print is made from the original bytes and stamp.
        freezeTrackFor(midi);
        const std::filesystem::path file = home.path() / "Track 2 Freeze.wav";
        std::vector<uint8_t> bytes = testing::readAll(file);
        // XOR with a nonzero value always changes the byte, whatever it was, and the size stays
        // the same.
        if (c.bytesChanged) bytes[bytes.size() / 2] ^= 0x5a;
        {
            std::FILE* out = std::fopen(file.c_str(), "r+b"); // in place: its inode and size stay
            ASSERT_TRUE(out);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
            std::fclose(out);
        }
        // Later than any time the file had: no two cases share a stamp.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                   std::chrono::seconds(1 + k));

        header.freezeBtnTouched();
        header.freezeBtnTouched();
        EXPECT_EQ(log.confirms, 0) << "the tap hashed the file on the main thread";
        // Either outcome ends the wait, so a wrong answer is reported by the checks below and not
        // as a timeout.
        ASSERT_TRUE(testing::settleQueues(
            [&] { return log.confirms > 0 || log.unfreezes.load() > unfreezes; }, testing::deadlineIn(10)))
            << "the tap got no answer";
        // Exact counts also cover the second tap: two questions or two unfreezes would fail.
        EXPECT_EQ(log.confirms, c.bytesChanged ? 1 : 0);
        EXPECT_EQ(log.unfreezes.load(), unfreezes + (c.bytesChanged ? 0 : 1));
    }
}

// A print that is no small regular file (a FIFO, a link to a device, a huge file) is refused at
// once and said so; the unfreeze asks, as for a track it cannot tell unchanged.
TEST_F(TrackHeader, APrintThatIsNoSmallRegularFileIsRefusedAtOnceAndTheUnfreezeAsks) {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(192);
    midi->addRegion(region);
    for (const testing::NoSmallRegularFile& c : testing::noSmallRegularFiles(FreezePrint::kMaxBytes)) {
        SCOPED_TRACE(c.what);
        // Cleared each round, so the title found later was set by this round's tap.
        log.confirmTitle.clear();
        freezeTrackFor(midi);
        const std::filesystem::path print = FreezePrint::pathBeside(home.path() / "Track 2 Freeze.wav");
        // The real print makes room for the odd file; a failed removal would mean the freeze had
        // left none.
        ASSERT_TRUE(std::filesystem::remove(print));
        ASSERT_TRUE(c.place(print));
        ::testing::internal::CaptureStderr();
        // Only the tap runs while stderr is captured, so the refusal message found there belongs
        // to it.
        const bool atOnce = testing::readsWithoutBlocking([this] { header.freezeBtnTouched(); }, {print});
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(atOnce) << "the tap waited for the print";
        EXPECT_NE(told.find("print " + print.string() + " was refused"), std::string::npos) << told;
        EXPECT_EQ(log.confirmTitle, "Unfreeze?");
        EXPECT_EQ(log.unfreezes.load(), 0) << "unfrozen without asking";
        // Clears the place for the next round, whose freeze writes a regular print at the same
        // path.
        std::filesystem::remove(print);
    }
}

} // namespace
} // namespace tonaro
