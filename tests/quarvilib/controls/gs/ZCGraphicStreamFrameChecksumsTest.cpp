// The frame checksums of a stream compared with those of the stream drawn before: where the
// picture may change, and the lists that execute only the frames reaching there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamFrameChecksums.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "tests/quarvilib/controls/gs/RecordingEngine.h"

namespace qrQuarviV12_6_0_140::qrGS {
namespace {

/** What the little GUI of the tests shows: a background, a button and a knob with its label. */
struct Look {
    std::uint8_t background = 20, button = 200;
    short buttonX = 10;
    int labelSize = 9;
    const char* label = "0.0 dB";
    bool extraFrame = false;
    std::int32_t imageID = 7;
};

constexpr ZURect<int> kButton{10, 10, 40, 40}; // at buttonX 10, in stream units
constexpr ZURect<int> kKnob{20, 100, 60, 140};
constexpr ZURect<int> kLabel{60, 90, 74, 150};
constexpr ZURect<int> kExtra{70, 160, 90, 190};

class FrameChecksums : public ::testing::Test {
protected:
    /** The stream of a look, kept in `writer`. */
    const Utils::ZCStMemObj& Write(ZCGraphicStreamBinaryWriter& writer, const Look& look) {
        {
            ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 200, 100}, "GUI"));
            writer.DrawSolidRect(ZCRGBAColor{look.background, 0, 0, 255}, ZURect<short>{0, 0, 100, 200});
            {
                ZCStGSFrameStructWriter button(writer, ZURect<int>{10, look.buttonX, 40, short(look.buttonX + 30)});
                writer.DrawSolidRect(ZCRGBAColor{look.button, 0, 0, 255}, ZURect<short>{0, 0, 30, 30});
            }
            {
                ZCStGSFrameStructWriter knob(writer, ZURect<int>{20, 100, 60, 140});
                writer.DrawPNGAtPosition(short(look.imageID), {0, 0}, TBitVector<unsigned int>());
                writer.Font("Helvetica", look.labelSize, ZCRGBAColor{255, 255, 255, 255}, 0);
                ZCStGSFrameStructWriter label(writer, ZURect<int>{40, -10, 54, 50});
                writer.DrawTheText(look.label, 1, Tag::kHCenter, Tag::kVCenter);
            }
            if (look.extraFrame) {
                ZCStGSFrameStructWriter extra(writer, ZURect<int>{70, 160, 90, 190});
                writer.DrawSolidRect(ZCRGBAColor{0, 255, 0, 255}, ZURect<short>{0, 0, 20, 30});
            }
        }
        return writer.GetStreamMemObj();
    }
    std::vector<SGSFrameSummary> Summary(const Look& look) {
        ZCGraphicStreamBinaryWriter writer(0);
        const auto& stream = Write(writer, look);
        std::vector<SGSFrameSummary> frames;
        EXPECT_EQ(walker.Summarise(static_cast<const char*>(stream.GetPtr()), stream.GetPtrSize(), frames), 0);
        return frames;
    }
    SGSRegion Changed(const Look& before, const Look& now) {
        return ZCGraphicStreamFrameChecksums::ChangedRegion(Summary(before), Summary(now));
    }

    FrameChecksums() {
        walker.SetImageSize([](std::int32_t, SGSSize& size) {
            size = {40, 40};
            return true;
        });
    }

    ZCGraphicStreamFrameChecksums walker;
};

bool Covers(const ZURect<int>& outer, const ZURect<int>& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right && outer.bottom >= inner.bottom;
}

TEST_F(FrameChecksums, AStreamThatDrawsTheSameChangesNothing) {
    EXPECT_TRUE(Changed({}, {}).IsEmpty());
    const std::vector<SGSFrameSummary> frames = Summary({});
    ASSERT_EQ(frames.size(), 4u) << "the stream, the button, the knob, its label";
    EXPECT_EQ(frames[0].nested, 3u);
    EXPECT_EQ(frames[2].nested, 1u);
    EXPECT_TRUE(Covers(frames[1].extent, kButton));
}

