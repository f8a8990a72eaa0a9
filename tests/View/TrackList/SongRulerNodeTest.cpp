/*
 * Drives a song ruler through range changes, gestures and playhead touches and checks the ticks,
 * pixels, grid lines and bar labels that come out. The transport is a set of lambdas over a plain
 * log, so a case steers the ruler by setting the log's flags and reads back what the ruler asked
 * for. Range changes run on the test's thread, label and buffer rebuilds go through the render
 * thread object's block call, and line coordinates are copied under their own lock. Two cases run
 * layout on a second thread while the first scrolls. The figures rest on a bar of 192 ticks, and
 * many cases use one pixel per tick so that positions can be read as ticks.
 */
#include "View/TrackList/SongRulerNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/TrackList/RulerDelegate.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "platform/Touch.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

// State shared with the ruler through the transport lambdas, which hold references to it: it has
// to outlive the ruler. The two flags are inputs that a case may set; the rest records calls.
struct TransportLog {
    bool recording = false;
    bool playing = false;
    int wakes = 0;
    int songPosSends = 0;
    // Keeps the order of the calls as well as their values, so a stop followed by a restart reads
    // as false, true.
    std::vector<bool> setPlayingCalls;
    uint32_t scrubFrom = 0, scrubTo = 0;
};

// Remembers the last grid it was handed. The pointer is kept without a copy and serves only for an
// identity check against the ruler's own data for division 0.
class CountingDelegate final : public RulerDelegate {
public:
    void updateGrid(RulerGridData* data, uint8_t upTo) override {
        ++calls;
        gridData = data;
        division = upTo;
    }
    int calls = 0;
    RulerGridData* gridData = nullptr;
    uint8_t division = 0;
};

/** Scrolls with `scroll(i)`, i = 0, 1, 2..., on this thread while another thread runs `layout`
    over and over, as the render thread does, until 200 scrolls ran and the other thread laid out
    twice meanwhile; false when it never laid out. */
bool scrollWhileLaidOut(const std::function<void()>& layout, const std::function<void(int)>& scroll) {
    std::atomic<bool> scrolled{false};
    std::atomic<int> layouts{0};
    // The thread captures locals by reference, so each way out of this function has to pass the
    // join below.
    std::thread render([&] {
        while (!scrolled.load()) {
            layout();
            ++layouts;
        }
    });
    // No scroll runs before the other thread has finished one layout; otherwise all 200 could be
    // over before that thread had even started.
    const bool laidOut = test::waitFor([&] { return layouts.load() > 0; });
    // Two more layouts are asked for because the first to finish after this read may have begun
    // before the scrolling. The second must have started after it.
    const int before = layouts.load();
    constexpr int kScrolls = 200;
    // Scrolling goes on past 200 while layouts are still missing, and not at all if the wait
    // failed. The modulo keeps the argument within 0 to 199, so the callers' ranges stay bounded
    // however long this takes.
    for (int i = 0; laidOut && (i < kScrolls || layouts.load() < before + 2); ++i)
        scroll(i % kScrolls);
    // Set after a failed wait too: the thread's loop has no other end, and the join would hang.
    scrolled = true;
    render.join();
    return laidOut && layouts.load() >= before + 2;
}

// The song is 100 bars long, 19200 ticks, which sets the limits that the scroll and zoom cases
// expect. The ruler has no size until a case gives it one.
class SongRuler : public ::testing::Test {
protected:
    SongRuler() {
        song.setLength(100 * 192);
        ruler.setTransport(transportFor(log));
    }

    static SongRulerNode::Transport transportFor(TransportLog& log) {
        SongRulerNode::Transport t;
        t.recording = [&log] { return log.recording; };
        t.playing = [&log] { return log.playing; };
        // Writes the flag back as a real transport would, so that a later query of the playing
        // state sees the ruler's own request.
        t.setPlaying = [&log](bool p) {
            log.setPlayingCalls.push_back(p);
            log.playing = p;
        };
        t.wakeEngine = [&log] { ++log.wakes; };
        t.sendSongPosOverMidi = [&log] { ++log.songPosSends; };
        t.scrubSong = [&log](uint32_t from, uint32_t to) {
            log.scrubFrom = from;
            log.scrubTo = to;
        };
        return t;
    }

