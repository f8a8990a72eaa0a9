// The mixdown panel: one format at a time, the options off limits for MIDI, the FLAC
// warning, the progress of each kind of job, MIDI files under free names, and the refusals
// before an audio render, which keep an earlier mixdown's file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "View/Trovary/MixdownView.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "tests/View/Trovary/TrovaryPanelsTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Format = MixdownView::Format;

/** The options of the shared mixdown as they were, put back after the test. */
struct KeptOptions {
    // Members initialise in declaration order, so m must stay first: the flags below read their
    // values through it.
    Mixdown& m = Mixdown::sharedInstance();
    const bool range = m.rangeEnabled(), tail = m.tailEnabled(), tracks = m.separateTracks(), normalize = m.normalize();
    ~KeptOptions() {
        // The destructor runs on every way out of the test body, including the early return of a
        // failed ASSERT, so later tests find the shared options unchanged.
        m.setRangeEnabled(range);
        m.setTailEnabled(tail);
        m.setSeparateTracks(tracks);
        m.setNormalize(normalize);
    }
};

// Selection and options are checked through taps on the shown panel, not direct calls, so the
// visible and disabled states count as well. kept is declared after rig and is therefore destroyed
// first, while the rig still stands.
TEST(MixdownView, OneFormatIsSelectedAndMidiTakesTheOptionsAway) {
    test::PanelRig rig;
    KeptOptions kept;
    MixdownView& panel = rig.browser().mixdownPopup();
    rig.show(panel);
    struct Case {
        PWButton* button;
        Format format;
        // The normalize box stands for the options here: with normalize off it must read disabled
        // under MIDI and plain off under an audio format.
        uint16_t optionState; // of an option that is off
    };
    // MIDI comes first so that the audio formats after it must also bring the box back from
    // disabled to off.
    const Case cases[] = {{panel.btnMidi(), Format::Midi, TrovaryPanel::kBtnDisabled},
                          {panel.btnAac(), Format::Aac, TrovaryPanel::kBtnOff},
                          {panel.btnFlac(), Format::Flac, TrovaryPanel::kBtnOff},
                          {panel.btnWav(), Format::Wav, TrovaryPanel::kBtnOff}};
    // The shared mixdown may hold any value from before, and the table's kBtnOff holds only while
    // normalize is false.
    kept.m.setNormalize(false);
    for (const Case& c : cases) {
        rig.tap(c.button);
        EXPECT_EQ(panel.format(), c.format);
        // All four buttons are read after each tap, which catches an earlier format that stayed
        // lit next to the new one.
        for (PWButton* b : {panel.btnWav(), panel.btnAac(), panel.btnFlac(), panel.btnMidi()})
            EXPECT_EQ(b->state(), b == c.button ? TrovaryPanel::kBtnOn : TrovaryPanel::kBtnOff) << b->getText();
        EXPECT_EQ(panel.checkboxNormalize()->state(), c.optionState);
    }
    // A tick toggles the mixdown's option, but not while MIDI is chosen.
    rig.tap(panel.checkboxNormalize());
    // The loop ended on WAV, so the box takes the tap and normalize goes from false to true.
    EXPECT_TRUE(kept.m.normalize());
    EXPECT_EQ(panel.checkboxNormalize()->state(), TrovaryPanel::kBtnOn);
    rig.tap(panel.btnMidi());
    rig.tap(panel.checkboxNormalize());
    // MIDI only covers the option: the tap is ignored and the stored value stays true, although
    // the box shows disabled.
    EXPECT_TRUE(kept.m.normalize());
    EXPECT_EQ(panel.checkboxNormalize()->state(), TrovaryPanel::kBtnDisabled);
    rig.tap(panel.btnWav());
    EXPECT_TRUE(panel.visible()) << "taps on the board keep it open";
    rig.tap({960, 20}); // beside the board
    EXPECT_FALSE(panel.visible()) << "an outside tap closes it while idle";
}

