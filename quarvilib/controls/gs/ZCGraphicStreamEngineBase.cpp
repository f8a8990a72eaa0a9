/*
 * Walks a block of variable-sized records in place and turns each into a call of a virtual
 * operation that a renderer supplies. Walk steps from record to record, has each one checked, and
 * either skips it by checksum or passes it to Dispatch. Dispatch keeps m_FrameStack in step with
 * the begin and end records, so an operation finds its font, origin and data through the top item.
 * Errors that end a walk travel in m_StopCode, apart from the results of operations.
 * StartExecution and FinishExecution bracket every run, and resource containers outlive it so that
 * the next run can reuse them.
 */
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"

#include <algorithm>
#include <cstring>

#include "quarvilib/controls/gs/GraphicStreamRecordCheck.h"
#include "quarvilib/controls/gs/GraphicStreamTexts.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

// Counts pointers, not bytes.
constexpr std::size_t kLatestDataReserve = 4096;
constexpr std::size_t kRecordAlignment = 4;

SGSFont DefaultFont() {
    SGSFont font{};
    font.header = {Tag::kFont, std::int32_t(sizeof(SGSFont))};
    std::strcpy(font.name, "Helvetica");
    font.size = 9;
    font.color = {0, 0, 0, 255};
    return font;
}

// Builds a full current record, header included, so that DrawPNG receives the same shape as from a
// record read out of the stream.
SGSDrawPNG DeprecatedImageToDrawPNG(const SGSDrawPNGDeprecated& record, const SGSRect& draw, const SGSRect& clip) {
    SGSDrawPNG image{};
    image.header = {Tag::kDrawPNG, std::int32_t(sizeof(SGSDrawPNG))};
    image.ResID = record.ResID;
    image.draw_rect = draw;
    image.clip_rect = clip;
    image.alpha = -1;
    image.reserved = -1;
    return image;
}

// Reinterprets the bytes in place without copying. The caller must already have had the record's
// size and alignment checked, and the reference lives only as long as the stream's memory.
template <typename Record> const Record& As(const char* record) { return *reinterpret_cast<const Record*>(record); }

/** What a filtered walk does with the record at hand. */
enum class Verdict { kExecute, kSkip, kEndAfter };

} // namespace

/** One execution: the loop over the records, optionally filtered by frame checksums. */
class ZCGraphicStreamEngineBase::Walk {
public:
    // Holds references, so both vectors must outlive the walk.
    struct FrameChecksums {
        const std::vector<std::uint64_t>& oldList;
        const std::vector<std::uint64_t>& newList;
    };

    // Null checksums mean an unfiltered walk, in which Judge lets every record through.
    Walk(ZCGraphicStreamEngineBase& engine, const FrameChecksums* checksums) : m_Engine(engine), m_Checksums(checksums) {}

    // An operation's non-zero result does not stop the loop; only m_StopCode does. If one drawing
    // call answers 5 and the next answers 0, the walk goes on and the 5 is replaced by 0. Even a
    // walk refused for its pointer counts as an execution, because StartExecution comes first.
    int Run(const char* stream, std::size_t length) {
        m_Engine.StartExecution();
        if (!stream || reinterpret_cast<std::uintptr_t>(stream) % kRecordAlignment != 0)
            return m_Engine.FinishExecution(eMemBadPointer, false);
        int result = eNoErr;
        for (std::size_t offset = 0;;) {
            // Equality is enough, because a checked record is never larger than the bytes left:
            // with length 100 and offset 60, a size of at most 40 brings the offset to 100 at the
            // furthest. A length of zero ends here at once.
            if (offset == length) return m_Engine.FinishExecution(kMalformedStream, false); // no closing record
            const char* record = stream + offset;
            if (const int code = m_Engine.CheckRecord(record, length - offset); code != eNoErr)
                return m_Engine.FinishExecution(code, false);
            // Set before the verdict, so skipped records are counted too and the offset names the
            // record at hand during its operation.
            m_Engine.m_CurrentOffset = std::int64_t(offset);
            ++m_Engine.m_ExecCommands_count;
            bool ended = false;
            switch (Judge(As<SGSCommandHeader>(record).command)) {
            case Verdict::kEndAfter: ended = true; break;
            case Verdict::kSkip: break;
            case Verdict::kExecute:
                result = m_Engine.Dispatch(record, result, ended);
                if (m_Engine.m_StopCode != eNoErr) return m_Engine.FinishExecution(m_Engine.m_StopCode, false);
                break;
            }
            if (ended) return m_Engine.FinishExecution(result, true);
            // Runs for skipped records as well, since their size has been checked like that of the
            // others.
            offset += std::size_t(As<SGSCommandHeader>(record).size);
        }
    }

private:
    // Decides by tag alone and tracks frame depth itself, because skipped frames never reach
    // m_FrameStack. Say an unchanged frame begins at depth 1, so m_SkipDepth is 1. A frame nested
    // in it raises the depth to 2 and its end lowers it to 1, which is not below 1, so skipping
    // goes on. The outer end lowers it to 0 and clears m_Skipping, but is itself skipped to match
    // its begin.
    Verdict Judge(SGSGraphicStreamCommandAsType tag) {
        if (!m_Checksums) return Verdict::kExecute;
        switch (tag) {
        case Tag::kBeginStream: return NextEntriesEqual() ? Verdict::kEndAfter : Verdict::kExecute;
        case Tag::kBeginFrame:
            ++m_Depth;
            // Returns before the lists are consulted, so frames nested in a skipped frame use up
            // no entries. Lists that held entries for them would get out of step.
            if (m_Skipping) return Verdict::kSkip;
            if (!NextEntriesEqual()) return Verdict::kExecute;
            m_Skipping = true;
            m_SkipDepth = m_Depth;
            return Verdict::kSkip;
        case Tag::kEndFrame:
            --m_Depth;
            if (!m_Skipping) return Verdict::kExecute;
            if (m_Depth < m_SkipDepth) m_Skipping = false;
            return Verdict::kSkip;
        case Tag::kEndStream: return Verdict::kExecute;
        default: return m_Skipping ? Verdict::kSkip : Verdict::kExecute;
        }
    }