    /** The arrange view's configuration with the test glyph font of size 10. */
    void configure(float width) {
        ruler.setLabelFont(test::glyphFont(home, rig.thread), PWColor::white(), {0, 0});
        // The expectations below fit a least distance of factor times font size: 1.5 gives 15 px
        // between labels, so bars of 4 px are labelled every fourth (16 px), and 0.5 gives 5 px
        // between lines, so 6 px is drawn and 3 px is not.
        ruler.setStrideFactorLabels(1.5f);
        ruler.setStrideFactorLines(0.5f);
        ruler.setSize({width, 40});
    }

    /** The labels and buffers rebuilt as the render thread does, under the GL lock. */
    void updateDrawables() {
        rig.thread.runBlock([&] { ruler.updateDrawables(); });
    }

    // Returns a copy made under the lock, so the caller may compare it at leisure while the ruler
    // recalculates. The division must be 0 to 6, since the ruler answers null for 7 and the
    // pointer is not checked here.
    std::vector<float> lines(uint8_t division) {
        RulerGridData* data = ruler.getLineCoordsOfDivision(division);
        std::lock_guard guard(data->xCoordsLock);
        return data->xCoords;
    }

    static float vertexX(const PWVBO& vbo, uint32_t i) {
        float xy[2];
        // The buffer is raw bytes with a stride and an offset for the position, so the two floats
        // are copied out rather than read through a cast pointer, which alignment and aliasing
        // rules might forbid.
        std::memcpy(xy, vbo.data + size_t(i) * vbo.dataStructSize + vbo.dataStructOffsetP, sizeof xy);
        return xy[0];
    }

    testing::TempHome home;
    test::NodeRig rig;
    Song song;
    TransportLog log;
    // Declared last because it is built from the manager and the song and its transport refers to
    // the log: members are destroyed in reverse order, so the ruler goes before them.
    SongRulerNode ruler{&rig.manager, song};
};

TEST_F(SongRuler, ConvertsBetweenTicksAndPixels) {
    ruler.setSize({768, 40});
    // 768 ticks over 768 px make one pixel per tick, so x 384 is tick 192 + 384 = 576. Bar indices
    // count from 0: x 0 is tick 192, index 1, and x 767 is tick 959, index 4.
    ruler.setStartTick(192, 960, false);
    EXPECT_FLOAT_EQ(ruler.getTickFromX(384), 576);
    EXPECT_FLOAT_EQ(ruler.getXfromTick(576), 384);
    EXPECT_FLOAT_EQ(ruler.convertPxToTicks(100), 100);
    EXPECT_FLOAT_EQ(ruler.convertTicksToPx(50), 50);
    EXPECT_EQ(ruler.getBarIndexFromX(0), 1);
    EXPECT_EQ(ruler.getBarIndexFromX(767), 4);
}

// With no width there is no scale to divide by, so lengths convert to 0 and positions to the
// range's start instead of infinity or NaN.
TEST_F(SongRuler, ConversionsOfAnEmptyRulerAnswerZeroOrTheStart) {
    ruler.setStartTick(192, 960, false);
    EXPECT_FLOAT_EQ(ruler.getTickFromX(50), 192) << "zero width";
    EXPECT_FLOAT_EQ(ruler.convertPxToTicks(50), 0);
    EXPECT_FLOAT_EQ(ruler.convertTicksToPx(50), 0);
    EXPECT_EQ(ruler.getLineCoordsOfDivision(7), nullptr);
    EXPECT_EQ(ruler.barLabelStride(), 1u);
}

