#pragma once
// Walks a graphics stream and hands each record to the operation that a renderer implements.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "quarvilib/controls/gs/SGSFrameStackItem.h"
#include "quarvilib/controls/gs/ZCArraysBucket.h"
#include "quarvilib/controls/gs/ZCStResContainerGraphicStream.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Where a stream comes from. Pointer and function-pointer records are followed only in
    streams of this process, while the memory they point at is alive. */
enum class EStreamSource { kThisProcess, kOutsideProcess };

/** The base of renderers and converters. It keeps one stack item per open stream or frame
    (font, absolute origin, visible data records, resource container), pools of scratch arrays
    and the resource containers, all reused from one execution to the next, so that walking the
    same stream again allocates nothing. A walk is bounded by the given length and checks every
    record before it is handed on: each needs 8 <= size <= the bytes left, size % 4 == 0, at
    least the size of its kind, inline data inside itself, and a begin record around it. One
    thread at a time. */
class ZCGraphicStreamEngineBase {
public:
    ZCGraphicStreamEngineBase();
    /** Closes the resource containers still held. */
    virtual ~ZCGraphicStreamEngineBase();
    ZCGraphicStreamEngineBase(const ZCGraphicStreamEngineBase&) = delete;
    ZCGraphicStreamEngineBase& operator=(const ZCGraphicStreamEngineBase&) = delete;

    // Execution. `stream` must be 4-byte aligned; `length` is the bytes readable from it.

    /** Executes up to the record that closes the first stream. Answers the last operation's
        result, or kMalformedStream (a record that fails the checks, an end record without its
        begin or closing the other kind, no closing record within the length, frames nested beyond kMaxDepth),
        kIllegalStreamCommand, or eMemBadPointer (misaligned stream, or a pointer record in a
        stream from outside the process). */
    int ExecStream(const char* stream, std::size_t length);
    /** With one expected checksum per record; the base answers eNotImplemented. */
    virtual int ExecStreamWithAllChecksums(const char* stream, std::size_t length,
                                           const std::vector<std::uint64_t>& checksums);
    /** Executes only the streams and frames whose checksums differ between the lists (one
        entry per stream or frame visited, in order); entries beyond a list's end count as
        changed. */
    virtual int ExecStreamWithFrameChecksums(const char* stream, std::size_t length,
                                             const std::vector<std::uint64_t>& oldChecksums,
                                             const std::vector<std::uint64_t>& newChecksums);
    void SetStreamSource(EStreamSource source) { m_StreamSource = source; }
    virtual void SetWindowRect(const ZURect<short>& rect) { m_WindowRect = rect; }

    /** w and h of the first record's rectangle; eWrongObjectState when it is no stream header. */
    static int GetStreamFrameSize(const char* stream, std::size_t length, SGSSize& size);

    // For the operations while a record is handled.

    /** The top item's font (the default font with no item). */
    const SGSFont& GetFont() const;
    void SetLatestData(const SGSData* record);
    /** The newest data record visible in the top item whose purpose matches ("any_": any). */
    const SGSData* GetLatestDataOfPurpose(SGSGraphicStreamCommandAsType purpose) const;
    /** Scratch arrays of n elements, valid until the pools reset at the next stream header. */
    float* GetNextAvailableFloatArrayWithLength(std::size_t n);
    std::uint16_t* GetNextAvailableUint16ArrayWithLength(std::size_t n);
    std::int16_t* GetNextAvailableInt16ArrayWithLength(std::size_t n);
    const std::vector<SGSFrameStackItem>& GetFrameStack() const { return m_FrameStack; }
    std::vector<SGSFrameStackItem>& GetFrameStack() { return m_FrameStack; }
    std::size_t GetResContainerCount() const { return m_ResContainers.size(); }
    std::int64_t GetExecCommandsCount() const { return m_ExecCommands_count; }
    std::int64_t GetCurrentOffset() const { return m_CurrentOffset; }
    std::uint64_t GetExecCount() const { return m_ExecCount; }
    const ZCFixedString<63>& GetStreamName() const { return m_StreamName; }
    const SGSStream& GetCurrentStream() const { return m_CurrentStream; }

