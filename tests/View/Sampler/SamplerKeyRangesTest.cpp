// The sampler keyboard's key-range bars: display, selection, editing, file drops and takes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Model/Project/SongTrackList.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Dispatch.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/View/Sampler/SamplerTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using test::NoticeCounter;

// Distances in points from which the bar-edge table builds its expected offsets. Several share a
// value (`kS381` and `kS382` are both 4), so a wrong name in a sum can still pass; when one
// changes, check each sum that uses it.
constexpr float kS381 = 4, kS382 = 4, kS383 = 6, kS384 = 6, kS385 = 8, kS386 = 10, kS387 = 6, kS388 = 12,
                kS389 = 14;

// Compares the three colour channels only, so a ghost that differs just in alpha still matches.
bool sameRgb(const PWColor& a, const PWColor& b) {
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b();
}

/** The keyboard 1024 wide from C3 (MIDI 60) at zoom 1: up to about E6 on screen. */
class SamplerKeyRangesTest : public test::SamplerFixture {
protected:
    // `leftKey` is a key index, not a MIDI number: 60 - 24 = 36 puts C3 at the left edge. The
    // point helpers below read the scroll position live, so they keep working after a test scrolls
    // again.
    SamplerKeyRangesTest() {
        keyboard.setFrame({{0, 0}, {1024, kHeight}});
        leftKey = 36;
        keyboard.scrollToKey(leftKey, false);
    }
    /** x of MIDI key `key`'s node in the row and key groups (unscrolled). */
    double keyX(int key) const { return keyboard.keyNode(uint8_t(key - 24))->position().x; }
    // The x of the key group. With C3 at the left edge it is negative, and adding it to a node's
    // own position gives the x a finger would touch.
    double scroll() const { return keyboard.groupKeys()->position().x; }
    /** A point on the keys of MIDI key `key` (its lower part for white keys). */
    CGPoint onKey(int key) const {
        // White keys are touched low down at y 40, where no black key covers them. Black keys are
        // touched at y 200, in the middle of their width.
        const PWNode& node = *keyboard.keyNode(uint8_t(key - 24));
        if (Keyboard::sharedInstance().isKeyWhite(uint8_t(key))) return {scroll() + node.position().x + 20, 40};
        return {scroll() + node.position().x + node.size().width / 2, 200};
    }
    /** A point in the key-range row over MIDI key `key` plus `dx`. */
    CGPoint inRow(int key, double dx) const { return {scroll() + keyX(key) + dx, kRowY + 20}; }
    // Adds up three offsets: the scroll, the bar in its row, the label in its bar. The sum holds
    // at zoom 1 only; at another zoom the last two must be scaled first, as the label drag test
    // does.
    CGPoint onLabel(const RangeView& bar, PWLabel* label) const {
        const platform::CGRect f = label->frame();
        return {scroll() + bar.rootGroup()->frame().origin.x + f.origin.x + f.size.width / 2, kRowY + 20};
    }
    CGPoint onBar(const RangeView& bar) const { return {scroll() + rowPointOver(bar).x, kRowY + 20}; }
    /** A WAV of a tenth of a second in the test's home. */
    std::string writeWav(const std::string& name) const {
        const fs::path path = fs::path(home.path()) / name;
        test::writeWav16(path, std::vector<int16_t>(4410, 1000), 44100, 1);
        return path.string();
    }
    /** A file of `mb` MiB that is no audio. */
    std::string writeBlob(const std::string& name, double mb) const {
        // The stream only creates an empty file, because `resize_file` needs one that exists.
        // Resizing then sets the length without writing the data, so 51 MiB costs little time.
        const fs::path path = fs::path(home.path()) / name;
        std::ofstream(path, std::ios::binary).flush();
        fs::resize_file(path, uint64_t(mb * 1024 * 1024));
        return path.string();
    }
    // The hover has to come first: it is what works out whether a drop on this key is allowed.
    void dropOn(int key, const std::string& path) {
        keyboard.dragIsOver(onKey(key));
        keyboard.dropFileAt(onKey(key), path);
    }
    /** The keyboard's own refusals ("Sample" and "Instrument"); the sampler's conversion has its own. */
    /** A sample whose sound is a short WAV, as the instrument file needs. */
    std::shared_ptr<Sample> addSampleWithSound(uint8_t base, uint64_t loc, uint64_t len) {
        // The base key is part of the WAV's name, so samples with different base keys get files of
        // their own.
        std::shared_ptr<Sample> s = addSample(base, loc, len);
        auto sound = std::make_shared<SNSound>();
        EXPECT_TRUE(sound->setAudioFile(writeWav("Sound" + std::to_string(base) + ".wav")));
        s->setSound(sound);
        return s;
    }
    // Filters by title only, so the keyboard's "Instrument: Saving..." popup is listed along with
    // the refusals. Tests that save look at `popups` directly instead.
    std::vector<std::string> popupTexts() {
        std::vector<std::string> texts;
        for (const auto& p : popups.all())
            if (p->content.title == "Sample" || p->content.title == "Instrument")
                texts.push_back(p->content.title + ": " + p->content.text);
        return texts;
    }
};

