// The channel, colour and notepad sections.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "View/Inspector/InspectorChannel.h"
#include "View/Inspector/InspectorColor.h"
#include "View/Inspector/InspectorNotepad.h"
#include "View/Mixer/ChannelView.h"
#include "platform/RunLoop.h"
#include "tests/View/Inspector/InspectorTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

/** One section of type S, open on an audio track. */
template <typename S> class SmallSection : public test::InspectorFixture {
protected:
    // The track is set before the section opens, so each test starts with an open section that
    // already shows it. Tests about closed sections close it themselves.
    SmallSection() {
        track = addAudioTrack();
        section = std::make_unique<S>(pixwell, pixwell.addGroupAtZ(1), 1);
        section->setActions(recordingActions());
        section->setTrack(track);
        section->setFrame({{0, 0}, {202, 400}});
        section->setExtended(true);
    }
    // Counts the notifications of one name sent while the action runs. The observer is local and
    // goes when the function returns, so later ones are not counted. The counter is declared first
    // and therefore outlives the observer that refers to it.
    int posts(const char* name, const std::function<void()>& action) {
        int count = 0;
        auto observer = platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [&](const platform::Notification&) { ++count; });
        action();
        return count;
    }
    std::shared_ptr<SoundLane> track;
    std::unique_ptr<S> section;
};

using InspectorChannelSection = SmallSection<InspectorChannel>;
using InspectorColorSection = SmallSection<InspectorColor>;
using InspectorNotepadSection = SmallSection<InspectorNotepad>;

// The fixture has already opened the section, so closing and reopening it are two real changes.
// The third call asks for the state it is already in and must not post, hence 2 and not 3.
TEST_F(InspectorChannelSection, EachOpeningAndClosingAsksForTheMeteringRequirement) {
    EXPECT_EQ(posts("updateLevelMeteringRequirement", [&] {
                  section->setExtended(false);
                  section->setExtended(true);
                  section->setExtended(true);
              }),
              2);
}

// Closing the section schedules a reset of the bars for later, and the reset has to look at the
// section's state when it comes due. A quick reopening must therefore keep the bars, while a
// section left closed gets them emptied.
TEST_F(InspectorChannelSection, TheBarsAreEmptiedOnlyIfTheSectionIsStillClosed) {
    PWNode& bar = *section->channel().levelBar(0);
    const auto lit = [&] { bar.setSize({bar.size().width, 40}); };
    // The reset is due on the main queue, which the wait serves.
    const auto waitPastReset = [] {
        // The condition is never true, so the loop runs for its full time limit, which is 0.15
        // seconds longer than the reset's delay.
        platform::RunLoop::main().runUntil([] { return false; },
                                           platform::Seconds(InspectorChannel::kResetBarsSeconds + 0.15));
    };
    section->setExtended(false);
    section->setExtended(true); // refreshes the meters at once
    // Has to come after the reopening, whose immediate refresh could overwrite a height of 40 set
    // earlier.
    lit();
    waitPastReset();
    EXPECT_EQ(bar.size().height, 40) << "reopened within the delay: the meters run on";
    // The bar still has the height of 40 just checked, so the 0 below can only come from this
    // closing.
    section->setExtended(false);
    waitPastReset();
    EXPECT_EQ(bar.size().height, 0);
}

TEST_F(InspectorChannelSection, TheStripShowsTheSectionsTrack) {
    EXPECT_EQ(section->channel().track(), track);
}

TEST_F(InspectorColorSection, ExactlyTheCellOfTheTracksColourIsFramedWhite) {
    const PWColor white = PWColor::colorWithHex(0xFFFFFF);
    // Counts the framed cells by adding each comparison as 0 or 1. Checking only cell 5 would miss
    // a frame left behind on another cell.
    const auto framed = [&] {
        int n = 0;
        for (uint8_t i = 0; i < InspectorColor::kCellCount; ++i)
            n += section->colorBg(i)->color().isEqual(white);
        return n;
    };
    track->setColor(SongTrackList::getTrackColor(5));
    section->update();
    EXPECT_EQ(framed(), 1);
    EXPECT_TRUE(section->colorBg(5)->color().isEqual(white));
    // A colour that matches no cell has to clear the frame from cell 5, not leave it there.
    track->setColor(PWColor::colorWithHex(0x123456));
    section->update();
    EXPECT_EQ(framed(), 0);
}

