/*
 * Runs a multi-point envelope for one voice, giving one value per control tick. noteOn derives the
 * velocity and key factors and lets seek place the position; render then reads the level inside
 * the current segment and calls advanceSegments once the segment's end is passed, which deals with
 * loop, hold, sustain and end. release replaces the current segment with releaseSegment and keeps
 * a snapshot from which undoRelease can go back. Point durations are seconds, while time,
 * segmentStart and segmentTicks are ticks, converted by segmentLength. An index of -1 means that
 * no segment is running, and init must bind the envelope copy before the voice runs.
 */
#include "sonvar/voice/EnvelopeVoice.h"

#include <algorithm>
#include <cmath>

namespace Sonvar {

namespace {

constexpr int32_t kCurveTableSize = 4096;
// Keeps the table index inside the table at a segment's end: 0.999999999999 x 4096 truncates to
// 4095, where 1.0 would give 4096.
constexpr double kLastFraction = 0.999999999999;
constexpr double kSyncTempo = 120.0;
constexpr double kMinAttackSeconds = 0.001;
constexpr double kAttackScaleBase = 30000.0;
constexpr double kLoopTimeBase = 100.0;
constexpr double kTimeVelocityDepth = 0.99;

float gShapePositive[kCurveTableSize];
float gShapeNegative[kCurveTableSize];

// Initialising this constant fills both tables during static initialisation, so render never has
// to build them.
[[maybe_unused]] const bool kEnvelopeCurvesBuiltAtLoad = (EnvelopeVoice::buildCurveTables(), true);

} // namespace

// The positive table is x^5, slow at first: entry 2048 is 0.03125. The negative one is the same
// shape turned round, fast at first and exactly 1 at its last entry. It is read out of the
// positive table, so that loop must run first.
void EnvelopeVoice::buildCurveTables() {
    for (int32_t i = 0; i < kCurveTableSize; ++i) gShapePositive[i] = float(std::pow(double(i) / kCurveTableSize, 5.0));
    for (int32_t i = 0; i < kCurveTableSize; ++i) gShapeNegative[i] = 1.0f - gShapePositive[kCurveTableSize - 1 - i];
}

// Maps 0..1 to a gain. Curve 7 is exponential over 60 dB and so gives 0.001 at 0, not silence.
// Curves 3 and 4 are mirrored about the middle: 0.25 becomes 0.125 in the first and 0.375 in the
// second. An unknown index gives full gain.
double EnvelopeVoice::velocityCurve(int32_t curveIndex, double x) {
    switch (curveIndex) {
    case 0: return x;
    case 1: return x * x;
    case 2: return 1.0 - (1.0 - x) * (1.0 - x);
    case 3: return x < 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x);
    case 4: return x < 0.5 ? 0.5 - 2.0 * (0.5 - x) * (0.5 - x) : 0.5 + 2.0 * (x - 0.5) * (x - 0.5);
    case 5: return x * x * x;
    case 6: return x * x * x * x;
    case 7: return std::pow(10.0, -3.0 * (1.0 - x));
    case 8: return std::sqrt(x);
    default: return 1.0;
    }
}

// --- Levels ---

double EnvelopeVoice::sustainLevel() const {
    return std::clamp(double(sustainPoint.level + sustainOffset), double(minimumLevel), 1.0);
}

// The sustain point is tested first, so it takes its own offset even when it is also point 0, 1 or
// the last. In a two-point envelope point 1 is also the last and takes both secondOffset and
// endOffset. Points without an offset are returned unclamped.
double EnvelopeVoice::pointLevel(int32_t i) const {
    if (i == int32_t(envelope->sustainIndex)) return sustainLevel();
    double level = envelope->point(i).level;
    const int32_t last = count() - 1;
    if (i != 0 && i != 1 && i != last) return level;
    if (i == 0) level += startOffset;
    if (i == 1) level += secondOffset;
    if (i == last) level += endOffset;
    return std::clamp(level, double(minimumLevel), 1.0);
}

// Inversion comes after the velocity gain: level 0.8 at gain 0.5 gives 1 - 0.4 = 0.6, so a gain of
// 0 rests at 1.
double EnvelopeVoice::output(double level) const {
    const double scaled = level * velocityGain;
    return envelope->hasFlag(MultiPointEnvelope::kInverse) ? 1.0 - scaled : scaled;
}