// Looks first at an empty instrument, then at three samples. They are added out of base key order
// on purpose, so colour by place in the instrument can be told from order in the row.
TEST_F(SamplerKeyRangesTest, OneBarPerSampleInItsTrackColourWithItsBaseKeyTinted) {
    showSamples();
    for (RangeView* bar : keyboard.ranges()) ASSERT_FALSE(bar->visible());
    EXPECT_TRUE(keyboard.keyLabel(36)->visible());
    EXPECT_FALSE(keyboard.keyLabel(38)->visible()) << "only the C labels without samples";

    const auto a = addSample(72, 70, 4), b = addSample(48, 48, 2), c = addSample(62, 60, 3);
    showSamples();
    // Hidden bars may be in the list too, so the visible ones are counted rather than the list's
    // size.
    int visible = 0;
    for (RangeView* bar : keyboard.ranges()) visible += bar->visible();
    EXPECT_EQ(visible, 3);
    for (const auto& [sample, n] : std::vector<std::pair<std::shared_ptr<Sample>, int>>{{a, 0}, {b, 1}, {c, 2}}) {
        SCOPED_TRACE(n);
        RangeView* bar = barOf(sample);
        ASSERT_NE(bar, nullptr);
        // Track colours are asked for from 1, so the first sample (n = 0) has colour 1.
        const PWColor colour = SongTrackList::getTrackColor(uint16_t(n + 1));
        EXPECT_EQ(bar->getColor(), colour) << "the track colour of its place in the instrument";
        PWNode& overlay = *keyboard.keyOverlay(uint8_t(sample->baseKey() - 24));
        EXPECT_EQ(overlay.getColor().isEqual(PWColor::colorWithHex(0, 0)), false);
        // 0.6 is the strength of a base key whose sample is not selected; selecting the sample
        // raises it to 1.
        EXPECT_FLOAT_EQ(overlay.getAlpha(), 0.6f);
    }
    EXPECT_TRUE(keyboard.keyLabel(38)->visible()) << "a base key's label is shown";
    // The end label names the last key inside the range: 60 with length 3 covers 60 to 62, so it
    // reads D3 and not the D#3 that follows.
    EXPECT_EQ(barOf(c)->labelRangeStart()->getText(), "C3");
    EXPECT_EQ(barOf(c)->labelRangeEnd()->getText(), "D3");
}