    static constexpr int kMalformedStream = -8;
    static constexpr int kIllegalStreamCommand = -20010;
    static constexpr std::size_t kMaxDepth = 1024;
    static constexpr std::size_t kMaxPathLength = 1023;

protected:
    // Drawing operations of renderers; each answers 0 when done.
    virtual int BeginStream(const SGSStream& record) = 0;
    virtual int EndStream(const SGSCommandHeader& record) = 0;
    virtual int BeginFrame(const SGSFrame& record) = 0;
    virtual int EndFrame(const SGSCommandHeader& record) = 0;
    virtual int RotateFrame(const SGSFrameRotate& record) = 0;
    virtual int DrawOldStyle(const SGSOldStyleDraw& record) = 0;
    /** The old image records, turned into DrawPNG. */
    virtual int DrawPNGDeprecated(const SGSDrawPNGDeprecated& record);
    virtual int DrawPNGClippedDeprecated(const SGSDrawPNGDeprecated& record);
    virtual int DrawPNGScaledDeprecated(const SGSDrawPNGDeprecated& record);
    virtual int DrawPNG(const SGSDrawPNG& record) = 0;
    virtual int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) = 0;
    virtual int DrawTheText(const SGSDrawText& record) = 0;
    virtual int DrawOval(const SGSDrawOval& record) = 0;
    virtual int DrawVertices(const SGSDrawVertices& record) = 0;
    virtual int ClipVertices(const SGSDrawVertices& record) = 0;
    virtual int ClipRect(const SGSClipRect& record) = 0;
    virtual int ClipMultipleRects(const SGSClipMultipleRects& record) = 0;
    /** Opens or reuses the container of the record's folder for the top item. */
    virtual int ResourcesBaseURL(const SGSData& record);
    /** Destroys the containers no record named in this pass. */
    virtual void CloseRedundantResContainers();
    virtual int Remark(const SGSData&) { return 0; }
    virtual int MetaData(const SGSData&) { return 0; }
    /** Sets the top item's font. */
    virtual int Font(const SGSFont& record);
    virtual int Data(const SGSData&) { return 0; }
    virtual int Ignore(SGSGraphicStreamCommandAsType) { return 0; }
    virtual int Illegal(SGSGraphicStreamCommandAsType) { return 0; }
    virtual int Unknown(SGSGraphicStreamCommandAsType) { return 0; }
    virtual void RegisterBeginStream(const SGSStream& record);
    virtual void RegisterEndStream();
    virtual void RegisterBeginFrame(const SGSFrame& record);
    virtual void RegisterEndFrame();
    virtual void ResetResContainersCount();
    virtual void BeforeExceStream();
    virtual void AfterExceStream();
    /** A container over the folder for this interpreter. */
    virtual std::unique_ptr<ZCStResContainerGraphicStream> NewResContainerData(const FM::ZCStPath& folder);

    double m_Scale = 1.0;
    ZURect<short> m_WindowRect{};
    SGSFont m_DefaultFont;

private:
    class Walk;
    friend class Walk;

    /** The record at `offset` checked against the bytes left; kMalformedStream or eMemBadPointer. */
    int CheckRecord(const char* record, std::size_t left) const;
    /** Handles one checked record; sets `ended` when it closed the outermost item. */
    int Dispatch(const char* record, int result, bool& ended);
    int DispatchData(const SGSData& record, int result);
    void PushItem(const SGSFrame& frame, bool isStream);
    void PopItem();
    void ResetPools();
    /** Starts an execution: counters, time, stack. */
    void StartExecution();
    int FinishExecution(int result, bool completed);

    std::uint64_t m_ExecCount = 0;
    std::chrono::steady_clock::time_point m_FirstExecTime{};
    std::chrono::steady_clock::time_point m_LastExecTime{};
    std::int64_t m_ExecCommands_count = 0;
    std::int64_t m_CurrentOffset = 0;
    std::map<std::size_t, ZCArraysBucket<float>> m_FloatArrays;
    std::map<std::size_t, ZCArraysBucket<std::int16_t>> m_Int16Arrays;
    std::map<std::size_t, ZCArraysBucket<std::uint16_t>> m_Uint16Arrays;
    std::map<ZCFixedString<kMaxPathLength>, std::unique_ptr<ZCStResContainerGraphicStream>> m_ResContainers;
    std::vector<SGSFrameStackItem> m_FrameStack;
    std::vector<const SGSData*> m_LatestData; // of every open item; see SGSFrameStackItem
    std::chrono::steady_clock::duration m_ExecTime{};
    std::chrono::steady_clock::time_point m_ExecStart{};
    ZCFixedString<63> m_StreamName;
    SGSStream m_CurrentStream{};
    EStreamSource m_StreamSource = EStreamSource::kThisProcess;
    int m_StopCode = 0; // set by a record that ends the walk with an error
};

} // namespace qrQuarviV12_6_0_140::qrGS
