#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"

#include <algorithm>
#include <cstring>

namespace qrQuarviV12_6_0_140::qrGS {

ZCStGSStreamStructWriter::ZCStGSStreamStructWriter(ZCGraphicStreamBinaryWriter& writer, const SGSStream& stream)
    : m_Writer(writer) {
    m_Writer.OpenStream(stream);
}

ZCStGSStreamStructWriter::~ZCStGSStreamStructWriter() {
    if (m_Armed) m_Writer.CommandHeader(m_CloseCommand);
}

SGSStream MakeStreamHeader(const SGSRect& rect, const char* name) {
    SGSStream stream{};
    stream.header = {Tag::kBeginStream, std::int32_t(sizeof(SGSStream))};
    stream.rect = rect;
    stream.StreamSignature = kGraphicStreamCurrentVersionsArray;
    if (name) std::memcpy(stream.name, name, std::min(std::strlen(name), SGSStream::kNameCapacity));
    return stream;
}

} // namespace qrQuarviV12_6_0_140::qrGS