TEST_F(SongRuler, RangeEndsAboveTwoToTheTwentyFourAreRefusedAndEndsCappedAtOverlength) {
    // Above 2 to the 24th (16777216) a float can no longer hold every whole tick. Such an end
    // leaves the range as it was, whereas the merely overlong end below is cut to ten song
    // lengths, 192000.
    ruler.setStartTick(0, 20000000, false);
    EXPECT_FLOAT_EQ(ruler.endTick(), 768) << "unchanged default of four bars";
    ruler.setStartTick(0, 1e6f, false);
    EXPECT_FLOAT_EQ(ruler.endTick(), 10 * 100 * 192);
    ruler.setStartTick(500, 400, false);
    EXPECT_FLOAT_EQ(ruler.startTick(), 0) << "a start after the end becomes 0";
}

TEST_F(SongRuler, GridAtOneBarPerHundredNinetyTwoPixels) {
    configure(768);
    CountingDelegate delegate;
    ruler.addDelegate(&delegate);
    ruler.calculateVisibleGrid(); // the default range is 0 to 768
    EXPECT_EQ(ruler.lastCalculatedDivision(), 5) << "division 6 lies only 3 px apart";
    EXPECT_EQ(lines(0), (std::vector<float>{0, 192, 384, 576, 768}));
    // Each division holds only the points that no coarser one has: half bars at 96, 288, 480 and
    // 672, without the bar starts between them.
    EXPECT_EQ(lines(1).size(), 4u);
    EXPECT_EQ(lines(5).size(), 768u / 6 / 2) << "every other 6-tick point is a coarser line";
    EXPECT_TRUE(lines(6).empty());
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.division, 5);
    EXPECT_EQ(delegate.gridData, ruler.getLineCoordsOfDivision(0));

    updateDrawables();
    ASSERT_EQ(ruler.barLabelCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ruler.barLabel(i)->getText(), std::to_string(i + 1));
    EXPECT_EQ(ruler.barLabel(2)->position().x, 384);
    const PWVBO& bars = ruler.getLineCoordsOfDivision(0)->vbo;
    // Two vertices per line, so five bars make ten, and vertex 2 is the first one of the second
    // bar.
    ASSERT_EQ(bars.count, 10u);
    EXPECT_EQ(vertexX(bars, 2), 192);
}

// The drawing takes the bar labels' lock inside a frame: a frame wait under it, against the
// written order, is reported at the first update of the labels, with no frame drawn beside it.
TEST_F(SongRuler, AFrameWaitUnderTheBarLabelsLockIsReportedAtTheFirstUpdate) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    // This style starts the test program anew for the child process and runs the case there from
    // its beginning, instead of forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    configure(768);
    ruler.calculateVisibleGrid();
    // The switch is set inside the statement, so it takes effect only in the child. The exit with
    // 0 makes the expectation fail if the update returns without a report.
    EXPECT_DEATH(
        {
            SongRulerNode::waitForTheFrameUnderTheLabelsLockForTesting(true);
            updateDrawables();
            std::exit(0);
        },
        "lock order violated: .* takes the render thread's frame .* while it holds a node's own lock");
#endif
}

TEST_F(SongRuler, RangeStartingInsideABarShowsALeadingLabel) {
    configure(768);
    // Bar 1 began 100 ticks before the range, so its label lies at x -100, exactly ten font sizes
    // out, and the limit itself counts as hidden. From a start of 50 the label lies at -50 and
    // shows.
    ruler.setStartTick(100, 868, false);
    updateDrawables();
    ASSERT_GE(ruler.barLabelCount(), 2u);
    EXPECT_EQ(ruler.barLabel(0)->getText(), "1");
    EXPECT_FLOAT_EQ(ruler.barLabel(0)->position().x, -100);
    EXPECT_FALSE(ruler.barLabel(0)->visible()) << "not above -10 font sizes";
    EXPECT_EQ(ruler.barLabel(1)->getText(), "2");
    EXPECT_FLOAT_EQ(ruler.barLabel(1)->position().x, 92);
    ruler.setStartTick(50, 818, false);
    updateDrawables();
    EXPECT_TRUE(ruler.barLabel(0)->visible());
}

