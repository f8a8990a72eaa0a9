// The setup view: its pages and grid, touch routing past fillers and open menus, the route
// button, and what the tiles of the seven pages change, each change announced once.

#include "View/Setup/SetupView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/WifiServer.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Setup/SetupTileView.h"
#include "platform/RunLoop.h"
#include "platform/ServiceAnnouncer.h"
#include "platform/View.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/View/Setup/SetupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::NoticeRecorder;
using test::PopupScene;

// The values are page indexes: tile(), pageGroup() and pageListTouched() take them as they are,
// and a page's row in the page list has the same number. The order must therefore follow the order
// of the view's pages.
enum Page { kProject, kArranger, kAudio, kMidi, kKeys, kMetronome, kMixdown };

class Routing final : public SNAudioBus {
public:
    bool connected = false;
    bool isConnected() override { return connected; }
};

// Does nothing on either call, so a server started in a test is not announced as a service.
class NoAnnouncer final : public platform::ServiceAnnouncer {
public:
    void announce(const std::string&, const std::string&, const std::string&, uint16_t) override {}
    void withdraw() override {}
};

/** A shown setup view on an engine of its own with three output pairs, its own popup queue
    and Wi-Fi server, and a count of the setting notices. */
struct SetupRig {
    // The checks and the announcer factory are replaced before the view exists, since the view is
    // given the server and its tiles can start it. The output count is set first too, so that the
    // view is built on three pairs.
    SetupRig() {
        sonnery->router().setOutputBusCount(3);
        platform::ServiceAnnouncer::setFactoryForTesting([] { return std::make_unique<NoAnnouncer>(); });
        // Port 0 is the socket convention for any free port; a test that needs the number reads it
        // back from the server.
        server.setPortForTesting(0);
        server.setWifiCheckForTesting([] { return true; });
        server.setPeerCheckForTesting([](const std::string&) { return true; });
        view = std::make_unique<SetupView>(scene.root(), SetupView::Services{sonnery.get(), &popups, &server});
        view->setVisible(true);
        // Showing the view starts a slide. Ending it here puts the groups at their final places,
        // which the tests rely on when they turn frames into touch points.
        view->rootGroup()->finishAnimations();
        // This comes last, so that notices posted while the view was built and shown do not enter
        // a test's counts.
        settings.clear();
    }
    // The view goes first because it holds plain pointers to the server, the popups and the
    // engine. The announcer factory is static and outlives the rig, so it is put back once the
    // server has stopped.
    ~SetupRig() {
        view.reset();
        server.stop();
        platform::ServiceAnnouncer::setFactoryForTesting({});
    }
    SetupTileView& tile(Page page, const char* title) {
        SetupTileView* t = view->tile(page, title);
        EXPECT_NE(t, nullptr) << title;
        return *t;
    }
    /** The tile's OK path after the user chose `item`. */
    void pick(Page page, const char* title, uint16_t item) {
        SetupTileView& t = tile(page, title);
        // Items count from 0. In the sample rate menu, for example, item 0 is 44.1 kHz and item 1
        // is 48 kHz.
        t.setSelectedPulldownItem(item);
        t.defaultTouchAction();
    }
    // Sets the value in the slider's own unit, which differs by tile: -20 means milliseconds for
    // the output latency, 0.25 is a plain fraction for the volume. As in pick(), no touch is
    // involved, only the tile's action.
    void slide(Page page, const char* title, float value) {
        SetupTileView& t = tile(page, title);
        t.setSliderValue(value);
        t.defaultTouchAction();
    }
    std::vector<std::shared_ptr<PopupView>> shown() const { return popups.popups(); }
    // An empty queue gives an empty string, so a comparison with an expected title fails cleanly
    // and front() is not called on an empty vector.
    std::string firstPopupTitle() const { return shown().empty() ? std::string() : shown().front()->title(); }
    /** A point of the view's root group in the scene. */
    CGPoint inView(CGPoint p) const {
        const CGPoint o = view->rootGroup()->frame().origin;
        return {o.x + p.x, o.y + p.y};
    }
    /** The centre of a tile of the selected page in the scene. */
    CGPoint centreOfTile(size_t index) const {
        // Frames are relative to the parent, so two origins are added to the tile's own: the
        // page's through centreIn(), then the root group's through inView(). The index refers to
        // the selected page only.
        const CGPoint page = view->pageGroup(view->selectedPage())->frame().origin;
        return inView(test::centreIn(view->tiles(view->selectedPage())[index]->rootGroup(), page));
    }

