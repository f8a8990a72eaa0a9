/*
 * Drives a menu bar with made-up touches and posted notices and checks its layout, its texts, the
 * transport it controls and the views it closes. MenuBarRig owns the bar and the views it looks
 * at, and turns points within the bar into scene points for touchBegan and touchEnded. Results are
 * read from the button states, from the shared song, sequencer and metronome, and from the log of
 * posted names, which take() hands out and empties. Those shared objects outlive a case, so its
 * changes have to be put back by the rig's guards or by the case itself.
 */
#include "View/MenuBars/MenuBarView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/Effects/EffectRackView.h"
#include "tests/View/Effects/HostedUnitPanelDouble.h"
#include "View/Instr/InstrRackView.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Notepad/NotepadView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTempoView.h"
#include "View/Popup/PopupView.h"
#include "View/Sampler/SamplerEditorView.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"
#include "tests/support/NoticeDelivery.h"
#include "tests/support/PopupsKept.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/SongTimingKept.h"

namespace tonaro {
namespace {

using Names = std::vector<std::string>;
// The y axis points upwards: the bar ends at 728 + 40 = 768, the top of the scene. The layout
// fractions in the cases are taken from this height and width.
constexpr double kBarY = 728, kBarH = 40, kWidth = 1024;

// Only these names reach the log. The cases also post names outside the set, such as
// "closeTrovary" or "samplerViewOpened", and those must not turn up in an expected list.
const std::set<std::string> kViewNotices = {
    "toggleTrovary",      "toggleInputView",     "toggleMixer",          "toggleInstrRack",
    "toggleMidiEditor",   "toggleAudioEditor",   "toggleSetup",          "toggleNotepad",
    "toggleHelp",         "toggleSamplerEditor", "hideAutomationEditor", "hideEffectRack",
    "hideMidiEffectView", "closeTimeStretch",    "centerPlayhead"};

/** A menu bar over the top 40 pixels with the lower views it looks at; the log is
    registered first, so it sees the notices in the order they are posted. */
struct MenuBarRig : test::BarScene {
    // The bar receives plain pointers while the rig keeps the ownership, so a view must not be
    // replaced without being set on the bar again. Setting the frame gives the bar the height and
    // width its layout is computed from.
    MenuBarRig() {
        bar = std::make_unique<MenuBarView>(pixwell);
        midiEditor = std::make_unique<MidiEditorView>(pixwell);
        audioEditor = std::make_unique<AudioEditorView>(pixwell);
        instrRack = std::make_unique<InstrRackView>(pixwell);
        effectRack = std::make_unique<EffectRackView>(pixwell);
        sampler = std::make_unique<SamplerEditorView>(pixwell);
        notepad = std::make_unique<NotepadView>(pixwell);
        bar->setMidiEditor(midiEditor.get());
        bar->setAudioEditor(audioEditor.get());
        bar->setInstrRack(instrRack.get());
        bar->setEffectRack(effectRack.get());
        bar->setSamplerEditorView(sampler.get());
        bar->setNotepadView(notepad.get());
        bar->setVisible(true);
        bar->setFrame({{0, kBarY}, {kWidth, kBarH}});
    }
    /** A bar whose group still animates stays on screen a while after it goes; here the
        scene goes with it. */
    ~MenuBarRig() {
        bar->groupKeyBtnInfo()->removeAnimations();
        bar->groupTrovaryInfo()->removeAnimations();
    }
    /** Taps the centre of a node of the bar. */
    void tap(const PWNode* node, uint64_t id = 1) { tapAt(centreOf(node), id); }
    // Takes a point relative to the bar and adds kBarY, since touches carry scene coordinates: a
    // local y of 20 becomes 748. Both halves share one id and one place, which makes them a single
    // tap. The point may lie outside the bar or a button; the cases use that to probe the touch
    // areas.
    void tapAt(platform::CGPoint local, uint64_t id = 1) {
        bar->touchBegan(touch(id, {local.x, local.y + kBarY}));
        bar->touchEnded(touch(id, {local.x, local.y + kBarY}, platform::TouchPhase::Ended));
    }
    // The frame is relative to the bar, so the result fits tapAt without conversion. The play
    // button, for example, starts at x 501.56 and is 42.4 wide, which puts its centre at about
    // 522.76.
    static platform::CGPoint centreOf(const PWNode* node) {
        const platform::CGRect f = const_cast<PWNode*>(node)->frame();
        return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    }
    // Posts as any other view would, so the bar reacts through its observers and not through a
    // touch. The cases read the outcome on the next line and so rely on the observers having run
    // when this returns.
    void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