// Calls `correctRangePositions` directly with the raw edges taken from the key nodes, then
// compares how far x and the width moved. No bar needs to be on screen for the table.
TEST_F(SamplerKeyRangesTest, BarEdgesFollowTheKeyShapesByBarSize) {
    struct Case {
        const char* what;
        uint64_t loc, len;
        float dx, dw;
        bool german = false;
    };
    // `dw` changes the width, so the right edge moves by dx + dw. For one D, dx = 6 - 4 = 2 and dw
    // = 4, which moves the right edge by 6. For one E, dx = 14 and dw = -14 leave it in place.
    // Only a single A# differs under German names: 8 and 6 become 12 and 0.
    for (const Case& c : std::vector<Case>{
             {"one C", 60, 1, 0, kS388},
             {"one D", 62, 1, kS387 - kS381, kS381},
             {"one F", 65, 1, 0, kS388},
             {"one G", 67, 1, kS387 - kS381, kS383},
             {"one A", 69, 1, kS387 + kS382, -kS381},
             {"one E", 64, 1, kS387 + kS385, -kS389},
             {"one B", 71, 1, kS387 + kS385, -kS389},
             {"one H (German B)", 71, 1, kS387 + kS385, -kS389, true},
             {"one C#", 61, 1, kS388, -kS383},
             {"one D#", 63, 1, kS388 - kS382, kS385},
             {"one F#", 66, 1, kS388 - kS381, -kS382},
             {"one A#", 70, 1, kS388 - kS381, kS384},
             {"one G#", 68, 1, kS388, 0},
             {"one A# with German names (\"B\")", 70, 1, kS388, 0, true},
             {"C to E", 60, 5, 0, 0},
             {"D to G", 62, 6, kS386, -kS386 + kS387},
             {"C# to A#", 61, 10, kS387, -kS387 + kS389},
             {"E to C#", 64, 10, kS389, -kS389 + kS386},
         }) {
        SCOPED_TRACE(c.what);
        Keyboard::sharedInstance().setKeylabelsGerman(c.german);
        Sample s;
        s.setKeyRange({c.loc, c.len});
        // The raw width runs from the first key's node to the node after the last key: C to E (60,
        // length 5) is measured up to F, key 65.
        const float x0 = float(keyX(int(c.loc))), w0 = float(keyX(int(c.loc + c.len))) - x0;
        float x = x0, w = w0;
        keyboard.correctRangePositions(x, w, s);
        EXPECT_FLOAT_EQ(x - x0, c.dx);
        EXPECT_FLOAT_EQ(w - w0, c.dw);
    }
    // The setting lives in the shared `Keyboard`, so it would carry over into later tests if it
    // were left on.
    Keyboard::sharedInstance().setKeylabelsGerman(false);
    // Key 108 is the top key, index 84, with no next key to measure to. The expected right edge
    // comes from its own node's width, plus the 12 points that a single C gains in the table.
    const auto top = addSample(108, 108, 1);
    showSamples();
    const platform::CGRect f = barOf(top)->rootGroup()->frame();
    const PWNode& c7 = *keyboard.keyNode(84);
    EXPECT_DOUBLE_EQ(f.origin.x + f.size.width, c7.position().x + c7.size().width + kS388)
        << "a bar of the top C runs to its right edge";
}

TEST_F(SamplerKeyRangesTest, BarsSortByBaseKeyAndTheSelectedOneStaysOnTop) {
    const auto a = addSample(72, 70, 4), b = addSample(48, 48, 2), c = addSample(62, 60, 3);
    showSamples();
    const std::vector<RangeView*> bars = keyboard.ranges();
    ASSERT_EQ(bars[0]->sample(), b);
    ASSERT_EQ(bars[1]->sample(), c);
    ASSERT_EQ(bars[2]->sample(), a);
    // Sorted bars take z 2, 3 and 4 from left to right, so a later bar lies above an earlier one
    // where they overlap.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(bars[size_t(n)]->rootGroup()->z(), n + 2);
    keyboard.setTouchedRangeViewWithSample(c);
    EXPECT_EQ(bars[1]->rootGroup()->z(), RangeView::kSelectedZ);
    EXPECT_TRUE(bars[1]->rangeSelGroup()->visible());
    // Sorting hands out z values again. It must skip the selected bar, yet remember the place's
    // own value, because deselecting goes back to it.
    keyboard.sortRanges();
    EXPECT_EQ(bars[1]->rootGroup()->z(), RangeView::kSelectedZ) << "sorting leaves the selected bar on top";
    keyboard.setTouchedRangeView(nullptr);
    EXPECT_EQ(bars[1]->rootGroup()->z(), 3) << "back to the z of the last sort";
    EXPECT_FALSE(bars[1]->rangeSelGroup()->visible());
}

