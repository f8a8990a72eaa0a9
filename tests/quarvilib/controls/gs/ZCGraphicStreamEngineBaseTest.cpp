/*
 * Checks how the engine walks a graphic stream and turns its records into calls on virtual
 * handlers. Streams come from the binary writer, or from raw 32-bit words where they have to be
 * malformed. The engines used here count or log the handler calls, so a test compares those calls
 * and the returned code. Frames are kept on a stack while a stream runs, and the tests cover what
 * a frame inherits, what is dropped when it closes, and what carries over from one execution to
 * the next.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/controls/gs/RecordingEngine.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"
#include "tests/quarvilib/controls/gs/StreamTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;
using namespace qrQuarviV12_6_0_140::qrGS::testing;
using tonaro::testing::ResourceManagerFixture;

namespace {

constexpr ZCRGBAColor kBlack{0, 0, 0, 255};

int Exec(ZCGraphicStreamEngineBase& engine, const ZCGraphicStreamBinaryWriter& writer) {
    const auto& buffer = writer.GetStreamMemObj();
    return engine.ExecStream(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize());
}

int Exec(ZCGraphicStreamEngineBase& engine, const std::vector<std::uint32_t>& words) {
    // A vector of 32-bit words keeps the start aligned to 4 bytes, which the engine demands of a
    // stream; the length is passed in bytes.
    return engine.ExecStream(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

/** A stream header as 28 words. */
std::vector<std::uint32_t> StreamHeaderWords() {
    const SGSStream header = MakeStreamHeader({0, 0, 10, 10}, "s");
    std::vector<std::uint32_t> words(sizeof(header) / 4);
    std::memcpy(words.data(), &header, sizeof(header));
    return words;
}

std::vector<std::uint32_t> Joined(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
    // The first list is taken by value, so one header can be extended for many cases without
    // changing.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(GraphicStreamEngine, SmallestStreamCallsBeginAndEndOnceAndAnswersEndsResult) {
    ZCGraphicStreamBinaryWriter writer(0);
    { ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 320, 200}, "GUI")); }
    writer.CommandHeader(0); // bytes after the closing record are never read
    CountingEngine engine;
    // The handler's answer for the end of the stream becomes the result of the whole execution, so
    // a value other than 0 shows that it is passed through.
    engine.endStreamResult = 7;
    // 112 bytes of stream header, 8 of end record and 8 of the surplus header.
    EXPECT_EQ(writer.GetStreamMemObj().GetPtrSize(), 128u);
    EXPECT_EQ(Exec(engine, writer), 7);
    EXPECT_EQ(engine.calls[CountingEngine::kBeginStream], 1);
    EXPECT_EQ(engine.calls[CountingEngine::kEndStream], 1);
    EXPECT_TRUE(engine.GetFrameStack().empty());
    EXPECT_STREQ(engine.GetStreamName().c_str(), "GUI");
    SGSSize size{};
    const auto& buffer = writer.GetStreamMemObj();
    EXPECT_EQ(ZCGraphicStreamEngineBase::GetStreamFrameSize(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize(), size), 0);
    EXPECT_EQ((std::vector<int>{size.w, size.h}), (std::vector<int>{320, 200}));
}

TEST(GraphicStreamEngine, FramesScopeFontOriginAndData) {
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({5, 5, 100, 100}, "GUI"));
        writer.DataHereStr("outer");
        {
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 20, 50, 60});
            writer.DrawTheText(1, Tag::kLeft, Tag::kTop); // sees the text written before the frame
            writer.Font("Courier", 10, kBlack, 0);
            writer.DrawTheText("inner", 1, Tag::kLeft, Tag::kTop);
            {
                ZCStGSFrameStructWriter nested(writer, ZURect<int>{1, 2, 3, 4});
                writer.DrawTheText(1, Tag::kLeft, Tag::kTop);
            }
        }
        writer.DrawTheText(1, Tag::kLeft, Tag::kTop); // the frame's text and font are gone
        // Still inside the stream scope, so the record comes before the closing one. An unknown
        // tag with a valid size goes to its own handler and does not stop the walk.
        writer.CommandHeader(StreamTag("zzzz"));
    }
    RecordingEngine engine;
    engine.endStreamResult = 0;
    EXPECT_EQ(Exec(engine, writer), 0);
    // Origins add up: left 5 + 20 = 25 and top 5 + 10 = 15, then 25 + 2 = 27 and 15 + 1 = 16 for
    // the nested frame. A frame starts with the text and font of the one around it, and what it
    // sets itself ends with it. The last text is therefore 'outer' in Helvetica again.
    EXPECT_EQ(engine.log, (std::vector<std::string>{
                              "frame at 25,15", "text 'outer' in Helvetica", "text 'inner' in Courier",
                              "frame at 27,16", "text 'inner' in Courier", "text 'outer' in Helvetica",
                              "unknown " + std::to_string(StreamTag("zzzz"))}));
}