    testing::SongTimingKept timing; // the cases move the cursor and set the tempo and the locators
    test::PostedLog posted{kViewNotices};
    std::unique_ptr<MenuBarView> bar;
    std::unique_ptr<MidiEditorView> midiEditor;
    std::unique_ptr<AudioEditorView> audioEditor;
    std::unique_ptr<InstrRackView> instrRack;
    std::unique_ptr<EffectRackView> effectRack;
    std::unique_ptr<SamplerEditorView> sampler;
    std::unique_ptr<NotepadView> notepad;
    testing::PopupsKept popupsKept; // a tap opens the tempo popup; closed before the bar goes
};

TEST(MenuBarView, LaysOutTransportDisplaysAndViewButtonsFromTheBarHeightAndWidth) {
    MenuBarRig rig;
    // A transport button is 1.06 * 40 = 42.4 wide and play starts at 0.4898 * 1024 = 501.56. The
    // others stand whole button widths away from it: rewind three to the left at 374.36, the
    // metronome two to the right at 586.36.
    const double b = 1.06 * kBarH, c = 0.4898 * kWidth;
    const std::vector<std::pair<PWNode*, double>> transport = {
        {rig.bar->btnRewind(), c - 3 * b}, {rig.bar->btnForward(), c - 2 * b},
        {rig.bar->btnLoop(), c - b},       {rig.bar->btnPlay(), c},
        {rig.bar->btnRec(), c + b},        {rig.bar->btnMetronome(), c + 2 * b}};
    for (const auto& [button, x] : transport) {
        EXPECT_NEAR(button->frame().origin.x, x, 1e-6);
        EXPECT_EQ(button->frame().origin.y, 0);
        EXPECT_NEAR(button->frame().size.width, b, 1e-6);
    }
    // The exact centre would be 0.1587 * 1024 = 162.51; the tolerance of half a pixel leaves room
    // for rounding the place to whole pixels.
    EXPECT_NEAR(MenuBarRig::centreOf(rig.bar->btnMixer()).x, 0.1587 * kWidth, 0.5) << "whole pixels";
    // Pads and keys share one place, so at most one of them may be visible; here it is the keys
    // button that holds it.
    EXPECT_EQ(rig.bar->btnPads()->frame(), rig.bar->btnKeys()->frame());
    EXPECT_FALSE(rig.bar->btnPads()->visible());
    const platform::CGRect lcd = rig.bar->cursorLcd()->frame();
    // The display is 2.55 * 40 = 102 wide. Its touch area reaches a tenth of that, 10.2, beyond
    // each side, which makes it 122.4 wide.
    EXPECT_NEAR(lcd.size.width, 2.55 * kBarH, 1e-6);
    EXPECT_NEAR(rig.bar->cursorLcdTouchRect().origin.x, lcd.origin.x - 0.1 * lcd.size.width, 1e-6);
    EXPECT_NEAR(rig.bar->cursorLcdTouchRect().size.width, 1.2 * lcd.size.width, 1e-6);
    EXPECT_EQ(rig.bar->cursorLcdTouchRect().size.height, kBarH);
    EXPECT_EQ(rig.bar->labelCursor()->getText(), "1.1.1");
    EXPECT_EQ(rig.bar->labelTempo()->getText(), "120.0 BPM");
}

TEST(MenuBarView, PositionTextsInBarsAndTimeModes) {
    MenuBarRig rig;
    struct Case {
        int32_t ticks;
        const char* text;
    };
    // A bar has 192 ticks, a beat 48 and a sixteenth 12, and all three numbers count from 1: 60 =
    // 48 + 12 gives 1.2.2. Bar -1 stands directly before bar 1, without a bar 0. Inside it the
    // beats still count forwards, so -180, 12 ticks after its start at -192, is -1.1.2, and -1,
    // its last tick, is -1.4.4. Rounding towards zero would get these wrong.
    for (const Case& c : {Case{0, "1.1.1"},
                          {48, "1.2.1"},
                          {60, "1.2.2"},
                          {191, "1.4.4"},
                          {192, "2.1.1"},
                          {768, "5.1.1"},
                          {-192, "-1.1.1"},
                          {-180, "-1.1.2"},
                          {-1, "-1.4.4"}})
        EXPECT_EQ(rig.bar->barsText(c.ticks), c.text) << c.ticks;
    // Minutes are not padded, seconds take two digits and milliseconds three, and a minus sign
    // goes before the whole text. The inputs are exact as floats, so no rounding error can show in
    // the last digit.
    EXPECT_EQ(MenuBarView::timeText(90.5f), "1:30.500");
    EXPECT_EQ(MenuBarView::timeText(-1.5f), "-0:01.500");
    EXPECT_EQ(MenuBarView::timeText(0.0f), "0:00.000");
}

TEST(MenuBarView, ThePositionDisplayFollowsTheCursorAndSwitchesModesWithTheAudioEditorRuler) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    testing::SongTimingKept timing;
    song.setTempo(120.0f);
    song.setSignature(4);
    // In bars this is 8688 = 45 * 192 + 48, which is 45 full bars and one beat, hence the 46.2.1
    // below.
    song.setCursor(8688); // 181 beats at 120 BPM: 90.5 s
    rig.bar->updateLcdCursor();
    EXPECT_EQ(rig.bar->labelCursor()->getText(), "46.2.1");
    // One tap has to switch two displays, the bar's own and the audio editor's ruler; if only one
    // followed, the two would show the position in different units.
    rig.tapAt(MenuBarRig::centreOf(rig.bar->cursorLcd()));
    EXPECT_FALSE(rig.bar->cursorShowsBars());
    EXPECT_FALSE(rig.audioEditor->rulerShowsBars());
    EXPECT_EQ(rig.bar->labelCursor()->getText(), "1:30.500");
    // The second switch is made by calling the action directly and has to bring the ruler back to
    // bars.
    rig.bar->lcdTouched();
    EXPECT_TRUE(rig.audioEditor->rulerShowsBars());
}

TEST(MenuBarView, TempoDisplayShowsTheSongsTempoAndOpensTheTempoPopup) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    song.setTempo(97.5f);
    song.setSignature(3);
    // No call on the bar stands between setting the song's values and reading the labels, so the
    // labels must follow the song by themselves.
    EXPECT_EQ(rig.bar->labelTempo()->getText(), "97.5 BPM");
    EXPECT_EQ(rig.bar->labelSignature()->getText(), "3/4");
    rig.tapAt(MenuBarRig::centreOf(rig.bar->tempoLcd()));
    // The menu bar's own notice, then the popup controller's at the start of every show.
    EXPECT_EQ(rig.posted.take(), (Names{"closeTimeStretch", "closeTimeStretch"}));
    EXPECT_EQ(PopupController::sharedInstance().getTopPopup(), rig.bar->tempoPopup());
}

