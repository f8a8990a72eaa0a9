#pragma once
// The records that cross between the shell and every plug-in library: the host execution callback
// and the process-memory buffer through which an algorithm changes the memory of its process code,
// the externs table and the shell information of the native process function. Layouts are fixed.
// The buffer chains are built on the main thread and the shell's parameter queue and
// executed by the host; the process lock is taken on the render thread.
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** The host's function: (operation, reference value, three pointers) -> 0 for success. */
using ZTExecCallBack = int (*)(int operation, int64_t refCon, void* a, void* b, void* c);

namespace ZPAPI_PROCESS_MEMORY {

/** The argument of the process-function lock: release, obtain (waits), or try (answers
    eFailedToLockAlg at once when another thread holds it). */
enum EProcessLock : int { kProcessLockRelease = 0, kProcessLockObtain = 1, kProcessLockTry = 2 };

/** Memory spaces of a buffer. */
enum EMemSpace : int32_t {
    kStatesSpace = 0,
    kCoefsSpace = 1,
    kCodeSpace = 2,
    kXExternalSpace = 100,
    kYExternalSpace = 500,
};

/** Operations of the host execution callback. */
enum EExecOperation : int {
    kExecuteRealTime = 0,
    kExecuteStandBy = 1,
    kJoinBuffers = 3,
    kDisposeBuffer = 4,
    kNewBuffer = 5,
    kGetConvertFrac = 7,
    kGetConvertInt = 8,
    kGetUnConvertFrac = 9,
    kGetUnConvertInt = 10,
    kGetProcessorType = 11,
    kGetDSPWordSize = 12,
    kGetConvertFrac2 = 13,
    kGetUnConvertFrac2 = 14,
    kGetConvertDFrac = 20,
    kGetUnConvertDFrac = 21,
    kClearAllClips = 30,
    kGetFarhostProcessor = 64,
    kGetFarhostProcessorKind = 65,
    kSideChainActive = 74,
};

/** One buffer as the algorithm asks for it and the host hands it out; chains run through next. */
struct BUFFER_HEADER {
    void* data = nullptr;
    BUFFER_HEADER* next = nullptr;
    int32_t memSpace = kStatesSpace;
    int32_t operation = 0;
    int32_t coefFlag = 0;
    int32_t reserved = 0; // not set by the algorithm
    int64_t refCon = 0;
    int64_t extRefCon = 0;
    int32_t address = 0;
    int32_t count = 0;
};

static_assert(offsetof(BUFFER_HEADER, next) == 8);
static_assert(offsetof(BUFFER_HEADER, memSpace) == 16);
static_assert(offsetof(BUFFER_HEADER, operation) == 20);
static_assert(offsetof(BUFFER_HEADER, coefFlag) == 24);
static_assert(offsetof(BUFFER_HEADER, refCon) == 32);
static_assert(offsetof(BUFFER_HEADER, extRefCon) == 40);
static_assert(offsetof(BUFFER_HEADER, address) == 48);
static_assert(offsetof(BUFFER_HEADER, count) == 52);
static_assert(sizeof(BUFFER_HEADER) == 56);

/** One entry of the externs table handed to the native process function, per external buffer. */
struct ExternStruct {
    void* data = nullptr; // null for a buffer of size 0
    int32_t sizeInBytes = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
};

static_assert(sizeof(ExternStruct) == 24);
static_assert(offsetof(ExternStruct, sizeInBytes) == 8);

/** The shell information passed as the last argument of the native process function. */
struct sNativeShellInfo {
    int32_t lSampleRate = 0;
    int32_t mixedLoopBuffer = 0;
    int32_t InitialDelay = 0;
    int32_t TotalInputSize = 0;
    int32_t OffsetInStream = -1;
    int32_t OffsetForDisplay = 0;
    int32_t OffsetInFile = 0;
    int32_t NumInpSampUsed = 0;
    int32_t VarIOtype = 0;
    int32_t ProcessMode = 0;
    int32_t numConnectedSideChains = 0;
    int32_t lMaxOutBufSize = 0;
    int32_t lLoopStartSamp = -1;
    int32_t lLoopEndSamp = -1;
    int32_t lTransportChanged = 0;
    int32_t lTransportFlags = 0;
    int32_t bProcessAlive = 1;
    int32_t unused = 0;
    int32_t bFirst = 0;
    float fTempo = 0.0f;
    float fTimeSig_Numerator = 4.0f;
    float fTimeSig_Denominator = 4.0f;
    float fAbsolutePosInQuarterNote = 0.0f;
    float fCurrentMeasureDownBeat = 0.0f;
    float fPosInMeasureInQuarterNote = 0.0f;
    uint32_t ulDeltaSampleOffsetToNextBeat = 0xFFFFFFFFu;
    uint32_t ulDeltaSampleOffsetToNextBar = 0xFFFFFFFFu;
    void* bkg_console_proxy_server_link = nullptr;
    intptr_t structVersion = 3;
    void* pRTMIDIEvents = nullptr;
    uint32_t lRTMIDIEventsCount = 0;
    void* pRTMIDIOutEvents = nullptr;
    uint32_t lRTMIDIOutEventsMaxCount = 0;
    uint32_t lRTMIDIOutEventsCount = 0;
};

static_assert(sizeof(sNativeShellInfo) == 160);
static_assert(offsetof(sNativeShellInfo, bProcessAlive) == 64);
static_assert(offsetof(sNativeShellInfo, fTempo) == 76);
static_assert(offsetof(sNativeShellInfo, ulDeltaSampleOffsetToNextBar) == 104);
static_assert(offsetof(sNativeShellInfo, bkg_console_proxy_server_link) == 112);
static_assert(offsetof(sNativeShellInfo, structVersion) == 120);
static_assert(offsetof(sNativeShellInfo, pRTMIDIEvents) == 128);
static_assert(offsetof(sNativeShellInfo, lRTMIDIEventsCount) == 136);
static_assert(offsetof(sNativeShellInfo, pRTMIDIOutEvents) == 144);
static_assert(offsetof(sNativeShellInfo, lRTMIDIOutEventsMaxCount) == 152);
static_assert(offsetof(sNativeShellInfo, lRTMIDIOutEventsCount) == 156);

struct QuarviSoundBuf;

/** Every plug-in's native process function: inputs, input count, frames, outputs, output count,
    the frame count in and out, coefficient, state and externs blocks, shell information. */
using NativeProcessFunction = void (*)(QuarviSoundBuf* inputs, int32_t inputCount, int32_t frames,
                                       QuarviSoundBuf* outputs, int32_t outputCount, int32_t* framesDone,
                                       void* coefficients, void* states, ExternStruct* externs,
                                       sNativeShellInfo* shellInfo);

} // namespace ZPAPI_PROCESS_MEMORY

