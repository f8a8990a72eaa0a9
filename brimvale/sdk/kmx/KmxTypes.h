/*
 * Defines the values that cross the plug-in interfaces as plain structs whose default initialisers
 * give a new record a defined state. ProcessData ties the processing records together by pointing
 * at buses, parameter changes, events and the transport context, and it frees none of them. The
 * descriptive records hold their texts inline in fixed arrays, so copying one copies its text and
 * leaves no ownership question.
 */
#pragma once
// The plain records of the plug-in interfaces, shared by both builds. Field order and widths are
// those of the interfaces.

#include <cstdint>

namespace Brimvale::Kmx {

class IParameterChanges;
class IEventList;

using ParamId = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;

constexpr int32_t kTextUnits = 128; // UTF-16 units of the records' texts

// Media types, directions and bus types.
constexpr int32_t kAudio = 0;
constexpr int32_t kEvent = 1;
constexpr int32_t kInput = 0;
constexpr int32_t kOutput = 1;
constexpr int32_t kMain = 0;
constexpr int32_t kAux = 1;

constexpr SpeakerArrangement kStereo = 3;
constexpr SpeakerArrangement kQuad = 51;

// Process modes and sample sizes.
constexpr int32_t kRealtime = 0;
constexpr int32_t kSample32 = 0;
constexpr int32_t kSample64 = 1;

// Parameter flags.
constexpr int32_t kCanAutomate = 1;
constexpr int32_t kIsReadOnly = 2;
// The flags are single bits and combine with OR: an automatable bypass switch carries 65536 + 1 =
// 65537.
constexpr int32_t kIsBypass = 65536;

struct ProcessSetup {
    int32_t processMode = kRealtime;
    int32_t symbolicSampleSize = kSample32;
    int32_t maxSamplesPerBlock = 1024;
    double sampleRate = 44100.0;
};

// Compares exactly, the sample rate included: 44100.0 and 44100.001 count as different setups.
inline bool sameProcessSetup(const ProcessSetup& a, const ProcessSetup& b) {
    return a.processMode == b.processMode && a.symbolicSampleSize == b.symbolicSampleSize &&
           a.maxSamplesPerBlock == b.maxSamplesPerBlock && a.sampleRate == b.sampleRate;
}

struct BusBuffers {
    int32_t numChannels = 0;
    // Channels 0 and 1 silent gives 3; the 64 bits reach channels 0 to 63.
    uint64_t silenceFlags = 0; // bit n: channel n is silent
    float** channelBuffers32 = nullptr;
};

struct ProcessContext {
    // Bits of `state`. The "Valid" ones tell whether the matching fields below carry data, so test
    // them before reading: 0x402 means playing with a usable tempo, and says nothing of the bar
    // position.
    static constexpr uint32_t kPlaying = 0x2;
    static constexpr uint32_t kCycleActive = 0x4;
    static constexpr uint32_t kSystemTimeValid = 0x100;
    static constexpr uint32_t kProjectTimeMusicValid = 0x200;
    static constexpr uint32_t kTempoValid = 0x400;
    static constexpr uint32_t kBarPositionValid = 0x800;
    static constexpr uint32_t kCycleValid = 0x1000;
    static constexpr uint32_t kTimeSigValid = 0x2000;