// The ranges are 60 to 64 and 62 to 65, so key 63 lies under both bars. Notices add up to 5: two
// for the tap on both bars, one for the low bar, one for base key 63, none for key 64, and one for
// clearing on key 72.
TEST_F(SamplerKeyRangesTest, SelectionByBarPrefersTheLaterOverlappingBarAndByBaseKey) {
    const auto low = addSample(60, 60, 5), high = addSample(63, 62, 4);
    showSamples();
    NoticeCounter changed("sampleChanged");
    tap(inRow(63, 10)); // over both bars
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), high) << "the later bar in the row wins";
    EXPECT_EQ(keyboard.indexTouchedRangeView(), 1u);
    EXPECT_EQ(changed.count(), 2) << "one notice per bar hit";
    // Two taps close together would count as a double tap, which stretches a range when it lands
    // on an edge label.
    std::this_thread::sleep_for(std::chrono::milliseconds(550)); // no double tap
    tap(inRow(60, 10));
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), low);
    EXPECT_EQ(changed.count(), 3);

    tap(onKey(63));
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), high) << "its base key selects a sample";
    EXPECT_FLOAT_EQ(keyboard.keyOverlay(63 - 24)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(keyboard.keyOverlay(60 - 24)->getAlpha(), 0.6f);
    tap(onKey(64));
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), high) << "a covered key that is nobody's base key";
    tap(onKey(72));
    EXPECT_EQ(keyboard.touchedRangeView(), nullptr) << "a key outside every range clears the selection";
    EXPECT_EQ(changed.count(), 5) << "none for the covered key";
}

// The ranges cover 60 to 64, 62 to 65, and 70. Key 62 is therefore full with two, key 61 has room
// for one more, and 75 is free. Key 70 has only one range but is refused as a base key.
TEST_F(SamplerKeyRangesTest, TheGhostRefusesASharedBaseKeyAndAThirdRangeOnAKey) {
    addSample(60, 60, 5);
    addSample(63, 62, 4);
    addSample(70, 70, 1);
    showSamples();
    struct Case {
        const char* what;
        int key;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{"another sample's base key", 70, false},
                                           {"a key under two ranges", 62, false},
                                           {"a key under one range", 61, true},
                                           {"a free key", 75, true}}) {
        SCOPED_TRACE(c.what);
        keyboard.dragIsOver(onKey(c.key));
        EXPECT_EQ(keyboard.mediaDropAllowed(), c.allowed);
        EXPECT_TRUE(sameRgb(keyboard.keyGhostOverlay(uint8_t(c.key - 24))->getColor(),
                            PWColor::colorWithHex(c.allowed ? SamplerKeyboardView::kColGhostRangeAllowed
                                                            : SamplerKeyboardView::kColGhostRangeNotAllowed)));
        // A negative x takes the drag off the keys, so the next case starts with a fresh hover.
        keyboard.dragIsOver({-1, 1});
    }
}

// Each step is measured from the point of the last step, not from where the finger went down.
// After the step at +25, going back to +5 is exactly 20 and does nothing; going on to -2 makes 27
// and takes the key away again.
TEST_F(SamplerKeyRangesTest, LabelDragsStepPastTheZoomedThresholdOnly) {
    const auto s = addSample(60, 60, 3);
    showSamples();
    RangeView& bar = *barOf(s);
    auto t = down(onLabel(bar, bar.labelRangeEnd()));
    EXPECT_EQ(keyboard.rangeTouchedIn(), SamplerKeyboardView::kTouchedEnd);
    const CGPoint start = t->pos();
    move(t, {start.x + 15, start.y});
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 3})) << "15 points stay under 20 at zoom 1";
    move(t, {start.x + 25, start.y});
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 4}));
    move(t, {start.x + 5, start.y});
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 4})) << "20 points back are not more than the threshold";
    move(t, {start.x - 2, start.y});
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 3}));
    lift(t);
    EXPECT_TRUE(keyboard.sampleEdited());
    EXPECT_TRUE(sampler.requireSaving());

    keyboard.setZoom(0.5f, false);
    keyboard.scrollToKey(36, false);
    RangeView& zoomed = *barOf(s);
    const platform::CGRect f = zoomed.labelRangeEnd()->frame();
    // The label's offsets are in the row's unzoomed units, so they are halved; `scroll()` is
    // already in view points and is not.
    t = down({scroll() + (zoomed.rootGroup()->frame().origin.x + f.origin.x + f.size.width / 2) * 0.5, kRowY + 20});
    move(t, {t->pos().x + 12, t->pos().y});
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 4})) << "the threshold shrinks with the zoom";
    lift(t);
}