    // The order of the members matters. The engine double is built on the log, Sonnery on the
    // engine and the routing, and the view on all of them; destruction runs the other way round.
    PopupScene scene;
    testing::CallLog log;
    std::shared_ptr<testing::FakeEngine> engine = std::make_shared<testing::FakeEngine>(log);
    std::shared_ptr<Routing> routing = std::make_shared<Routing>();
    // Only the engine and the routing are doubles that the tests look at; the components left null
    // are not supplied. The final callback takes a function and drops it, so nothing handed to it
    // ever runs.
    std::unique_ptr<Sonnery> sonnery = std::make_unique<Sonnery>(Sonnery::Components{
        engine, nullptr, nullptr, nullptr, nullptr, routing, nullptr, nullptr, [](double, std::function<void()>) {}});
    PopupController popups;
    WifiServer server;
    NoticeRecorder settings{{"settingChanged", "toggleSetup", "openMixdown"}};
    std::unique_ptr<SetupView> view;
    test::SetupFinger finger{scene};
};

// Every page has the same eight cells whatever its number of real tiles, so fillers must sit after
// the real ones and carry no title.
TEST(SetupView, SevenPagesOfEightCellsInTwoColumnsFilledWithDarkUntitledTiles) {
    SetupRig rig;
    const size_t arranger = Settings::sharedInstance().isHiResScreen() ? 8 : 7;
    // The number of real tiles for each page, in the order of the Page enum. The arranger page has
    // one more on a high resolution screen, so that entry is worked out above.
    const size_t real[] = {2, arranger, 7, 4, 3, 4, 6};
    // This gives A = 345, w = 412 and c = 86.25. With y counted upwards, tiles 0 and 1 start at
    // 345 - 86.25 = 258.75 and tiles 6 and 7 at 345 - 4 * 86.25 = 0, the bottom of the page.
    const double A = 385 - 40, w = (1024 - 200) / 2.0, c = A / 4;
    for (int page = 0; page < SetupView::kPageCount; ++page) {
        const auto& tiles = rig.view->tiles(page);
        ASSERT_EQ(tiles.size(), SetupView::kTilesPerPage);
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i]->empty(), i >= real[page]) << page << "/" << i;
            EXPECT_EQ(tiles[i]->title().empty(), i >= real[page]);
            const platform::CGRect f = tiles[i]->rootGroup()->frame();
            EXPECT_EQ(f.origin.x, i % 2 ? w : 0);
            EXPECT_NEAR(f.origin.y, A - c * double(i / 2 + 1), 1e-9);
            EXPECT_EQ(f.size.width, w);
        }
        EXPECT_EQ(rig.view->pageGroup(page)->visible(), page == 0);
    }
    EXPECT_EQ(rig.view->tile(kMidi, "MIDI over Bluetooth"), nullptr) << "no Bluetooth MIDI panels here";
}

TEST(SetupView, ThePageListSwitchesPagesAndTheCloseButtonNeedsATouchThatStartsOnIt) {
    SetupRig rig;
    const platform::CGRect row = rig.view->pageList()->getRectOfRowIndex(kMixdown);
    // The row's rectangle is relative to the view's root group, so its centre has to pass through
    // inView() before it can serve as a touch.
    rig.finger.tap(*rig.view, rig.inView({row.origin.x + row.size.width / 2, row.origin.y + row.size.height / 2}));
    EXPECT_EQ(rig.view->selectedPage(), kMixdown);
    EXPECT_TRUE(rig.view->pageGroup(kMixdown)->visible());
    EXPECT_FALSE(rig.view->pageGroup(kProject)->visible());
    const CGPoint close = rig.inView(test::centreIn(rig.view->btnClose()));
    // The drag starts 300 to the left of the button and ends on its centre. A release over the
    // button is not enough, so no notice may follow; the tap after it proves that the point itself
    // is right.
    rig.finger.drag(*rig.view, {close.x - 300, close.y}, close);
    EXPECT_EQ(rig.settings.count("toggleSetup"), 0u);
    rig.finger.tap(*rig.view, close);
    EXPECT_EQ(rig.settings.count("toggleSetup"), 1u);
}

