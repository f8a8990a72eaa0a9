/*
 * Turns one walk over a graphics stream into a list of summaries, one per stream or frame in the
 * order of their begin records, and compares such lists. Summarise resets the state and lets
 * ExecStream call the handlers. A begin record pushes an item onto m_Open, state and drawing
 * records mix into the item on top, and an end record pops it, writes its summary and folds it
 * into its parent. ChangedRegion turns two lists into a region, from which ListsExecutingOnly
 * makes the pair of lists that decides what is executed. The handlers need m_Frames, which is set
 * only while Summarise runs.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamFrameChecksums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/controls/gs/GraphicStreamChecksums.h"
#include "quarvilib/controls/gs/GraphicStreamRecordCheck.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

constexpr std::uint64_t kMultiplier = 0xC6A4A7935BD1E995ull;
// Mixed into a parent's own checksum in place of a nested frame's content: moving the frame among
// the parent's records shows there, a change inside it does not.
constexpr std::uint64_t kFrameHere = 0x4246524D; // "BFRM"

/** One more value into a running checksum (a MurmurHash64A block step). */
std::uint64_t Mix(std::uint64_t h, std::uint64_t value) {
    // The multiplier is odd and each step can be reversed, so for one h two different values give
    // two different results. The order of calls matters.
    value *= kMultiplier;
    value ^= value >> 47;
    value *= kMultiplier;
    return (h ^ value) * kMultiplier;
}

/** The record's checksum, its kind included. */
std::uint64_t RecordChecksum(const SGSCommandHeader& record) {
    return Mix(record.command, GSStructChecksum(record));
}

std::uint64_t DataChecksum(const SGSData& record) {
    return Mix(Tag::kDataHere, GSStructChecksum(record)); // inline or pointed to, the same data
}

ZURect<int> Unbounded() {
    constexpr int k = ZCGraphicStreamFrameChecksums::kUnbounded;
    return {-k, -k, k, k};
}

ZURect<int> Intersection(const ZURect<int>& a, const ZURect<int>& b) {
    ZURect<int> out;
    // Without an overlap the default rectangle is returned, not whatever the call left in out.
    return a.GetIntersection(b, out) ? out : ZURect<int>{};
}

ZURect<int> Grown(ZURect<int> r, int by) { return {r.top - by, r.left - by, r.bottom + by, r.right + by}; }

/** A coordinate of a stream from anywhere, kept within the unbounded rectangle. */
int Clamped(std::int64_t v) {
    constexpr std::int64_t k = ZCGraphicStreamFrameChecksums::kUnbounded;
    return int(std::clamp(v, -k, k));
}

ZURect<int> RectOf(const SGSRect& r) {
    // ZURect is filled as top, left, bottom, right, so y comes before x. The sums are made in 64
    // bits: x = 2147483647 with w = 1 would overflow an int, but here gives 2147483648 and is
    // clamped to 268435456.
    return {Clamped(r.y), Clamped(r.x), Clamped(std::int64_t(r.y) + r.h), Clamped(std::int64_t(r.x) + r.w)};
}

/** The rectangle moved by an absolute origin. */
ZURect<int> Moved(const ZURect<int>& r, std::int32_t x, std::int32_t y) {
    return {Clamped(std::int64_t(r.top) + y), Clamped(std::int64_t(r.left) + x), Clamped(std::int64_t(r.bottom) + y),
            Clamped(std::int64_t(r.right) + x)};
}

/** An extent [low, low + size] placed by an alignment inside [boxLow, boxHigh]. */
void Align(SGSGraphicStreamCommandAsType align, SGSGraphicStreamCommandAsType high,
           SGSGraphicStreamCommandAsType centre, int boxLow, int boxHigh, int size, int& low, int& highOut) {
    // In a box from 0 to 100, a size of 40 gives 60 to 100 at the high end, 30 to 70 centred and 0
    // to 40 otherwise. A size of 140 centred gives -20 to 120, past both ends.
    if (align == high) low = boxHigh - size;
    else if (align == centre) low = (boxLow + boxHigh - size) / 2;
    else low = boxLow;
    highOut = low + size;
}

} // namespace