    /** Takes the next entry of both lists; an entry past a list's end counts as changed. */
    bool NextEntriesEqual() {
        // The cursor advances in both lists together, even past their ends.
        const std::size_t at = m_ChecksumCursor++;
        if (at >= m_Checksums->oldList.size() || at >= m_Checksums->newList.size()) return false;
        return m_Checksums->oldList[at] == m_Checksums->newList[at];
    }

    ZCGraphicStreamEngineBase& m_Engine;
    const FrameChecksums* m_Checksums;
    std::size_t m_ChecksumCursor = 0;
    long long m_Depth = 0;
    long long m_SkipDepth = 0;
    bool m_Skipping = false;
};

ZCGraphicStreamEngineBase::ZCGraphicStreamEngineBase() : m_DefaultFont(DefaultFont()) {
    // Gives GetCurrentStream a well-formed header before any stream has been executed.
    m_CurrentStream.header = {Tag::kBeginStream, std::int32_t(sizeof(SGSStream))};
    m_CurrentStream.StreamSignature = kGraphicStreamCurrentVersionsArray;
}

// The containers were created with a pointer to this engine, so they go first, while all its
// members still exist.
ZCGraphicStreamEngineBase::~ZCGraphicStreamEngineBase() { m_ResContainers.clear(); }

int ZCGraphicStreamEngineBase::ExecStream(const char* stream, std::size_t length) {
    return Walk(*this, nullptr).Run(stream, length);
}

int ZCGraphicStreamEngineBase::ExecStreamWithAllChecksums(const char*, std::size_t, const std::vector<std::uint64_t>&) {
    return eNotImplemented;
}

int ZCGraphicStreamEngineBase::ExecStreamWithFrameChecksums(const char* stream, std::size_t length,
                                                             const std::vector<std::uint64_t>& oldChecksums,
                                                             const std::vector<std::uint64_t>& newChecksums) {
    const Walk::FrameChecksums checksums{oldChecksums, newChecksums};
    return Walk(*this, &checksums).Run(stream, length);
}

int ZCGraphicStreamEngineBase::GetStreamFrameSize(const char* stream, std::size_t length, SGSSize& size) {
    if (!stream || length < sizeof(SGSStream)) return eWrongObjectState;
    SGSStream header;
    // Copied rather than cast, so this function puts no alignment demand on the stream.
    std::memcpy(&header, stream, sizeof(header));
    if (header.header.command != Tag::kBeginStream) return eWrongObjectState;
    size = {header.rect.w, header.rect.h};
    return eNoErr;
}

int ZCGraphicStreamEngineBase::CheckRecord(const char* record, std::size_t left) const {
    // Pointer records pass only for kThisProcess, which is the default. SetStreamSource must
    // therefore be called before a stream from elsewhere is executed.
    return CheckStreamRecord(record, left, m_StreamSource == EStreamSource::kThisProcess);
}