// Moves one edge at a time through the editing calls. A base key sitting on the moving edge goes
// along with it, so the move is refused if that key would land on another sample's base key. It is
// also refused where the edge would enter a key that two ranges already cover.
TEST_F(SamplerKeyRangesTest, TheBaseKeyTravelsWithTheEdgesAndStopsAtAnothers) {
    const auto s = addSample(60, 60, 4), other = addSample(62, 62, 1);
    showSamples();
    keyboard.setTouchedRangeViewWithSample(s);
    keyboard.moveRangeLocationToNextRightPosition();
    // The end stays at 63 while the start goes from 60 to 61, so the length drops from 4 to 3.
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{61, 3}));
    EXPECT_EQ(s->baseKey(), 61);
    EXPECT_FLOAT_EQ(keyboard.keyOverlay(61 - 24)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(keyboard.keyOverlay(60 - 24)->getAlpha(), 0.0f);
    keyboard.moveRangeLocationToNextRightPosition();
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{61, 3})) << "the next key is another sample's base key";

    keyboard.setTouchedRangeViewWithSample(other);
    keyboard.moveRangeLenghtToNextRightPosition();
    EXPECT_EQ(other->keyRange(), (Sample::KeyRange{62, 2}));
    // `addSample` puts the range in place without the keyboard's checks. Key 62 is now under `s`
    // (61 to 63) and `other` (62 to 63), so `third` can't grow down into it.
    const auto third = addSample(66, 63, 4);
    showSamples();
    keyboard.setTouchedRangeViewWithSample(third);
    keyboard.moveRangeLocationToNextLeftPosition();
    EXPECT_EQ(third->keyRange(), (Sample::KeyRange{63, 4})) << "key 62 carries two ranges already";
    const auto end = addSample(67, 64, 4);
    showSamples();
    keyboard.setTouchedRangeViewWithSample(end);
    // The base key 67 is also the last key of 64 to 67. Shortening the range would carry it to 66,
    // the base key of `third`, so neither changes.
    keyboard.moveRangeLenghtToNextLeftPosition();
    EXPECT_EQ(end->keyRange(), (Sample::KeyRange{64, 4})) << "the base key at the end meets another's";
}

// Runs one sample through four presses: lifted early, moved early, held and dropped on a free key,
// held and dropped on a taken one. The waits of 600 ms outlast the long press, so a ghost that was
// wrongly left pending would show.
TEST_F(SamplerKeyRangesTest, ALongPressLiftsTheGhostThatMovesTheRangeAndMovementCancelsIt) {
    const auto s = addSample(60, 60, 2), other = addSample(65, 65, 1);
    showSamples();
    // Lifted within 0.4 s: never a ghost.
    auto t = down(onBar(*barOf(s)));
    lift(t);
    testing::holdFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(keyboard.ghostRangeActive());

    // Moved more than 5 points first: cancelled.
    t = down(onBar(*barOf(s)));
    // 6 points is just past the 5 that cancel a press, and well short of the 20 that move anything
    // by a key.
    move(t, {t->pos().x + 6, t->pos().y});
    testing::holdFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(keyboard.ghostRangeActive());
    lift(t);

    // Held: the ghost follows the drag key by key and the range moves where it is let go.
    t = down(onBar(*barOf(s)));
    ASSERT_TRUE(waitFor([&] { return keyboard.ghostRangeActive(); }));
    EXPECT_TRUE(keyboard.ghostRangeView().rootGroup()->visible());
    const CGPoint start = t->pos();
    // Each move of 25 points passes the threshold once and carries the ghost one key, so two moves
    // take it from 60 to 62. The sample itself stays put until the finger lifts.
    for (int step = 1; step <= 2; ++step) move(t, {start.x + 25 * step, start.y});
    EXPECT_EQ(keyboard.ghostRangeView().sample()->baseKey(), 62);
    lift(t);
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{62, 2}));
    EXPECT_EQ(s->baseKey(), 62);
    EXPECT_FALSE(keyboard.ghostRangeView().rootGroup()->visible());

    // Let go on another sample's base key: nothing moves.
    t = down(onBar(*barOf(s)));
    ASSERT_TRUE(waitFor([&] { return keyboard.ghostRangeActive(); }));
    const CGPoint from = t->pos();
    // Three keys up from 62 is 65, the base key of `other`. The ghost may hover there; the refusal
    // comes only on letting go.
    for (int step = 1; step <= 3; ++step) move(t, {from.x + 25 * step, from.y});
    EXPECT_EQ(keyboard.ghostRangeView().sample()->baseKey(), 65);
    lift(t);
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{62, 2}));
    EXPECT_EQ(other->baseKey(), 65);
}