TEST_F(SongRuler, DenseBarsKeepOnlyTheLabelledBars) {
    configure(400);
    // 400 px over 100 bars. With a stride of 4 the lines thin out together with the labels, so
    // bars 1, 5 and 9 keep both.
    ruler.setStartTick(0, 100 * 192, false); // 4 px per bar
    EXPECT_EQ(ruler.barLabelStride(), 4u);
    EXPECT_EQ(ruler.lastCalculatedDivision(), 0);
    const std::vector<float> bars = lines(0);
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[1] - bars[0], 16) << "every fourth bar";
    updateDrawables();
    EXPECT_EQ(ruler.barLabel(0)->getText(), "1");
    EXPECT_EQ(ruler.barLabel(1)->getText(), "5");
    EXPECT_EQ(ruler.barLabel(2)->getText(), "9");
}

TEST_F(SongRuler, BarNumbersOfALongSongNeverRunTogetherAndKeepTheirBarsWhileScrolling) {
    // 16 px per bar, one label per bar by the stride; two- and three-digit numbers (20 and 30 px)
    // are wider than that.
    song.setLength(400 * 192);
    configure(768);
    const auto shownBars = [&](float startBar) {
        ruler.setStartTick(startBar * 192, (startBar + 48) * 192, false);
        updateDrawables();
        std::map<std::string, float> shown; // number: its left edge
        // Far enough left that the first visible label passes the gap check whatever its position.
        float lastRight = -1e9f;
        for (size_t i = 0; i < ruler.barLabelCount(); ++i) {
            const std::shared_ptr<PWLabel> label = ruler.barLabel(i);
            if (!label->visible()) continue;
            const float x = float(label->position().x);
            EXPECT_GE(x - lastRight, 0.5f * test::kGlyphWidth)
                << "bar " << label->getText() << " runs into the number before it";
            lastRight = x + label->textWidth();
            shown[label->getText()] = x;
        }
        return shown;
    };
    EXPECT_GE(shownBars(0).size(), 20u);
    const std::map<std::string, float> at100 = shownBars(100);
    EXPECT_GE(at100.size(), 10u);
    const std::map<std::string, float> at101 = shownBars(101);
    // Moving on by one bar must not change which bars carry a number. Bars from 148 on are left
    // out, as they stand at the right edge of the earlier range, where the scroll itself may bring
    // a number in.
    for (const auto& [bar, x] : at101)
        if (std::stoi(bar) < 148) EXPECT_EQ(at100.count(bar), 1u) << "bar " << bar << " shows only after a scroll";
}

// The render thread lays the bar numbers out while the main thread scrolls the ruler through
// ranges that start inside a bar, whose number stands left of the range.
TEST_F(SongRuler, TheBarNumbersAreLaidOutWhileTheRulerScrolls) {
    song.setLength(400 * 192);
    configure(768);
    EXPECT_TRUE(scrollWhileLaidOut([&] { updateDrawables(); }, [&](int i) {
        // Steps of 37 ticks put the starts at varying offsets inside a bar, and the range's length
        // changes between 768, 2768 and 4768 ticks, so the scale changes along with the position.
        const float start = float(100 + i * 37);
        ruler.setStartTick(start, start + 768 + float(i % 3) * 2000, false);
    }));
    // The last scroll may have come after the other thread's last layout, so the labels are laid
    // out once more for the final range. Each is then checked against its own text: number 5 must
    // stand at tick 768.
    updateDrawables();
    ASSERT_GE(ruler.barLabelCount(), 2u);
    for (size_t i = 0; i < ruler.barLabelCount(); ++i) {
        const std::shared_ptr<PWLabel> label = ruler.barLabel(i);
        const float barStart = float((std::stoi(label->getText()) - 1) * 192);
        EXPECT_NEAR(label->position().x, ruler.getXfromTick(barStart), 0.5) << "bar " << label->getText();
    }
}