// Clearing the stack and the data list drops what a walk that stopped early left behind, including
// pointers into its stream.
void ZCGraphicStreamEngineBase::StartExecution() {
    if (m_ExecCount++ == 0) m_FirstExecTime = std::chrono::steady_clock::now();
    m_FrameStack.clear();
    m_LatestData.clear();
    m_StopCode = eNoErr;
    BeforeExceStream();
}

int ZCGraphicStreamEngineBase::FinishExecution(int result, bool completed) {
    // A walk that failed midway has not reached all its folder records, so its use counts are
    // incomplete; containers are not closed on the strength of them.
    if (completed) AfterExceStream();
    m_LastExecTime = std::chrono::steady_clock::now();
    return result;
}

// Takes the previous result so that records without an outcome of their own can hand it on
// unchanged. Begin records are registered before their operation and end records after it, so both
// operations see the item they open or close on top of the stack.
int ZCGraphicStreamEngineBase::Dispatch(const char* record, int result, bool& ended) {
    const SGSGraphicStreamCommandAsType tag = As<SGSCommandHeader>(record).command;
    // Also guarantees that the calls of back() below find an item.
    if (m_FrameStack.empty() && tag != Tag::kBeginStream) {
        m_StopCode = kMalformedStream; // every other record needs an open stream around it
        return result;
    }
    switch (tag) {
    case Tag::kBeginStream:
        // With kMaxDepth at 1024, the 1025th open item is refused. Streams and frames count
        // together.
        if (m_FrameStack.size() >= kMaxDepth) {
            m_StopCode = kMalformedStream;
            return result;
        }
        RegisterBeginStream(As<SGSStream>(record));
        return BeginStream(As<SGSStream>(record));
    case Tag::kEndStream:
        if (!m_FrameStack.back().is_stream) {
            m_StopCode = kMalformedStream; // ends must close their own kind of item
            return result;
        }
        // Must precede RegisterEndStream, which drops the item along with its font and data
        // records.
        result = EndStream(As<SGSCommandHeader>(record));
        RegisterEndStream();
        // Closing a nested stream leaves its parents on the stack, so the walk goes on.
        ended = m_FrameStack.empty();
        return result;
    case Tag::kBeginFrame:
        if (m_FrameStack.size() >= kMaxDepth) {
            m_StopCode = kMalformedStream;
            return result;
        }
        RegisterBeginFrame(As<SGSFrame>(record));
        return BeginFrame(As<SGSFrame>(record));
    case Tag::kEndFrame:
        if (m_FrameStack.back().is_stream) {
            m_StopCode = kMalformedStream;
            return result;
        }
        result = EndFrame(As<SGSCommandHeader>(record));
        RegisterEndFrame();
        ended = m_FrameStack.empty();
        return result;
    case Tag::kRotateFrame: return RotateFrame(As<SGSFrameRotate>(record));
    case Tag::kDrawPNG: return DrawPNG(As<SGSDrawPNG>(record));
    case Tag::kDrawPNGMultipleClips: return DrawPNGMultipleClips(As<SGSDrawPNGMultipleClips>(record));
    case Tag::kDrawPNGDeprecated: return DrawPNGDeprecated(As<SGSDrawPNGDeprecated>(record));
    case Tag::kDrawPNGClippedDeprecated: return DrawPNGClippedDeprecated(As<SGSDrawPNGDeprecated>(record));
    case Tag::kDrawPNGScaledDeprecated: return DrawPNGScaledDeprecated(As<SGSDrawPNGDeprecated>(record));
    case Tag::kDrawText: return DrawTheText(As<SGSDrawText>(record));
    case Tag::kDrawOval: return DrawOval(As<SGSDrawOval>(record));
    case Tag::kDrawVertices: return DrawVertices(As<SGSDrawVertices>(record));
    case Tag::kClipVertices: return ClipVertices(As<SGSDrawVertices>(record));
    case Tag::kClipRect: return ClipRect(As<SGSClipRect>(record));
    case Tag::kClipMultipleRects: return ClipMultipleRects(As<SGSClipMultipleRects>(record));
    case Tag::kFont: return Font(As<SGSFont>(record));
    case Tag::kOldStyleDraw: return DrawOldStyle(As<SGSOldStyleDraw>(record));
    case Tag::kDataHere:
    case Tag::kDataPtr: return DispatchData(As<SGSData>(record), result);
    case Tag::kIgnoreStreamCommand: Ignore(tag); return result;
    case Tag::kIllegalGraphicStreamCommand:
        Illegal(tag);
        m_StopCode = kIllegalStreamCommand;
        return kIllegalStreamCommand;
    // An unknown tag does not end the walk; Run steps over the record by its size.
    default: Unknown(tag); return result;
    }
}