// Selecting through code must not start the long-press timer. A ghost lifted that way would have
// no finger to end it, and the next tap on a key could be taken for its drag.
TEST_F(SamplerKeyRangesTest, ABarSelectedWithoutATouchLiftsNoGhostAndTheNextKeyTapSelects) {
    // The editor selects a bar itself when it opens or takes a dropped sample.
    const auto s = addSample(60, 60, 2), other = addSample(65, 65, 1);
    showSamples();
    keyboard.setTouchedRangeViewWithSample(s);
    keyboard.updateRanges(); // as a saved drop rebuilds the bars
    testing::holdFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(keyboard.ghostRangeActive()) << "no finger held the bar";
    lift(down(onKey(65)));
    ASSERT_TRUE(keyboard.touchedRangeView());
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), other);
}

TEST_F(SamplerKeyRangesTest, DoubleTapsStretchAnEdgeToTheNextRangeOrTheTopKey) {
    const auto s = addSample(60, 60, 3), right = addSample(70, 70, 3);
    showSamples();
    // The point is worked out once per double tap, so both taps hit the same spot, and again for
    // each call, because the stretch before has moved the label.
    const auto doubleTap = [&](const std::shared_ptr<Sample>& sample, bool endLabel) {
        RangeView& bar = *barOf(sample);
        const CGPoint p = onLabel(bar, endLabel ? bar.labelRangeEnd() : bar.labelRangeStart());
        tap(p);
        tap(p);
    };
    doubleTap(s, true);
    // The range now ends at 69, just before the range that starts at 70: 70 - 60 = 10 keys.
    // Stretching the start to 24 makes that 70 - 24 = 46.
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{60, 10})) << "up to the next range";
    doubleTap(s, false);
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{24, 46})) << "down to the first key";
    doubleTap(s, false);
    EXPECT_EQ(s->keyRange(), (Sample::KeyRange{24, 46})) << "a range starting at key 24 stays";
    doubleTap(right, true);
    // Key 108 is included, so 70 to 108 makes 39 keys.
    EXPECT_EQ(right->keyRange(), (Sample::KeyRange{70, 39})) << "no range to the right: up to key 108";
}

TEST_F(SamplerKeyRangesTest, DeleteAndRenameWithTheirNotices) {
    const auto s = addSample(60, 60, 3);
    // The sample gets a sound with a file name of its own, so the test can see that renaming
    // changes both names and cleans only the file name.
    s->createSound();
    s->sound()->setWavName("Sample 60");
    addSample(64, 64, 1);
    showSamples();
    NoticeCounter changed("sampleChanged"), named("sampleNameChanged");
    std::shared_ptr<PopupTextfieldView> prompt;
    // The handler catches the prompt so that the test can confirm it by calling its block. It
    // holds `prompt` by reference, which is why it is removed again before the test ends.
    PopupController::sharedInstance().setShowHandlerForTesting([&](const std::shared_ptr<PopupView>& p, bool onTop) {
        EXPECT_FALSE(onTop);
        prompt = std::dynamic_pointer_cast<PopupTextfieldView>(p);
    });
    keyboard.setTouchedRangeViewWithSample(s);
    keyboard.renameTouchedSample();
    ASSERT_NE(prompt, nullptr);
    prompt->okTextFieldBlock()("Kick/../../drum");
    EXPECT_EQ(s->name(), "Kick/../../drum");
    EXPECT_EQ(s->sound()->wavName(), FileManager::sharedInstance().getValidFileName("Kick/../../drum").value())
        << "the sound's file name inside the instrument is a valid file name";
    EXPECT_EQ(s->sound()->wavName().find('/'), std::string::npos);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(named.count(), 1);
    PopupController::sharedInstance().setShowHandlerForTesting({});
    PopupController::sharedInstance().closePopup(prompt);

    keyboard.deleteTouchedRange();
    EXPECT_EQ(instr->getSampleCount(), 1u);
    EXPECT_EQ(barOf(s), nullptr);
    EXPECT_EQ(keyboard.touchedRangeView(), nullptr);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(sampler.requireSaving());
}

