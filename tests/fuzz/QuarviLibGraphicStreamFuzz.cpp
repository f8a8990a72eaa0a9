// The plug-in runtime's graphics-stream walk over bytes from outside the process (a stream
// dump read back from a file): the interpreter base with a renderer that reads every record's
// operands, and the YAML and SVG converters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/GraphicStreamChecksums.h"
#include "quarvilib/controls/gs/GraphicStreamTexts.h"
#include "quarvilib/controls/gs/ZCGraphicStreamFrameChecksums.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;

/** Reads what a renderer reads: the operands of each drawing record and every data record. */
class ReadingRenderer final : public ZCGraphicStreamEngineBase {
public:
    std::uint64_t sum = 0;

protected:
    int BeginStream(const SGSStream& r) override { return Note(GSStructChecksum(r.header)); }
    int EndStream(const SGSCommandHeader&) override { return 0; }
    int BeginFrame(const SGSFrame& r) override { return Note(GSStructChecksum(r.header)); }
    int EndFrame(const SGSCommandHeader&) override { return 0; }
    int RotateFrame(const SGSFrameRotate& r) override { return Note(GSStructChecksum(r.header)); }
    int DrawOldStyle(const SGSOldStyleDraw&) override { __builtin_trap(); } // refused from outside
    int DrawPNG(const SGSDrawPNG& r) override { return Operand(Tag::kText, r.header); }
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& r) override { return Operand(Tag::kClipRectangles, r.header); }
    int DrawTheText(const SGSDrawText& r) override { return Operand(Tag::kText, r.header); }
    int DrawOval(const SGSDrawOval& r) override { return Note(GSStructChecksum(r.header)); }
    int DrawVertices(const SGSDrawVertices& r) override {
        Operand(Tag::kRGBAColor, r.header);
        return Operand(Tag::kPoint2D, r.header);
    }
    int ClipVertices(const SGSDrawVertices& r) override { return Operand(Tag::kPoint2D, r.header); }
    int ClipRect(const SGSClipRect& r) override { return Note(GSStructChecksum(r.header)); }
    int ClipMultipleRects(const SGSClipMultipleRects& r) override { return Operand(Tag::kClipRectangles, r.header); }
    int Data(const SGSData& r) override { return Note(GSStructChecksum(r)); }

private:
    int Note(std::uint64_t value) {
        sum += value;
        return 0;
    }
    int Operand(SGSGraphicStreamCommandAsType purpose, const SGSCommandHeader& record) {
        Note(GSStructChecksum(record));
        if (const SGSData* data = GetLatestDataOfPurpose(purpose)) {
            std::string text;
            SGSDataToText(*data, " ", text);
            Note(text.size());
            if (data->num_elements > 0) GetNextAvailableFloatArrayWithLength(std::size_t(data->num_elements) % 4096);
        }
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::uint32_t> aligned((size + 3) / 4); // streams start on a 4-byte boundary
    if (size) std::memcpy(aligned.data(), data, size);
    const char* stream = reinterpret_cast<const char*>(aligned.data());

    ReadingRenderer renderer;
    renderer.SetStreamSource(EStreamSource::kOutsideProcess);
    renderer.ExecStream(stream, size);
    renderer.ExecStream(stream, size); // a second pass over the same stream
    const std::vector<std::uint64_t> oldList(size / 64, 1), newList(size / 128, 1);
    renderer.ExecStreamWithFrameChecksums(stream, size, oldList, newList);

    // The frames summed and placed, compared with the stream cut short, and only those meeting
    // the change executed.
    ZCGraphicStreamFrameChecksums checksums;
    checksums.SetStreamSource(EStreamSource::kOutsideProcess);
    checksums.SetImageSize([](std::int32_t id, SGSSize& image) {
        image = {id % 512, (id / 512) % 512};
        return id >= 0;
    });
    std::vector<SGSFrameSummary> whole, shorter;
    checksums.Summarise(stream, size, whole);
    checksums.Summarise(stream, size / 2 / 4 * 4, shorter);
    const SGSRegion changed = ZCGraphicStreamFrameChecksums::ChangedRegion(shorter, whole);
    std::vector<std::uint64_t> skipOld, skipNew;
    ZCGraphicStreamFrameChecksums::ListsExecutingOnly(whole, changed, skipOld, skipNew);
    renderer.ExecStreamWithFrameChecksums(stream, size, skipOld, skipNew);

    ZCGraphicStreamToYAML yaml;
    yaml.SetStreamSource(EStreamSource::kOutsideProcess);
    yaml.m_Verbose = size % 2 == 0;
    yaml.ExecStreamWithAllChecksums(stream, size, std::vector<std::uint64_t>(size / 8 + 1, 0));
    yaml.GetYamlStr();

    XML::CXMLElement root("svg", "");
    ZCGraphicStreamToSVG svg(&root);
    svg.SetStreamSource(EStreamSource::kOutsideProcess);
    svg.ExecStream(stream, size);
    return 0;
}