TEST_F(SongRuler, DottedAndTripletSnapsScaleTheFinerDivisions) {
    configure(768 * 8);
    ruler.setLastVisibleDivision(3);
    // A triplet takes two thirds of the straight length: division 3 goes from 24 ticks to 16,
    // which is 128 px at 8 px per tick. The dotted value 2 below takes one and a half times, 36
    // ticks.
    ruler.setSnapTuplet(3);
    ruler.calculateVisibleGrid(); // 0 to 768 at 8 px per tick: every division is calculated
    for (auto [division, length] : {std::pair{3, 16.0f}, {4, 8.0f}, {5, 4.0f}, {6, 2.0f}})
        EXPECT_FLOAT_EQ(ruler.getLineCoordsOfDivision(uint8_t(division))->lineDistance, length * 8)
            << division;
    ruler.setSnapTuplet(2);
    ruler.calculateVisibleGrid();
    for (auto [division, length] : {std::pair{3, 36.0f}, {4, 18.0f}, {5, 9.0f}, {6, 4.5f}})
        EXPECT_FLOAT_EQ(ruler.getLineCoordsOfDivision(uint8_t(division))->lineDistance, length * 8)
            << division;
    EXPECT_TRUE(lines(1).empty()) << "straight divisions above the snap are hidden in a dotted grid";
    EXPECT_TRUE(lines(2).empty());
    EXPECT_FALSE(lines(3).empty());
}

TEST_F(SongRuler, ScrollGesturesStopAtTheSongEnds) {
    ruler.setSize({768, 40});
    ruler.setStartTick(0, 768, false);
    ruler.scrollGesturePx(100, false);
    EXPECT_FLOAT_EQ(ruler.startTick(), 0);
    ruler.scrollGesturePx(-100, false);
    EXPECT_FLOAT_EQ(ruler.startTick(), 100);
    EXPECT_FLOAT_EQ(ruler.endTick(), 868);
    // This range already ends at ten times the song's length, 192000, so a further scroll towards
    // the end has nowhere to go.
    ruler.setStartTick(19200 - 768, 19200 * 10, false);
    ruler.scrollGesturePx(-100, false);
    EXPECT_FLOAT_EQ(ruler.endTick(), 192000) << "already at overlength times the song length";
}

TEST_F(SongRuler, ZoomStopsAtTheSmallestAndLargestRange) {
    ruler.setSize({768, 40});
    ruler.setStartTick(0, 768, false);
    // The smallest range is 48 ticks, a quarter of a bar; the largest is 192000, ten song lengths
    // from tick 0. Both gestures overshoot by far, so the limits decide the result and not the
    // zoom's speed.
    ruler.zoomGesturePx(10000, 384, false);
    EXPECT_FLOAT_EQ(ruler.endTick() - ruler.startTick(), 48);
    ruler.zoomGesturePx(-1e6f, 384, false);
    EXPECT_FLOAT_EQ(ruler.startTick(), 0);
    EXPECT_FLOAT_EQ(ruler.endTick(), 192000);
}

TEST_F(SongRuler, AnimatedRangeChangesStepTowardsTheDestination) {
    ruler.setSize({768, 40});
    ruler.setStartTick(0, 768, false);
    ruler.setStartTick(1000, 1768, true);
    EXPECT_TRUE(ruler.scrolling());
    // An animated change only sets the destination; the range stays put until scroll() is called,
    // one step per call.
    EXPECT_FLOAT_EQ(ruler.startTick(), 0);
    ruler.scroll();
    EXPECT_GT(ruler.startTick(), 0);
    EXPECT_LT(ruler.startTick(), 1000);
    // The count bounds the loop, so an animation that never arrives fails the checks below instead
    // of hanging the run.
    for (int i = 0; i < 1000 && ruler.scrolling(); ++i)
        ruler.scroll();
    EXPECT_FALSE(ruler.scrolling());
    EXPECT_FLOAT_EQ(ruler.startTick(), 1000);
    EXPECT_FLOAT_EQ(ruler.endTick(), 1768);
}