// An open menu hangs over neighbouring tiles, so the view has to offer a touch to the menu before
// it looks for the tile under the finger. The second half checks the two ways a menu closes
// without a choice.
TEST(SetupView, AnOpenMenuTakesItsItemOverTheTileBelowAndSwitchingOrHidingClosesMenus) {
    SetupRig rig;
    rig.view->pageListTouched(kMixdown);
    SetupTileView& flac = rig.tile(kMixdown, "FLAC Compression Level");
    SetupTileView& m4a = rig.tile(kMixdown, "M4A Bitrate");
    const CGPoint page = rig.view->pageGroup(kMixdown)->frame().origin;
    const CGPoint tileOrigin = flac.rootGroup()->frame().origin;
    const platform::CGRect pulldown = flac.pulldown()->frame();
    // Three nested origins are added up, page, tile and pulldown, plus half the pulldown's size;
    // inView() then adds the root group's origin.
    const CGPoint opener = rig.inView({page.x + tileOrigin.x + pulldown.origin.x + pulldown.size.width / 2,
                                       page.y + tileOrigin.y + pulldown.origin.y + pulldown.size.height / 2});
    rig.finger.tap(*rig.view, opener);
    ASSERT_TRUE(flac.isPulldownOpen());
    const double h = flac.pulldown()->contentSize().height;
    // Item n lies n row heights below the centre of the closed pulldown, as y grows upwards. Item
    // 4 stands for compression level 4, so the setting read afterwards tells which row took the
    // touch.
    const CGPoint item4 = {opener.x, opener.y - 4 * h};
    // A precondition of the test: if the item still lay within its own tile, the tap would prove
    // nothing about the tile underneath.
    ASSERT_LT(item4.y, rig.inView({0, page.y + tileOrigin.y}).y) << "the item lies over the tile below";
    rig.finger.tap(*rig.view, item4);
    EXPECT_EQ(Settings::sharedInstance().compression(), 4);
    EXPECT_FALSE(flac.isPulldownOpen());
    EXPECT_FALSE(m4a.isPulldownOpen()) << "the tile below is not offered that touch";

    rig.finger.tap(*rig.view, opener);
    ASSERT_TRUE(flac.isPulldownOpen());
    rig.view->pageListTouched(kProject);
    EXPECT_FALSE(flac.isPulldownOpen());
    rig.view->pageListTouched(kMixdown);
    // The menu is opened once more, since the page switch has just closed it and hiding the view
    // must be seen to close an open one.
    rig.finger.tap(*rig.view, opener);
    ASSERT_TRUE(flac.isPulldownOpen());
    rig.view->setVisible(false);
    EXPECT_FALSE(flac.isPulldownOpen());
}

TEST(SetupView, TouchesOnFillersReachNoTile) {
    SetupRig rig;
    const auto& tiles = rig.view->tiles(kProject);
    // The project page has two real tiles, indexes 0 and 1, so index 5 is a filler in the third
    // row.
    rig.finger.tap(*rig.view, rig.centreOfTile(5));
    for (const auto& tile : tiles)
        EXPECT_FALSE(tile->isTouched());
    EXPECT_EQ(rig.settings.count("settingChanged"), 0u);
}

TEST(SetupView, TheRouteButtonShowsOnlyOnTheAudioPageWhileTheViewIsShown) {
    SetupRig rig;
    const auto& button = rig.view->volumeView();
    EXPECT_TRUE(button->isHidden());
    rig.view->pageListTouched(kAudio);
    EXPECT_FALSE(button->isHidden());
    rig.view->pageListTouched(kMidi);
    EXPECT_TRUE(button->isHidden());
    // Back to the audio page first: on the MIDI page the button is hidden anyway, and hiding the
    // view would show nothing.
    rig.view->pageListTouched(kAudio);
    rig.view->setVisible(false);
    EXPECT_TRUE(button->isHidden());
    rig.view->setVisible(true);
    EXPECT_TRUE(button->isHidden()) << "shown a moment after the slide starts";
    // The button returns by way of the run loop, so the loop has to be run here; the wait ends as
    // soon as the button shows, or fails after two seconds.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !button->isHidden(); }, platform::Seconds(2)));
}

// The pages