TEST(MenuBarView, LoopAndMetronomeButtonsFlipTheirSettingsAndShowThem) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    // The metronome belongs to the shared instrument library and outlives the rig, which is why
    // the case ends by switching it off.
    Metronome& click = InstrLibrary::sharedInstance().metronome();
    rig.tap(rig.bar->btnLoop());
    EXPECT_TRUE(song.looping());
    EXPECT_EQ(rig.bar->btnLoop()->state(), 1);
    // One button stands for two settings, the click at playback and the click at recording; they
    // have to change together, or the single lit state could not describe both.
    rig.tap(rig.bar->btnMetronome());
    EXPECT_TRUE(click.enabledAtPlay());
    EXPECT_TRUE(click.enabledAtRec());
    rig.bar->updateTransportButtons();
    EXPECT_EQ(rig.bar->btnMetronome()->state(), 1);
    rig.tap(rig.bar->btnLoop());
    EXPECT_FALSE(song.looping());
    EXPECT_EQ(rig.bar->btnLoop()->state(), 0);
    rig.tap(rig.bar->btnMetronome()); // off again: later drawings show the click's state
    EXPECT_FALSE(click.enabledAtPlay());
    EXPECT_FALSE(click.enabledAtRec());
}

TEST(MenuBarView, RewindJumpsToThePreviousMarkerAndAfterAHeldPressToTheStart) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    // The cursor starts at 1920 with the locators at 384 and 1536 behind it. The right one is
    // nearest, and at 120 BPM its two bars of distance are 4 s, well over the 0.3 s a rewind
    // needs.
    song.setLength(16 * 192);
    song.setMarkerRight(8 * 192);
    song.setMarkerLeft(2 * 192);
    song.setCursor(10 * 192);
    const platform::CGPoint rewind = MenuBarRig::centreOf(rig.bar->btnRewind());
    // Only the beginning of the touch is sent, because the jump comes with the press and the held
    // press needs the finger to stay down.
    rig.bar->touchBegan(rig.touch(7, {rewind.x, rewind.y + kBarY}));
    EXPECT_EQ(song.cursor(), 8 * 192) << "a tap goes to the right locator, 0.3 s or more back";
    EXPECT_EQ(rig.posted.take(), (Names{"centerPlayhead"}));
    EXPECT_EQ(rig.bar->btnRewind()->state(), 1) << "the press shows for 0.2 s";
    EXPECT_TRUE(rig.bar->isTouchedBy(rig.touch(7, {rewind.x, rewind.y + kBarY})));
    ASSERT_TRUE(rig.bar->isRewindTimerArmed());
    // The timer fires from the main loop, so the loop has to be run here. The 3 s are only a
    // ceiling; the wait ends as soon as the fired flag is seen.
    ASSERT_TRUE(
        platform::MainLoop::runUntil([&] { return rig.bar->rewindBtnTimerFired(); }, platform::Seconds(3)));
    EXPECT_EQ(song.cursor(), 0) << "held 0.7 s: the song start";
    EXPECT_FALSE(rig.bar->isRewindTimerArmed());

    song.setCursor(5 * 192);
    // Touch 7 is still down and its timer has fired. From 960 a rewind that was accepted would
    // land on the left locator at 384, so an unmoved cursor shows that the second finger was
    // ignored.
    rig.bar->touchBegan(rig.touch(8, {rewind.x, rewind.y + kBarY}));
    EXPECT_EQ(song.cursor(), 5 * 192) << "no further jumps until the fired touch ends";
    // Ending the touch that fired clears the flag. Touch 8 is never ended, so isTouched() being
    // false also shows that the bar did not hold on to it.
    rig.bar->touchEnded(rig.touch(7, {rewind.x, rewind.y + kBarY}, platform::TouchPhase::Ended));
    EXPECT_FALSE(rig.bar->rewindBtnTimerFired());
    EXPECT_FALSE(rig.bar->isTouched());
    rig.tap(rig.bar->btnRewind(), 9);
    // From 960 the right locator at 1536 lies ahead and does not count, so the left one at 384 is
    // the previous marker.
    EXPECT_EQ(song.cursor(), 2 * 192);
    EXPECT_FALSE(rig.bar->isRewindTimerArmed()) << "the end of a short press cancels the timer";
}