// Keeps three views of one level in step: level_ as the segments compute it, rawLevel with
// inversion but no velocity, and value with both. release continues from level_, so it must stay
// free of inversion and gain.
void EnvelopeVoice::setLevel(double level) {
    level_ = level;
    rawLevel = envelope->hasFlag(MultiPointEnvelope::kInverse) ? 1.0 - level : level;
    value = output(level);
}

// --- Segments ---

double EnvelopeVoice::segmentDuration(int32_t i) const {
    return i == int32_t(envelope->sustainIndex) ? sustainPoint.duration : envelope->point(i).duration;
}

// Ticks that segment i lasts for a duration of d seconds. With sync, durations are meant for 120
// BPM: at 60 BPM the rate doubles, so 0.5 s takes one second. A positive length below one tick
// becomes 1, while 0 stays 0 and lets the segment be skipped.
double EnvelopeVoice::segmentLength(int32_t i, double d) const {
    const MultiPointEnvelope& e = *envelope;
    double rate = controlRate;
    if (e.hasFlag(MultiPointEnvelope::kSync) && tempo > 0.0) rate *= kSyncTempo / tempo;
    const int32_t sustain = int32_t(e.sustainIndex);
    double t;
    int32_t mask;
    // A quick release takes its fade time as given, without scale, key or velocity factors, though
    // sync still changes the rate.
    if (i >= sustain && i != 0 && has(kQuickRelease)) {
        t = d;
        mask = 0;
    } else if (i == 0) {
        // A stretching scale starts from at least 1 ms, because a zero-length attack would stay
        // zero under any factor.
        t = attackScale * (attackScale > 1.0f ? std::max(d, kMinAttackSeconds) : d) * timeKeyFactor;
        if (e.hasFlag(MultiPointEnvelope::kAmplitude)) t = std::max(t, kMinAttackSeconds);
        mask = 1;
    } else if (i < sustain) {
        t = d * decayScale * timeKeyFactor;
        mask = 2;
    } else {
        t = d * releaseScale * releaseKeyFactor;
        mask = 4;
    }
    // timeVelocitySegments picks the segments velocity acts on: bit 1 the first, bit 2 those
    // before the sustain point, bit 4 those from it on.
    if ((mask & e.timeVelocitySegments) != 0) t *= timeVelocityFactor;
    double ticks = t * rate;
    if (ticks > 0.0 && ticks < 1.0) ticks = 1.0;
    return ticks;
}

double EnvelopeVoice::segmentStartLevel(int32_t i, bool releasing) const {
    return releasing ? double(releaseSegment.start) : pointLevel(i);
}

// The last point has no successor, so a segment starting there heads for endLevel(); a quick
// release relies on this.
double EnvelopeVoice::segmentTargetLevel(int32_t i, bool /*releasing*/) const {
    return i + 1 < count() ? pointLevel(i + 1) : endLevel();
}

float EnvelopeVoice::segmentCurve(int32_t i, bool releasing) const {
    if (releasing) return releaseSegment.curve;
    return i == int32_t(envelope->sustainIndex) ? sustainPoint.curve : envelope->point(i).curve;
}

// Blends a straight line with a table curve by |c|. From 0 to 1 over 100 ticks, at dt 50 with c =
// 0.5, the line adds 0.25 and the table 0.5 x 0.03125, about 0.266 in all. A segment of no length
// answers its start, which also avoids dividing by zero.
double EnvelopeVoice::levelInSegment(int32_t i, bool releasing, double dt, double ticks) const {
    const double start = segmentStartLevel(i, releasing);
    if (ticks <= 0.0) return start;
    const double delta = segmentTargetLevel(i, releasing) - start;
    const double slope = delta / ticks;
    const double c = segmentCurve(i, releasing);
    if (c == 0.0 || slope == 0.0) return start + slope * std::min(dt, ticks);
    const double u = std::min(dt / ticks, kLastFraction);
    const float* table = c >= 0.0 ? gShapePositive : gShapeNegative;
    return start + (1.0 - std::fabs(c)) * slope * dt + std::fabs(c) * delta * table[int32_t(u * kCurveTableSize)];
}