int ZCGraphicStreamFrameChecksums::Summarise(const char* stream, std::size_t length, std::vector<SGSFrameSummary>& frames) {
    frames.clear();
    m_Frames = &frames;
    // A walk that stopped before its end records leaves items here, which would become parents of
    // the next walk's first item.
    m_Open.clear();
    m_NestedStreams = m_UnknownImages = false;
    ++m_Walks;
    // An item whose end record is not met keeps the zero checksums and empty extent that Begin
    // gave it.
    const int result = ExecStream(stream, length);
    m_Frames = nullptr;
    return result;
}

std::uint64_t ZCGraphicStreamFrameChecksums::PointedDataChecksum(const char* stream, std::size_t length) {
    std::uint64_t checksum = 0;
    // Four-byte alignment is needed because the records are read in place below. A stream turned
    // away here gives 0, like one without pointer records.
    if (!stream || reinterpret_cast<std::uintptr_t>(stream) % 4 != 0) return checksum;
    for (std::size_t offset = 0; offset < length;) {
        const char* at = stream + offset;
        if (CheckStreamRecord(at, length - offset, true) != 0) break;
        SGSCommandHeader header;
        std::memcpy(&header, at, sizeof header);
        // Other records add nothing: what they hold lies in the stream's own bytes, which the
        // caller has to compare separately.
        if (header.command == Tag::kDataPtr) checksum = Mix(checksum, GSStructChecksum(*reinterpret_cast<const SGSData*>(at)));
        offset += std::size_t(header.size);
    }
    return checksum;
}

// Compares own checksums, not the deep ones: when only a nested frame changed, its parent's own
// checksum stays equal and the parent's larger extent is not added.
SGSRegion ZCGraphicStreamFrameChecksums::ChangedRegion(const std::vector<SGSFrameSummary>& before,
                                                       const std::vector<SGSFrameSummary>& now) {
    SGSRegion region;
    // Entries are paired by position. If X is inserted before A and B, X is compared with A, A
    // with B, and B counts as new, so the region may grow beyond the real change.
    for (std::size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
        if (i >= before.size()) {
            region.Add(now[i].extent);
        } else if (i >= now.size()) {
            region.Add(before[i].extent);
        } else if (before[i].own != now[i].own) {
            // The old extent is needed to remove what was drawn there, the new one to show what is
            // drawn now.
            region.Add(before[i].extent);
            region.Add(now[i].extent);
        }
    }
    return region;
}

void ZCGraphicStreamFrameChecksums::ListsExecutingOnly(const std::vector<SGSFrameSummary>& frames,
                                                       const SGSRegion& region, std::vector<std::uint64_t>& oldList,
                                                       std::vector<std::uint64_t>& newList) {
    oldList.clear();
    newList.clear();
    // A skipped frame's nested frames take no entries: the walk never meets their begin records.
    for (std::size_t i = 0; i < frames.size();) {
        const SGSFrameSummary& frame = frames[i];
        const bool executed = i == 0 || region.Meets(frame.extent);
        newList.push_back(frame.checksum);
        // Entries that differ are executed, equal ones skipped. The complement differs from the
        // checksum in every bit, so the pair cannot match by chance.
        oldList.push_back(executed ? ~frame.checksum : frame.checksum);
        // A frame at index 3 with two nested ones leads to index 6 when skipped, and to index 4
        // when executed.
        i += executed ? 1 : 1 + std::size_t(frame.nested);
    }
}

int ZCGraphicStreamFrameChecksums::Begin(const SGSCommandHeader& record) {
    const std::uint64_t checksum = RecordChecksum(record);
    Open item;
    // The slot is taken now so that the list keeps the order of the begin records. End finds it by
    // index, since a pointer would not survive the vector's growth.
    item.index = m_Frames->size();
    m_Frames->emplace_back();
    std::uint64_t seed = 0;
    item.clip = Unbounded();
    if (!m_Open.empty()) {
        Open& parent = m_Open.back();
        seed = parent.context;
        item.clip = parent.clip;
        item.rotated = parent.rotated;
        // Where the frame lies among the parent's own records: what is drawn over what.
        parent.own = Mix(parent.own, kFrameHere);
    }
    // Starting from the parent's context makes a changed font or clip in the parent alter the
    // frames opened after it, while a changed drawing record there leaves them equal.
    item.own = item.deep = item.context = Mix(seed, checksum);
    // Pushed last, because parent refers into m_Open and a push may move its elements.
    m_Open.push_back(item);
    return 0;
}

