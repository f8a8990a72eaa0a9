#pragma once
// The multi-point envelope component: points joined by curved segments, a sustain point, an
// optional loop and the level and time velocity and key-follow settings.

#include <cstdint>
#include <memory>

#include "sonvar/core/Component.h"
#include "sonvar/voice/EnvelopePoints.h"

namespace Sonvar {

/** The points in use: on the inline storage, or on the heap array once more are needed. */
struct EnvelopePointList {
    EnvelopePoint* items = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

/** The values of an envelope. */
struct MultiPointEnvelopeParameter {
    enum Flag : uint64_t {
        kSync = 1u << 0, kTriplet = 1u << 1, kOneShot = 1u << 2, kLoop = 1u << 3, kInverse = 1u << 4,
        kZeroLastLevel = 1u << 5, kSampleLoop = 1u << 6, kAmplitude = 1u << 7, kScaleRelease = 1u << 8,
    };
    static constexpr uint64_t kModeFlags = kOneShot | kLoop | kSampleLoop;
    static constexpr uint64_t kCopiedFlags = 0x1FF;

    EnvelopePointList points;
    uint64_t maxPoints = 0;
    EnvelopePoint* heapPoints = nullptr;
    uint64_t flags = kZeroLastLevel;
    uint32_t sustainIndex = 2;
    uint32_t loopStart = 1;
    uint32_t loopEnd = 2;
    /** Level velocity -2..2. */
    float velocityAmount = 1.0f;
    /** 0..9, the "Velocity Curve" list. */
    int32_t velocityCurve = 1;
    float timeVelocity = 0.0f;
    /** Bit 0 first segment, bit 1 before the sustain, bit 2 from the sustain on. */
    int32_t timeVelocitySegments = 1;
    float timeKeyFollow = 0.0f;
    float releaseKeyFollow = 0.0f;
    int32_t centerKey = 60;
    float playbackPosition = 0.0f;
    bool flat = false;
    bool normalizedVelocity = false;
    bool y3Compatibility = false;
};

/** Audio thread for the parameter and point operations; allocates nothing after construction. */
class MultiPointEnvelope : public Component<MultiPointEnvelope>, public MultiPointEnvelopeParameter {
public:
    enum Parameter : int32_t {
        kSyncId = 1, kTripletId = 2, kModeId = 3, kLoopStartId = 10, kLoopEndId = 11, kInverseId = 15,
        kZeroLastLevelId = 16, kScaleReleaseId = 17, kSustainIndexId = 20, kVelocityId = 30,
        kVelocityCurveId = 31, kTimeVelocityId = 32, kTimeVelocitySegmentsId = 33, kTimeKeyFollowId = 40,
        kReleaseKeyFollowId = 41, kCenterKeyId = 42, kNormalizedVelocityId = 43, kY3CompatibilityId = 44,
        kPointsId = 50, kPlaybackPositionId = 100,
    };
    enum Mode : int32_t { kSustainMode = 0, kLoopMode = 1, kOneShotMode = 2, kSampleLoopMode = 3 };
    static constexpr float kMinLastDuration = 0.005f;

    ~MultiPointEnvelope() override;
    MultiPointEnvelope(const MultiPointEnvelope&) = delete;
    MultiPointEnvelope& operator=(const MultiPointEnvelope&) = delete;

    void setParameter(int32_t id, double normalized) override;
    double getParameter(int32_t id) override;
    void setParameterData(int32_t id, Brimvale::IBStream* stream) override;
    int32_t setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t count) override;
    bool isParameterDataEqual(int32_t id, Brimvale::IBStream* stream) override;

    int32_t pointCount() const { return int32_t(points.count); }
    const EnvelopePoint& point(int32_t index) const { return points.items[index]; }
    bool hasFlag(uint64_t flag) const { return (flags & flag) != 0; }
    Mode mode() const;

    /** False for an index at or beyond the count. */
    bool setPoint(int32_t index, float duration, float level, float curve);
    bool setPointLevel(int32_t index, float level);
    bool removePoint(int32_t index);
    /** Appends a zero point; moves to the heap array when the inline room is full. */
    void addPoint();
    /** Takes `count` points (at most the largest count), keeping sustain and loop indexes. */
    void setPoints(const EnvelopePoint* source, int32_t count);
    void setSustainIndex(uint32_t index) { sustainIndex = index; }
    void copyFrom(const MultiPointEnvelope& other);
    /** The level `seconds` after the start; past the last segment the last level. */
    float valueAt(double seconds) const;
    /** Seconds from point min(a, b) to point max(a, b). */
    double durationBetween(int32_t a, int32_t b) const;

    /** The shape of a segment at fraction u: (1 - |c|) u + |c| shape(u). */
    static double segmentShape(double u, double curve);

protected:
    MultiPointEnvelope(EnvelopePoint* inlinePoints, uint32_t inlineCapacity, uint32_t largestCount, bool amplitude);

private:
    /** Adds zero points up to `count` (at most the largest count). */
    void growTo(int32_t count);
    void applyEditRules();
    void recomputeDeltasAndFlat();
    void setMode(int32_t mode);
    void setFlag(uint64_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }
    /** Reads at most 128 points from a stream into `out`; -1 when unreadable. */
    static int32_t readStreamPoints(Brimvale::IBStream* stream, EnvelopePoint* out);

    std::unique_ptr<EnvelopePoint[]> heapStorage_;
};

/** Room for N points inline; up to M points (from N + 1 on in an array made at construction,
    so that no audio-thread call allocates). B: the owner's amplitude envelope. */
template <uint32_t N> struct MultiPointEnvelopeData {
    EnvelopePoint inlinePoints[N];
};

template <uint32_t N, uint32_t M, bool B>
class MultiPointEnvelopeN final : private MultiPointEnvelopeData<N>, public MultiPointEnvelope {
public:
    MultiPointEnvelopeN() : MultiPointEnvelope(this->inlinePoints, N, M, B) {}
};

/** The synth zone's envelope groups. */
using OrbinMPEnvelope = MultiPointEnvelopeN<8, 128, true>;
/** A voice's own copy. */
using VoiceMPEnvelope = MultiPointEnvelopeN<128, 128, true>;

} // namespace Sonvar
