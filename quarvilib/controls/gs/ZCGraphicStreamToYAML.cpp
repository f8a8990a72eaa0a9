#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"

#include <cstring>
#include <iostream>

#include <yaml-cpp/yaml.h>

#include "quarvilib/controls/gs/GraphicStreamNames.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr int kIndent = 2;
constexpr int kShortName = 1;
constexpr int kLineFlagBits = 32;

const char* NameOf(SGSGraphicStreamCommandAsType tag, GraphicStreamName& storage) {
    storage = GraphicStreamCommandToText(tag, kShortName);
    return storage.c_str();
}

bool IsZero(const SGSRect& r) { return r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0; }

template <typename T, typename Out> void EmitValues(YAML::Emitter& out, const void* elements, std::int32_t count) {
    const auto* values = static_cast<const T*>(elements);
    for (std::int32_t i = 0; i < count; ++i) out << Out(values[i]);
}

} // namespace

ZCGraphicStreamToYAML::ZCGraphicStreamToYAML() : m_pEmitter(std::make_unique<YAML::Emitter>()) {
    m_pEmitter->SetIndent(kIndent);
}

ZCGraphicStreamToYAML::~ZCGraphicStreamToYAML() = default;

std::string ZCGraphicStreamToYAML::GetYamlStr() const { return m_pEmitter->c_str(); }

int ZCGraphicStreamToYAML::ExecStreamWithAllChecksums(const char* stream, std::size_t length,
                                                      const std::vector<std::uint64_t>& checksums) {
    m_Checksums = checksums;
    m_ChecksumCursor = 0;
    const int result = ExecStream(stream, length);
    const std::int64_t executed = GetExecCommandsCount();
    std::cout << "ZCGraphicStreamToYAML.m_ExecCommands_count " << executed << '\n'
              << "ZCGraphicStreamToYAML.m_count_emits " << m_count_emits << '\n'
              << "ZCGraphicStreamToYAML.m_count_skips " << m_count_skips << '\n'
              << "m_count_emits+m_count_skips " << m_count_emits + m_count_skips << '\n'
              << "ZCGraphicStreamToYAML.m_count_missing " << m_count_missing << '\n'
              << "m_ExecCommands_count (without end frames) " << executed - m_count_end_frames << '\n';
    return result;
}

void ZCGraphicStreamToYAML::NoteMissingChecksum() {
    ++m_count_missing;
    std::cout << "not enough checksums\n";
}

void ZCGraphicStreamToYAML::emit_checksum(const char* key) {
    ++m_count_emits;
    if (!has_checksums()) return NoteMissingChecksum();
    *m_pEmitter << YAML::Key << key << YAML::Value << next_checksum();
}

void ZCGraphicStreamToYAML::skip_checksum() {
    ++m_count_skips;
    if (!has_checksums()) return NoteMissingChecksum();
    ++m_ChecksumCursor;
}

void ZCGraphicStreamToYAML::EmitRect(const char* key, const SGSRect& r, bool always) {
    if (!always && !m_Verbose && IsZero(r)) return;
    YAML::Emitter& out = *m_pEmitter;
    out << YAML::Key << key << YAML::Value << YAML::Flow << YAML::BeginMap;
    if (m_Verbose || r.x != 0 || r.y != 0) out << YAML::Key << "x" << YAML::Value << r.x << YAML::Key << "y" << YAML::Value << r.y;
    if (m_Verbose || r.w != 0 || r.h != 0) out << YAML::Key << "w" << YAML::Value << r.w << YAML::Key << "h" << YAML::Value << r.h;
    out << YAML::EndMap;
}

void ZCGraphicStreamToYAML::EmitColor(const char* key, const SGSRGBAColor& c) {
    *m_pEmitter << YAML::Key << key << YAML::Value << YAML::Flow << YAML::BeginMap << YAML::Key << "red" << YAML::Value
                << std::uint16_t(c.red) << YAML::Key << "green" << YAML::Value << std::uint16_t(c.green) << YAML::Key
                << "blue" << YAML::Value << std::uint16_t(c.blue) << YAML::Key << "alpha" << YAML::Value
                << std::uint16_t(c.alpha) << YAML::EndMap;
}

void ZCGraphicStreamToYAML::EmitFrameFields(std::int64_t owner, const SGSRect& rect) {
    if (m_Verbose || owner != 0) *m_pEmitter << YAML::Key << "owner" << YAML::Value << static_cast<long long>(owner);
    EmitRect("rect", rect, false);
}

void ZCGraphicStreamToYAML::OpenContainer(const char* name, const SGSCommandHeader&, const SGSFrame& frame, bool isStream) {
    YAML::Emitter& out = *m_pEmitter;
    out << YAML::BeginMap << YAML::Key << name << YAML::Value << YAML::BeginMap;
    if (!isStream) out << YAML::Key << "stream_offset" << YAML::Value << static_cast<long long>(GetCurrentOffset());
    emit_checksum("checksum");
    EmitFrameFields(frame.owner, frame.rect);
}