    uint32_t state = 0;
    double sampleRate = 0;
    int64_t projectTimeSamples = 0;
    int64_t systemTime = 0; // nanoseconds
    int64_t continousTimeSamples = 0;
    double projectTimeMusic = 0; // quarter notes
    double barPositionMusic = 0;
    double cycleStartMusic = 0;
    double cycleEndMusic = 0;
    double tempo = 0; // beats per minute
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;
    // Transport fields no effect reads; left zero.
    int32_t chord[3] = {};
    int32_t smpteOffsetSubframes = 0;
    int32_t frameRate[2] = {};
    int32_t samplesToNextClock = 0;
};

// `inputs` and `outputs` are arrays of numInputs and numOutputs entries. The pointers start null
// and the struct has no destructor, so whoever fills them stays responsible for what they point
// at.
struct ProcessData {
    int32_t processMode = kRealtime;
    int32_t symbolicSampleSize = kSample32;
    int32_t numSamples = 0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    BusBuffers* inputs = nullptr;
    BusBuffers* outputs = nullptr;
    IParameterChanges* inputParameterChanges = nullptr;
    IParameterChanges* outputParameterChanges = nullptr;
    IEventList* inputEvents = nullptr;
    IEventList* outputEvents = nullptr;
    ProcessContext* processContext = nullptr;
};

struct ParameterInfo {
    ParamId id = 0;
    char16_t title[kTextUnits] = {};
    char16_t shortTitle[kTextUnits] = {};
    char16_t units[kTextUnits] = {};
    int32_t stepCount = 0; // 0 continuous, 1 on/off, n: n + 1 positions
    ParamValue defaultNormalizedValue = 0;
    int32_t unitId = 0;
    int32_t flags = 0;
};

/** A note event of a block. */
struct Event {
    static constexpr uint16_t kNoteOn = 0;
    static constexpr uint16_t kNoteOff = 1;

    struct NoteOn {
        int16_t channel;
        int16_t pitch;
        float tuning;
        float velocity; // 0..1
        int32_t length;
        int32_t noteId; // -1 none
    };
    // Not laid out like NoteOn: after `pitch` comes `velocity` here but `tuning` there, so reading
    // one through the other mixes up the fields.
    struct NoteOff {
        int16_t channel;
        int16_t pitch;
        float velocity;
        int32_t noteId;
        float tuning;
    };

    int32_t busIndex = 0;
    int32_t sampleOffset = 0;
    double ppqPosition = 0;
    uint16_t flags = 0;
    uint16_t type = kNoteOn;
    // `type` tells which member is in use; set both together and read only the matching one.
    union {
        NoteOn noteOn;
        NoteOff noteOff;
    };
    // A union needs one member chosen at construction; zeroed noteOn agrees with the default
    // `type`. Its noteId is then 0, not the -1 that means none, so set it explicitly.
    Event() : noteOn{} {}
};

struct BusInfo {
    int32_t mediaType = kAudio;
    int32_t direction = kInput;
    int32_t channelCount = 0;
    char16_t name[kTextUnits] = {};
    int32_t busType = kMain;
    uint32_t flags = 0;
};

struct FactoryInfo {
    char vendor[64] = {};
    char url[256] = {};
    char email[128] = {};
    int32_t flags = 0;
};

struct ClassInfo {
    static constexpr int32_t kManyInstances = 2147483647;
    uint8_t cid[16] = {};
    int32_t cardinality = 0;
    char category[32] = {};
    char name[64] = {};
};

// Begins with the same fields in the same order as ClassInfo and adds the rest after them.
struct ClassInfo2 {
    uint8_t cid[16] = {};
    int32_t cardinality = 0;
    char category[32] = {};
    char name[64] = {};
    uint32_t classFlags = 0;
    char subCategories[128] = {};
    char vendor[64] = {};
    char version[64] = {};
    char sdkVersion[64] = {};
};

// ClassInfo2 with name, vendor and both versions in UTF-16; category and subCategories stay 8-bit.
struct ClassInfoWide {
    uint8_t cid[16] = {};
    int32_t cardinality = 0;
    char category[32] = {};
    char16_t name[64] = {};
    uint32_t classFlags = 0;
    char subCategories[128] = {};
    char16_t vendor[64] = {};
    char16_t version[64] = {};
    char16_t sdkVersion[64] = {};
};

struct UnitInfo {
    int32_t id = 0;
    int32_t parentUnitId = -1;
    char16_t name[kTextUnits] = {};
    int32_t programListId = -1;
};

struct ProgramListInfo {
    int32_t id = 0;
    char16_t name[kTextUnits] = {};
    int32_t programCount = 0;
};

} // namespace Brimvale::Kmx