TEST_F(FrameChecksums, TheChangedRegionReachesWhatChangedAndNothingElse) {
    struct Case {
        const char* what;
        Look now;
        std::vector<ZURect<int>> reached, spared;
    };
    Look recoloured, moved, label, font, background, added;
    recoloured.button = 90;
    moved.buttonX = 150;
    label.label = "-6.0 dB";
    font.labelSize = 12;
    background.background = 40;
    added.extraFrame = true;
    const Case cases[] = {
        {"a button drawn in another colour", recoloured, {kButton}, {kKnob, kLabel}},
        {"a button moved: its old and its new place", moved, {kButton, {10, 150, 40, 180}}, {kKnob}},
        {"a label's new text", label, {kLabel}, {kButton}},
        {"a font the knob's label inherits", font, {kLabel}, {kButton}},
        {"the background under everything", background, {kButton, kKnob, kLabel, {0, 0, 100, 200}}, {}},
        {"a frame added over the others", added, {kExtra}, {}},
    };
    for (const Case& c : cases) {
        const SGSRegion region = Changed({}, c.now);
        ASSERT_FALSE(region.IsEmpty()) << c.what;
        for (const ZURect<int>& r : c.reached) {
            bool covered = false;
            for (int i = 0; i < region.count; ++i) covered = covered || Covers(region.rects[i], r);
            EXPECT_TRUE(covered) << c.what << ": a place that changed is not redrawn";
        }
        for (const ZURect<int>& r : c.spared) EXPECT_FALSE(region.Meets(r)) << c.what << ": an unchanged place is redrawn";
    }
}

TEST_F(FrameChecksums, AnImageOfUnknownSizeMayDrawAnywhereItsClipAllows) {
    Look other;
    other.imageID = 8;
    const SGSRegion known = Changed({}, other);
    EXPECT_FALSE(known.Meets(kButton));
    EXPECT_TRUE(Covers(known.Bounds(), kKnob));
    walker.SetImageSize(nullptr);
    EXPECT_TRUE(Changed({}, other).Meets(kButton)) << "no size known: anywhere";
    walker.SetImageSize([](std::int32_t, SGSSize&) { return false; });
    EXPECT_TRUE(Changed({}, other).Meets(kButton)) << "a size the renderer does not know";
}

TEST_F(FrameChecksums, DrawingThatCallsBackCountsAsChangedEveryTime) {
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 200, 100}, "GUI"));
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 10, 40, 40});
        writer.ClipRect(ZURect<short>{0, 0, 30, 30});
        writer.DrawOldStylePlugin(SGSOldStyleDraw{{Tag::kOldStyleDraw, std::int32_t(sizeof(SGSOldStyleDraw))}, nullptr, nullptr});
    }
    const auto& stream = writer.GetStreamMemObj();
    std::vector<SGSFrameSummary> before, now;
    walker.Summarise(static_cast<const char*>(stream.GetPtr()), stream.GetPtrSize(), before);
    walker.Summarise(static_cast<const char*>(stream.GetPtr()), stream.GetPtrSize(), now);
    const SGSRegion region = ZCGraphicStreamFrameChecksums::ChangedRegion(before, now);
    ASSERT_FALSE(region.IsEmpty());
    EXPECT_TRUE(Covers({9, 9, 41, 41}, region.Bounds())) << "within the frame's clip";
}

