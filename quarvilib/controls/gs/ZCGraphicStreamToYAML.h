#pragma once
// A readable YAML dump of a graphics stream, optionally with the expected checksum of each record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"

namespace YAML {
class Emitter;
} // namespace YAML

namespace qrQuarviV12_6_0_140::qrGS {

/** Each record becomes one item of its stream's or frame's "contents" (streams and frames are
    nested maps). With a checksum list, every record that writes a field map takes the next
    checksum, and resource-folder, remark and metadata records skip one. Several streams append
    to the same text. */
class ZCGraphicStreamToYAML final : public ZCGraphicStreamEngineBase {
public:
    ZCGraphicStreamToYAML();
    ~ZCGraphicStreamToYAML() override;

    /** Runs the stream with a copy of the checksums, then prints the six counter lines to
        standard output. Answers the walk's result. */
    int ExecStreamWithAllChecksums(const char* stream, std::size_t length,
                                   const std::vector<std::uint64_t>& checksums) override;
    /** The text emitted so far. */
    std::string GetYamlStr() const;

    bool has_checksums() const { return m_ChecksumCursor < m_Checksums.size(); }
    std::uint64_t next_checksum() { return m_Checksums[m_ChecksumCursor++]; }

    bool m_EmitRemarks = true;
    bool m_Verbose = true;
    std::int64_t m_count_emits = 0;
    std::int64_t m_count_skips = 0;
    std::int64_t m_count_missing = 0;
    std::int64_t m_count_end_frames = 0;

protected:
    int BeginStream(const SGSStream& record) override;
    int EndStream(const SGSCommandHeader& record) override;
    int BeginFrame(const SGSFrame& record) override;
    int EndFrame(const SGSCommandHeader& record) override;
    int RotateFrame(const SGSFrameRotate& record) override;
    int DrawOldStyle(const SGSOldStyleDraw&) override { return 0; }
    int DrawPNG(const SGSDrawPNG& record) override;
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips&) override { return 0; }
    int DrawTheText(const SGSDrawText& record) override;
    int DrawOval(const SGSDrawOval& record) override;
    int DrawVertices(const SGSDrawVertices& record) override;
    int ClipVertices(const SGSDrawVertices& record) override;
    int ClipRect(const SGSClipRect& record) override;
    int ClipMultipleRects(const SGSClipMultipleRects&) override { return 0; }
    int ResourcesBaseURL(const SGSData& record) override;
    int Remark(const SGSData& record) override;
    int MetaData(const SGSData& record) override;
    int Font(const SGSFont& record) override;
    int Data(const SGSData& record) override;

private:
    /** Writes "checksum: next" when one is left; counts. */
    void emit_checksum(const char* key);
    void skip_checksum();
    void NoteMissingChecksum();
    void OpenContainer(const char* name, const SGSCommandHeader& record, const SGSFrame& frame, bool isStream);
    void CloseContainer();
    void EmitFrameFields(std::int64_t owner, const SGSRect& rect);
    void EmitRect(const char* key, const SGSRect& rect, bool always);
    void EmitColor(const char* key, const SGSRGBAColor& color);
    void EmitVertices(const SGSDrawVertices& record);
    void EmitText(const SGSData& record);
    void EmitTheData(const SGSData& record);
    /** Opens the one-key map of a record and its field map. */
    void OpenRecord(SGSGraphicStreamCommandAsType tag, bool flow = false);
    void CloseRecord();

    std::unique_ptr<YAML::Emitter> m_pEmitter;
    std::vector<std::uint64_t> m_Checksums;
    std::size_t m_ChecksumCursor = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