// Converters between values and process words at a byte address; each answers the bytes used.
using ZTConvertFrac = int (*)(double value, void* address);
using ZTUnConvertFrac = int (*)(const void* address, double& value);
using ZTConvertInt = int (*)(int32_t value, void* address);
using ZTUnConvertInt = int (*)(const void* address, int32_t& value);
using ZTConvertDFrac = int (*)(double value, void* address, void* second);
using ZTUnConvertDFrac = int (*)(const void* address, const void* second, double& value);

/** A 32-bit float; 4. */
int DefaultConvertFrac(double value, void* address);
int DefaultUnConvertFrac(const void* address, double& value);
/** A 32-bit int; 4. */
int DefaultConvertInt(int32_t value, void* address);
int DefaultUnConvertInt(const void* address, int32_t& value);
/** A 64-bit double at the first address; 8. */
int DefaultConvertDFrac(double value, void* address, void* second);
int DefaultUnConvertDFrac(const void* address, const void* second, double& value);

/** The eight converter slots; the defaults until the host answers its queries. */
struct ZSConverters {
    ZTConvertFrac convertFrac = DefaultConvertFrac;
    ZTConvertFrac convertFrac2 = DefaultConvertFrac;
    ZTUnConvertFrac unconvertFrac = DefaultUnConvertFrac;
    ZTUnConvertFrac unconvertFrac2 = DefaultUnConvertFrac;
    ZTConvertInt convertInt = DefaultConvertInt;
    ZTUnConvertInt unconvertInt = DefaultUnConvertInt;
    ZTConvertDFrac convertDFrac = DefaultConvertDFrac;
    ZTUnConvertDFrac unconvertDFrac = DefaultUnConvertDFrac;
};

} // namespace qrQuarviV12_6_0_140