TEST(MixdownView, FlacWarnsOnlyForSongsDeeperThanSixteenBits) {
    test::PanelRig rig;
    Song& song = Project::sharedInstance().song();
    // The song belongs to the shared project, so its depth is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early.
    const uint8_t depth = song.bitRate();
    MixdownView& panel = rig.browser().mixdownPopup();
    for (const uint8_t bits : {uint8_t(16), uint8_t(24)}) {
        song.setBitRate(bits);
        {
            // The list is cleared under its lock, and the block ends here so that the lock is free
            // again before the button is touched and the titles are read.
            std::lock_guard guard(rig.shownLock);
            rig.shown.clear();
        }
        panel.flacBtnTouched();
        const std::vector<std::string> expected =
            bits > 16 ? std::vector<std::string>{"FLAC 16bit limitation"} : std::vector<std::string>{};
        EXPECT_EQ(rig.shownTitles(), expected) << int(bits);
    }
    // Only the 24 bit round shows a popup, so the last one shown is its warning and must name the
    // song's own depth.
    EXPECT_NE(rig.lastShown()->text().find("bit depth of 24"), std::string::npos);
    song.setBitRate(depth);
}

// progressOf is called on the class without a panel, so each case is plain arithmetic on a state.
// The render's share is the cursor's place in the range, held between 0 and 1, and the stages of a
// job are averaged.
TEST(MixdownView, ProgressCombinesTheRenderTheConversionTheNormalisationAndTheTracks) {
    struct Case {
        const char* what;
        MixdownView::ProgressState state;
        float expected;
    };
    using S = MixdownView::ProgressState;
    // Each state starts with the range 0 to 1000, so a cursor of 500 means half rendered; change
    // then sets only what the case is about.
    const auto state = [](auto change) {
        S s;
        s.rangeStart = 0;
        s.rangeEnd = 1000;
        change(s);
        return s;
    };
    // With a conversion there are two stages: rendered and half converted gives (1 + 0.5) / 2 =
    // 0.75. While the render still runs the converter's 0.9 is ignored, giving (0.5 + 0) / 2 =
    // 0.25.
    const Case cases[] = {
        {"half rendered", state([](S& s) { s.cursor = 500; }), 0.5f},
        {"before the range", state([](S& s) { s.cursor = -100; }), 0.0f},
        {"past the range", state([](S& s) { s.cursor = 2000; }), 1.0f},
        {"converting, half", state([](S& s) { s.cursor = 1000, s.convertToAac = true, s.converterProgress = 0.5f; }), 0.75f},
        {"converting while still rendering",
         state([](S& s) { s.cursor = 500, s.convertToFlac = true, s.converterProgress = 0.9f; }), 0.25f},
        {"M4A and normalising: rendered, converting half",
         state([](S& s) { s.cursor = 1000, s.convertToAac = true, s.normalize = true, s.converterProgress = 0.5f; }),
         (1 + 0.5f + 1) / 3},
        {"M4A and normalising: normalising", state([](S& s) {
             // The unset converter progress counts as 0 here, (1 + 0 + 0.6) / 3 = 0.533, whereas
             // the case above counts the normalisation as complete once the converter has
             // progress, (1 + 0.5 + 1) / 3 = 0.833.
             s.cursor = 1000, s.convertToAac = true, s.normalize = true, s.normalizationProgress = 0.6f;
         }),
         (1 + 0 + 0.6f) / 3},
        {"normalising only", state([](S& s) { s.cursor = 1000, s.normalize = true, s.normalizationProgress = 0.4f; }),
         0.7f},
        {"track 2 of 4, half", state([](S& s) {
             // One track is complete and the second is half done: (1 + 0.5) / 4 = 0.375.
             s.cursor = 500, s.separateTracks = true, s.processingTrackNumber = 2, s.trackCount = 4;
         }),
         0.375f},
        {"MIDI", state([](S& s) { s.format = Format::Midi, s.midiProgress = 0.3f, s.cursor = 1000; }), 0.3f},
    };
    // The thirds have no exact float value, hence the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(MixdownView::progressOf(c.state), c.expected, 1e-4) << c.what;
}