// The first table tests the limit per file, the last drop the limit for the whole instrument. An
// mp3 counts for more than its size on disk: 7 MiB is refused although a WAV of 49 MiB passes.
TEST_F(SamplerKeyRangesTest, DropsAreRefusedByTheWeightedFileSizeAndTheInstrumentLimit) {
    showSamples();
    struct Case {
        const char* file;
        double mb;
        const char* popup; // none: passes the limits (and is then no audio: nothing added)
    };
    for (const Case& c : std::vector<Case>{
             {"Big.mp3", 7, "Sample: Big.mp3 would exceed the limit of 50MB!"},
             {"Huge.wav", 51, "Sample: Huge.wav exceeds the limit of 50MB!"},
             {"Fine.wav", 49, nullptr},
         }) {
        SCOPED_TRACE(c.file);
        const size_t before = popupTexts().size();
        dropOn(75, writeBlob(c.file, c.mb));
        const std::vector<std::string> texts = popupTexts();
        if (c.popup) {
            ASSERT_EQ(texts.size(), before + 1);
            EXPECT_EQ(texts.back(), c.popup);
        } else {
            EXPECT_EQ(texts.size(), before);
        }
        EXPECT_EQ(instr->getSampleCount(), 0u);
    }
    const auto big = addSample(60, 60, 1);
    big->createSound();
    // Leaves 512 KiB of room, so the 1 MiB file below goes over by the other half. The size is
    // only set on the sound; no such amount of data exists.
    big->sound()->setBufferByteSize(SamplerKeyboardView::kInstrumentLimitBytes - 512 * 1024);
    showSamples();
    dropOn(75, writeBlob("Small.wav", 1));
    // The limit reads 210MB: 209,715,200 bytes shown in millions.
    EXPECT_EQ(popupTexts().back(), "Instrument: Test Sampler would exceed the limit of 210MB!");
    EXPECT_EQ(instr->getSampleCount(), 1u);
}