TEST_F(InspectorColorSection, ATapRecoloursTheTrackAndASwipeDoesNot) {
    const platform::CGPoint cell = centreInSection(*section, *section->colorBtn(10));
    // The tap has to announce the change exactly once. Colour, cell and button share one index, so
    // button 10 gives the track colour 10 and frames cell 10.
    EXPECT_EQ(posts("trackColorChanged", [&] { tap(*section, cell); }), 1);
    EXPECT_TRUE(track->color().isEqual(SongTrackList::getTrackColor(10)));
    EXPECT_TRUE(section->colorBg(10)->color().isEqual(PWColor::colorWithHex(0xFFFFFF)));
    const platform::CGPoint other = centreInSection(*section, *section->colorBtn(3));
    // Starts on button 3 and moves 60 to the right. Taken for a tap, it would give the track
    // colour 3, so the track still having colour 10 shows that the swipe was ignored.
    gesture(*section, {other, {other.x + 60, other.y}});
    EXPECT_TRUE(track->color().isEqual(SongTrackList::getTrackColor(10)));
}

TEST_F(InspectorColorSection, ATapWhileTheSongIsRebuiltIsRefusedAndTold) {
    const platform::CGPoint cell = centreInSection(*section, *section->colorBtn(10));
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        SCOPED_TRACE(c.what);
        // Set afresh for each state and different from the tapped cell's colour 10, so that an
        // accepted tap would show.
        track->setColor(SongTrackList::getTrackColor(2));
        // Warnings add up over the states in the loop, so each round compares with its own
        // starting count.
        const long warnings = warningsShown();
        int changes = 0;
        {
            // Covers only the tap: the checks run after the brace has ended the simulated rebuild.
            const testing::SongBeingRebuilt beingRebuilt(Project::sharedInstance(), c.undoTapped);
            changes = posts("trackColorChanged", [&] { tap(*section, cell); });
        }
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(track->color().isEqual(SongTrackList::getTrackColor(2)))
            << "the song being replaced took the colour";
        EXPECT_EQ(warningsShown(), warnings + 1) << "the refused tap is told once";
    }
}

TEST_F(InspectorNotepadSection, TheMarkerFollowsTheNotesAlsoWhileClosed) {
    // The fixture leaves the section open, so it is closed first. The marker in the header can be
    // seen on a closed section, so update() has to set it in that state as well, both when notes
    // appear and when they are emptied.
    section->setExtended(false);
    track->setTextNotes("Take 3 is the one");
    section->update();
    EXPECT_TRUE(section->headerCoverRight()->visible());
    track->setTextNotes("");
    section->update();
    EXPECT_FALSE(section->headerCoverRight()->visible());
}

TEST_F(InspectorNotepadSection, WithoutNotesTheAreaHintsAtHalfOpacityAndATapOpensTheEditor) {
    section->update();
    EXPECT_EQ(section->textLabel()->getText(), "Tap to add notes...");
    EXPECT_FLOAT_EQ(section->textLabel()->getAlpha(), InspectorNotepad::kHintAlpha);
    const platform::CGPoint area = centreInSection(*section, *section->bgFrame());
    // The tap is expected to post just one notification. The test checks this request and not the
    // editor itself.
    EXPECT_EQ(posts("toggleNotepad", [&] { tap(*section, area); }), 1);
    track->setTextNotes("Bass: lower");
    section->update();
    EXPECT_EQ(section->textLabel()->getText(), "Bass: lower");
    // The hint and real notes share one label, so its opacity has to go back to 1 when notes
    // arrive, or they would stay as faint as the hint.
    EXPECT_FLOAT_EQ(section->textLabel()->getAlpha(), 1.0f);
}

} // namespace
} // namespace tonaro