TEST_F(SongRuler, ShowingATickKeepsTheZoomAndMovesOnlyForATickOutOfSight) {
    ruler.setSize({768, 40});
    struct Case {
        float tick;
        float start; // expected start of the range 768 wide, from a range at 768 to 1536
    };
    // The lead is 15 % of the range, 115.2 ticks, so the range holds still for ticks up to 652.8
    // past its start. Tick 1468 is 700 past it and moves the start to 1352.8; for tick 50 the
    // start would be -65.2 and is held at 0.
    const Case cases[] = {
        {768, 768},           // the range's start
        {768 + 652, 768},     // within its first 85 %
        {768 + 700, 1468 - 115.2f}, // in its last 15 %: to the playhead's lead
        {2000, 2000 - 115.2f},      // beyond its end
        {500, 500 - 115.2f},        // before its start
        {50, 0},                    // near the song start: the range starts at 0
    };
    for (const Case& c : cases) {
        ruler.setStartTick(768, 1536, false);
        ruler.showTickAnimated(c.tick, false);
        EXPECT_FLOAT_EQ(ruler.startTick(), c.start) << "tick " << c.tick;
        EXPECT_FLOAT_EQ(ruler.endTick() - ruler.startTick(), 768) << "tick " << c.tick;
    }
    ruler.setStartTick(768, 1536, false);
    ruler.showTickAnimated(4000, true);
    EXPECT_TRUE(ruler.scrolling()) << "animated, towards the tick";
    // The destination is known at once, while the start itself still has to travel there.
    EXPECT_FLOAT_EQ(ruler.startTickDest(), 4000 - 115.2f);
}

TEST_F(SongRuler, PinchKeepsTheTicksUnderTheFingers) {
    ruler.setSize({1000, 40});
    ruler.setStartTick(1000, 2000, false);
    // Fingers at ticks 1200 and 1800 spread to x 100 and 900.
    ruler.setStartTickFromTouchPoints({100, 0}, {200, 0}, {900, 0}, {800, 0}, 1000);
    EXPECT_NEAR(ruler.getTickFromX(100), 1200, 0.01);
    EXPECT_NEAR(ruler.getTickFromX(900), 1800, 0.01);
    ruler.setStartTickFromTouchPoints({0, 0}, {200, 0}, {900, 0}, {800, 0}, 1000);
    EXPECT_NEAR(ruler.getTickFromX(100), 1200, 0.01) << "a finger at x 0 changes nothing";
}

TEST_F(SongRuler, PinchThatCannotStartAtTickZeroLeavesTheRange) {
    ruler.setSize({1000, 40});
    ruler.setStartTick(0, 1000, false);
    // Finger 2 holds tick 0 right of the edge: no mapping starts at or after tick 0 until
    // finger 1 would pass finger 2.
    ruler.setStartTickFromTouchPoints({900, 0}, {1000, 0}, {50, 0}, {0, 0}, 1000);
    EXPECT_FLOAT_EQ(ruler.startTick(), 0);
    EXPECT_FLOAT_EQ(ruler.endTick(), 1000);
}

TEST_F(SongRuler, PlayheadSnapsToTheNearestGridPoint) {
    ruler.setSize({768, 40});
    ruler.setStartTick(0, 768, false);
    // The grid points lie 24 ticks apart here. Tick 36 is midway between 24 and 48 and goes to the
    // lower one.
    for (auto [tick, snapped] : {std::pair{35, 24}, {36, 24}, {37, 48}}) {
        ruler.playheadMovedTo(tick);
        EXPECT_EQ(song.cursor(), snapped) << tick;
    }
    EXPECT_EQ(log.wakes, 3);
    EXPECT_EQ(log.songPosSends, 3);
    // The log keeps the last scrub only, the one around the cursor at 48: 24 ticks to each side.
    EXPECT_EQ(log.scrubFrom, 24u) << "half a beat either side";
    EXPECT_EQ(log.scrubTo, 72u);
}