TEST(GraphicStreamEngine, LatestDataOfAPurposeOrAny) {
    struct Probe : CountingEngine {
        const SGSData* text = nullptr;
        const SGSData* any = nullptr;
        const SGSData* colours = nullptr;
        // The lookups run inside a handler because the data in scope is known only while the
        // stream is being walked.
        int DrawOval(const SGSDrawOval&) override {
            text = GetLatestDataOfPurpose(Tag::kText);
            any = GetLatestDataOfPurpose(Tag::kAny);
            colours = GetLatestDataOfPurpose(Tag::kRGBAColor);
            return 0;
        }
    } engine;
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({}, ""));
        writer.DataHereStr("first");
        writer.DataHereStr("second");
        const short points[2] = {1, 2};
        writer.DataHere(points, 2, Tag::kPoint2D);
        SGSDrawOval oval{};
        oval.header = {Tag::kDrawOval, 48};
        writer.DrawOval(oval);
    }
    ASSERT_EQ(Exec(engine, writer), 0);
    ASSERT_NE(engine.text, nullptr);
    // The elements are not read as a terminated string, so the length of 6 is given explicitly. Of
    // two texts the later one wins.
    EXPECT_EQ(std::string(static_cast<const char*>(DataElementsOf(*engine.text)), 6), "second");
    // Asking for any purpose gives the newest data record, here the points written after both
    // texts.
    EXPECT_EQ(engine.any->purpose, Tag::kPoint2D);
    EXPECT_EQ(engine.colours, nullptr);
}

TEST(GraphicStreamEngine, MalformedStreamsAreRefused) {
    const std::vector<std::uint32_t> head = StreamHeaderWords();
    const std::uint32_t end = Tag::kEndStream;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        int expected;
    };
    // Most cases break one rule in an otherwise complete stream. Size 10 is put on an unknown tag,
    // so that alignment is what refuses it and not a minimum size for the kind. A vertices record
    // of 8 bytes is aligned and fits, yet is too short for its fields. The inline text claims 5
    // characters in a record of 28 bytes, which the header fills alone. The illegal command is
    // well formed: it reaches its handler and ends with its own code.
    const Case cases[] = {
        {"zero size", Joined(head, {Tag::kClipRect, 0, end, 8}), -8},
        {"negative size", Joined(head, {Tag::kClipRect, std::uint32_t(-16), end, 8}), -8},
        {"unaligned size", Joined(head, {StreamTag("zzzz"), 10, 0, end, 8}), -8},
        {"overlong size", Joined(head, {StreamTag("zzzz"), 4096, end, 8}), -8},
        {"smaller than its kind", Joined(head, {Tag::kDrawVertices, 8, end, 8}), -8},
        {"missing end record", head, -8},
        {"truncated header", Joined(head, {Tag::kEndStream}), -8},
        {"end record first", {end, 8}, -8},
        {"frame before any stream", {Tag::kBeginFrame, 32, 0, 0, 0, 0, 0, 0}, -8},
        {"frame end closing the stream", Joined(head, {Tag::kEndFrame, 8, end, 8}), -8},
        {"stream end closing a frame", Joined(head, {Tag::kBeginFrame, 32, 0, 0, 0, 0, 0, 0, end, 8, end, 8}), -8},
        {"inline data beyond the record", Joined(head, {Tag::kDataHere, 28, Tag::kChar, Tag::kText, 5, 0, 0, end, 8}), -8},
        {"negative element count", Joined(head, {Tag::kDataHere, 28, Tag::kChar, Tag::kText, std::uint32_t(-1), 0, 0, end, 8}), -8},
        {"null data pointer", Joined(head, {Tag::kDataPtr, 28, Tag::kChar, Tag::kText, 5, 0, 0, end, 8}), -8},
        {"illegal command", Joined(head, {Tag::kIllegalGraphicStreamCommand, 8, end, 8}), -20010},
    };
    for (const Case& c : cases) {
        // A new engine for every case, so that a refused stream cannot influence the next one.
        CountingEngine engine;
        EXPECT_EQ(Exec(engine, c.words), c.expected) << c.name;
        if (c.expected == -20010) EXPECT_EQ(engine.calls[CountingEngine::kIllegal], 1);
    }
    CountingEngine engine;
    // The extra word gives the shifted read room: 31 words are 124 bytes, and 120 bytes from
    // offset 2 end at 122.
    std::vector<std::uint32_t> words = Joined(head, {end, 8, 0});
    EXPECT_EQ(engine.ExecStream(reinterpret_cast<const char*>(words.data()) + 2, 120), eMemBadPointer);
    EXPECT_EQ(engine.ExecStream(nullptr, 0), eMemBadPointer);
    // A valid address with no bytes counts as a malformed stream, whereas a null address is
    // reported as a bad pointer even when the size is 0.
    EXPECT_EQ(engine.ExecStream(reinterpret_cast<const char*>(words.data()), 0), -8);
}