TEST_F(FrameChecksums, PointsOutsideTheStreamCountWhereverTheyLie) {
    short points[8] = {0, 0, 20, 0, 20, 10, 0, 10};
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 200, 100}, "GUI"));
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{50, 50, 70, 80});
        writer.DataPtr<short>(points, 8, Tag::kPoint2D);
        SGSDrawVertices shape{};
        shape.header = {Tag::kDrawVertices, std::int32_t(sizeof(SGSDrawVertices))};
        shape.method = Tag::kPolygon;
        shape.scale = {1, 1, 1};
        writer.DrawVertices(shape);
    }
    const auto& stream = writer.GetStreamMemObj();
    std::vector<SGSFrameSummary> before, now;
    const auto* bytes = static_cast<const char*>(stream.GetPtr());
    walker.Summarise(bytes, stream.GetPtrSize(), before);
    const std::uint64_t pointed = ZCGraphicStreamFrameChecksums::PointedDataChecksum(bytes, stream.GetPtrSize());
    EXPECT_NE(pointed, 0u);
    EXPECT_TRUE(Covers(before[1].extent, {50, 50, 60, 70})) << "the polygon's points, placed in its frame";
    points[5] = points[7] = 40; // the same stream bytes, a taller shape
    EXPECT_NE(ZCGraphicStreamFrameChecksums::PointedDataChecksum(bytes, stream.GetPtrSize()), pointed);
    walker.Summarise(bytes, stream.GetPtrSize(), now);
    const SGSRegion region = ZCGraphicStreamFrameChecksums::ChangedRegion(before, now);
    EXPECT_TRUE(Covers(region.Bounds(), {50, 50, 90, 70}));
    ZCGraphicStreamBinaryWriter inline_(0);
    const auto& inlineStream = Write(inline_, {});
    EXPECT_EQ(ZCGraphicStreamFrameChecksums::PointedDataChecksum(static_cast<const char*>(inlineStream.GetPtr()),
                                                                 inlineStream.GetPtrSize()),
              0u)
        << "no pointer records";
}

TEST_F(FrameChecksums, TheListsExecuteOnlyTheFramesReachingTheRegion) {
    Look label;
    label.label = "-6.0 dB";
    const std::vector<SGSFrameSummary> frames = Summary(label);
    std::vector<std::uint64_t> oldList, newList;
    const auto framesRun = [&](const SGSRegion& region) {
        ZCGraphicStreamFrameChecksums::ListsExecutingOnly(frames, region, oldList, newList);
        ZCGraphicStreamBinaryWriter writer(0);
        const auto& stream = Write(writer, label);
        testing::RecordingEngine engine;
        EXPECT_EQ(engine.ExecStreamWithFrameChecksums(static_cast<const char*>(stream.GetPtr()), stream.GetPtrSize(),
                                                      oldList, newList),
                  0);
        std::vector<std::string> opened;
        for (const std::string& line : engine.log)
            if (line.rfind("frame at", 0) == 0) opened.push_back(line);
        return opened;
    };
    SGSRegion label_;
    label_.Add(kLabel);
    EXPECT_EQ(framesRun(label_), (std::vector<std::string>{"frame at 100,20", "frame at 90,60"}));
    SGSRegion button;
    button.Add(kButton);
    EXPECT_EQ(framesRun(button), (std::vector<std::string>{"frame at 10,10"}))
        << "the knob is skipped with its label, which takes no entry";
}

TEST(Region, RectanglesThatMeetOrOverflowMergeIntoTheNearest) {
    SGSRegion region;
    region.Add({0, 0, 10, 10});
    region.Add({5, 5, 20, 20});
    ASSERT_EQ(region.count, 1);
    EXPECT_EQ(region.rects[0], (ZURect<int>{0, 0, 20, 20}));
    region.Add({0, 100, 10, 110});
    region.Add({100, 0, 110, 10});
    region.Add({100, 100, 110, 110});
    region.Add({}); // empty: nothing
    EXPECT_EQ(region.count, 4);
    region.Add({100, 112, 110, 120}); // a fifth: into the nearest
    EXPECT_EQ(region.count, 4);
    EXPECT_TRUE(region.Meets({100, 115, 101, 116}));
    EXPECT_FALSE(region.Meets({50, 50, 60, 60}));
}

} // namespace
} // namespace qrQuarviV12_6_0_140::qrGS