int ZCGraphicStreamEngineBase::DispatchData(const SGSData& record, int result) {
    switch (record.purpose) {
    case Tag::kMetaData: MetaData(record); return result;
    case Tag::kResourcesBaseURL: ResourcesBaseURL(record); return result;
    case Tag::kRemark: Remark(record); return result;
    // Remembered before Data runs, so an override can already find the record through
    // GetLatestDataOfPurpose. The purposes above are not remembered here.
    default: SetLatestData(&record); return Data(record);
    }
}

// The reference points into the stack, so it must not be kept across a begin or end record.
const SGSFont& ZCGraphicStreamEngineBase::GetFont() const {
    return m_FrameStack.empty() ? m_DefaultFont : m_FrameStack.back().font;
}

// Stores the address, not the content, so the record must stay in memory while its item is open.
// The reserve has an effect only when the capacity is still smaller.
void ZCGraphicStreamEngineBase::SetLatestData(const SGSData* record) {
    if (m_LatestData.empty()) m_LatestData.reserve(kLatestDataReserve);
    m_LatestData.push_back(record);
}

const SGSData* ZCGraphicStreamEngineBase::GetLatestDataOfPurpose(SGSGraphicStreamCommandAsType purpose) const {
    for (std::size_t i = m_LatestData.size(); i > 0; --i) { // the top item sees its parents' records too
        const SGSData* record = m_LatestData[i - 1];
        if (purpose == Tag::kAny || record->purpose == purpose) return record;
    }
    return nullptr;
}

// Buckets are keyed by exact length: the first request for n creates one, and requests for another
// length never share it.
float* ZCGraphicStreamEngineBase::GetNextAvailableFloatArrayWithLength(std::size_t n) {
    return m_FloatArrays[n].GetNextAailableArray(n);
}

std::uint16_t* ZCGraphicStreamEngineBase::GetNextAvailableUint16ArrayWithLength(std::size_t n) {
    return m_Uint16Arrays[n].GetNextAailableArray(n);
}

std::int16_t* ZCGraphicStreamEngineBase::GetNextAvailableInt16ArrayWithLength(std::size_t n) {
    return m_Int16Arrays[n].GetNextAailableArray(n);
}

// Keeps the map entries, so lengths seen before need no new bucket.
void ZCGraphicStreamEngineBase::ResetPools() {
    for (auto& [length, bucket] : m_FloatArrays) bucket.Reset();
    for (auto& [length, bucket] : m_Int16Arrays) bucket.Reset();
    for (auto& [length, bucket] : m_Uint16Arrays) bucket.Reset();
}

// A new item starts as a copy of its parent, inheriting font, origin and resource container. Later
// changes touch the copy alone, so popping restores the parent's state.
void ZCGraphicStreamEngineBase::PushItem(const SGSFrame& frame, bool isStream) {
    SGSFrameStackItem item;
    if (m_FrameStack.empty()) {
        item.font = m_DefaultFont;
        item.frame.header = {Tag::kBeginFrame, std::int32_t(sizeof(SGSFrame))};
    } else {
        item = m_FrameStack.back();
    }
    item.is_stream = isStream;
    // Cleared because these flags describe clips set in the item itself, not in its parent.
    item.rect_clip_set = item.rects_clip_set = item.vertices_clip_set = false;
    item.frame = frame;
    // Origins add up: a parent at 100 and a frame at x 20 give 120. The sum is taken unsigned
    // because signed overflow is undefined; 2147483647 plus 1 wraps to -2147483648.
    item.origin_x = std::int32_t(std::uint32_t(item.origin_x) + std::uint32_t(frame.rect.x));
    item.origin_y = std::int32_t(std::uint32_t(item.origin_y) + std::uint32_t(frame.rect.y));
    // Marks where the item's own records begin. If the parents hold 3 and this item adds 2,
    // PopItem cuts the list from 5 back to 3.
    item.data_begin = m_LatestData.size();
    m_FrameStack.push_back(item);
}

void ZCGraphicStreamEngineBase::PopItem() {
    if (m_FrameStack.empty()) {
        m_StopCode = kMalformedStream;
        return;
    }
    m_LatestData.resize(m_FrameStack.back().data_begin);
    m_FrameStack.pop_back();
}

