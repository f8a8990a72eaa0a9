#pragma once
// A stream of the graphics stream that closes itself at the end of its scope.

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Appends the 112-byte stream header on construction and ("ESTM", 8) on destruction. */
class ZCStGSStreamStructWriter {
public:
    ZCStGSStreamStructWriter(ZCGraphicStreamBinaryWriter& writer, const SGSStream& stream);
    ZCStGSStreamStructWriter(const ZCStGSStreamStructWriter&) = delete;
    ZCStGSStreamStructWriter& operator=(const ZCStGSStreamStructWriter&) = delete;
    virtual ~ZCStGSStreamStructWriter();

private:
    ZCGraphicStreamBinaryWriter& m_Writer;
    SGSGraphicStreamCommandAsType m_CloseCommand = Tag::kEndStream;
    bool m_Armed = true;
};

/** A stream header: "BSTM", 112, version 1, 0, 0, 0, the rectangle and the name (cut to 63). */
SGSStream MakeStreamHeader(const SGSRect& rect, const char* name);

} // namespace qrQuarviV12_6_0_140::qrGS