int ZCGraphicStreamFrameChecksums::End() {
    if (m_Open.empty()) return 0;
    const Open item = m_Open.back();
    m_Open.pop_back();
    SGSFrameSummary& summary = (*m_Frames)[item.index];
    summary.checksum = item.deep;
    summary.own = item.own;
    summary.extent = item.extent;
    // Whatever was appended since this item opened is nested in it: index 2 in a list of 6 gives 6
    // - 2 - 1 = 3.
    summary.nested = std::uint32_t(m_Frames->size() - item.index - 1);
    if (!m_Open.empty()) {
        Open& parent = m_Open.back();
        parent.deep = Mix(parent.deep, item.deep);
        // The extent covers the nested ones, so a region that meets a nested frame also meets the
        // frames around it and the walk can get there.
        parent.extent = SGSRegion::Bounds(parent.extent, item.extent);
    }
    return 0;
}

void ZCGraphicStreamFrameChecksums::State(std::uint64_t checksum) {
    if (m_Open.empty()) return;
    Open& item = m_Open.back();
    item.own = Mix(item.own, checksum);
    item.deep = Mix(item.deep, checksum);
    // The context is the seed of frames opened later. Drawn and DrawnAnywhere leave it alone,
    // since drawing does not change what those frames inherit.
    item.context = Mix(item.context, checksum);
}

void ZCGraphicStreamFrameChecksums::Drawn(const SGSCommandHeader& record, ZURect<int> rect) {
    if (m_Open.empty()) return;
    Open& item = m_Open.back();
    const std::uint64_t checksum = RecordChecksum(record);
    item.own = Mix(item.own, checksum);
    item.deep = Mix(item.deep, checksum);
    if (item.rotated) {
        // Where a rotated rectangle lands is not worked out; the whole clip stands for it.
        rect = item.clip;
    } else {
        // The rectangle comes in frame units, while clip and extent are absolute, so the origin is
        // added before the two are cut.
        const SGSFrameStackItem& top = GetFrameStack().back();
        rect = Intersection(Moved(rect, top.origin_x, top.origin_y), item.clip);
    }
    item.extent = SGSRegion::Bounds(item.extent, rect);
}

void ZCGraphicStreamFrameChecksums::DrawnAnywhere(const SGSCommandHeader& record) {
    if (m_Open.empty()) return;
    Open& item = m_Open.back();
    const std::uint64_t checksum = RecordChecksum(record);
    item.own = Mix(item.own, checksum);
    item.deep = Mix(item.deep, checksum);
    item.extent = SGSRegion::Bounds(item.extent, item.clip);
}

bool ZCGraphicStreamFrameChecksums::ImageRect(const SGSRect& rect, std::int32_t resID, ZURect<int>& out) {
    // One side other than 0 is enough to take the rectangle as given; the image's size is asked
    // for only when both are 0.
    if (rect.w != 0 || rect.h != 0) {
        out = RectOf(rect);
        return true;
    }
    SGSSize size{};
    if (!ImageSize(resID, size)) return false;
    out = RectOf({rect.x, rect.y, size.w, size.h});
    return true;
}

bool ZCGraphicStreamFrameChecksums::ImageSize(std::int32_t resID, SGSSize& size) {
    for (const auto& [id, known] : m_ImageSizes)
        if (id == resID) {
            size = known;
            return true;
        }
    // Unknown sizes are asked again: the renderer may know them once it has drawn.
    if (!m_ImageSize || !m_ImageSize(resID, size) || size.w < 0 || size.h < 0) {
        // Also reached when the function answers true with a negative side. A size of 0 by 0 is
        // accepted and remembered.
        m_UnknownImages = true;
        return false;
    }
    m_ImageSizes.emplace_back(resID, size);
    return true;
}