void ZCGraphicStreamToYAML::CloseContainer() {
    *m_pEmitter << YAML::EndSeq << YAML::EndMap << YAML::EndMap;
    ++m_count_end_frames;
}

int ZCGraphicStreamToYAML::BeginStream(const SGSStream& record) {
    SGSFrame frame;
    std::memcpy(&frame, &record, sizeof(frame));
    GraphicStreamName name;
    OpenContainer(NameOf(Tag::kBeginStream, name), record.header, frame, true);
    YAML::Emitter& out = *m_pEmitter;
    out << YAML::Key << NameOf(Tag::kStreamSignature, name) << YAML::Value << YAML::Flow << YAML::BeginSeq;
    for (std::int32_t version : record.StreamSignature.version) out << version;
    out << YAML::EndSeq << YAML::Key << "contents" << YAML::Value << YAML::BeginSeq;
    return 0;
}

int ZCGraphicStreamToYAML::EndStream(const SGSCommandHeader&) {
    CloseContainer();
    return 0;
}

int ZCGraphicStreamToYAML::BeginFrame(const SGSFrame& record) {
    GraphicStreamName name;
    OpenContainer(NameOf(Tag::kBeginFrame, name), record.header, record, false);
    *m_pEmitter << YAML::Key << "contents" << YAML::Value << YAML::BeginSeq;
    return 0;
}

int ZCGraphicStreamToYAML::EndFrame(const SGSCommandHeader&) {
    CloseContainer();
    return 0;
}

void ZCGraphicStreamToYAML::OpenRecord(SGSGraphicStreamCommandAsType tag, bool flow) {
    GraphicStreamName name;
    YAML::Emitter& out = *m_pEmitter;
    out << YAML::BeginMap << YAML::Key << NameOf(tag, name) << YAML::Value;
    if (flow) out << YAML::Flow;
    out << YAML::BeginMap;
    emit_checksum("checksum");
}

void ZCGraphicStreamToYAML::CloseRecord() { *m_pEmitter << YAML::EndMap << YAML::EndMap; }

int ZCGraphicStreamToYAML::RotateFrame(const SGSFrameRotate& record) {
    OpenRecord(Tag::kRotateFrame);
    *m_pEmitter << YAML::Key << "angleDegrees" << YAML::Value << record.angleDegrees << YAML::Key << "xOffset"
                << YAML::Value << record.xOffset << YAML::Key << "yOffset" << YAML::Value << record.yOffset;
    CloseRecord();
    return 0;
}

int ZCGraphicStreamToYAML::DrawPNG(const SGSDrawPNG& record) {
    OpenRecord(Tag::kDrawPNG);
    *m_pEmitter << YAML::Key << "ResID" << YAML::Value << record.ResID;
    EmitRect("draw_rect", record.draw_rect, false);
    EmitRect("clip_rect", record.clip_rect, false);
    CloseRecord();
    return 0;
}

int ZCGraphicStreamToYAML::DrawTheText(const SGSDrawText& record) {
    OpenRecord(Tag::kDrawText, true);
    YAML::Emitter& out = *m_pEmitter;
    if (m_Verbose || record.owner != 0) out << YAML::Key << "owner" << YAML::Value << static_cast<long long>(record.owner);
    if (m_Verbose || record.h_align != Tag::kHCenter || record.v_align != Tag::kVCenter) {
        GraphicStreamName h, v;
        out << YAML::Key << "flags" << YAML::Value << YAML::Flow << YAML::BeginSeq << NameOf(record.h_align, h)
            << NameOf(record.v_align, v) << YAML::EndSeq;
    }
    CloseRecord();
    return 0;
}

int ZCGraphicStreamToYAML::DrawOval(const SGSDrawOval& record) {
    OpenRecord(Tag::kDrawOval);
    EmitRect("rect", record.rect, true);
    EmitColor("draw_color", record.draw_color);
    *m_pEmitter << YAML::Key << "stroke_width" << YAML::Value << record.stroke_width << YAML::Key << "start_angle"
                << YAML::Value << record.start_angle << YAML::Key << "sweep_angle" << YAML::Value << record.sweep_angle
                << YAML::Key << "slices_num" << YAML::Value << record.slices_num;
    CloseRecord();
    return 0;
}

