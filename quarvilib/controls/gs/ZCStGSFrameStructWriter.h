#pragma once
// A frame of the graphics stream that closes itself at the end of its scope.

#include <cstdint>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Opens a frame on construction; on destruction closes it with "EFRM", or removes the opening
    record when nothing was written inside, so that an empty frame leaves the buffer as before.
    Destroy before the writer; scopes nest in construction order. */
class ZCStGSFrameStructWriter {
public:
    /** "BFRM" with owner 0 and the rectangle; `ignored` is not written. */
    ZCStGSFrameStructWriter(ZCGraphicStreamBinaryWriter& writer, const ZURect<int>& rect, long ignored = 0);
    /** The 32 bytes of `frame`; its size field is the opening record's size. */
    ZCStGSFrameStructWriter(ZCGraphicStreamBinaryWriter& writer, const SGSFrame& frame);
    ZCStGSFrameStructWriter(const ZCStGSFrameStructWriter&) = delete;
    ZCStGSFrameStructWriter& operator=(const ZCStGSFrameStructWriter&) = delete;
    virtual ~ZCStGSFrameStructWriter();

    /** Appends (tag, 8) now and disarms. */
    void CloseFrame(SGSGraphicStreamCommandAsType tag);

private:
    void Open(const SGSFrame& frame);

    ZCGraphicStreamBinaryWriter& m_Writer;
    SGSGraphicStreamCommandAsType m_CloseCommand = Tag::kEndFrame;
    bool m_Armed = false;
    std::int64_t m_OpenRecordSize = 0;
    std::uint64_t m_SizeAfterOpen = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