TEST(MenuBarView, PlayStartsAndStopsTheSequencerAndARewindWhilePlayingRestartsIt) {
    MenuBarRig rig;
    Sequencer& sequencer = Sequencer::sharedInstance();
    Song& song = Project::sharedInstance().song();
    // 64 bars last 128 s at 120 BPM, so playback cannot run into the song's end while the case
    // looks at it.
    song.setLength(64 * 192);
    rig.tap(rig.bar->btnPlay());
    ASSERT_TRUE(sequencer.playing());
    EXPECT_EQ(rig.bar->btnPlay()->state(), 1);
    // The cursor has to leave the start first, otherwise the rewind below would have nothing to go
    // back over.
    ASSERT_TRUE(test::waitFor([&] { return song.cursor() > 0; }));
    rig.tap(rig.bar->btnRewind());
    EXPECT_TRUE(sequencer.playing()) << "playback goes on from the new position";
    // The playhead runs on after the jump, so the check allows a range: less than one bar, which
    // is 2 s at 120 BPM.
    EXPECT_LT(song.cursor(), 192);
    rig.tap(rig.bar->btnPlay());
    EXPECT_FALSE(sequencer.playing());
    EXPECT_EQ(rig.bar->btnPlay()->state(), 0);
}

TEST(MenuBarView, RecordStartsAndStopsARecordingAndTheJumpsWaitForItsEnd) {
    MenuBarRig rig;
    Sequencer& sequencer = Sequencer::sharedInstance();
    Song& song = Project::sharedInstance().song();
    song.setLength(64 * 192);
    song.setMarkerRight(8 * 192);
    // An armed track gives the recording something to record on; the assertion below depends on
    // it.
    SongTrackList(song).addMidiTrackWithInstr(nullptr, false)->setArmed(true);
    rig.tap(rig.bar->btnRec());
    ASSERT_TRUE(sequencer.recording());
    EXPECT_EQ(rig.bar->btnRec()->state(), 1);
    ASSERT_TRUE(test::waitFor([&] { return song.cursor() > 0; }));
    const int32_t cursor = song.cursor();
    rig.bar->forwardRewindBtnTouched(true, false);
    // The take keeps moving the cursor, so no exact value can be expected. The two bounds catch a
    // jump either way: back below the position noted before, or forwards onto the right locator at
    // 1536.
    EXPECT_GE(song.cursor(), cursor) << "no jump while recording";
    EXPECT_LT(song.cursor(), 8 * 192);
    rig.tap(rig.bar->btnRec());
    EXPECT_FALSE(sequencer.recording());
    EXPECT_EQ(rig.bar->btnRec()->state(), 0);
    // The sequencer is shared, so playback is ended explicitly, and the saves are waited for so
    // that none runs on into the next case.
    sequencer.setPlaying(false);
    Project::sharedInstance().waitForBackgroundSaves();
}