TEST_F(SongRuler, PlayheadTouchWhilePlayingRestartsAndEndsALoopPassedByTheCursor) {
    ruler.setSize({768, 40});
    ruler.setStartTick(0, 768, false);
    song.setMarkerRight(192);
    song.setLooping(true);
    log.playing = true;
    platform::Touch raw{};
    PWTouch touch(raw);
    // Cancels whatever position the raw touch starts with and puts it at x 400, which is tick 400
    // and so beyond the loop's right marker at 192.
    touch.shiftBy({-double(touch.pos().x) + 400, 0});
    ruler.touchBegan(touch);
    EXPECT_EQ(log.setPlayingCalls, std::vector<bool>{false});
    // The touch stops playback first and sends no position yet. Its end drops the loop, which the
    // cursor has passed, and then starts playback again.
    EXPECT_EQ(log.songPosSends, 0);
    ruler.touchEnded(touch);
    EXPECT_FALSE(song.looping());
    EXPECT_EQ(log.setPlayingCalls, (std::vector<bool>{false, true}));
}

TEST_F(SongRuler, PlayheadIsIgnoredWhileRecording) {
    ruler.setSize({768, 40});
    log.recording = true;
    ruler.playheadMovedTo(300);
    EXPECT_EQ(song.cursor(), 0);
}

TEST(SongRulerGrid, DrawsFullHeightLinesUpToItsFinestDivision) {
    testing::TempHome home;
    test::NodeRig rig;
    Song song;
    song.setLength(19200);
    SongRulerNode ruler(&rig.manager, song);
    SongRulerGridNode grid(&rig.manager);
    // The grid's own limit holds even where the ruler calculates finer lines, hence the empty
    // division 2 below.
    grid.setLastVisibleDivision(1);
    grid.setSize({768, 300});
    ruler.addDelegate(&grid);
    ruler.setLabelFont(test::glyphFont(home, rig.thread), PWColor::white(), {0, 0});
    ruler.setStrideFactorLines(0.5f);
    ruler.setSize({768, 40});
    ruler.setStartTick(100, 868, false);
    EXPECT_EQ(grid.lastDrawnDivision(), 1);
    // The ruler has already told the grid its range and divisions; the vertices come only with
    // this call. Half bars between 100 and 868 are 288, 480, 672 and 864, since 96 lies before the
    // range.
    grid.updateFrame();
    EXPECT_EQ(grid.lineVBO(0).count, 2u * 4) << "bars at 192..768";
    EXPECT_EQ(grid.lineVBO(1).count, 2u * 4);
    EXPECT_EQ(grid.lineVBO(2).count, 0u);
}

// The render thread lays out the grid's lines while the main thread scrolls the ruler.
TEST(SongRulerGrid, TheLinesAreLaidOutWhileTheRulerScrolls) {
    testing::TempHome home;
    test::NodeRig rig;
    Song song;
    song.setLength(19200);
    SongRulerNode ruler(&rig.manager, song);
    SongRulerGridNode grid(&rig.manager);
    grid.setSize({768, 300});
    ruler.addDelegate(&grid);
    ruler.setLabelFont(test::glyphFont(home, rig.thread), PWColor::white(), {0, 0});
    ruler.setSize({768, 40});
    EXPECT_TRUE(scrollWhileLaidOut([&] { grid.updateFrame(); }, [&](int i) {
        // The range's length cycles through 768, 1268 and 1768 ticks, so the number of lines
        // changes between layouts and not just their positions.
        ruler.setStartTick(float(i * 10), float(i * 10 + 768 + (i % 3) * 500), false);
    })) << "the grid was not laid out twice while the ruler scrolled";
}

} // namespace
} // namespace tonaro