// --- Set-up ---

void EnvelopeVoice::init(MultiPointEnvelope& copy, const MultiPointEnvelope* source, double rate) {
    *this = EnvelopeVoice{};
    // The voice keeps a pointer to the caller's copy, which must outlive its use here. A null
    // source leaves the copy's own points in place.
    envelope = &copy;
    controlRate = rate;
    if (source != nullptr) copy.copyFrom(*source);
    if (int32_t(copy.sustainIndex) < copy.pointCount()) sustainPoint = copy.point(int32_t(copy.sustainIndex));
    if (copy.pointCount() > 0) setLevel(pointLevel(0));
}

// Takes over another envelope's points and drops the modulation scales and offsets. Velocity and
// key factors stay as computed from the old settings until noteOn works them out again.
void EnvelopeVoice::rebind(const MultiPointEnvelope& source) {
    envelope->copyFrom(source);
    attackScale = decayScale = releaseScale = 1.0f;
    loopTimeModulation = 0.0f;
    sustainOffset = startOffset = secondOffset = endOffset = 0.0f;
    if (int32_t(envelope->sustainIndex) < count()) sustainPoint = envelope->point(int32_t(envelope->sustainIndex));
    state = kIdle;
    setRunFlag(kFrozen, false);
}

void EnvelopeVoice::copyState(const EnvelopeVoice& other) {
    MultiPointEnvelope* own = envelope;
    own->copyFrom(*other.envelope);
    *this = other;
    // The assignment above also copied the other voice's pointer. Putting the own one back keeps
    // the two voices from sharing one envelope copy.
    envelope = own;
}

void EnvelopeVoice::setVelocity(float v) {
    const MultiPointEnvelope& e = *envelope;
    velocity = v;
    double x = v;
    if (e.normalizedVelocity) {
        const double range = double(velocityHigh) - velocityLow;
        // Velocity is placed within the low..high range; a range of no width counts as full
        // velocity.
        x = range > 0.0 ? std::clamp((x - velocityLow) / range, 0.0, 1.0) : 1.0;
    }
    const double b = e.timeVelocity;
    // At full velocity b = 1 gives 0.01, a hundred times faster, and b = -1 gives 100, a hundred
    // times slower. Zero velocity leaves times unchanged.
    timeVelocityFactor = float(b >= 0.0 ? x * (-kTimeVelocityDepth * b) + 1.0
                                         : x * (1.0 / (kTimeVelocityDepth * b + 1.0) - 1.0) + 1.0);
    // Up to 1 the amount sets the depth: 0.5 with the linear curve at x = 0.5 gives 0.75. Above 1
    // it also raises a threshold: 1.5 silences x below 0.5 and spreads the rest over the curve, so
    // 0.75 gives 0.5. Negative amounts mirror this and favour soft notes. The cases for exactly 2
    // and -2 avoid a division by zero.
    const double a = e.velocityAmount;
    const int32_t curve = e.velocityCurve;
    double gain;
    if (a == 0.0)
        gain = 1.0;
    else if (a > 0.0 && a <= 1.0)
        gain = 1.0 + a * (velocityCurve(curve, x) - 1.0);
    else if (a > 1.0)
        gain = x < a - 1.0 ? 0.0 : a == 2.0 ? 1.0 : velocityCurve(curve, (x - (a - 1.0)) / (2.0 - a));
    else if (a >= -1.0)
        gain = 1.0 + a * (1.0 - velocityCurve(curve, 1.0 - x));
    else {
        const double t = a + 2.0;
        gain = x > t + 1.0 / 127.0 ? 0.0 : a == -2.0 ? 1.0 : velocityCurve(curve, 1.0 - x / t);
    }
    velocityGain = float(gain) * gainMultiplier;
}