TEST(GraphicStreamEngine, DeeplyNestedFramesAreRefused) {
    std::vector<std::uint32_t> words = StreamHeaderWords();
    for (std::size_t i = 0; i < ZCGraphicStreamEngineBase::kMaxDepth + 1; ++i)
        words.insert(words.end(), {Tag::kBeginFrame, 32, 0, 0, 0, 0, 0, 0});
    CountingEngine engine;
    EXPECT_EQ(Exec(engine, words), -8);
}

TEST(GraphicStreamEngine, StreamsFromOutsideTheProcessRefusePointerRecords) {
    const char text[] = "abc";
    ZCGraphicStreamBinaryWriter pointers(0);
    {
        ZCStGSStreamStructWriter stream(pointers, MakeStreamHeader({}, ""));
        // Writes the address of the text and not its characters, so the array must live until both
        // executions below are done.
        pointers.DataPtrStr(text);
    }
    ZCGraphicStreamBinaryWriter callbacks(0);
    {
        ZCStGSStreamStructWriter stream(callbacks, MakeStreamHeader({}, ""));
        SGSOldStyleDraw draw{};
        draw.header = {Tag::kOldStyleDraw, 24};
        callbacks.DrawOldStylePlugin(draw);
    }
    for (const auto* writer : {&pointers, &callbacks}) {
        CountingEngine engine;
        EXPECT_EQ(Exec(engine, *writer), 0);
        // An address means something only in the process that wrote it. The same engine accepts
        // the stream first and refuses it after this switch, for the data pointer as well as for
        // the old style drawing record.
        engine.SetStreamSource(EStreamSource::kOutsideProcess);
        EXPECT_EQ(Exec(engine, *writer), eMemBadPointer);
    }
}

TEST_F(ResourceManagerFixture, StreamResourceContainersAreSharedByUseCountAndClosedWhenNotNamed) {
    const std::string bundle = tonaro::testing::myPluginBundle().string();
    auto streamNaming = [&](std::vector<std::string> paths) {
        // The writer lives on the heap because the stream scope refers to it while it is returned.
        // Moving the pointer leaves the object where it is, so the scope can still append the end
        // record when the lambda finishes.
        auto writer = std::make_unique<ZCGraphicStreamBinaryWriter>(0);
        ZCStGSStreamStructWriter stream(*writer, MakeStreamHeader({}, ""));
        for (const std::string& path : paths) writer->SpecialText(Tag::kResourcesBaseURL, path.c_str());
        return writer;
    };
    struct Engine : CountingEngine {
        std::int64_t useCount = -1;
        ZCStResContainerGraphicStream* container = nullptr;
        int EndStream(const SGSCommandHeader& record) override {
            // Read before the base handler runs, because the frame stack is empty once the
            // execution is over.
            container = GetFrameStack().back().res_container;
            useCount = container ? container->m_UseCount : -1;
            return CountingEngine::EndStream(record);
        }
    } engine;
    ASSERT_EQ(Exec(engine, *streamNaming({bundle, bundle})), 0);
    EXPECT_EQ(engine.GetResContainerCount(), 1u);
    // The same path named twice opens one container and counts two uses; the next execution names
    // it once and gets 1, so the count starts again with each pass.
    EXPECT_EQ(engine.useCount, 2);
    ASSERT_NE(engine.container, nullptr);
    EXPECT_TRUE(RM::IsOpenResContainer(engine.container->GetResContainerRef()));
    ZCStResContainerGraphicStream* first = engine.container;
    // Kept for the last check, where the container object itself may be gone and only the handle
    // is asked about.
    ZTResContainerType* handle = first->GetResContainerRef();
    ASSERT_EQ(Exec(engine, *streamNaming({bundle})), 0);
    EXPECT_EQ(engine.container, first); // reused across executions
    EXPECT_EQ(engine.useCount, 1);
    ASSERT_EQ(Exec(engine, *streamNaming({"/no/such/Other.bundle"})), 0);
    EXPECT_EQ(engine.container, nullptr); // no valid container: the item keeps none
    EXPECT_EQ(engine.GetResContainerCount(), 0u);
    EXPECT_FALSE(RM::IsOpenResContainer(handle)); // closed when a pass no longer named it
}

