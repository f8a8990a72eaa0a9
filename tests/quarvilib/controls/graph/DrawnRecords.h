/*
 * Turns the binary stream of a draw pass into lines of text, so that a test can compare or search
 * records as strings. Drawn walks the record spans in stream order and adds one line for each,
 * naming tags through TagText, while DataOfRecord returns the typed values stored inline behind
 * one record. Both use the same span walk, so the position of a line in the result of Drawn is
 * also the index that DataOfRecord takes. They read the writer's current stream and have to run
 * before it is cleared.
 */
#pragma once
// Short descriptions of the records a draw pass wrote, for comparing streams in the tests.

#include <cstdio>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "tests/quarvilib/controls/gs/StreamTestSupport.h"

namespace tonaro::testing {

namespace gs = qrQuarviV12_6_0_140::qrGS;

// Reads the bytes from the lowest up, so a tag of value 0x64636261 becomes "abcd".
inline std::string TagText(gs::SGSGraphicStreamCommandAsType tag) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[i] = char((tag >> (8 * i)) & 0xFF);
    return text;
}

/** One line a record: data "type/purpose n", vertices "method width pattern flags r,g,b,a
    scale h,v", frames "BFRM x,y wxh", images "ePNG id", others their tag. */
inline std::vector<std::string> Drawn(const gs::ZCGraphicStreamBinaryWriter& writer) {
    using namespace gs::testing;
    const auto& buffer = writer.GetStreamMemObj();
    std::vector<std::string> lines;
    char text[160];
    for (const RecordSpan& record : RecordsOf(buffer)) {
        if (record.tag == gs::Tag::kDataHere || record.tag == gs::Tag::kDataPtr) {
            const auto data = RecordAt<gs::SGSData>(buffer, record.offset);
            // Text records bypass the fixed buffer, which would cut long text. The continue is
            // needed because the shared emplace_back below would add whatever the buffer last
            // held.
            if (data.purpose == gs::Tag::kRemark || data.purpose == gs::Tag::kMetaData) {
                const auto chars = InlineValues<char>(buffer, record.offset);
                lines.push_back(TagText(data.purpose) + " " + std::string(chars.begin(), chars.end()));
                continue;
            }
            std::snprintf(text, sizeof text, "%s/%s %d", TagText(data.type).c_str(), TagText(data.purpose).c_str(),
                          data.num_elements);
        } else if (record.tag == gs::Tag::kDrawVertices || record.tag == gs::Tag::kClipVertices) {
            const auto v = RecordAt<gs::SGSDrawVertices>(buffer, record.offset);
            // The "clip " prefix keeps a clipping shape from matching the same shape when drawn.
            std::snprintf(text, sizeof text, "%s%s %g %04x %u %d,%d,%d,%d scale %g,%g size %d", 
                          record.tag == gs::Tag::kClipVertices ? "clip " : "", TagText(v.method).c_str(),
                          double(v.stroke_width), unsigned(v.stroke_pattern), unsigned(v.flags), v.draw_color.red,
                          v.draw_color.green, v.draw_color.blue, v.draw_color.alpha, double(v.scale.h),
                          double(v.scale.v), v.logical_size.w);
        } else if (record.tag == gs::Tag::kBeginFrame) {
            const auto f = RecordAt<gs::SGSFrame>(buffer, record.offset);
            std::snprintf(text, sizeof text, "BFRM %d,%d %dx%d", f.rect.x, f.rect.y, f.rect.w, f.rect.h);
        } else if (record.tag == gs::Tag::kDrawPNG) {
            std::snprintf(text, sizeof text, "ePNG %d", RecordAt<gs::SGSDrawPNG>(buffer, record.offset).ResID);
        } else {
            std::snprintf(text, sizeof text, "%s", TagText(record.tag).c_str());
        }
        lines.emplace_back(text);
    }
    return lines;
}

/** The values of the data record that is the index-th record. */
template <typename T> std::vector<T> DataOfRecord(const gs::ZCGraphicStreamBinaryWriter& writer, std::size_t index) {
    // at() throws std::out_of_range when the stream has no record of that index.
    const auto records = gs::testing::RecordsOf(writer.GetStreamMemObj());
    return gs::testing::InlineValues<T>(writer.GetStreamMemObj(), records.at(index).offset);
}

} // namespace tonaro::testing