TEST(MenuBarView, ForwardJumpsToTheNextMarkerAndNothingMovesWhileLoading) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    song.setLength(16 * 192);
    song.setMarkerRight(8 * 192);
    song.setMarkerLeft(2 * 192);
    rig.tap(rig.bar->btnForward());
    // From 0 the nearest marker ahead is the left locator at 384, not the right one at 1536.
    EXPECT_EQ(song.cursor(), 2 * 192);
    EXPECT_EQ(rig.bar->btnForward()->state(), 1);
    // The flag sits on the shared project and must be cleared again below, before anything else
    // uses the transport.
    Project::sharedInstance().setLoading(true);
    rig.bar->forwardRewindBtnTouched(true, false);
    rig.bar->playBtnTouched();
    Project::sharedInstance().setLoading(false);
    // An accepted forward jump would have moved the cursor on to 1536.
    EXPECT_EQ(song.cursor(), 2 * 192);
}

TEST(MenuBarView, ViewButtonsReactInsideTheirEnlargedTouchAreasOnly) {
    MenuBarRig rig;
    const platform::CGRect mixer = rig.bar->btnMixer()->frame();
    // This is 8 % of the button's width beyond its right edge, and still has to count as a tap on
    // the mixer.
    rig.tapAt({mixer.origin.x + mixer.size.width * 1.08, mixer.origin.y + mixer.size.height / 2});
    EXPECT_EQ(rig.posted.take(),
              (Names{"toggleMixer", "hideAutomationEditor", "hideEffectRack", "hideMidiEffectView"}));
    EXPECT_EQ(rig.bar->btnMixer()->state(), 1);
    const platform::CGRect play = rig.bar->btnPlay()->frame();
    // This is 5 % of the height past the play button's edge. A view button would take a tap that
    // close, a transport button must not.
    rig.tapAt({play.origin.x + play.size.width / 2, play.origin.y + play.size.height * 1.05});
    EXPECT_EQ(Project::sharedInstance().song().cursor(), 0);
    EXPECT_EQ(rig.bar->btnPlay()->state(), 0) << "transport buttons have no enlargement";
}

