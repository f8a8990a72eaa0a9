/*
 * Checks how a waveform node turns a window of a sound into line vertices, using small generated
 * files whose pixels can be worked out by hand. A test sets a sound and a window, updateFrame
 * fills the line buffer, and the test reads lastSource and the vertices. Columns that must come
 * from the file are read by a worker, with the sound's cached overview drawn meanwhile, so most
 * tests update, wait for the worker and update again. Some tests run updateFrame on a second
 * thread while the first one changes the node, as happens between the main and render threads.
 */
#include "View/AudioEditor/WaveformNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::Point2;
using test::vertexAt;
using Source = WaveformNode::Source;

/** A node 1000 pixels wide and 200 high over sounds written to a temporary folder. */
class Waveform : public ::testing::Test {
protected:
    // With 1000 columns a range of r seconds shows r / 1000 seconds per pixel, and at a height of
    // 200 a merged waveform has its centre at y 100. The expected numbers in the tests rest on
    // this size.
    Waveform() { node.setSize({1000, 200}); }
    std::shared_ptr<SNSound> sound(const std::string& name, double seconds, uint16_t channels,
                                   const test::EditorSignal& signal = test::drumLoop) {
        return test::openSound(test::writeSignal(home.path() / name, uint32_t(seconds * test::kEditorRate), channels,
                                                 signal));
    }
    /** A rebuild, then another once the worker's columns are there. */
    void rebuild() {
        node.frame();
        node.updateFrame();
        // Without this wait the second update could still find the overview, and the source a test
        // sees would depend on the worker's speed.
        WaveformNode::waitForColumns();
        node.updateFrame();
    }