int ZCGraphicStreamFrameChecksums::BeginStream(const SGSStream& record) {
    if (!m_Open.empty()) m_NestedStreams = true;
    return Begin(record.header);
}

int ZCGraphicStreamFrameChecksums::EndStream(const SGSCommandHeader&) { return End(); }

int ZCGraphicStreamFrameChecksums::BeginFrame(const SGSFrame& record) { return Begin(record.header); }

int ZCGraphicStreamFrameChecksums::EndFrame(const SGSCommandHeader&) { return End(); }

int ZCGraphicStreamFrameChecksums::RotateFrame(const SGSFrameRotate& record) {
    State(RecordChecksum(record.header));
    // Frames opened later copy the flag in Begin; it ends when this item is popped.
    if (!m_Open.empty()) m_Open.back().rotated = true;
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawOldStyle(const SGSOldStyleDraw& record) {
    // The callback may draw anything, and otherwise each time: it counts as changed at every walk.
    DrawnAnywhere(record.header);
    // Going through State puts the walk's number into the context too, so frames opened later in
    // this item also differ from the last walk.
    State(m_Walks);
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawPNG(const SGSDrawPNG& record) {
    ZURect<int> dest, visible;
    if (!ImageRect(record.draw_rect, record.ResID, dest)) {
        DrawnAnywhere(record.header);
        return 0;
    }
    const SGSRect& clip = record.clip_rect;
    // Only four zeros mean no clip. A clip of 5, 5, 0, 0 goes to ImageRect and gets the image's
    // size at that corner.
    const bool noClip = clip.x == 0 && clip.y == 0 && clip.w == 0 && clip.h == 0;
    if (noClip || !ImageRect(clip, record.ResID, visible)) visible = dest;
    Drawn(record.header, Intersection(dest, visible));
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) {
    ZURect<int> dest;
    if (ImageRect(record.draw_rect, record.ResID, dest))
        Drawn(record.header, dest);
    else
        DrawnAnywhere(record.header);
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawTheText(const SGSDrawText& record) {
    // The text's width is not known here: no glyph is wider than its font's size, nor a line
    // higher than twice it.
    const SGSData* text = GetLatestDataOfPurpose(Tag::kText);
    const int characters = text ? std::min(255, std::max(0, text->num_elements)) : 0;
    // The limits keep the products small: at most 256 * 4096 = 1048576 for the width.
    const int size = std::clamp(GetFont().size, 1, 1 << 12);
    const SGSRect& box = GetFrameStack().back().frame.rect;
    const int width = (characters + 1) * size, height = 2 * size + 2;
    ZURect<int> rect;
    // With 20 characters at size 12 the width is 21 * 12 = 252. Centred in a box of 100 it runs
    // from -76 to 176; Drawn cuts it to the clip.
    Align(record.h_align, Tag::kRight, Tag::kHCenter, 0, Clamped(box.w), width, rect.left, rect.right);
    Align(record.v_align, Tag::kBottom, Tag::kVCenter, 0, Clamped(box.h), height, rect.top, rect.bottom);
    Drawn(record.header, Grown(rect, 2));
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawOval(const SGSDrawOval& record) {
    ZURect<int> rect = RectOf(record.rect);
    if (record.rotation != 0) {
        // Turned about its centre: within the circle through its corners.
        const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        // Sides of 30 and 40 give 50 / 2 = 25. The doubles keep the squares from overflowing, and
        // even the largest radius, about 1.52e9, still fits an int once the centre is added.
        const int r = int(std::ceil(std::hypot(double(record.rect.w), double(record.rect.h)) / 2));
        rect = {cy - r, cx - r, cy + r, cx + r};
    }
    const float stroke = std::isfinite(record.stroke_width) ? std::fabs(record.stroke_width) : 0.0f;
    // The cap keeps the conversion to int in range. A stroke of 1.5 widens each side by 2 + 2 = 4.
    Drawn(record.header, Grown(rect, int(std::ceil(std::min(stroke, 1e6f))) + 2));
    return 0;
}

int ZCGraphicStreamFrameChecksums::DrawVertices(const SGSDrawVertices& record) {
    const SGSData* data = GetLatestDataOfPurpose(Tag::kPoint2D);
    const void* elements = data ? DataElementsOf(*data) : nullptr;
    if (!elements || (data->type != Tag::kFloat && data->type != Tag::kInt16)) {
        Drawn(record.header, {}); // nothing to draw
        return 0;
    }
    // The points as the renderer places them: x · h-scale, (y − logical height) · v-scale.
    const std::size_t n = std::size_t(data->num_elements) / 2;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
        double x, y;
        if (data->type == Tag::kFloat) {
            x = static_cast<const float*>(elements)[2 * i];
            y = static_cast<const float*>(elements)[2 * i + 1];
        } else {
            x = static_cast<const std::int16_t*>(elements)[2 * i];
            y = static_cast<const std::int16_t*>(elements)[2 * i + 1];
        }
        x *= record.scale.h;
        // With a logical height of 100 and a vertical scale of -1, y = 30 becomes (30 - 100) * -1
        // = 70.
        y = (y - record.logical_size.h) * record.scale.v;
        // The running bound has to be the first argument: a NaN coordinate then leaves it as it
        // is. If every x or y is NaN the infinite start values remain and the limit test below
        // fails.
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const double limit = kUnbounded;
    const float stroke = std::isfinite(record.stroke_width) ? std::fabs(record.stroke_width) : 0.0f;
    if (n == 0) {
        Drawn(record.header, {});
    } else if (!(std::fabs(left) < limit && std::fabs(right) < limit && std::fabs(top) < limit && std::fabs(bottom) < limit) ||
               stroke > 1e6f) {
        DrawnAnywhere(record.header);
    } else {
        // Rounded outwards, so 1.2 to 3.4 becomes 1 to 4. The limits tested above keep these
        // conversions within int.
        const ZURect<int> rect{int(std::floor(top)), int(std::floor(left)), int(std::ceil(bottom)), int(std::ceil(right))};
        Drawn(record.header, Grown(rect, int(std::ceil(stroke)) + 2));
    }
    return 0;
}

int ZCGraphicStreamFrameChecksums::ClipVertices(const SGSDrawVertices& record) {
    // The clip rectangle is not narrowed: extents may come out larger than what is drawn, and a
    // changed outline still shows in the checksums.
    State(RecordChecksum(record.header));
    return 0;
}

int ZCGraphicStreamFrameChecksums::ClipRect(const SGSClipRect& record) {
    State(RecordChecksum(record.header));
    if (m_Open.empty()) return 0;
    const SGSFrameStackItem& top = GetFrameStack().back();
    Open& item = m_Open.back();
    // Cut to whole pixels by the renderer; a pixel of margin keeps the cut inside.
    item.clip = Intersection(item.clip, Grown(Moved(RectOf(record.rect), top.origin_x, top.origin_y), 1));
    return 0;
}

int ZCGraphicStreamFrameChecksums::ClipMultipleRects(const SGSClipMultipleRects& record) {
    State(RecordChecksum(record.header));
    return 0;
}

int ZCGraphicStreamFrameChecksums::ResourcesBaseURL(const SGSData& record) {
    const std::uint64_t folder = DataChecksum(record);
    State(folder);
    // A resource number may stand for another image in another folder, so the remembered sizes are
    // dropped. The folder is kept between walks, and an unchanged one keeps them.
    if (folder != m_ImageFolder) {
        m_ImageFolder = folder;
        m_ImageSizes.clear();
    }
    return 0;
}

int ZCGraphicStreamFrameChecksums::Font(const SGSFont& record) {
    State(RecordChecksum(record.header));
    // The base class must see the font as well, since DrawTheText reads it back through GetFont.
    return ZCGraphicStreamEngineBase::Font(record);
}

int ZCGraphicStreamFrameChecksums::Data(const SGSData& record) {
    // Later drawing records fetch the latest data of a purpose, so data counts as state and
    // reaches the context.
    State(DataChecksum(record));
    return 0;
}

} // namespace qrQuarviV12_6_0_140::qrGS