TEST(MenuBarView, OpeningAViewClosesThoseThatMayNotStayOpenWithIt) {
    MenuBarRig rig;
    rig.post("toggleInputView");
    ASSERT_EQ(rig.bar->btnKeys()->state(), 1);
    rig.posted.take();
    rig.post("toggleMixer");
    // The bar closes another view by posting that view's own toggle. A toggle sent to a closed
    // view would open it, so the expected lists hold toggles only for views that are open at that
    // moment.
    EXPECT_EQ(rig.posted.take(), (Names{"toggleMixer", "toggleInputView", "hideAutomationEditor",
                                        "hideEffectRack", "hideMidiEffectView"}));
    EXPECT_EQ(rig.bar->btnKeys()->state(), 0);
    EXPECT_EQ(rig.bar->btnMixer()->state(), 1);

    rig.post("toggleNotepad");
    ASSERT_TRUE(rig.notepad->visible());
    ASSERT_EQ(rig.bar->btnMixer()->state(), 0) << "the notepad closed the mixer";
    rig.post("toggleInputView");
    EXPECT_FALSE(rig.notepad->visible()) << "the keyboard closes the notepad";
    rig.post("toggleSetup");
    rig.notepad->setVisible(true); // shown by the GUI controller, past the bar
    ASSERT_TRUE(rig.notepad->visible());
    ASSERT_EQ(rig.bar->btnSetup()->state(), 1);
    ASSERT_EQ(rig.bar->btnKeys()->state(), 1);
    rig.posted.take();
    rig.post("toggleTrovary");
    // Three views are open by now, and each gets one toggle in a fixed order before the hide
    // notices. The media browser also asks for the time stretch popup to close, which the mixer's
    // opening above does not.
    EXPECT_EQ(rig.posted.take(),
              (Names{"toggleTrovary", "toggleNotepad", "toggleSetup", "toggleInputView",
                     "hideAutomationEditor", "hideEffectRack", "hideMidiEffectView", "closeTimeStretch"}));
    EXPECT_EQ(rig.bar->btnTrovary()->state(), 1);
    EXPECT_EQ(rig.bar->btnSetup()->state(), 0);
    EXPECT_EQ(rig.bar->btnKeys()->state(), 0);
    EXPECT_FALSE(rig.notepad->visible());
}