TEST_F(SamplerKeyRangesTest, ADroppedWavBecomesASampleSavedOffTheTouchQueue) {
    // The save writes the whole instrument, so the sample that is already there needs a real sound
    // too.
    addSampleWithSound(60, 60, 1);
    showSamples();
    dropOn(60, writeWav("OnBase.wav"));
    EXPECT_EQ(instr->getSampleCount(), 1u) << "a drop onto a base key is ignored";
    EXPECT_TRUE(popups.all().empty());

    // With this flag set the drop's own save has to wait. That keeps the popup and `isSaving()` in
    // a known state for the checks until the flag is cleared.
    instr->setSaving(true); // a background save still running
    dropOn(72, writeWav("Pad.wav"));
    // The drop returned without waiting for the save: the file is written in the background.
    ASSERT_EQ(instr->getSampleCount(), 2u);
    ASSERT_EQ(popups.all().size(), 1u);
    const auto saving = popups.all().front();
    EXPECT_EQ(saving->content.title + ": " + saving->content.text, "Instrument: Saving...");
    EXPECT_FALSE(saving->dismissed);
    EXPECT_TRUE(keyboard.isSaving());
    instr->setSaving(false);
    ASSERT_TRUE(waitFor([&] { return !keyboard.isSaving(); }));
    EXPECT_TRUE(saving->dismissed) << "the popup closes when the save ends";
    const auto pad = instr->getSampleWithName("Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->baseKey(), 72);
    EXPECT_EQ(pad->keyRange(), (Sample::KeyRange{72, 1}));
    // After the save the sample plays from the instrument file and no longer from the dropped WAV,
    // so its path is the instrument's.
    EXPECT_TRUE(pad->sound()->sourceIsInstrFile());
    EXPECT_EQ(pad->sound()->path(), sampler.instrFilePath().value());
    EXPECT_TRUE(fs::exists(sampler.instrFilePath().value()));
    EXPECT_NE(barOf(pad), nullptr) << "its bar appears";
}

// The keyboard changes on the main thread, which owns it: a long press lifts the ghost there,
// and the bars follow a dropped file's save, which runs on a global queue, there.
TEST_F(SamplerKeyRangesTest, TheGhostLiftsAndADroppedSamplesBarShowsOnTheMainThread) {
    const auto s = addSampleWithSound(60, 60, 2);
    showSamples();
    auto t = down(onBar(*barOf(s)));
    // A timer of a global queue set after the long press's: the press's moment has passed.
    std::atomic<bool> passed{false};
    // The loop yields instead of using `waitFor`, which would let the main thread's work run and
    // lift the ghost before the check that it hasn't lifted yet.
    platform::DispatchQueue::global().after(platform::Seconds(SamplerKeyboardView::kLongPressSeconds + 0.1),
                                            [&passed] { passed = true; });
    while (!passed.load()) std::this_thread::yield();
    platform::waitUntilGlobalQueuesIdleForTesting();
    EXPECT_FALSE(keyboard.ghostRangeActive()) << "lifted off the main thread";
    // Runs what was queued for the main thread; only now may the ghost appear.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(keyboard.ghostRangeActive());
    lift(t);

    dropOn(72, writeWav("Pad.wav"));
    // Once the global queues are idle the file is written and the sample points into it, while the
    // bar and the end of `isSaving()` still wait for the main thread.
    platform::waitUntilGlobalQueuesIdleForTesting();
    const auto pad = instr->getSampleWithName("Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->sound()->sourceIsInstrFile()) << "saved";
    EXPECT_EQ(barOf(pad), nullptr) << "the bars rebuilt off the main thread";
    EXPECT_TRUE(keyboard.isSaving()) << "the save ends after its bar shows";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_NE(barOf(pad), nullptr);
    EXPECT_FALSE(keyboard.isSaving());
}

// The dropped sample is added first and the save is tried after it. When the factory instrument
// refuses the save, the sample must be taken out again, so the count returns to 1.
TEST_F(SamplerKeyRangesTest, AFactoryInstrumentRefusesTheSaveAndLosesTheDroppedSampleAgain) {
    instr->setIsEditable(false);
    addSample(60, 60, 1);
    showSamples();
    dropOn(72, writeWav("Pad.wav"));
    ASSERT_TRUE(waitFor([&] { return !keyboard.isSaving(); }));
    EXPECT_EQ(instr->getSampleCount(), 1u);
    EXPECT_EQ(instr->getSampleWithName("Pad"), nullptr);
    ASSERT_EQ(popups.all().size(), 1u);
    EXPECT_TRUE(popups.all().front()->dismissed);
}

TEST_F(SamplerKeyRangesTest, ATakeBecomesASampleUnlessItsKeyIsABaseKey) {
    addSampleWithSound(60, 60, 1);
    showSamples();
    NoticeCounter changed("sampleChanged");
    sampler.setLastRecPath(writeWav("Take.wav"));
    // The take goes to the key touched last, given as an index: 36 is MIDI 60, already a base key.
    keyboard.setLastTouchedKey(60 - 24);
    platform::post("samplerRecordingStopped");
    EXPECT_EQ(instr->getSampleCount(), 1u);
    EXPECT_EQ(changed.count(), 1) << "nothing added, the notice still posted";

    // Index 38 is MIDI 62, which is free, so the same recording now becomes a sample with a range
    // of one key. The notice follows later this time, so the test waits for the count to reach 2
    // before it looks for the sample.
    keyboard.setLastTouchedKey(62 - 24);
    platform::post("samplerRecordingStopped");
    ASSERT_TRUE(waitFor([&] { return changed.count() == 2; }));
    const auto take = instr->getSampleWithName("New Sample");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->keyRange(), (Sample::KeyRange{62, 1}));
    EXPECT_EQ(keyboard.touchedRangeView()->sample(), take) << "the new sample is selected";
}

} // namespace
} // namespace tonaro
