#pragma once
// The host execution callback and the header of one process-memory buffer: the protocol through
// which an algorithm reads and writes the memory of its process code.
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** The host's function: (operation, reference value, three pointers) -> 0 for success. */
using ZTExecCallBack = int (*)(int operation, int64_t refCon, void* a, void* b, void* c);

namespace ZPAPI_PROCESS_MEMORY {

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