TEST(GraphicStreamEngine, ChangedFramesWalkSkipsFramesWithEqualChecksums) {
    ZCGraphicStreamBinaryWriter writer(0);
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({}, ""));
        for (int i = 0; i < 3; ++i) {
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{});
            // A frame without content would be removed from the buffer again, and the expected
            // counts rely on all six frames being there.
            writer.ClipRect({});
            // Declared after the outer frame in the same scope, so it is destroyed first and its
            // end record comes before the outer one.
            ZCStGSFrameStructWriter nested(writer, ZURect<int>{});
            writer.ClipRect({});
        }
    }
    const auto& buffer = writer.GetStreamMemObj();
    // Entries are compared in the order the walk meets them, and a skipped frame uses up just its
    // own. In the third call frame 1 matches with 2, so the next pair, 4 and 0, belongs to frame
    // 2. Its nested frame matches with 5 and is skipped, and frame 3 with its nested frame
    // differs: three frames begun, three clips drawn.
    auto walk = [&](std::vector<std::uint64_t> oldList, std::vector<std::uint64_t> newList) {
        CountingEngine engine;
        const int code = engine.ExecStreamWithFrameChecksums(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize(),
                                                             oldList, newList);
        EXPECT_EQ(code, 0);
        return std::vector<int>{engine.calls[CountingEngine::kBeginStream], engine.calls[CountingEngine::kBeginFrame],
                                engine.calls[CountingEngine::kDrawing], engine.calls[CountingEngine::kEndStream]};
    };
    // Entries: stream, frame 1, nested 1, frame 2, nested 2, frame 3, nested 3.
    EXPECT_EQ(walk({1}, {1}), (std::vector<int>{0, 0, 0, 0}));                      // unchanged stream
    EXPECT_EQ(walk({1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 5, 6, 7}), (std::vector<int>{1, 0, 0, 1})); // only the stream
    // Frame 1 unchanged (its nested frame takes no entry); frame 2 changed with nested 2 unchanged; frame 3 changed.
    EXPECT_EQ(walk({0, 2, 4, 5, 6, 7}, {1, 2, 0, 5, 0, 0}), (std::vector<int>{1, 3, 3, 1}));
    EXPECT_EQ(walk({}, {}), (std::vector<int>{1, 6, 6, 1}));                        // short lists: all changed
}

TEST(GraphicStreamEngine, SecondWalkOfTheSameStreamAllocatesNothing) {
    ZCGraphicStreamBinaryWriter writer(128);
    const short points[200] = {};
    {
        ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 100, 100}, "GUI"));
        for (int i = 0; i < 50; ++i) {
            ZCStGSFrameStructWriter frame(writer, ZURect<int>{0, 0, 10, 10});
            writer.Font("Helvetica", 9, kBlack, 0);
            writer.DrawTheText("label", 1, Tag::kLeft, Tag::kTop);
            // 200 shorts are 400 bytes, above the threshold of 128, so these go by pointer while
            // the label stays inline; the walk covers both kinds of data record.
            writer.Data(points, 200, Tag::kPoint2D);
            writer.DrawSolidRect(kBlack, ZURect<short>{0, 0, 5, 5});
            ZCStGSFrameStructWriter nested(writer, ZURect<int>{0, 0, 5, 5});
            writer.DrawPNG(short(i), {});
        }
    }
    CountingEngine engine;
    ASSERT_EQ(Exec(engine, writer), 0);
    // Created after the first walk, which may allocate while the engine's storage grows.
    tonaro::testing::ThreadAllocationCount count;
    ASSERT_EQ(Exec(engine, writer), 0);
    EXPECT_EQ(count.total(), 0u);
}
