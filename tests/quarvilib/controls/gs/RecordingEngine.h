/*
 * Lets a test see how the engine base class walks a stream, by overriding the handler it calls for
 * a record. The handlers draw nothing and report 0, so the walk goes on as after a success, while
 * a test can set the result of the stream's end. The recording class writes its line first and
 * then calls the counting handler, so its counts stay complete.
 */
#pragma once
// Interpreters for the tests: one that counts the records it is handed, one that also notes
// what it saw.

#include <array>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"

namespace qrQuarviV12_6_0_140::qrGS::testing {

/** Counts calls; allocates nothing while it walks. Draw records ask for a scratch array. */
class CountingEngine : public ZCGraphicStreamEngineBase {
public:
    // Frame rotation, clipping and the draw records all share kDrawing. kKinds has to stay last,
    // as it gives the length of the counter array.
    enum Kind { kBeginStream, kEndStream, kBeginFrame, kEndFrame, kDrawing, kData, kUnknown, kIllegal, kKinds };
    std::array<int, kKinds> calls{};
    // Returned in place of the usual 0 when the stream ends, so that a test can see what becomes
    // of a handler's result.
    int endStreamResult = 0;

protected:
    int BeginStream(const SGSStream&) override { return Count(kBeginStream); }
    int EndStream(const SGSCommandHeader&) override {
        Count(kEndStream);
        return endStreamResult;
    }
    int BeginFrame(const SGSFrame&) override { return Count(kBeginFrame); }
    int EndFrame(const SGSCommandHeader&) override { return Count(kEndFrame); }
    int RotateFrame(const SGSFrameRotate&) override { return Count(kDrawing); }
    int DrawOldStyle(const SGSOldStyleDraw&) override { return Count(kDrawing); }
    int DrawPNG(const SGSDrawPNG&) override { return Count(kDrawing); }
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips&) override { return Count(kDrawing); }
    int DrawTheText(const SGSDrawText&) override { return Count(kDrawing); }
    int DrawOval(const SGSDrawOval&) override { return Count(kDrawing); }
    int DrawVertices(const SGSDrawVertices&) override {
        const SGSData* points = GetLatestDataOfPurpose(Tag::kPoint2D);
        // One float for each element of the latest point data, which makes the base class's
        // scratch arrays part of the walk. Without point data nothing is asked for, and the record
        // is still counted.
        if (points) GetNextAvailableFloatArrayWithLength(std::size_t(points->num_elements));
        return Count(kDrawing);
    }
    int ClipVertices(const SGSDrawVertices&) override { return Count(kDrawing); }
    int ClipRect(const SGSClipRect&) override { return Count(kDrawing); }
    int ClipMultipleRects(const SGSClipMultipleRects&) override { return Count(kDrawing); }
    int Data(const SGSData&) override { return Count(kData); }
    int Unknown(SGSGraphicStreamCommandAsType) override { return Count(kUnknown); }
    int Illegal(SGSGraphicStreamCommandAsType) override { return Count(kIllegal); }

    // Returns 0 so that a handler can count and report success in one statement.
    int Count(Kind kind) {
        ++calls[kind];
        return 0;
    }
};

/** Notes each handled record as a line: its name and what the stack shows at that point. */
class RecordingEngine : public CountingEngine {
public:
    std::vector<std::string> log;

protected:
    int BeginFrame(const SGSFrame& record) override {
        // Shows the origin the base class has worked out for the frame, not the one in the record.
        // The stack must hold an entry by the time this is called.
        const auto& top = GetFrameStack().back();
        log.push_back("frame at " + std::to_string(top.origin_x) + "," + std::to_string(top.origin_y));
        return CountingEngine::BeginFrame(record);
    }
    int DrawTheText(const SGSDrawText& record) override {
        // The text is not in the draw record but in the latest data record with that purpose. Its
        // length comes from num_elements, so no terminating zero is needed, and "-" is noted when
        // there is no such data.
        const SGSData* text = GetLatestDataOfPurpose(Tag::kText);
        log.push_back(std::string("text '") +
                      (text ? std::string(static_cast<const char*>(DataElementsOf(*text)), std::size_t(text->num_elements)) : "-") +
                      "' in " + GetFont().name);
        return CountingEngine::DrawTheText(record);
    }
    int Unknown(SGSGraphicStreamCommandAsType tag) override {
        // The tag is logged as its number, so the test has to compare with the numeric value.
        log.push_back("unknown " + std::to_string(tag));
        return CountingEngine::Unknown(tag);
    }
};

} // namespace qrQuarviV12_6_0_140::qrGS::testing
