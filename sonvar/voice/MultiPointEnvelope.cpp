/*
 * Keeps an envelope as points, each with a level, a curve and the time to the next point, and
 * answers its value at a given time. Points live in the storage the owner passed in until it is
 * full, then move for good to a heap block made by the constructor, so growing allocates nothing.
 * Incoming data is parsed into a local array first and reaches setPoints only when it parsed.
 * Edits finish in recomputeDeltasAndFlat, most of them by way of applyEditRules, because the
 * deltas and the flat flag are derived from the levels.
 */
#include "sonvar/voice/MultiPointEnvelope.h"

#include <algorithm>
#include <cmath>

#include "brimvale/base/IBStream.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"

namespace Sonvar {

namespace {

constexpr EnvelopePoint kStartPoints[4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f},
                                           {0.2f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
constexpr int32_t kSegmentMasks[5] = {1, 3, 2, 5, 7};
constexpr float kFlatLevel = 0x1p-23f;
constexpr int32_t kStreamPointLimit = EnvelopePoints::kMaxPoints;
constexpr int32_t kStreamByteLimit = EnvelopePointsFormat::kHeaderSize + 32 * kStreamPointLimit;

} // namespace

MultiPointEnvelope::MultiPointEnvelope(EnvelopePoint* inlinePoints, uint32_t inlineCapacity, uint32_t largestCount,
                                       bool amplitude) {
    points.items = inlinePoints;
    points.capacity = inlineCapacity;
    maxPoints = largestCount;
    if (largestCount > inlineCapacity) heapStorage_.reset(new EnvelopePoint[largestCount]);
    if (amplitude) flags |= kAmplitude;
    const uint32_t count = std::min<uint32_t>(4, inlineCapacity);
    std::copy(kStartPoints, kStartPoints + count, points.items);
    points.count = count;
    recomputeDeltasAndFlat();
}

MultiPointEnvelope::~MultiPointEnvelope() = default;

MultiPointEnvelope::Mode MultiPointEnvelope::mode() const {
    if (hasFlag(kOneShot)) return kOneShotMode;
    if (hasFlag(kLoop)) return kLoopMode;
    if (hasFlag(kSampleLoop)) return kSampleLoopMode;
    return kSustainMode;
}

void MultiPointEnvelope::setMode(int32_t newMode) {
    // Clearing the mode flags first leaves at most one set; none set means sustain, so
    // kSustainMode needs no line here.
    flags &= ~kModeFlags;
    if (newMode == kLoopMode) flags |= kLoop;
    if (newMode == kOneShotMode) flags |= kOneShot;
    if (newMode == kSampleLoopMode) flags |= kSampleLoop;
}

void MultiPointEnvelope::setParameter(int32_t id, double normalized) {
    const double plain = envelopeParameterTable().toPlain(id, normalized);
    const bool on = normalized >= 0.5;
    switch (id) {
    // Sync and triplet turn on at any value above 0, the other switches at 0.5: 0.3 sets kSync but
    // not kInverse.
    case kSyncId: setFlag(kSync, normalized > 0.0); break;
    case kTripletId: setFlag(kTriplet, normalized > 0.0); break;
    case kModeId: setMode(int32_t(plain)); break;
    case kLoopStartId: loopStart = uint32_t(plain); break;
    case kLoopEndId: loopEnd = uint32_t(plain); break;
    case kInverseId: setFlag(kInverse, on); break;
    case kZeroLastLevelId: setFlag(kZeroLastLevel, on); break;
    case kScaleReleaseId: setFlag(kScaleRelease, on); break;
    case kSustainIndexId: sustainIndex = uint32_t(plain); break;
    // Maps 0..1 to -2..2, so 0.5 gives 0 and 0.75 gives 1.
    case kVelocityId: velocityAmount = float(normalized * 4.0 - 2.0); break;
    case kVelocityCurveId: velocityCurve = int32_t(plain); break;
    case kTimeVelocityId: timeVelocity = float(normalized * 2.0 - 1.0); break;
    // The clamp keeps the index inside the table; a plain value of 3 picks mask 5.
    case kTimeVelocitySegmentsId: timeVelocitySegments = kSegmentMasks[std::clamp(int32_t(plain), 0, 4)]; break;
    case kTimeKeyFollowId: timeKeyFollow = float(normalized * 4.0 - 2.0); break;
    case kReleaseKeyFollowId: releaseKeyFollow = float(normalized * 4.0 - 2.0); break;
    case kCenterKeyId: centerKey = int32_t(plain); break;
    case kNormalizedVelocityId: normalizedVelocity = on; break;
    case kY3CompatibilityId: y3Compatibility = on; break;
    default: break;
    }
}

double MultiPointEnvelope::getParameter(int32_t id) {
    return id == kPlaybackPositionId ? playbackPosition / 128.0 : 0.0;
}

int32_t MultiPointEnvelope::readStreamPoints(Brimvale::IBStream* stream, EnvelopePoint* out) {
    if (stream == nullptr) return -1;
    int64_t size = 0;
    // Seeking to the end yields the size, and the second seek returns to the start for the read.
    if (stream->seek(0, 2, &size) != Brimvale::kResultOk || stream->seek(0, 0, nullptr) != Brimvale::kResultOk)
        return -1;
    uint8_t bytes[kStreamByteLimit];
    int32_t read = 0;
    // A stream longer than kStreamByteLimit is cut to the buffer, so parse sees no more than those
    // bytes.
    stream->read(bytes, int32_t(std::clamp<int64_t>(size, 0, kStreamByteLimit)), &read);
    return EnvelopePointsFormat::parse(bytes, read, out, kStreamPointLimit);
}

void MultiPointEnvelope::setParameterData(int32_t id, Brimvale::IBStream* stream) {
    if (id != kPointsId) return;
    EnvelopePoint read[kStreamPointLimit];
    const int32_t count = readStreamPoints(stream, read);
    if (count >= 0) setPoints(read, count);
}

int32_t MultiPointEnvelope::setParameterDataBytes(int32_t id, const uint8_t* bytes, int32_t size) {
    if (id != kPointsId) return -1;
    EnvelopePoint read[kStreamPointLimit];
    const int32_t count = EnvelopePointsFormat::parse(bytes, size, read, kStreamPointLimit);
    // Data with more points than fit is refused here, while setParameterData takes the first
    // maxPoints of them.
    if (count < 0 || uint64_t(count) > maxPoints) return -1;
    setPoints(read, count);
    return 0;
}

bool MultiPointEnvelope::isParameterDataEqual(int32_t id, Brimvale::IBStream* stream) {
    if (id != kPointsId) return false;
    EnvelopePoint read[kStreamPointLimit];
    const int32_t count = readStreamPoints(stream, read);
    // An unreadable stream gives -1, which never equals a point count. The deltas are not compared
    // because they follow from the levels.
    if (count != pointCount()) return false;
    for (int32_t i = 0; i < count; ++i) {
        const EnvelopePoint& p = points.items[i];
        if (p.duration != read[i].duration || p.level != read[i].level || p.curve != read[i].curve) return false;
    }
    return true;
}

bool MultiPointEnvelope::setPoint(int32_t index, float duration, float level, float curve) {
    if (index < 0 || index >= pointCount()) return false;
    points.items[index].duration = std::max(duration, 0.0f);
    points.items[index].level = level;
    points.items[index].curve = curve;
    applyEditRules();
    return true;
}

bool MultiPointEnvelope::setPointLevel(int32_t index, float level) {
    if (index < 0 || index >= pointCount()) return false;
    points.items[index].level = level;
    recomputeDeltasAndFlat();
    return true;
}

bool MultiPointEnvelope::removePoint(int32_t index) {
    if (index < 0 || index >= pointCount()) return false;
    std::copy(points.items + index + 1, points.items + points.count, points.items + index);
    --points.count;
    applyEditRules();
    return true;
}

void MultiPointEnvelope::addPoint() {
    if (points.count == points.capacity) {
        // Without a heap block, or with it already in use, the list stays as it is; growTo sees
        // the unchanged count and stops.
        if (!heapStorage_ || points.items == heapStorage_.get()) return; // callers never add beyond M
        std::copy(points.items, points.items + points.count, heapStorage_.get());
        points.items = heapPoints = heapStorage_.get();
        points.capacity = uint32_t(maxPoints);
    }
    points.items[points.count++] = EnvelopePoint{};
}

void MultiPointEnvelope::growTo(int32_t count) {
    while (pointCount() < count && uint64_t(pointCount()) < maxPoints) {
        const uint32_t before = points.count;
        addPoint();
        if (points.count == before) break;
    }
}

void MultiPointEnvelope::setPoints(const EnvelopePoint* source, int32_t count) {
    growTo(count);
    while (pointCount() > count) {
        // Which points go does not matter, as the loop below overwrites the remaining ones.
        std::copy(points.items + 1, points.items + points.count, points.items);
        --points.count;
    }
    for (int32_t i = 0; i < pointCount(); ++i) setPoint(i, source[i].duration, source[i].level, source[i].curve);
    // With no points the loop never runs, so the derived values are refreshed here.
    if (pointCount() < 2) recomputeDeltasAndFlat();
}

void MultiPointEnvelope::copyFrom(const MultiPointEnvelope& other) {
    sustainIndex = other.sustainIndex;
    loopStart = other.loopStart;
    loopEnd = other.loopEnd;
    const int32_t count = std::min<int32_t>(other.pointCount(), int32_t(maxPoints));
    growTo(count);
    points.count = uint32_t(std::min(count, int32_t(points.capacity)));
    std::copy(other.points.items, other.points.items + points.count, points.items);
    normalizedVelocity = other.normalizedVelocity;
    // Flags outside kCopiedFlags keep this envelope's own state.
    flags = (flags & ~kCopiedFlags) | (other.flags & kCopiedFlags);
    velocityAmount = other.velocityAmount;
    velocityCurve = other.velocityCurve;
    y3Compatibility = other.y3Compatibility;
    timeVelocity = other.timeVelocity;
    timeVelocitySegments = other.timeVelocitySegments;
    timeKeyFollow = other.timeKeyFollow;
    releaseKeyFollow = other.releaseKeyFollow;
    centerKey = other.centerKey;
    // A shortened copy ends on a different point, so the last-point rules are applied anew.
    applyEditRules();
}

void MultiPointEnvelope::applyEditRules() {
    if (points.count >= 2) {
        if (hasFlag(kZeroLastLevel)) points.items[points.count - 1].level = 0.0f;
        // The last point's own duration leads nowhere; the last segment's length sits in the point
        // before it.
        float& lastDuration = points.items[points.count - 2].duration;
        lastDuration = std::max(lastDuration, kMinLastDuration);
    }
    recomputeDeltasAndFlat();
}

void MultiPointEnvelope::recomputeDeltasAndFlat() {
    // Levels 0, 1, 1, 0 give deltas 1, 0, -1 and 0 for the last point, which has no successor.
    for (uint32_t i = 0; i < points.count; ++i)
        points.items[i].delta = i + 1 < points.count ? points.items[i + 1].level - points.items[i].level : 0.0f;
    flat = true;
    // With fewer than three points flat stays true whatever the levels are.
    if (points.count >= 3)
        for (uint32_t i = 0; i < points.count; ++i)
            if (std::fabs(points.items[i].level) > kFlatLevel) flat = false;
}

double MultiPointEnvelope::segmentShape(double u, double curve) {
    const double c = std::fabs(curve);
    // Both ends stay fixed: at u = 0.5 a curve of 1 gives 0.03125, -1 gives 0.96875, and 0.5 mixes
    // half line and half power to 0.265625.
    const double shaped = curve > 0.0 ? std::pow(u, 5.0) : 1.0 - std::pow(1.0 - u, 5.0);
    return (1.0 - c) * u + c * shaped;
}

float MultiPointEnvelope::valueAt(double seconds) const {
    if (points.count == 0) return 0.0f;
    double start = 0.0;
    for (uint32_t i = 0; i + 1 < points.count; ++i) {
        const EnvelopePoint& p = points.items[i];
        // A segment of zero duration never passes this test, so the division below has a nonzero
        // divisor. With the start points, 0.35 s falls halfway into the segment that begins at
        // 0.25 s and gives about 0.5.
        if (seconds >= start && seconds < start + p.duration) {
            const double u = (seconds - start) / p.duration;
            return float(p.level + (points.items[i + 1].level - p.level) * segmentShape(u, p.curve));
        }
        start += p.duration;
    }
    return points.items[points.count - 1].level;
}

double MultiPointEnvelope::durationBetween(int32_t a, int32_t b) const {
    double sum = 0.0;
    // The order of a and b does not matter and the upper index is left out: 1 and 3 add the
    // durations of points 1 and 2.
    for (int32_t i = std::max(0, std::min(a, b)); i < std::max(a, b) && i < pointCount(); ++i)
        sum += points.items[i].duration;
    return sum;
}

} // namespace Sonvar