TEST(MenuBarView, TheEditorsAreShownDirectlyAndTheRacksJudgedBeforeTheyToggle) {
    MenuBarRig rig;
    // The instrument rack opens only for a MIDI track.
    Song& song = Project::sharedInstance().song();
    // The selection's notice comes from a global queue, where the rack takes it; with no render
    // loop in the test its panel loads textures through the main thread.
    test::NoticeDelivery selected("trackSelected");
    // The watcher has to exist before the selection is made; a notice that came earlier would be
    // missed and the wait below would fail.
    song.setSelectedTrack(SongTrackList(song).addMidiTrackWithInstr(nullptr, false));
    ASSERT_TRUE(selected.waitFor());
    rig.post("toggleInstrRack");
    EXPECT_TRUE(rig.instrRack->visible());
    rig.posted.take();
    rig.post("toggleMidiEditor");
    EXPECT_TRUE(rig.midiEditor->visible());
    EXPECT_FALSE(rig.instrRack->visible());
    EXPECT_EQ(rig.posted.take(), (Names{"toggleMidiEditor", "toggleInstrRack", "hideAutomationEditor",
                                        "hideEffectRack", "hideMidiEffectView"}));
    rig.post("toggleAudioEditor");
    EXPECT_TRUE(rig.audioEditor->visible());
    EXPECT_FALSE(rig.midiEditor->visible()) << "the audio editor closes the MIDI editor";
    rig.posted.take();
    rig.post("toggleInstrRack");
    EXPECT_EQ(rig.posted.take(), (Names{"toggleInstrRack", "toggleAudioEditor", "hideAutomationEditor",
                                        "hideEffectRack", "hideMidiEffectView"}));
    // Opening and closing a rack use the same notice name, so the bar has to tell them apart by
    // the rack's visibility. Taking a closing for an opening would shut views that may stay.
    rig.post("toggleInstrRack");
    EXPECT_EQ(rig.posted.take(), (Names{"toggleInstrRack"})) << "a closing rack closes nothing else";
    song.clear();
}

TEST(MenuBarView, SetupAndHelpCloseHostedUnitViewsAndTheFurtherHandlers) {
    MenuBarRig rig;
    test::HostedUnitPanelRow hostedUnitPanels;
    rig.effectRack->setVisible(true);
    rig.effectRack->setEffect(std::make_shared<test::HostedUnitEffectDouble>());
    // The rack counts as showing a hosted unit's view from here on, which is the condition for the
    // "hideEffectRack" that help posts next.
    ASSERT_TRUE(rig.effectRack->isAUXVisible());
    rig.post("toggleHelp");
    EXPECT_EQ(rig.posted.take(), (Names{"toggleHelp", "hideMidiEffectView", "hideEffectRack"}));
    EXPECT_FALSE(rig.effectRack->visible());
    // With the effect rack already hidden, "hideEffectRack" no longer appears, while the open help
    // gets its toggle. This is the counterpart to the list above.
    rig.post("toggleSetup");
    EXPECT_EQ(rig.posted.take(), (Names{"toggleSetup", "toggleHelp", "hideMidiEffectView"}));
    EXPECT_EQ(rig.bar->btnHelp()->state(), 0);
    rig.post("closeTrovary");
    EXPECT_EQ(rig.posted.take(), Names{}) << "the browser is closed already";
    // Setup is the view open at the bottom and gets its toggle. The hide notices come as well,
    // although the effect rack has been hidden since the help view opened.
    rig.post("closeBottomView");
    EXPECT_EQ(rig.posted.take(),
              (Names{"toggleSetup", "hideAutomationEditor", "hideEffectRack", "hideMidiEffectView"}));
    rig.post("toggleInputView");
    rig.posted.take();
    rig.post("samplerViewOpened");
    EXPECT_EQ(rig.posted.take(), (Names{"toggleInputView"}));
    rig.post("toggleHelp");
    rig.post("closeHelp");
    EXPECT_EQ(rig.bar->btnHelp()->state(), 0);
}