TEST(SetupPages, EachChoiceWritesItsSettingAndAnnouncesItOnce) {
    // One row of the table: act works a tile of a fresh rig, holds reads the result back, mostly
    // from the model, and the name marks the row in a failure message.
    struct Case {
        const char* name;
        std::function<void(SetupRig&)> act;
        std::function<bool(SetupRig&)> holds;
    };
    Settings& s = Settings::sharedInstance();
    // The item index is often not the value: polyphony item 4 is 64 voices, precount item 2 is 3
    // bars, M4A item 1 is 192. Latency item 1 is 256 frames, about 5.8 ms at 44100. Transpose
    // drops the fraction towards zero, so 11.7 gives 11 and -11.7 gives -11, where rounding would
    // give 12. A volume slider at 0.25 reads 50%, so its scale is not linear.
    const Case cases[] = {
        {"bit depth", [](SetupRig& r) { r.pick(kProject, "Bit Resolution", 1); },
         [](SetupRig&) { return Project::sharedInstance().song().bitRate() == 24; }},
        {"background", [](SetupRig& r) { r.pick(kArranger, "Background Color", 2); },
         [&s](SetupRig&) { return s.bgColor() == 2; }},
        {"polyphony", [](SetupRig& r) { r.pick(kAudio, "Polyphony", 4); },
         [](SetupRig& r) { return r.sonnery->player().polyphony() == 64; }},
        {"latency", [](SetupRig& r) { r.pick(kAudio, "Hardware Latency", 1); },
         [](SetupRig& r) { return r.engine->preferredBufferDuration() == 256.0f / 44100; }},
        {"note colours", [](SetupRig& r) { r.pick(kMidi, "Note Coloring", 1); },
         [&s](SetupRig&) { return s.getNoteColoringStyle() == 1; }},
        {"precount", [](SetupRig& r) { r.pick(kMetronome, "Precount Bars", 2); },
         [](SetupRig&) { return InstrLibrary::sharedInstance().metronome().countInBars() == 3; }},
        {"flac", [](SetupRig& r) { r.pick(kMixdown, "FLAC Compression Level", 7); },
         [&s](SetupRig&) { return s.compression() == 7; }},
        {"m4a", [](SetupRig& r) { r.pick(kMixdown, "M4A Bitrate", 1); },
         [&s](SetupRig&) { return s.exportBitrate() == 192; }},
        {"midi clock", [](SetupRig& r) { r.tile(kMidi, "Send MIDI Clock").defaultTouchAction(); },
         [](SetupRig&) { return Sequencer::sharedInstance().midiClockEnabled(); }},
        {"velocity", [](SetupRig& r) { r.tile(kKeys, "Velocity Sensitive").defaultTouchAction(); },
         [](SetupRig&) { return Keyboard::sharedInstance().velocityEnabled(); }},
        {"record buffer", [](SetupRig& r) { r.tile(kAudio, "Large Recording Buffer").defaultTouchAction(); },
         [](SetupRig& r) { return r.sonnery->recorder().largeRecBuffer(); }},
        {"scrubbing", [](SetupRig& r) { r.tile(kArranger, "Playhead Scrubbing").defaultTouchAction(); },
         [&s](SetupRig&) { return s.playheadPreview(); }},
        {"transpose", [](SetupRig& r) { r.slide(kKeys, "Transpose", 11.7f); },
         [](SetupRig&) { return Keyboard::sharedInstance().transposition() == 11; }},
        {"transpose down", [](SetupRig& r) { r.slide(kKeys, "Transpose", -11.7f); },
         [](SetupRig&) { return Keyboard::sharedInstance().transposition() == -11; }},
        {"volume", [](SetupRig& r) { r.slide(kMetronome, "Volume", 0.25f); },
         [](SetupRig& r) { return r.tile(kMetronome, "Volume").detail() == "50%"; }},
        {"pan", [](SetupRig& r) { r.slide(kMetronome, "Pan", -0.3f); },
         [](SetupRig& r) { return r.tile(kMetronome, "Pan").detail() == "L 30%"; }},
    };
    // The shared objects keep their values from case to case. Each is set to something other than
    // what its case expects, such as compression 5 against 7, and the switches start off because
    // their action flips them. Polyphony, latency and recording buffer belong to the rig's own
    // engine and start anew with it.
    const auto startFromDefaults = [&s] {
        Project::sharedInstance().song().setBitRate(16);
        s.setBgColor(1);
        s.setNoteColoringStyle(0);
        s.setCompression(5);
        s.setExportBitrate(128);
        s.setPlayheadPreview(false);
        Sequencer::sharedInstance().setMidiClockEnabled(false);
        Keyboard::sharedInstance().setVelocityEnabled(false);
        Keyboard::sharedInstance().setTransposition(0);
        Metronome& metronome = InstrLibrary::sharedInstance().metronome();
        metronome.setCountInBars(1);
        metronome.setGain(1);
        metronome.setPan(0);
    };
    for (const Case& c : cases) {
        // The reset comes before the rig is built, so the tiles start from these values and
        // whatever the setters announce stays out of the count.
        startFromDefaults();
        SetupRig rig;
        c.act(rig);
        EXPECT_TRUE(c.holds(rig)) << c.name;
        // Exactly one: none would leave listeners with the old value, and two would mean that both
        // the tile and the setting announce the change.
        EXPECT_EQ(rig.settings.count("settingChanged"), 1u) << c.name;
    }
}