TEST(MixdownView, AFlacConversionShowsAsConvertingAndAnAppThatEndsDuringItTellsTheNextStart) {
    test::PanelRig rig;
    PopupPresenter* const previousPresenter = &PopupPresenter::shared();
    // The Mixdown made further down to play the next start is handed no presenter, so its message
    // has to reach the rig through the shared one.
    PopupPresenter::install(&rig.popups);
    std::vector<std::function<void()>> held; // the conversion, kept from running: the app ends meanwhile
    // (the test's thread alone adds and runs them)
    Mixdown::Services services;
    services.availableDiskMb = [] { return -1.0f; };
    services.waitForInstruments = [] {};
    services.projectLoading = [] { return false; };
    // Storing the task instead of running it freezes the mixdown in its converting state until
    // held.front()() is called.
    services.runInBackground = [&](std::function<void()> task) { held.push_back(std::move(task)); };
    Mixdown mixdown(services);
    MixdownView panel(rig.pixwell, nullptr, 1, {&rig.popups, {}}, {&mixdown, nullptr, [] { return false; }});
    // At 16 bits the FLAC button shows no limitation popup that would mix with the titles counted
    // later.
    Project::sharedInstance().song().setBitRate(16);
    panel.flacBtnTouched();
    panel.startBtnTouched();
    ASSERT_TRUE(mixdown.running());
    mixdown.finish(); // as the playback thread does at the render's end: the conversion is queued
    ASSERT_TRUE(mixdown.converting());
    panel.update(); // as the panel does on the main queue at "mixdownChanged"
    const std::string shown = panel.textLabel()->getText();
    // rfind with position 0 matches only at the start, so this means "begins with".
    EXPECT_EQ(shown.rfind("Converting \"", 0), 0u) << shown;
    EXPECT_NE(shown.find("FLAC"), std::string::npos) << shown;
    const std::string name = fs::path(mixdown.path()).filename().string();
    ASSERT_EQ(fs::path(name).extension(), ".flac");

    // The next start reads the settings from disk and tells the user which mixdown was lost.
    const platform::UserDefaults onDisk(platform::UserDefaults::standard().file());
    // A second UserDefaults built from the same file proves that the note reached the disk; a
    // value kept only in memory would be lost with the app.
    EXPECT_EQ(fs::path(onDisk.stringForKey(Mixdown::kUnfinishedMixdownKey)).filename(), name);
    const size_t before = rig.shownTitles().size();
    // The temporary is gone when this statement ends, while the popup comes through the main loop,
    // so the test turns the loop until a new title appears.
    Mixdown(services).tellUnfinishedMixdown();
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return rig.shownTitles().size() > before; },
                                             testing::scaledSeconds(10)));
    EXPECT_NE(rig.lastShown()->text().find("\"" + name + "\""), std::string::npos) << rig.lastShown()->text();

    // The conversion that does end takes its note away.
    ASSERT_EQ(held.size(), 1u);
    // Now the conversion really runs, on this thread, and leaves the FLAC that the last part of
    // the test needs.
    held.front()();
    EXPECT_FALSE(mixdown.converting());
    EXPECT_FALSE(mixdown.running());
    EXPECT_EQ(Settings::sharedInstance().getStringForKey(Mixdown::kUnfinishedMixdownKey), "");

    // A kill after the FLAC took its place, before its note went, leaves the note: the whole file
    // is not told as removed.
    const fs::path flac = mixdown.path();
    ASSERT_TRUE(fs::exists(flac)) << flac;
    // The note is written back by hand to recreate the moment between the finished file and the
    // removal of its note.
    Settings::sharedInstance().setObject(flac.string(), Mixdown::kUnfinishedMixdownKey);
    const size_t told = rig.shownTitles().size();
    Mixdown(services).tellUnfinishedMixdown();
    // Draining lets a popup waiting on the main queue appear first; without it the unchanged count
    // would prove little.
    platform::MainLoop::drain();
    EXPECT_EQ(rig.shownTitles().size(), told);
    EXPECT_EQ(Settings::sharedInstance().getStringForKey(Mixdown::kUnfinishedMixdownKey), "");
    rig.popups.closeAllPopups();
    PopupPresenter::install(previousPresenter);
}