void ZCGraphicStreamEngineBase::RegisterBeginStream(const SGSStream& record) {
    SGSFrame frame;
    // Takes the leading bytes of the stream header as a frame, which relies on both types starting
    // with the same layout.
    std::memcpy(&frame, &record, sizeof(frame));
    PushItem(frame, true);
    m_FrameStack.back().name = record.name; // NUL-terminated by the record check
    // The first non-empty name of a walk stays; nested streams do not replace it.
    if (m_StreamName.empty()) m_StreamName = record.name;
    m_CurrentStream = record;
    // Nested stream headers reset the pools too, so an enclosing stream must not hold scratch
    // arrays across one.
    ResetPools();
}

void ZCGraphicStreamEngineBase::RegisterEndStream() { PopItem(); }

void ZCGraphicStreamEngineBase::RegisterBeginFrame(const SGSFrame& record) { PushItem(record, false); }

void ZCGraphicStreamEngineBase::RegisterEndFrame() { PopItem(); }

int ZCGraphicStreamEngineBase::Font(const SGSFont& record) {
    // Copies the whole record; items opened later inside this one inherit it.
    m_FrameStack.back().font = record;
    return eNoErr;
}

// The three old kinds differ only in the rectangles they pass on. For a record at x 10, y 20 with
// w 30 and h 40, this one draws at 10, 20 with zero width and height and a zeroed clip. The
// clipped kind adds the full rectangle as clip, and the scaled kind draws into the full rectangle
// with a zeroed clip.
int ZCGraphicStreamEngineBase::DrawPNGDeprecated(const SGSDrawPNGDeprecated& record) {
    return DrawPNG(DeprecatedImageToDrawPNG(record, {record.rect.x, record.rect.y, 0, 0}, {}));
}

int ZCGraphicStreamEngineBase::DrawPNGClippedDeprecated(const SGSDrawPNGDeprecated& record) {
    return DrawPNG(DeprecatedImageToDrawPNG(record, {record.rect.x, record.rect.y, 0, 0}, record.rect));
}

int ZCGraphicStreamEngineBase::DrawPNGScaledDeprecated(const SGSDrawPNGDeprecated& record) {
    return DrawPNG(DeprecatedImageToDrawPNG(record, record.rect, {}));
}

// The map owns the containers and stack items hold plain pointers to them. On failure nothing is
// stored, so the top item keeps the container it inherited and a later record with the same path
// tries again.
int ZCGraphicStreamEngineBase::ResourcesBaseURL(const SGSData& record) {
    ZCFixedString<kMaxPathLength> path;
    AppendRecordCharacters(record, path);
    if (const auto found = m_ResContainers.find(path); found != m_ResContainers.end()) {
        ++found->second->m_UseCount;
        m_FrameStack.back().res_container = found->second.get();
        return eNoErr;
    }
    std::unique_ptr<ZCStResContainerGraphicStream> container = NewResContainerData(FM::ZCStPath(path.c_str()));
    if (!container) return eMemNewFailed;
    const int code = container->GetErrorCode();
    // An invalid container that reports no code of its own still yields an error, eGenericErr.
    if (!container->IsValidSelf() || code != eNoErr) return code != eNoErr ? code : int(eGenericErr);
    // Taken before the move below, which empties the local pointer but leaves the container at the
    // same address.
    m_FrameStack.back().res_container = container.get();
    m_ResContainers.emplace(path, std::move(container));
    return eNoErr;
}

void ZCGraphicStreamEngineBase::CloseRedundantResContainers() {
    std::erase_if(m_ResContainers, [](const auto& entry) { return entry.second->m_UseCount == 0; });
}

void ZCGraphicStreamEngineBase::ResetResContainersCount() {
    for (auto& [path, container] : m_ResContainers) container->m_UseCount = 0;
}

// An override must call this version too, or use counts, stream name and record count carry over
// from the previous walk.
void ZCGraphicStreamEngineBase::BeforeExceStream() {
    m_ExecStart = std::chrono::steady_clock::now();
    ResetResContainersCount();
    m_StreamName.clear();
    m_ExecCommands_count = 0;
}

void ZCGraphicStreamEngineBase::AfterExceStream() {
    CloseRedundantResContainers();
    // Adds up over executions, counting completed walks only.
    m_ExecTime += std::chrono::steady_clock::now() - m_ExecStart;
}

// An override can supply its own container type; answering null makes ResourcesBaseURL return
// eMemNewFailed.
std::unique_ptr<ZCStResContainerGraphicStream> ZCGraphicStreamEngineBase::NewResContainerData(const FM::ZCStPath& folder) {
    return std::make_unique<ZCStResContainerGraphicStream>(folder, this);
}

} // namespace qrQuarviV12_6_0_140::qrGS