// One signed slider in milliseconds feeds two delays in seconds. The sign picks the output: 20
// delays MIDI by 0.02 s, -20 delays the audio by 0.02 s.
TEST(SetupPages, OutputLatencyDelaysEitherTheMidiOrTheAudioOutput) {
    SetupRig rig;
    struct Case {
        float value, midi, audio;
        const char* detail;
    };
    // The order counts: -20 straight after 20 shows that the MIDI delay is taken back to 0 when
    // the audio delay is set. Ending on 0 leaves both shared delays cleared for later tests.
    for (const Case c : {Case{20, 0.02f, 0, "20 ms"}, Case{-20, 0, 0.02f, "-20 ms"}, Case{0, 0, 0, "0 ms"}}) {
        rig.slide(kMidi, "Output Latency", c.value);
        EXPECT_FLOAT_EQ(MidiIO::sharedInstance().midiOutDelay(), c.midi) << c.value;
        EXPECT_FLOAT_EQ(AudioController::sharedInstance().outputDelay(), c.audio) << c.value;
        EXPECT_EQ(rig.tile(kMidi, "Output Latency").detail(), c.detail);
    }
}

TEST(SetupPages, TheTwoMixdownModesExcludeEachOther) {
    SetupRig rig;
    Settings& s = Settings::sharedInstance();
    // Both modes live in the shared settings and the tile actions flip them, so the sequence below
    // needs a known start with both off.
    s.setMixdownRealtime(false);
    s.setMixdownCompatibility(false);
    SetupTileView& realtime = rig.tile(kMixdown, "Real-time Mixdown and Freeze");
    SetupTileView& compatibility = rig.tile(kMixdown, "Audio Unit Mixdown Compatibility Mode");
    realtime.defaultTouchAction();
    compatibility.defaultTouchAction();
    EXPECT_TRUE(s.mixdownCompatibility());
    EXPECT_FALSE(s.mixdownRealtime());
    realtime.defaultTouchAction();
    EXPECT_TRUE(s.mixdownRealtime());
    EXPECT_FALSE(s.mixdownCompatibility());
    realtime.defaultTouchAction();
    EXPECT_FALSE(s.mixdownRealtime());
    EXPECT_FALSE(s.mixdownCompatibility()) << "switching one off leaves the other";
    rig.tile(kMixdown, "Track Freeze Uses Mixdown Settings").setOkBlock2({});
}