    /** Calls `change` with 0, 1, 2... while another thread rebuilds the node as the render thread
        does: at least `times` times, an even number of times, and until the node was rebuilt
        twice meanwhile. */
    void changeWhileRebuilt(int times, const std::function<void(int)>& change) {
        std::atomic<bool> changed{false};
        std::atomic<int> rebuilds{0};
        std::thread render([&] {
            while (!changed.load()) {
                node.updateFrame();
                ++rebuilds;
            }
        });
        // Starting a thread takes time. Waiting for the first rebuild makes sure that the changes
        // do not all happen before the other thread has begun.
        while (rebuilds.load() == 0)
            std::this_thread::yield();
        const int before = rebuilds.load();
        // The loop ends at an even i, so the last call of change had an odd number. Tests that
        // alternate between two states rely on it: the state of the odd calls is the one left at
        // the end. With 6 times the last call is number 5, or a later odd one if the rebuilds are
        // slow.
        for (int i = 0; i < times || i % 2 != 0 || rebuilds.load() < before + 2; ++i)
            change(i);
        changed = true;
        render.join();
        EXPECT_GE(rebuilds.load(), before + 2);
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // node goes before the manager it points to, and both go before the folder with the files.
    testing::TempHome home;
    test::NodeRig rig;
    WaveformNode node{&rig.manager};
};

TEST_F(Waveform, TheWindowStaysInsideTheSound) {
    node.setSound(sound("ten.wav", 10, 1));
    struct Case {
        float start, range, wantStart, wantRange;
    };
    // The limits apply to start and range separately. In the last case the range of 100 s is cut
    // to the 10 s of the sound while the start stays at 2, and the animated call after the loop
    // begins from there.
    const Case cases[] = {
        {-1, 2, 0, 2},          // no negative start
        {1, 0.0001f, 1, 0.001f}, // at least 1 ms
        {2, 100, 2, 10},        // at most the sound's length
    };
    for (const Case& c : cases) {
        node.setStartSec(c.start, c.range, false);
        EXPECT_FLOAT_EQ(node.secStart(), c.wantStart) << c.start;
        EXPECT_FLOAT_EQ(node.secStartDest(), c.wantStart) << c.start;
        EXPECT_NEAR(node.secRange(), c.wantRange, 1e-4) << c.start;
    }
    node.setStartSec(3, 1, true);
    EXPECT_FLOAT_EQ(node.secStartDest(), 3);
    EXPECT_FLOAT_EQ(node.secStart(), 2) << "animated: the inertia moves the start";
}

// The new sound is 4 s long. A window from 6 s to 8 s has nothing left to show, so the whole sound
// is shown. One from 3 s to 8 s still has a valid start and keeps it, with the range cut to 4 - 3
// = 1 s.
TEST_F(Waveform, AShorterSoundZoomsOutOrShortensTheWindow) {
    const auto longer = sound("long.wav", 10, 1), shorter = sound("short.wav", 4, 1);
    node.setSound(longer);
    node.setStartSec(6, 2, false);
    node.setSound(shorter);
    EXPECT_FLOAT_EQ(node.secStart(), 0) << "starting beyond the end: the whole sound";
    EXPECT_NEAR(node.secRange(), 4, 1e-4);
    node.setSound(longer);
    node.setStartSec(3, 5, false);
    node.setSound(shorter);
    EXPECT_FLOAT_EQ(node.secStart(), 3);
    EXPECT_NEAR(node.secRange(), 1, 1e-4) << "ending beyond the end: cut there";
}

TEST_F(Waveform, InertiaGlidesFastWhenFarAndSnapsWhenNear) {
    node.setSound(sound("minute.wav", 60, 1));
    node.setStartSec(0, 10, false); // 0.01 s per pixel
    node.setStartSec(10, 10, true);
    node.updateInertia();
    // A step covers half of the distance raised to the power 0.9. From 10 s away that is 0.5 *
    // 7.94, about 3.97 s.
    EXPECT_NEAR(node.secStart(), 0.5 * std::pow(10.0, 0.9), 1e-3);
    int steps = 1;
    // The exact comparison of floats works because the last step sets the start to the destination
    // itself. The limit of 100 steps keeps a glide that never arrives from hanging the test.
    while (node.secStart() != node.secStartDest() && steps < 100) {
        const float before = node.secStart();
        node.updateInertia();
        ++steps;
        if (node.secStart() == node.secStartDest()) {
            EXPECT_LE(10 - before, 0.02f + 1e-4) << "snaps within 2 px";
        }
    }
    EXPECT_FLOAT_EQ(node.secStart(), 10);
    EXPECT_LT(steps, 30);
}

TEST_F(Waveform, APinchKeepsTheSecondsUnderEachFinger) {
    node.setSound(sound("twenty.wav", 20, 1));
    node.setStartSec(0, 10, false); // x 100 shows 1 s, x 200 shows 2 s
    // Each finger is given as its new point, then its previous one. Finger one stays at x 100,
    // over 1 s, and finger two goes from x 200, over 2 s, to x 300. One second now spans 200
    // pixels, 0.005 s each, so the window is 5 s long and starts at 1 - 100 * 0.005 = 0.5 s.
    node.setStartSecFromTouchPoints({100, 0}, {100, 0}, {300, 0}, {200, 0}, 1000);
    EXPECT_NEAR(node.secStart(), 0.5, 1e-4);
    EXPECT_NEAR(node.secRange(), 5.0, 1e-4);

    struct Refused {
        const char* why;
        double x1, prev1, x2, prev2;
    };
    // For these points no usable window exists, and the old one must stay untouched. In the last
    // entry the fingers were 0.001 pixel apart, which is 0.00001 s, and are now 200 pixels apart:
    // the window would be 0.00005 s long.
    const Refused refused[] = {
        {"fingers at the same x", 300, 100, 300, 200},
        {"finger one at x 0", 0, 100, 300, 200},
        {"an inverted window", 300, 100, 100, 200},
        {"a window of 1 ms or less", 100, 100, 300, 100.001},
    };
    for (const Refused& r : refused) {
        node.setStartSec(0, 10, false);
        node.setStartSecFromTouchPoints({r.x1, 0}, {r.prev1, 0}, {r.x2, 0}, {r.prev2, 0}, 1000);
        EXPECT_FLOAT_EQ(node.secStart(), 0) << r.why;
        EXPECT_FLOAT_EQ(node.secRange(), 10) << r.why;
    }

    // Closing from x 100 and 200 to 150 and 160 would start at -14 s: finger one is taken
    // left in 0.1-pixel steps to x 80, where the start reaches 0.
    node.setStartSec(0, 10, false);
    // With finger one at x 80 and finger two at x 160, one second spans 80 pixels. That is 0.0125
    // s per pixel, or 12.5 s over the 1000 pixels.
    node.setStartSecFromTouchPoints({150, 0}, {100, 0}, {160, 0}, {200, 0}, 1000);
    EXPECT_GE(node.secStart(), 0);
    EXPECT_LT(node.secStart(), 0.01);
    EXPECT_NEAR(node.secRange(), 12.5, 0.1);
}

TEST_F(Waveform, TheSourceFollowsTheSamplesPerPixel) {
    const auto s = sound("twenty.wav", 20, 1);
    node.setSound(s);
    const float rate = s->sampleRate();
    const float threshold = float(s->waveformZoom1To2SppThreshold());
    // Without a cached overview the cases that expect the cache could not be told from a sound
    // that has none.
    ASSERT_GT(s->waveformCacheLength(), 0u);
    struct Case {
        float spp;
        bool lowQuality;
        Source want;
    };
    // Up to 6 samples per pixel the samples themselves are drawn, above that the minimum and
    // maximum of each column, and beyond the sound's own threshold its cache. The last case shows
    // that low quality takes the cache even where the samples would be drawn.
    const Case cases[] = {
        {6, false, Source::Samples},
        {6.2f, false, Source::MinMax},
        {threshold * 0.9f, false, Source::MinMax},
        {threshold * 1.2f, false, Source::Cache},
        {6, true, Source::Cache},
    };
    for (const Case& c : cases) {
        node.setLowQuality(c.lowQuality);
        // The range is worked out from the samples per pixel wanted: the 1000 pixels need spp *
        // 1000 samples, divided by the rate to get seconds.
        node.setStartSec(0.1f, c.spp * 1000 / rate, false);
        rebuild();
        EXPECT_EQ(node.lastSource(), c.want) << c.spp;
        EXPECT_EQ(node.lineVBO().count, 2000u) << "two vertices per column: " << c.spp;
    }
}

TEST_F(Waveform, TheRenderThreadDrawsTheOverviewUntilTheWorkersColumnsArrive) {
    node.setSound(sound("twenty.wav", 20, 1));
    node.setStartSec(1, 0.5f, false); // 22 samples per pixel: columns from the file
    std::promise<void> gate;
    // Keeps the worker busy until the gate opens. The columns asked for by the next updateFrame
    // queue up behind this task, so the state before their arrival can be checked without a race.
    WaveformNode::columnWorker().async([opened = gate.get_future().share()] { opened.wait(); });
    node.frame();
    node.updateFrame();
    EXPECT_EQ(node.lastSource(), Source::Cache) << "the worker is busy: the overview meanwhile";
    EXPECT_EQ(node.lineVBO().count, 2000u);
    // The gate has to open before waitForColumns, which would otherwise wait for a worker that is
    // itself waiting.
    gate.set_value();
    WaveformNode::waitForColumns();
    EXPECT_TRUE(node.frameChanged()) << "the worker asks for a new frame";
    node.updateFrame();
    EXPECT_EQ(node.lastSource(), Source::MinMax);
}

// Columns on their way change nothing drawn: a kept picture names the lines until they arrive,
// which asks for a frame of what changed, not of the whole screen.
TEST_F(Waveform, LinesWaitingForColumnsAreNamedUntilTheyArrive) {
    node.setSound(sound("twenty.wav", 20, 1));
    node.setStartSec(1, 0.5f, false); // columns from the file
    std::promise<void> gate;
    WaveformNode::columnWorker().async([opened = gate.get_future().share()] { opened.wait(); });
    node.frame();
    node.updateFrame();
    ASSERT_FALSE(node.linesComplete()) << "the worker is busy: the columns are on their way";
    PWPictureCache::Key waiting;
    EXPECT_TRUE(node.addLinesKey(waiting));
    // Takes away any request for a whole frame made during the set-up, so that the check further
    // down sees just what the arrival of the columns asked for.
    rig.thread.takeWholeFrameRequest();
    gate.set_value();
    WaveformNode::waitForColumns();
    PWPictureCache::Key arrived;
    EXPECT_FALSE(node.addLinesKey(arrived)) << "the columns arrived: the lines are due";
    EXPECT_FALSE(rig.thread.takeWholeFrameRequest());
    EXPECT_TRUE(rig.thread.requireRendering());
}

TEST_F(Waveform, ColumnsReadBeforeAnEditAreNotDrawnAfterIt) {
    // A ramp: reversed, the same length, every column changes.
    const auto s = sound("ramp.wav", 2, 1, [](uint32_t i, uint16_t) { return -0.9 + i * 1.8 / 88200; });
    node.setSound(s);
    node.setStartSec(0, 0.5f, false);
    rebuild();
    ASSERT_EQ(node.lastSource(), Source::MinMax);
    const float before = vertexAt(node.lineVBO(), 0).y;
    ASSERT_TRUE(s->editRange(SNFrameRange{0, s->bufferLength()}, kSNEditReverse, 0));
    node.setFrameChanged(true);
    rebuild();
    EXPECT_GT(vertexAt(node.lineVBO(), 0).y, before + 50) << "the reversed ramp starts high";
}

// The sampler's undo opens the sound's earlier file on the main thread while the render thread
// lays the waveform out.
TEST_F(Waveform, TheRenderThreadLaysOutWhileTheSoundOpensAnotherFile) {
    const auto shown = sound("long.wav", 20, 2);
    const fs::path shorter = home.path() / "short.wav";
    // The sound returned is dropped, as only the file is needed. It is mono and 2 s long against
    // the stereo 20 s of the other, so both the channel count and the length change under the
    // render thread.
    sound("short.wav", 2, 1);
    const fs::path longer = home.path() / "long.wav";
    node.setSound(shown);
    node.setStartSec(0, 2, false);
    changeWhileRebuilt(6, [&](int i) { EXPECT_TRUE(shown->setAudioFile((i % 2 ? longer : shorter).string())); });
    WaveformNode::waitForColumns();
    // The last change has an odd number and opens the longer file, so the sound must end up with
    // two channels.
    EXPECT_EQ(shown->channels(), 2);
}

// A region view's layout resizes its waveform on the main thread while the render thread
// rebuilds it: only the rebuild grows the line buffer it fills.
TEST_F(Waveform, AWaveformResizedWhileTheRenderThreadRebuildsItDrawsItsLastWidth) {
    node.setSound(sound("ten.wav", 10, 1));
    node.setStartSec(0, 10, false);
    // Widths of 3000 and 100 pixels need 6000 and 200 vertices, so the buffer's need jumps back
    // and forth during the rebuilds. The last call is odd and leaves 100.
    changeWhileRebuilt(20, [&](int i) { node.setSize({i % 2 ? 100.0 : 3000.0, 200}); });
    rebuild();
    EXPECT_EQ(node.lineVBO().count, 200u) << "two vertices a column of the last width";
}

// A memory warning reaches the views on the main thread while the render thread fills the lines.
TEST_F(Waveform, AMemoryWarningWhileTheRenderThreadRebuildsFreesOnlyWhatTheLinesLeave) {
    node.setSound(sound("ten.wav", 10, 1));
    node.setStartSec(0, 10, false);
    node.setSize({3000, 200});
    rebuild();
    // The node is made narrow without a rebuild, so the first warnings may meet a buffer that
    // still holds the 6000 vertices of the wide picture. Rebuilds on the other thread then use 200
    // of them, and the rest is what a warning can free.
    node.setSize({100, 200});
    changeWhileRebuilt(20, [&](int) { node.didReceiveMemoryWarning(); });
    rebuild();
    EXPECT_EQ(node.lineVBO().count, 200u);
    EXPECT_LT(node.lineVBO().allocated, 6000u) << "the wide picture's memory was kept";
}

// Each channel gets half of the height, 100 pixels. The left one is centred at 150, and 0.5 of its
// half-height of 50 puts the line at 175. The right one is centred at 50 and lies at 25. The
// second vertex of a column is one pixel higher in y, as a line between equal points would have no
// length.
TEST_F(Waveform, StereoLanesSplitTheHeightFirstChannelOnTop) {
    // Left +0.5, right -0.5, flat: each column is a one-pixel line at the level.
    node.setSound(sound("dc.wav", 20, 2, [](uint32_t, uint16_t c) { return c == 0 ? 0.5 : -0.5; }));
    node.setShowStereo(true);
    node.zoomAll();
    rebuild();
    ASSERT_EQ(node.lastSource(), Source::Cache);
    // Two lanes of 1000 columns with two vertices each. The left lane fills the first 2000, so the
    // right one starts at index 2000.
    ASSERT_EQ(node.lineVBO().count, 4000u);
    EXPECT_EQ(vertexAt(node.lineVBO(), 0), (Point2{0, 175})) << "centre 150, half-height 50";
    EXPECT_EQ(vertexAt(node.lineVBO(), 1), (Point2{0, 176}));
    EXPECT_EQ(vertexAt(node.lineVBO(), 2000), (Point2{0, 25})) << "centre 50";
    EXPECT_EQ(vertexAt(node.lineVBO(), 2001), (Point2{0, 26}));
    node.setShowStereo(false);
    rebuild();
    EXPECT_EQ(node.lineVBO().count, 2000u);
    EXPECT_NEAR(vertexAt(node.lineVBO(), 0).y, 50, 1.01) << "merged: the lowest minimum";
    EXPECT_NEAR(vertexAt(node.lineVBO(), 1).y, 150, 1.01) << "and the highest maximum";
}

TEST_F(Waveform, FlatMinMaxColumnsStillShowAsSlantedPixels) {
    node.setSound(sound("silence.wav", 2, 1, [](uint32_t, uint16_t) { return 0.0; }));
    // Ten samples per pixel lie above the limit for single samples and need columns read from the
    // file, which is the drawing that slants its flat columns.
    node.setStartSec(0.5f, 10 * 1000 / float(test::kEditorRate), false); // 10 samples per pixel
    rebuild();
    ASSERT_EQ(node.lastSource(), Source::MinMax);
    EXPECT_EQ(vertexAt(node.lineVBO(), 0), (Point2{0, 100}));
    // A column with equal minimum and maximum gets its length from a step of one pixel in x. The
    // first column steps right, since a step left from x 0 would leave the node.
    EXPECT_EQ(vertexAt(node.lineVBO(), 1), (Point2{1, 100})) << "the first column leans right";
    EXPECT_EQ(vertexAt(node.lineVBO(), 2), (Point2{1, 100}));
    EXPECT_EQ(vertexAt(node.lineVBO(), 3), (Point2{0, 100})) << "the others lean left";
}

// Each segment has two vertices, so the odd indices are the segments' ends: index 1 at x 1, index
// 3 at x 2. The first segment has no earlier sample to come from and is drawn level, and from the
// second on the ramp rises.
TEST_F(Waveform, SamplesAreAPolylineWhoseFirstSegmentIsFlat) {
    // A ramp from -1 up: value k lies at x = k + 1.
    node.setSound(sound("ramp.wav", 1, 1, [](uint32_t i, uint16_t) { return -1.0 + i * 2.0 / 44100; }));
    node.setStartSec(0, 1000 / float(test::kEditorRate), false); // one sample per pixel
    rebuild();
    ASSERT_EQ(node.lastSource(), Source::Samples);
    const PWVBO& v = node.lineVBO();
    EXPECT_FLOAT_EQ(vertexAt(v, 0).y, vertexAt(v, 1).y);
    EXPECT_EQ(vertexAt(v, 1).x, 1);
    EXPECT_EQ(vertexAt(v, 3).x, 2);
    EXPECT_GT(vertexAt(v, 3).y, vertexAt(v, 2).y);
}

TEST_F(Waveform, AMissingOrUnreadableFileShowsACrossUntilItIsBack) {
    const fs::path path = home.path() / "gone.wav";
    const auto s = sound("gone.wav", 20, 1);
    const fs::path aside = home.path() / "aside.wav";
    // The file is moved after the sound was opened, so the node gets a valid sound whose file is
    // missing. The cross is two diagonals, which makes four vertices.
    fs::rename(path, aside);
    node.setSound(s);
    node.zoomAll();
    rebuild();
    ASSERT_EQ(node.lastSource(), Source::Cross);
    ASSERT_EQ(node.lineVBO().count, 4u);
    EXPECT_EQ(vertexAt(node.lineVBO(), 0), (Point2{0, 0}));
    EXPECT_EQ(vertexAt(node.lineVBO(), 1), (Point2{1000, 200}));
    EXPECT_EQ(vertexAt(node.lineVBO(), 2), (Point2{0, 200}));
    EXPECT_EQ(vertexAt(node.lineVBO(), 3), (Point2{1000, 0}));
    fs::rename(aside, path);
    rebuild();
    EXPECT_EQ(node.lastSource(), Source::Cache) << "looked for again at each rebuild";
    EXPECT_EQ(node.lineVBO().count, 2000u);

    // The file goes while the node zooms in: the columns cannot be read.
    fs::remove(path);
    // At 0.2 s the window shows about 9 samples per pixel, which the cached overview is too coarse
    // for. The node has to read the file, and the cross appears even though the overview was drawn
    // before.
    node.setStartSec(0.5f, 0.2f, false);
    rebuild();
    EXPECT_EQ(node.lastSource(), Source::Cross);
}

TEST_F(Waveform, NoSoundDrawsNothingAndConvertsToZero) {
    EXPECT_EQ(node.getPxFromSec(1), 0);
    EXPECT_EQ(node.getSecFromPx(100), 0);
    EXPECT_EQ(node.getSecFromPxWithoutStart(100), 0);
    rebuild();
    EXPECT_EQ(node.lineVBO().count, 0u);
    node.setSound(sound("one.wav", 1, 1));
    node.setStartSec(0.5f, 0.25f, false);
    EXPECT_FLOAT_EQ(node.getPxFromSec(0.75f), 1000);
    EXPECT_FLOAT_EQ(node.getSecFromPx(500), 0.625f);
    EXPECT_FLOAT_EQ(node.getSecFromPxWithoutStart(500), 0.125f);
}

} // namespace
} // namespace tonaro