void EnvelopeVoice::noteOn(int32_t key, float v) {
    // Velocity must come before seek, which uses timeVelocityFactor for lengths and velocityGain
    // for the value.
    setVelocity(v);
    const MultiPointEnvelope& e = *envelope;
    // A follow of 1 halves the times for each octave above the centre key: 12 keys up gives 2^-1 =
    // 0.5.
    timeKeyFactor = e.timeKeyFollow != 0.0f ? float(std::exp2(e.timeKeyFollow * (e.centerKey - key) / 12.0)) : 1.0f;
    releaseKeyFactor =
        e.releaseKeyFollow != 0.0f ? float(std::exp2(e.releaseKeyFollow * (e.centerKey - key) / 12.0)) : 1.0f;
    seek(0.0, false);
}

// In compatibility mode a negative s is offset by one, so -0.25 gives 0.75. Otherwise the scale is
// exponential: 0.5 gives about 173 and -0.5 about 0.0058.
void EnvelopeVoice::setAttackScale(float s) {
    if (envelope->y3Compatibility)
        attackScale = s >= 0.0f ? s : s + 1.0f;
    else
        attackScale = s != 0.0f ? float(std::pow(kAttackScaleBase, double(s))) : 1.0f;
}

// --- Running ---

void EnvelopeVoice::seek(double target, bool force) {
    if (count() == 0 || has(kFrozen)) return;
    snapshot_.valid = false;
    state = kIdle;
    setRunFlag(kUseReleaseSegment | kInsideLoop | kQuickRelease, false);
    index = -1;
    segmentStart = 0.0;
    setLevel(pointLevel(0));
    state = kRunning;
    const int32_t sustain = int32_t(envelope->sustainIndex);
    double a = 0.0;
    for (int32_t i = 0;; ++i) {
        segmentStart = a;
        index = i;
        if (i == sustain && !oneShot()) {
            state = kSustaining;
            setLevel(sustainLevel());
            // Time 1 instead of 0 keeps the tests for time == 0, below and in release, from taking
            // this for an envelope that has not started.
            time = a == 0.0 ? 1.0 : a;
            break;
        }
        if (i >= count() - 1) {
            time = a;
            break;
        }
        const double t = segmentLength(i, segmentDuration(i));
        if (target < a + t) {
            time = target;
            const double start = pointLevel(i);
            const double delta = segmentTargetLevel(i, false) - start;
            segmentTicks = float(t);
            // Without force, a segment that starts at 0 or does not change begins at its start
            // level instead of the level at target.
            setLevel((start != 0.0 && delta != 0.0) || force ? levelInSegment(i, false, target - a, t) : start);
            break;
        }
        time = a + t;
        a += t;
    }
    // When the first segments have no length, advanceSegments never sees the step into segment 1,
    // so the sample loop's hold is set here.
    if (time == 0.0 && index >= 1 && !envelope->hasFlag(MultiPointEnvelope::kAmplitude))
        setRunFlag(kHold, envelope->mode() == MultiPointEnvelope::kSampleLoopMode);
}

void EnvelopeVoice::seekPastFirstSegment() {
    setLevel(0.0);
    time = segmentStart = 0.0;
    attackScale = decayScale = releaseScale = 1.0f;
    loopTimeModulation = 0.0f;
    // Neutral factors keep the attack from being scaled by an earlier note, as the target below is
    // computed from the plain duration. Level, index and state are set here too because seek
    // returns early on an empty or frozen envelope.
    timeKeyFactor = releaseKeyFactor = timeVelocityFactor = 1.0f;
    index = -1;
    state = kIdle;
    seek(envelope->durationBetween(0, 1) * controlRate, true);
}

// Marks the end with index -1. render still answers 1 for this tick and 0 from the next one on.
void EnvelopeVoice::finish(float& out) {
    state = kIdle;
    index = -1;
    setLevel(endLevel());
    out = float(value);
}