TEST(SetupPages, ARateChangeOnlyWhenItDiffersAndTheConversionQuestionOnlyWhenARegionDiffers) {
    Song& song = Project::sharedInstance().song();
    auto lane = testing::appendTrack<SoundLane>(song);
    // Adds a region whose sound has the given rate. The rate of the sounds in the song decides
    // whether a change of the engine's rate raises the conversion question.
    const auto addRegion = [&](float rate) {
        auto sound = std::make_shared<SNSound>();
        sound->setSampleRate(rate);
        auto region = testing::makeRegion<AudioRegion>(0, 96);
        region->setSound(sound);
        lane->addRegion(region);
    };
    addRegion(48000);
    {
        // Each block has a rig of its own, so each starts at 44.1 kHz with an empty popup queue
        // and a fresh log.
        SetupRig rig;
        rig.pick(kProject, "Sample Rate", 0);
        EXPECT_EQ(rig.log.count("engine.setSampleRate"), 0u) << "44.1 kHz is in force";
        EXPECT_TRUE(rig.shown().empty());
        EXPECT_EQ(rig.settings.count("settingChanged"), 0u);
        rig.pick(kProject, "Sample Rate", 1);
        EXPECT_EQ(rig.sonnery->engine().sampleRate(), 48000);
        EXPECT_TRUE(rig.shown().empty()) << "every region has the new rate";
        EXPECT_EQ(rig.settings.count("settingChanged"), 1u);
    }
    // The song now holds one region at 48 kHz and one at 44.1 kHz, so whichever rate is chosen, at
    // least one region differs from it.
    addRegion(44100);
    {
        SetupRig rig;
        // The engine double now answers with 96 kHz whatever it is asked for, like hardware that
        // refuses a rate. The pick below asks for 48 kHz, so two popups queue up: the conversion
        // question, then the message naming the rate in force.
        rig.engine->forcedRate = 96000;
        rig.pick(kProject, "Sample Rate", 1);
        ASSERT_EQ(rig.shown().size(), 2u);
        EXPECT_EQ(rig.shown()[0]->title(), "Convert audio files?");
        EXPECT_EQ(rig.shown()[0]->okButtonText(), "YES");
        EXPECT_EQ(rig.shown()[1]->title(), "Sample rate");
        EXPECT_NE(rig.shown()[1]->text().find("96.0 kHz"), std::string::npos);
        EXPECT_EQ(rig.tile(kProject, "Sample Rate").getSelectedPulldownItem(), 2) << "the tile shows the rate got";
    }
    // The song is shared by all tests, so the lane is taken out again, under the lock that guards
    // the track list.
    platform::MonitorGuard lock(song.tracksLock());
    std::erase(song.tracks(), lane);
}

TEST(SetupPages, BackgroundAudioStaysOnWhileTheRoutingAppIsConnected) {
    SetupRig rig;
    AudioController& audio = AudioController::sharedInstance();
    audio.setBackgroundAudio(true);
    rig.routing->connected = true;
    // The touch is refused while the routing app is connected: the setting stays on and a popup
    // gives the reason. With the connection gone, the same touch switches it off.
    rig.view->bgAudioBtnTouched();
    EXPECT_TRUE(audio.backgroundAudio());
    EXPECT_EQ(rig.firstPopupTitle(), "Audiobus active");
    rig.routing->connected = false;
    rig.view->bgAudioBtnTouched();
    EXPECT_FALSE(audio.backgroundAudio());
}

