#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"

#include <cstring>

#include "quarvilib/controls/gs/GraphicStreamGeometry.h"

namespace qrQuarviV12_6_0_140::qrGS {

ZCStGSFrameStructWriter::ZCStGSFrameStructWriter(ZCGraphicStreamBinaryWriter& writer, const ZURect<int>& rect, long)
    : m_Writer(writer) {
    SGSFrame frame{};
    frame.header = {Tag::kBeginFrame, std::int32_t(sizeof(SGSFrame))};
    frame.rect = ToStreamRect(rect);
    Open(frame);
}

ZCStGSFrameStructWriter::ZCStGSFrameStructWriter(ZCGraphicStreamBinaryWriter& writer, const SGSFrame& frame)
    : m_Writer(writer) {
    Open(frame);
}

void ZCStGSFrameStructWriter::Open(const SGSFrame& frame) {
    const std::uint64_t before = m_Writer.GetStreamMemObj().GetPtrSize();
    m_Writer.OpenFrame(frame);
    m_SizeAfterOpen = m_Writer.GetStreamMemObj().GetPtrSize();
    // The record size removed again must be what was appended, whatever the frame's size field says.
    m_OpenRecordSize = std::int64_t(m_SizeAfterOpen - before);
    m_Armed = m_SizeAfterOpen > before;
}

ZCStGSFrameStructWriter::~ZCStGSFrameStructWriter() {
    if (!m_Armed) return;
    Utils::ZCStMemObj& buffer = m_Writer.GetStreamMemObj();
    const std::uint64_t size = buffer.GetPtrSize();
    if (size > m_SizeAfterOpen) {
        m_Writer.CloseFrame(m_CloseCommand);
    } else if (size == m_SizeAfterOpen) {
        char* opening = static_cast<char*>(buffer.GetPtr()) + (size - std::uint64_t(m_OpenRecordSize));
        std::memset(opening, 0, std::size_t(m_OpenRecordSize));
        buffer.ResizePtr(size - std::uint64_t(m_OpenRecordSize));
    }
}

void ZCStGSFrameStructWriter::CloseFrame(SGSGraphicStreamCommandAsType tag) {
    if (!m_Armed) return;
    m_Writer.CloseFrame(tag);
    m_Armed = false;
}

} // namespace qrQuarviV12_6_0_140::qrGS
