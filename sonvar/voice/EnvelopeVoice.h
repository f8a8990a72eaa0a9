#pragma once
// The per-voice runtime of a multi-point envelope, ticked once per control block.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/MultiPointEnvelope.h"

namespace Sonvar {

/** Runs the voice's own envelope copy: segments, sustain, loop, release and its undo, with the
    velocity and key scaling. Audio thread; allocates nothing. */
class EnvelopeVoice final : public VoiceComponentBase {
public:
    enum State : int32_t { kIdle = 0, kRunning = 1, kSustaining = 2, kReleased = 3 };
    enum RunFlag : uint64_t {
        kUseReleaseSegment = 1u << 0, kInsideLoop = 1u << 1, kFrozen = 1u << 2, kHold = 1u << 3,
        kQuickRelease = 1u << 4,
    };
    static constexpr int32_t kMaxLoopAdvances = 16;

    /** A segment a release runs: from `start` toward the level after `index`. */
    struct ReleaseSegment {
        float duration = 0.0f;
        float start = 0.0f;
        float curve = 0.0f;
        float delta = 0.0f;
        int32_t index = 0;
    };

    /** Builds the two curve tables once (also done at load). */
    static void buildCurveTables();

    /** Resets everything; with a source, copies it into `copy`. */
    void init(MultiPointEnvelope& copy, const MultiPointEnvelope* source, double controlRate);
    void rebind(const MultiPointEnvelope& source);
    void copyState(const EnvelopeVoice& other);
    void noteOn(int32_t key, float velocity);
    void setVelocity(float velocity);
    /** 30000^s (1 for 0); in Y3 compatibility s, or s + 1 when negative. */
    void setAttackScale(float s);
    /** Positions the runtime `target` ticks after the start; `force` interpolates flat starts. */
    void seek(double target, bool force);
    void seekPastFirstSegment();
    /** Writes `count` tick values; 1 while running, 0 once finished (or a loop that cannot move). */
    int32_t render(float* out, int32_t count);
    void release(bool quick, float fadeSeconds);
    void sustainNow();
    void setHold(bool on);
    float restart(double target);
    void undoRelease(bool keep);
    double getPlaybackPosition() const;

    /** The velocity curve `index` at x. */
    static double velocityCurve(int32_t index, double x);

    MultiPointEnvelope* envelope = nullptr;
    double value = 0.0;
    double rawLevel = 0.0;
    double controlRate = 0.0;
    double tempo = 120.0;
    double time = 0.0;
    double segmentStart = 0.0;
    float segmentTicks = 0.0f;
    float attackScale = 1.0f, decayScale = 1.0f, loopTimeModulation = 0.0f, releaseScale = 1.0f;
    float sustainOffset = 0.0f, startOffset = 0.0f, secondOffset = 0.0f, endOffset = 0.0f;
    float timeKeyFactor = 1.0f, releaseKeyFactor = 1.0f;
    float timeVelocityFactor = 1.0f;
    float velocityGain = 1.0f;
    float gainMultiplier = 1.0f;
    float velocity = 0.0f;
    float velocityLow = 0.0f, velocityHigh = 1.0f;
    float minimumLevel = -1.0f;
    int32_t index = -1;
    EnvelopePoint sustainPoint;
    ReleaseSegment releaseSegment;
    int32_t state = kIdle;
    uint64_t runFlags = 0;

private:
    struct Snapshot {
        uint64_t runFlags = 0;
        double value = 0.0, rawLevel = 0.0, level = 0.0, time = 0.0, segmentStart = 0.0;
        ReleaseSegment releaseSegment;
        int32_t state = kIdle;
        int32_t index = -1;
        bool valid = false;
        bool quick = false;
    };

    int32_t count() const { return envelope->pointCount(); }
    bool has(uint64_t flag) const { return (runFlags & flag) != 0; }
    void setRunFlag(uint64_t flag, bool on) { runFlags = on ? runFlags | flag : runFlags & ~flag; }
    bool oneShot() const { return envelope->mode() == MultiPointEnvelope::kOneShotMode; }
    /** A point's level as the runtime sees it: the sustain copy, the offsets, the clamp. */
    double pointLevel(int32_t i) const;
    double sustainLevel() const;
    double endLevel() const { return pointLevel(count() - 1); }
    /** Sets the unmirrored level and the mirrored raw level and output value. */
    void setLevel(double level);
    double output(double level) const;
    /** The segment length in ticks of point `i`'s segment with `duration` seconds. */
    double segmentLength(int32_t i, double duration) const;
    double segmentDuration(int32_t i) const;
    /** Level of segment `i` (release segment when flagged) `dt` ticks in. */
    double levelInSegment(int32_t i, bool releasing, double dt, double ticks) const;
    double segmentStartLevel(int32_t i, bool releasing) const;
    double segmentTargetLevel(int32_t i, bool releasing) const;
    float segmentCurve(int32_t i, bool releasing) const;
    /** Step 4 of a tick: moves past every segment already over; false ends the tick with
        `answer`. */
    bool advanceSegments(float& out, int32_t& answer);
    void finish(float& out);

    double level_ = 0.0;
    Snapshot snapshot_;
    float snapshotGain_ = 1.0f;
};

} // namespace Sonvar