TEST(SetupPages, TheMetronomeOutputMatrixAndTheButtonsLabel) {
    SetupRig rig;
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    SNRouter& router = rig.sonnery->router();
    // value_or() returns a copy of the list, so removing buses inside the loop does not disturb
    // the iteration; no list at all counts as empty.
    for (const auto& bus : metronome.getBuses().value_or(std::vector<std::shared_ptr<SNBus>>{}))
        metronome.removeBus(bus);
    SetupTileView& output = rig.tile(kMetronome, "Output");
    output.update();
    EXPECT_EQ(output.button()->getText(), "-/-");
    metronome.addBus(router.getOutputBusNumber(2));
    metronome.addBus(router.getOutputBusNumber(3));
    output.update();
    // Bus n stands for channels 2n-1 and 2n, so bus 2 reads 3/4. The plus sign marks that more
    // buses than the one named are connected.
    EXPECT_EQ(output.button()->getText(), "3/4+");

    rig.view->metronomeOutputBtnTouched(output);
    EXPECT_EQ(output.button()->state(), 1);
    auto matrix = std::dynamic_pointer_cast<PopupBtnMatrixView>(rig.shown().at(0));
    ASSERT_TRUE(matrix);
    // The matrix is brought up to date by hand, as the button states are read below without a
    // frame being drawn.
    matrix->update();
    const auto& buttons = matrix->buttons();
    // Twelve output pairs and the ALL button. Index i stands for bus i + 1; state 0 is not
    // connected, 1 is connected and 2 is inert because the router has no such output.
    ASSERT_EQ(buttons.size(), 13u);
    EXPECT_EQ(buttons[0]->state(), 0);
    EXPECT_EQ(buttons[1]->state(), 1);
    EXPECT_EQ(buttons[3]->state(), 2) << "7/8 is not there with three outputs";
    EXPECT_EQ(buttons[12]->getText(), "ALL");
    rig.scene.tap(*matrix, PopupScene::centreOf(buttons[12]), PopupScene::centreOf(buttons[12]));
    EXPECT_EQ(metronome.getBuses()->size(), 3u) << "ALL adds the missing outputs";
    // Button 1 is bus 2, which ALL left connected, so the tap removes it and two of the three
    // buses remain.
    rig.scene.tap(*matrix, PopupScene::centreOf(buttons[1]), PopupScene::centreOf(buttons[1]));
    EXPECT_EQ(metronome.getBuses()->size(), 2u);
    rig.scene.tap(*matrix, PopupScene::centreOf(buttons[5]), PopupScene::centreOf(buttons[5]));
    EXPECT_EQ(metronome.getBuses()->size(), 2u) << "an inert button ignores taps";
    for (const auto& bus : metronome.getBuses().value_or(std::vector<std::shared_ptr<SNBus>>{}))
        metronome.removeBus(bus);

    router.setOutputBusCount(1);
    rig.view->metronomeOutputBtnTouched(output);
    // The first matrix is still in the queue, so the new one is at the back. With a single output,
    // ALL has nothing to add and is inert like the missing pairs.
    auto single = std::dynamic_pointer_cast<PopupBtnMatrixView>(rig.shown().back());
    single->update();
    EXPECT_EQ(single->buttons()[12]->state(), 2);
    EXPECT_EQ(single->buttons()[1]->state(), 2);
}

TEST(SetupPages, TheWifiTileShowsAddressAndCodeWhileTheServerRunsAndSleepStopsIt) {
    SetupRig rig;
    EXPECT_FALSE(rig.server.enabled()) << "off at start";
    SetupTileView& wifi = rig.tile(kMixdown, "WiFi Server");
    rig.view->pageListTouched(kMixdown);
    EXPECT_EQ(wifi.detail(), "");
    wifi.defaultTouchAction();
    ASSERT_TRUE(rig.server.enabled());
    const std::string detail = wifi.detail();
    // The rig asked for port 0, so the port expected in the tile's text is the one the running
    // server reports.
    EXPECT_NE(detail.find(":" + std::to_string(rig.server.port())), std::string::npos) << detail;
    EXPECT_NE(detail.find(rig.server.accessCode()), std::string::npos) << detail;
    EXPECT_EQ(rig.server.accessCode().size(), 8u);
    EXPECT_EQ(wifi.checkbox()->state(), 1);
    // The result is checked right after the post, so the server must stop and the tile must
    // refresh within the notice itself, not at a later turn of the run loop.
    platform::post("sleep");
    EXPECT_FALSE(rig.server.enabled());
    EXPECT_EQ(wifi.detail(), "");
    EXPECT_EQ(wifi.checkbox()->state(), 0);
}

TEST(SetupPages, TheFreezeSettingsButtonClosesTheSetupAndOpensTheMixdownSettings) {
    SetupRig rig;
    rig.view->pageListTouched(kMixdown);
    SetupTileView& freeze = rig.tile(kMixdown, "Track Freeze Uses Mixdown Settings");
    const bool before = Settings::sharedInstance().mixdownSettingsForFreeze();
    const CGPoint page = rig.view->pageGroup(kMixdown)->frame().origin;
    const CGPoint origin = freeze.rootGroup()->frame().origin;
    // The button lies inside the tile and the tile inside the page, so both origins go into
    // centreIn() and inView() adds the root group's.
    rig.finger.tap(*rig.view, rig.inView(test::centreIn(freeze.button2(), {page.x + origin.x, page.y + origin.y})));
    // The whole list is compared, so the order is fixed as well: the setup closes before the
    // mixdown settings open.
    EXPECT_EQ(rig.settings.posted(), (std::vector<std::string>{"toggleSetup", "openMixdown"}));
    // The button sits on a tile that is itself a switch; a tap on it must not reach the tile and
    // flip the setting.
    EXPECT_EQ(Settings::sharedInstance().mixdownSettingsForFreeze(), before);
}

} // namespace
} // namespace tonaro
