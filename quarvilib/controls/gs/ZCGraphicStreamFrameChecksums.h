#pragma once
// The checksums of a graphics stream's streams and frames in visiting order, each with the
// place where it may draw: by comparing them with those of the stream drawn last, a renderer
// redraws only the region that changed and skips the frames outside it. Nothing is drawn and no
// resource is opened. One thread at a time (the one that draws the view).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "quarvilib/controls/gs/SGSRegion.h"
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** One stream or frame of a walked stream. */
struct SGSFrameSummary {
    /** Of the item and everything nested in it: the entry ExecStreamWithFrameChecksums takes. */
    std::uint64_t checksum = 0;
    /** Of what the item inherits (origin, font, data, clips), its own records and where among
        them it opens frames: equal own checksums at a place draw the same there. */
    std::uint64_t own = 0;
    /** Where the item and its frames may draw, in absolute stream units; empty: nowhere. */
    ZURect<int> extent;
    /** The frames nested in it, which follow it in the list. */
    std::uint32_t nested = 0;
};

class ZCGraphicStreamFrameChecksums final : public ZCGraphicStreamEngineBase {
public:
    /** The drawn size of an image resource in stream units; false when it is not known. */
    using ImageSizeFunction = std::function<bool(std::int32_t resID, SGSSize& size)>;
    /** An image of unknown size may draw anywhere its item's clip allows. */
    void SetImageSize(ImageSizeFunction imageSize) {
        m_ImageSize = std::move(imageSize);
        m_ImageSizes.clear();
    }

    /** Walks the stream into `frames` (emptied first, its capacity kept); answers ExecStream's
        result. */
    int Summarise(const char* stream, std::size_t length, std::vector<SGSFrameSummary>& frames);
    /** True when the last walk met a stream nested in another one. */
    bool HadNestedStreams() const { return m_NestedStreams; }
    /** The checksum of the data that the stream's pointer records point to, 0 when it has none:
        the same stream bytes draw the same while it stays the same. Reads the records' headers
        only, up to the first that fails the checks; a stream of this process. */
    static std::uint64_t PointedDataChecksum(const char* stream, std::size_t length);
    /** True when the last walk met an image whose size it could not learn. */
    bool HadUnknownImages() const { return m_UnknownImages; }

    /** Where `now` may draw otherwise than `before`: the old and the new extents of every
        place whose own checksums differ, a place that only one list has counting as changed.
        Empty when both draw the same. */
    static SGSRegion ChangedRegion(const std::vector<SGSFrameSummary>& before, const std::vector<SGSFrameSummary>& now);
    /** The two lists for ExecStreamWithFrameChecksums that execute the outermost stream and
        every frame whose extent meets `region`, and skip the others. */
    static void ListsExecutingOnly(const std::vector<SGSFrameSummary>& frames, const SGSRegion& region,
                                   std::vector<std::uint64_t>& oldList, std::vector<std::uint64_t>& newList);

    /** Beyond any stream's size, for items whose drawing is not bounded. */
    static constexpr int kUnbounded = 1 << 28;

protected:
    int BeginStream(const SGSStream& record) override;
    int EndStream(const SGSCommandHeader& record) override;
    int BeginFrame(const SGSFrame& record) override;
    int EndFrame(const SGSCommandHeader& record) override;
    int RotateFrame(const SGSFrameRotate& record) override;
    int DrawOldStyle(const SGSOldStyleDraw& record) override;
    int DrawPNG(const SGSDrawPNG& record) override;
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) override;
    int DrawTheText(const SGSDrawText& record) override;
    int DrawOval(const SGSDrawOval& record) override;
    int DrawVertices(const SGSDrawVertices& record) override;
    int ClipVertices(const SGSDrawVertices& record) override;
    int ClipRect(const SGSClipRect& record) override;
    int ClipMultipleRects(const SGSClipMultipleRects& record) override;
    /** Notes the folder; opens nothing. */
    int ResourcesBaseURL(const SGSData& record) override;
    int Font(const SGSFont& record) override;
    int Data(const SGSData& record) override;

private:
    /** An open item: its place in the list, running checksums, clip and drawn extent. */
    struct Open {
        std::size_t index = 0;
        std::uint64_t deep = 0, own = 0;
        /** What the next frame opened here inherits. */
        std::uint64_t context = 0;
        ZURect<int> clip, extent;
        bool rotated = false;
    };

    int Begin(const SGSCommandHeader& record);
    int End();
    /** A record that changes what later records draw, here and in frames opened after it. */
    void State(std::uint64_t checksum);
    /** A drawing record that may touch `rect` (frame units of the top item). */
    void Drawn(const SGSCommandHeader& record, ZURect<int> rect);
    /** A drawing record whose place is not known: anywhere inside the clip. */
    void DrawnAnywhere(const SGSCommandHeader& record);
    /** The rectangle, or the image's own size at its corner when w and h are 0. */
    bool ImageRect(const SGSRect& rect, std::int32_t resID, ZURect<int>& out);
    bool ImageSize(std::int32_t resID, SGSSize& size);

    ImageSizeFunction m_ImageSize;
    /** Sizes known while the resource folder stays the same. */
    std::vector<std::pair<std::int32_t, SGSSize>> m_ImageSizes;
    std::uint64_t m_ImageFolder = 0;
    std::vector<SGSFrameSummary>* m_Frames = nullptr;
    std::vector<Open> m_Open;
    std::uint64_t m_Walks = 0;
    bool m_NestedStreams = false;
    bool m_UnknownImages = false;
};

} // namespace qrQuarviV12_6_0_140::qrGS