TEST(MenuBarView, TheKeyboardButtonOpensTheInputViewHintsOrCreatesAMidiTrack) {
    MenuBarRig rig;
    Song& song = Project::sharedInstance().song();
    // The song has no track yet, so this one tap has to create a MIDI track, arm and select it,
    // and then open the input view.
    rig.tap(rig.bar->btnKeys());
    ASSERT_EQ(song.getMidiTrackCount(), 1) << "no MIDI track: one is made";
    const auto track = song.selectedMidiTrack();
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->armed());
    EXPECT_EQ(std::dynamic_pointer_cast<MidiTrack>(song.selectedTrack()), track);
    EXPECT_TRUE(rig.posted.contains("toggleInputView"));
    EXPECT_EQ(rig.bar->btnKeys()->state(), 1);
    Project::sharedInstance().waitForBackgroundSaves();

    // Closes the input view again, so that the next tap asks for an opening and not for a closing.
    rig.post("toggleInputView");
    song.setSelectedTrack(SongTrackList(song).addSoundLaneWithEffects(false));
    rig.posted.take();
    rig.tap(rig.bar->btnKeys());
    EXPECT_EQ(rig.posted.take(), Names{}) << "an audio track selected: only the hint";
    EXPECT_TRUE(rig.bar->groupKeyBtnInfo()->visible());
    EXPECT_EQ(rig.bar->keyBtnInfoLabel()->getText(),
              "The keyboard can only be opened\nif a MIDI track is selected.");
    // The MIDI track from the first half still exists. The button judges the selected track, not
    // whether the song has a MIDI track somewhere, and it must not add a second one.
    EXPECT_EQ(song.getMidiTrackCount(), 1);
}

TEST(MenuBarView, TheKeyboardButtonsNewTrackWhileTheSongIsRebuiltIsRefusedAndTold) {
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    PopupController& popups = PopupController::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBarRig rig;
        Song& song = project.song();
        song.clear();
        project.setProjectFileName("");
        project.save();
        // The baselines are taken after the save, so that only the tap below can change them.
        const uint32_t cursor = project.undoManager().cursor();
        const size_t tracks = song.getTrackCount();
        {
            // The rebuild lasts until the end of this block, so the tap falls inside it and the
            // checks after it see the song at rest.
            const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
            rig.tap(rig.bar->btnKeys());
        }
        project.waitForBackgroundSaves();
        EXPECT_EQ(song.getTrackCount(), tracks) << "the song being replaced took the track";
        EXPECT_EQ(project.undoManager().cursor(), cursor);
        EXPECT_FALSE(rig.posted.contains("toggleInputView"));
        size_t tellings = 0;
        // Each comparison adds 0 or 1, so the sum counts the popups with this title; a second
        // telling would make it 2.
        for (const auto& popup : popups.popups()) tellings += popup->title() == "Please Wait";
        EXPECT_EQ(tellings, 1u) << "the refused track is told once";
        popups.closeAllPopups();
        // The same tap goes through once the rebuild is over and adds exactly one undo step. This
        // shows that the refusal came from the rebuild and not from the prepared song.
        rig.tap(rig.bar->btnKeys());
        project.waitForBackgroundSaves();
        EXPECT_EQ(song.getMidiTrackCount(), 1) << "after the rebuild the track is added";
        EXPECT_EQ(project.undoManager().cursor(), cursor + 1);
    }
}

TEST(MenuBarView, TheMediaBrowserHintShowsOnlyATextThatIsNotEmpty) {
    MenuBarRig rig;
    // The text travels inside the notice under the key "text" and is wrapped in a std::string, so
    // that it is not passed as a bare character pointer. This check has to come first, while no
    // hint has been shown yet.
    platform::NotificationCenter::defaultCenter().post("showTrovaryInfoOverlay", nullptr,
                                                       {{"text", std::string("")}});
    EXPECT_FALSE(rig.bar->groupTrovaryInfo()->visible());
    platform::NotificationCenter::defaultCenter().post("showTrovaryInfoOverlay", nullptr,
                                                       {{"text", std::string("Drag a file onto a track")}});
    EXPECT_TRUE(rig.bar->groupTrovaryInfo()->visible());
    EXPECT_EQ(rig.bar->trovaryInfoLabel()->getText(), "Drag a file onto a track");
}

} // namespace
} // namespace tonaro