// No render is involved: both files are there as soon as the start calls return. The second start
// finds Song.mid taken and moves on to "Song (1).mid".
TEST(MixdownView, MidiFilesTakeTheProjectsNameOrAFreeOneAndAreSelected) {
    test::PanelRig rig;
    MixdownView& panel = rig.browser().mixdownPopup();
    rig.show(panel);
    panel.midiBtnTouched();
    panel.startBtnTouched();
    panel.startBtnTouched();
    const fs::path first = rig.files.mixdownDir() / "Song.mid", second = rig.files.mixdownDir() / "Song (1).mid";
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(rig.selectedFiles(), (std::vector<std::string>{first.string(), second.string()}));
    EXPECT_FALSE(panel.visible());
    EXPECT_TRUE(rig.shownTitles().empty());
}

TEST(MixdownView, AnAudioRenderIsRefusedWhilePluginsLoadOrSpaceIsShortAndKeepsAnEarlierFile) {
    test::PanelRig rig;
    Song& song = Project::sharedInstance().song();
    Mixdown::Services services;
    // About a thousandth of a megabyte is too little for the render, so each start that gets past
    // the plugin check fails on space.
    services.availableDiskMb = [] { return 0.001f; };
    Mixdown mixdown(services);
    // The panel's callback captures this by reference, so changing it later reaches the panel
    // already built.
    bool loading = true;
    MixdownView panel(rig.pixwell, nullptr, 1, {&rig.popups, {}}, {&mixdown, nullptr, [&] { return loading; }});

    panel.startBtnTouched();
    ASSERT_EQ(rig.shownTitles(), std::vector<std::string>{"Error"});
    EXPECT_NE(rig.lastShown()->text().find("A mixdown is not possible while"), std::string::npos)
        << rig.lastShown()->text();
    // The plugin check comes before any setup, unlike the space check below, which finds the range
    // and the path already set.
    EXPECT_TRUE(mixdown.path().empty()) << "nothing was set up";

    loading = false;
    // An existing Song.wav forces the numbered name, which shows that the earlier mixdown is not
    // the render's target.
    rig.write(rig.files.mixdownDir() / "Song.wav");
    song.setMarkerLeft(96);
    song.setMarkerRight(480);
    struct Case {
        bool locators;
        uint32_t start, end;
    };
    // With the locators on, the range is the markers' 96 to 480; with them off it runs from 0 to
    // the song's real length, whatever the markers say.
    for (const Case& c : {Case{true, 96, 480}, Case{false, 0, song.getRealLength()}}) {
        mixdown.setRangeEnabled(c.locators);
        panel.startBtnTouched();
        EXPECT_NE(rig.lastShown()->text().find("Not enough free disk space"), std::string::npos);
        EXPECT_EQ(mixdown.rangeStartTick(), c.start) << c.locators;
        EXPECT_EQ(mixdown.rangeEndTick(), c.end) << c.locators;
        // Both rounds arrive at the same number because a refused start leaves no file behind to
        // take "Song (1).wav".
        EXPECT_EQ(fs::path(mixdown.path()), rig.files.mixdownDir() / "Song (1).wav") << "the earlier file is kept";
        EXPECT_FALSE(mixdown.running());
        EXPECT_FALSE(panel.isTimerRunning());
    }
    panel.flacBtnTouched();
    panel.startBtnTouched();
    EXPECT_TRUE(mixdown.convertToFlac());
    // The free name is judged with the final extension: Song.wav exists but Song.flac does not, so
    // no number is added.
    EXPECT_EQ(fs::path(mixdown.path()), rig.files.mixdownDir() / "Song.flac");
}

} // namespace
} // namespace tonaro