bool EnvelopeVoice::advanceSegments(float& out, int32_t& answer) {
    const MultiPointEnvelope& e = *envelope;
    const int32_t sustain = int32_t(e.sustainIndex);
    const MultiPointEnvelope::Mode mode = e.mode();
    int32_t advances = 0;
    // A loop because one tick may cross several short or zero-length segments. Time is not reset:
    // if a segment of 10.4 ticks ends at time 11, the next one starts at 10.4 and is already 0.6
    // ticks in.
    while (time >= segmentStart + segmentTicks) {
        // A loop made of zero-length segments would never catch up with time, so the number of
        // advances is capped and the voice reports its end.
        if (mode == MultiPointEnvelope::kLoopMode && ++advances > kMaxLoopAdvances) {
            answer = 0;
            return false;
        }
        const bool wasRelease = has(kUseReleaseSegment);
        index = (wasRelease ? releaseSegment.index : index) + 1;
        setRunFlag(kUseReleaseSegment, false);
        if (state == kRunning) {
            if (index == 1 && mode == MultiPointEnvelope::kSampleLoopMode) {
                segmentStart += segmentTicks; // segment 1 goes on from here once the hold ends
                segmentTicks = float(segmentLength(index, segmentDuration(index)));
                setRunFlag(kHold, true);
                setLevel(pointLevel(1));
                out = float(value);
                if (sustain == 1) state = kSustaining;
                return false;
            }
            if (mode == MultiPointEnvelope::kLoopMode) {
                // The loop is entered on reaching the sustain point, and afterwards wraps at
                // loopEnd. Loop time modulation is read at each wrap, 0.5 giving 100^0.5 = 10
                // times the length. A released envelope is no longer kRunning, so it leaves the
                // loop.
                const bool begins = !has(kInsideLoop) && index >= sustain;
                if (begins || (has(kInsideLoop) && index == int32_t(e.loopEnd))) {
                    setRunFlag(kInsideLoop, true);
                    index = int32_t(e.loopStart);
                    decayScale = loopTimeModulation != 0.0f ? float(std::pow(kLoopTimeBase, loopTimeModulation)) : 1.0f;
                }
            }
        }
        if (index >= count() - 1) {
            finish(out);
            return false;
        }
        segmentStart += segmentTicks;
        if (state != kReleased && index >= sustain && !oneShot()) {
            state = kSustaining;
            setLevel(sustainLevel());
            out = float(value);
            return false;
        }
        segmentTicks = float(segmentLength(index, segmentDuration(index)));
        setLevel(levelInSegment(index, false, time - segmentStart, segmentTicks));
    }
    return true;
}

// Writes n values and answers 0 once the envelope is empty, ended or stuck in a loop without
// length, otherwise 1.
int32_t EnvelopeVoice::render(float* out, int32_t n) {
    int32_t answer = 1;
    for (int32_t k = 0; k < n; ++k) {
        if (count() == 0) {
            out[k] = 0.0f;
            answer = 0;
            continue;
        }
        if (index < 0) {
            setLevel(endLevel());
            out[k] = float(value);
            answer = 0;
            continue;
        }
        // Hold is tested before sustain and release and leaves time standing, so the segment
        // resumes where it stopped.
        if (has(kHold)) {
            out[k] = float(value);
            continue;
        }
        if (state == kSustaining) {
            setLevel(sustainLevel());
            out[k] = float(value);
            continue;
        }
        const bool releasing = has(kUseReleaseSegment);
        const int32_t i = releasing ? releaseSegment.index : index;
        if (!releasing && i >= count() - 1) {
            finish(out[k]);
            continue;
        }
        // Recomputed every tick, so that changes of scale or tempo act in the middle of a segment.
        const double ticks = segmentLength(i, releasing ? double(releaseSegment.duration) : segmentDuration(i));
        segmentTicks = float(ticks);
        const double dt = time - segmentStart;
        time += 1.0;
        const double level = levelInSegment(i, releasing, dt, ticks);
        out[k] = float(output(level));
        const bool linear = segmentCurve(i, releasing) == 0.0f;
        // A linear segment stores the level one tick ahead of the one written, so a release
        // starting now continues the slope. A curved one stores the level just written.
        setLevel(linear ? levelInSegment(i, releasing, dt + 1.0, ticks) : level);
        if (time >= segmentStart + segmentTicks) advanceSegments(out[k], answer);
    }
    return answer;
}