void ZCGraphicStreamToYAML::EmitVertices(const SGSDrawVertices& record) {
    OpenRecord(record.header.command);
    YAML::Emitter& out = *m_pEmitter;
    GraphicStreamName method;
    out << YAML::Key << "method" << YAML::Value << NameOf(record.method, method);
    out << YAML::Key << "flags" << YAML::Value << YAML::Flow << YAML::BeginSeq;
    for (int bit = 0; bit < kLineFlagBits; ++bit) {
        if (!(record.flags & (1u << bit))) continue;
        if (const char* name = GraphicStreamDrawLineFlagsToText(bit)) out << name;
        else out << bit; // bits without a name are given by number
    }
    out << YAML::EndSeq;
    out << YAML::Key << "stroke_width" << YAML::Value << record.stroke_width << YAML::Key << "stroke_pattern"
        << YAML::Value << record.stroke_pattern;
    EmitColor("draw_color", record.draw_color);
    out << YAML::Key << "logical_size" << YAML::Value << YAML::Flow << YAML::BeginMap << YAML::Key << "w" << YAML::Value
        << record.logical_size.w << YAML::Key << "h" << YAML::Value << record.logical_size.h << YAML::EndMap;
    out << YAML::Key << "scale" << YAML::Value << YAML::Flow << YAML::BeginMap << YAML::Key << "h" << YAML::Value
        << record.scale.h << YAML::Key << "v" << YAML::Value << record.scale.v << YAML::Key << "z" << YAML::Value
        << record.scale.z << YAML::EndMap;
    CloseRecord();
}

int ZCGraphicStreamToYAML::DrawVertices(const SGSDrawVertices& record) {
    EmitVertices(record);
    return 0;
}

int ZCGraphicStreamToYAML::ClipVertices(const SGSDrawVertices& record) {
    EmitVertices(record);
    return 0;
}

int ZCGraphicStreamToYAML::ClipRect(const SGSClipRect& record) {
    OpenRecord(Tag::kClipRect);
    EmitRect("rect", record.rect, false);
    CloseRecord();
    return 0;
}

int ZCGraphicStreamToYAML::Font(const SGSFont& record) {
    ZCGraphicStreamEngineBase::Font(record);
    OpenRecord(Tag::kFont);
    *m_pEmitter << YAML::Key << "name" << YAML::Value << std::string(record.name) << YAML::Key << "size"
                << YAML::Value << record.size << YAML::Key << "flags" << YAML::Value << std::uint32_t(record.flags);
    EmitColor("color", record.color);
    CloseRecord();
    return 0;
}

void ZCGraphicStreamToYAML::EmitText(const SGSData& record) {
    GraphicStreamName name;
    const auto* bytes = static_cast<const char*>(DataElementsOf(record));
    *m_pEmitter << YAML::BeginMap << YAML::Key << NameOf(record.purpose, name) << YAML::Value
                << std::string(bytes ? bytes : "", bytes ? std::size_t(DataLengthOf(record)) : 0) << YAML::EndMap;
}

int ZCGraphicStreamToYAML::ResourcesBaseURL(const SGSData& record) {
    skip_checksum();
    EmitText(record);
    return 0;
}

int ZCGraphicStreamToYAML::Remark(const SGSData& record) {
    skip_checksum();
    if (m_EmitRemarks) EmitText(record);
    return 0;
}

int ZCGraphicStreamToYAML::MetaData(const SGSData& record) {
    skip_checksum();
    if (m_EmitRemarks) EmitText(record);
    return 0;
}

void ZCGraphicStreamToYAML::EmitTheData(const SGSData& record) {
    YAML::Emitter& out = *m_pEmitter;
    const void* elements = DataElementsOf(record);
    out << YAML::Key << "the_data" << YAML::Value;
    if (record.type == Tag::kChar && elements) {
        out << std::string(static_cast<const char*>(elements), std::size_t(record.num_elements));
        return;
    }
    out << YAML::Flow << YAML::BeginSeq;
    if (elements) {
        switch (record.type) {
        case Tag::kInt32: EmitValues<std::int32_t, int>(out, elements, record.num_elements); break;
        case Tag::kInt16: EmitValues<std::int16_t, int>(out, elements, record.num_elements); break;
        case Tag::kUInt8: EmitValues<std::uint8_t, unsigned>(out, elements, record.num_elements); break;
        case Tag::kInt8: EmitValues<std::int8_t, int>(out, elements, record.num_elements); break;
        case Tag::kFloat: EmitValues<float, float>(out, elements, record.num_elements); break;
        default: break;
        }
    }
    out << YAML::EndSeq;
}

int ZCGraphicStreamToYAML::Data(const SGSData& record) {
    OpenRecord(record.header.command);
    GraphicStreamName type, purpose;
    *m_pEmitter << YAML::Key << "type" << YAML::Value << NameOf(record.type, type) << YAML::Key << "purpose"
                << YAML::Value << NameOf(record.purpose, purpose) << YAML::Key << "num_elements" << YAML::Value
                << record.num_elements;
    EmitTheData(record);
    CloseRecord();
    return 0;
}

} // namespace qrQuarviV12_6_0_140::qrGS