void EnvelopeVoice::release(bool quick, float fadeSeconds) {
    if (snapshot_.valid && snapshot_.quick) return;
    // The snapshot is taken at the first release only, so undoRelease returns to the state before
    // any of them. A quick release may follow a normal one, but nothing overrides a quick one.
    if (!snapshot_.valid) {
        snapshot_ = Snapshot{runFlags, value, rawLevel, level_, time, segmentStart, releaseSegment, state, index,
                             true, quick};
        snapshotGain_ = velocityGain;
    } else if (quick) {
        snapshot_.quick = true;
    }
    setRunFlag(kQuickRelease, quick);
    setRunFlag(kFrozen, false);
    // With nothing new to start, a normal release just lifts the hold: a one-shot plays on and a
    // running release is not restarted.
    if (count() == 0 || (!quick && (state == kReleased || oneShot()))) {
        setRunFlag(kHold, false);
        return;
    }
    // Time 0 means that no tick has moved the position since it was set, so the release starts
    // from the sustain level instead of level_.
    if (time == 0.0 && !has(kHold) && state != kReleased) setLevel(sustainLevel());
    state = kReleased;
    setRunFlag(kUseReleaseSegment, true);
    time = segmentStart = 0.0;
    const MultiPointEnvelope& e = *envelope;
    releaseSegment.curve = sustainPoint.curve;
    releaseSegment.duration = quick ? fadeSeconds : sustainPoint.duration * (e.y3Compatibility ? releaseScale : 1.0f);
    // Starting at the last point makes the quick fade head straight for endLevel(), past any
    // remaining points.
    releaseSegment.index = quick ? count() - 1 : int32_t(e.sustainIndex);
    index = releaseSegment.index;
    double start = level_;
    const double sustain = sustainLevel();
    // Plays the whole release smaller when it starts below sustain. At level 0.2 with sustain 0.8
    // the gain is multiplied by 0.25 and the start becomes 0.8; 0.8 x 0.25 is still 0.2, so the
    // output does not jump.
    if (e.hasFlag(MultiPointEnvelope::kScaleRelease) && std::fabs(sustain) > std::fabs(level_)) {
        gainMultiplier = float(level_ / sustain);
        velocityGain *= gainMultiplier;
        start = sustain;
    }
    releaseSegment.start = float(start);
    releaseSegment.delta =
        releaseSegment.duration == 0.0f ? 0.0f : float(segmentTargetLevel(releaseSegment.index, true) - start);
    // Cleared after the hold was tested above, and necessary because render would otherwise go on
    // repeating the held value.
    setRunFlag(kHold, false);
    setLevel(start);
}

// With keep the release stands and the snapshot is dropped, so the next release takes a fresh one.
// Fields are restored directly, since value must match the gain of that moment.
void EnvelopeVoice::undoRelease(bool keep) {
    if (!keep && snapshot_.valid) {
        runFlags = snapshot_.runFlags;
        time = snapshot_.time;
        segmentStart = snapshot_.segmentStart;
        releaseSegment = snapshot_.releaseSegment;
        state = snapshot_.state;
        index = snapshot_.index;
        velocityGain = snapshotGain_;
        level_ = snapshot_.level;
        value = snapshot_.value;
        rawLevel = snapshot_.rawLevel;
    }
    snapshot_.valid = false;
}

void EnvelopeVoice::sustainNow() {
    index = int32_t(envelope->sustainIndex);
    time = 0.0;
    // Changes the voice's own sustainPoint, not the envelope copy, so the new level lasts until
    // init or rebind.
    if (state != kSustaining && state != kReleased && !oneShot())
        sustainPoint.level = float(std::clamp(double(sustainOffset) + value, double(minimumLevel), 1.0));
    state = kSustaining;
}

// Passing true ends a hold in progress; false changes nothing.
void EnvelopeVoice::setHold(bool on) {
    if (has(kHold) && on) setRunFlag(kHold, false);
}

float EnvelopeVoice::restart(double target) {
    if (count() == 0) return 0.0f;
    // Must come first, as seek does nothing while frozen.
    setRunFlag(kFrozen, false);
    seek(target, true);
    time = 0.0;
    return float(value);
}

// Position in points: halfway through segment 2 is 2.5. Holding and sustaining both report the
// sustain index, and an ended envelope reports its point count.
double EnvelopeVoice::getPlaybackPosition() const {
    if (index < 0) return count();
    if (state == kSustaining || has(kHold)) return envelope->sustainIndex;
    return index + (segmentTicks > 0.0f ? (time - segmentStart) / segmentTicks : 0.0);
}

} // namespace Sonvar
