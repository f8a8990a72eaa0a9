/*
 * Plays one voice, a sampled sound or a synth, into a bus while other threads set it up, rebus it
 * or stop it. A block goes from renderInPass() to renderSynth() or renderSound(); a sound is read
 * from its cache or from memory, resampled, shaped by the envelope, then written or added to the
 * bus. Playing state shared between threads is atomic, the owning bus pointer sits behind
 * busLock_, and an old bus may be dropped once waitForRender() returns. A looped sound either
 * jumps back inside the read or continues in a second voice, handed over through nextPassState_.
 */
#include "Sonnery/Player/SNSource.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "platform/HostTime.h"

namespace tonaro {
namespace {

using platform::SemaphoreGuard;

// moveEnvelope() divides by the release duration, so setReleaseDuration() keeps it above zero; at
// 48000 Hz this is a fall over 480 frames.
constexpr float kMinReleaseSeconds = 0.01f;
// The release step is a share of the maximum gain, so a maximum of 0 would give a step of 0 and a
// release that never falls.
constexpr double kMinGainOnRelease = 0.001;
constexpr float kEndGain = 0.00001f;           // an envelope at or below this has ended
constexpr double kSyncCheckSeconds = 0.2;      // spacing of the time checks of streamed voices
constexpr double kSyncToleranceSeconds = 0.02; // lag that makes a streamed voice jump ahead
constexpr float kSyncShortReleaseSeconds = 1.0f;
// Source frames read beyond the distance a resampled block moves, because a start fraction pushes
// the last read positions past that distance.
constexpr uint32_t kInterpolationFrames = 2;

// Offering moves kNoPass to kPassReady; asking too early moves kNoPass to kPassRequested. Both end
// in kPassTaken, which nothing here leaves, so a voice hands over at most one next pass.
enum NextPassState : uint8_t { kNoPass, kPassReady, kPassRequested, kPassTaken };

// Relaxed order is enough: the ids have to differ, but they order no other memory.
std::atomic<uint32_t> sourceIdCounter{1};

/** Starts loading the cache lines of [from, end) into the cache; a hint that never faults. */
void prefetchForReading(const uint8_t* from, const uint8_t* end) {
    constexpr uintptr_t kCacheLine = 64;
    // Rounded down to the start of its line, so that the line holding the first byte is fetched
    // too: 0x1010 becomes 0x1000.
    const auto* line = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(from) & ~(kCacheLine - 1));
    for (; line < end; line += kCacheLine)
        __builtin_prefetch(line, 0, 3);
}

} // namespace

/** What one render pass works with, fixed at its start. */
struct SNSource::Block {
    uint32_t frames; // output frames n
    float busRate;   // Hz
    bool stereo;     // the sound has two channels
    double ratio;    // source frames per output frame
    double fraction; // of the read position
    double consumed; // source frames the block moves on
    // With a ratio of 1.5 and 512 output frames, consumed is 768 and count is 770; the two extra
    // frames are read again by the next block. At a ratio of 1, count equals frames.
    uint32_t count;  // source frames read
    uint32_t played; // output frames that count for the envelope
    bool ended;      // the sound ended inside the block
    float* in[2];    // where the frames are read to
};

SNSource::SNSource() : sourceId_(sourceIdCounter.fetch_add(1, std::memory_order_relaxed)) {}

SNSource::~SNSource() {
    // Goes first, while sound_ is still set: the cache is handed back through the sound.
    releaseCache();
    SemaphoreGuard guard(busLock_);
    bus_.reset();
}

// Setup

void SNSource::setSound(std::shared_ptr<SNSound> sound, uint64_t frame, const SNStretchParams* params,
                        uint32_t ownerId) {
    // Must come before sound_ changes, as the cache belongs to the old sound and is returned to
    // it.
    releaseCache();
    sound_ = std::move(sound);
    if (!sound_) return;
    inCursorInt_.store(frame, std::memory_order_relaxed);
    inCursorFloat_.store(double(frame), std::memory_order_relaxed);
    // Without this the pointer stays null from releaseCache(), and readChunk() then reads from the
    // sound's own memory.
    if (sound_->cachingRequired())
        cache_.store(sound_->useCacheForPos(frame, params, ownerId), std::memory_order_release);
    setUpSustain(*sound_);
}

// A voice set up this way starts at full loop gain (factor 1); configureSustainSource() overrides
// that for a pass that has to fade in.
void SNSource::setUpSustain(const SNSound& sound) {
    if (!sound.sustainEnabled() || sound.bufferLength() == 0) {
        sustainEnabled_ = false;
        return;
    }
    sustainEnabled_ = true;
    sustainGainFactor_ = 1.0;
    takeLoopPoints(sound);
}

// Copies the loop points and forces them into a playable range. With 100000 frames at 44100 Hz and
// a fade of 0.5 s, fadeFrames is 22050 and lastOut is 77949, so an out trigger of 90000 becomes
// 77949 and the fade-out still fits before the end.
void SNSource::takeLoopPoints(const SNSound& sound) {
    const uint64_t length = sound.bufferLength();
    sustainInPoint_ = sound.sustainInPoint();
    sustainFadeDuration_ = sound.sustainFadeDuration();
    if (sustainFadeDuration_ == 0 && (sound.sustainInTrigger() == 0 || sound.sustainOutTrigger() == 0)) {
        sustainInTrigger_ = sustainOutTrigger_ = length; // loop from the end of the sound
        return;
    }
    const auto fadeFrames = uint64_t(sustainFadeDuration_ * sound.sampleRate());
    // A trigger may lie neither before the in point nor closer to the start than one fade length.
    const uint64_t lowest = std::max(sustainInPoint_, fadeFrames);
    // A sound too short for the fade gives 0 here, which also avoids an unsigned wrap. For a loop
    // without a fade, readEnd() takes an out trigger of 0 as the end of the sound.
    const uint64_t lastOut = length > fadeFrames + 1 ? length - 1 - fadeFrames : 0;
    sustainOutTrigger_ = std::min(std::max(sound.sustainOutTrigger(), lowest), lastOut);
    sustainInTrigger_ = std::min(std::max(sound.sustainInTrigger(), lowest), length ? length - 1 : 0);
}

void SNSource::setSynth(std::shared_ptr<SNSynthTemplate> synth) {
    synth_ = std::move(synth);
    if (synth_) setPriority(2);
}

// The exchange gives the pointer to one caller alone, so unuseCache() runs once per use even if
// the end of a render and another release meet. Calling it again does nothing.
void SNSource::releaseCache() {
    SNSoundCache* cache = cache_.exchange(nullptr, std::memory_order_acq_rel);
    if (cache && sound_) sound_->unuseCache(cache);
}

// Returns a counted reference taken under the lock, so the bus outlives the call even if another
// thread replaces it.
std::shared_ptr<SNBus> SNSource::bus() const {
    SemaphoreGuard guard(busLock_);
    return bus_;
}

// The local reference keeps the old bus alive while a running block may still use the raw pointer.
// Don't call this inside a pass of either of the voice's gates: it would wait for itself.
void SNSource::setBus(std::shared_ptr<SNBus> bus) {
    std::shared_ptr<SNBus> old = exchangeBus(std::move(bus));
    waitForRender(); // then no block renders into the old bus
}

// Returns the former bus, which the caller must keep until waitForRender() has returned, since a
// pass in progress may already have read its raw pointer.
std::shared_ptr<SNBus> SNSource::exchangeBus(std::shared_ptr<SNBus> bus) {
    SemaphoreGuard guard(busLock_);
    // A null bus leaves the last rate in place, so the time calculations still have one to divide
    // by.
    if (bus) busRate_.store(bus->sampleRate(), std::memory_order_relaxed);
    // Sequentially consistent, as the gates' pass starts: a pass opened after a wait saw
    // no pass in progress reads this bus.
    renderBus_.store(bus.get(), std::memory_order_seq_cst);
    return std::exchange(bus_, std::move(bus));
}

// Waits on both gates, because a block can run in the voice's own pass through render() or in the
// player's pass through renderInPass().
void SNSource::waitForRender() const {
    std::shared_ptr<SNRenderGate> gate;
    {
        // Only the copy is made under the lock; the spinning happens outside it, and the copied
        // reference keeps the gate alive meanwhile.
        SemaphoreGuard guard(busLock_);
        gate = playerGate_;
    }
    ownGate_.waitForPassInProgress();
    if (gate) gate->waitForPassInProgress();
}

// Compares addresses without using the bus or taking the lock, so takeNextSustainPass() can call
// it without blocking.
bool SNSource::isOnBus(const SNBus* bus) const {
    return renderBus_.load(std::memory_order_acquire) == bus;
}

void SNSource::setRenderGate(std::shared_ptr<SNRenderGate> gate) {
    // Declared before the guard and so destroyed after it: if this was the last reference, the
    // gate is freed with the lock already released.
    std::shared_ptr<SNRenderGate> old;
    SemaphoreGuard guard(busLock_);
    old = std::exchange(playerGate_, std::move(gate));
}

void SNSource::setPan(float pan) {
    float left = 1.0f, right = 1.0f;
    convertPan(&left, &right, pan);
    setPanL(left);
    setPanR(right);
}

void SNSource::setPitchbend(float bend) {
    pitchbend_.store(bend, std::memory_order_relaxed);
    if (synth_) synth_->setPitchbend(bend);
}

// Envelope

void SNSource::setReleasing(bool releasing) {
    // Only a change stamps the time, so repeating a stop doesn't restart the release clock.
    if (releasing_.exchange(releasing, std::memory_order_relaxed) == releasing) return;
    if (releasing) setReleaseTimestampToNow();
}

void SNSource::setAttackDuration(float seconds) {
    attackDuration_.store(std::max(seconds, 0.0f), std::memory_order_relaxed);
}

// While the voice is releasing, the clock starts again, so that requiresCacheFilling() measures
// the new duration from now.
void SNSource::setReleaseDuration(float seconds) {
    releaseDuration_.store(std::max(seconds, kMinReleaseSeconds), std::memory_order_relaxed);
    if (releasing()) setReleaseTimestampToNow();
}

void SNSource::setReleaseTimestampToNow() {
    // Stored before the check below, which works out the rest of the release from this timestamp.
    releaseTimestamp_.store(platform::hostTime(), std::memory_order_relaxed);
    SNSoundCache* cache = getCache();
    if (cache && !requiresCacheFilling())
        cache->setAllowFilling(false); // the cached frames outlast the release
}

// Lowering the maximum to the present gain makes the release last its full duration. With gain
// 0.5, maximum 1 and a release of 1 s, the fall of 1 per second would end after 0.5 s; with the
// maximum at 0.5 it takes the whole second. A normal stop during the attack keeps the maximum and
// so ends sooner.
void SNSource::releaseFromCurrentGain(bool fast) {
    // Cleared first, so that a waiting held release can't start a second time in a later block.
    heldRelease_.store(kNoHeldRelease, std::memory_order_relaxed);
    if (fast) setReleaseDuration(kFastReleaseSeconds);
    // The release falls from where the voice is.
    const double gain = currentGain();
    if (gain > 0 && (fast || (!attacking() && gain < maxGain())))
        setMaxGain(float(std::max(gain, kMinGainOnRelease)));
    if (maxGain() == 0) setMaxGain(float(kMinGainOnRelease));
    setAttacking(false);
    // Comes last, because the stamp weighs the cached frames against the release duration set
    // above.
    setReleasing(true);
}

// Records a stop for a voice that hasn't played yet. The time between queueing and stopping is
// kept in seconds, and startHeldReleaseWhenDue() plays it out before the release, so a short note
// keeps its length when its first block comes late.
void SNSource::releaseAfterHeldTime(bool fast) {
    if (releaseHeld()) {
        // Stopped again before its first block: the first stop's time stays, a fast one wins.
        if (fast) heldRelease_.store(kHeldFastRelease, std::memory_order_relaxed);
        return;
    }
    const uint64_t queued = queuedTimestamp_.load(std::memory_order_relaxed);
    heldSeconds_.store(queued ? float(secondsSince(queued)) : 0.0f, std::memory_order_relaxed);
    heldRelease_.store(fast ? kHeldFastRelease : kHeldOwnRelease, std::memory_order_relaxed);
}

// Counts the held time down block by block. Held for 0.05 s at 48000 Hz with blocks of 512, 2400
// frames shrink to 1888, 1376, 864 and 352; 352 is more than half a block, so the fifth block
// still plays held and the release starts with the sixth, at frame 2560.
void SNSource::startHeldReleaseWhenDue(uint32_t frames, float busRate) {
    const uint8_t held = heldRelease_.load(std::memory_order_relaxed);
    if (held == kNoHeldRelease) return;
    double left = heldFramesLeft_.load(std::memory_order_relaxed);
    // A negative count means that counting hasn't begun; seconds become frames only here, where
    // the rate of the bus being rendered is known.
    if (left < 0) left = double(heldSeconds_.load(std::memory_order_relaxed)) * busRate;
    // The release begins with the block nearest to the end of the held time.
    if (left * 2 < double(frames)) {
        heldFramesLeft_.store(-1.0, std::memory_order_relaxed);
        releaseFromCurrentGain(held == kHeldFastRelease);
        return;
    }
    heldFramesLeft_.store(std::max(left - double(frames), 0.0), std::memory_order_relaxed);
}

// Ticks times numer / denom give nanoseconds: with 125 / 3, 24000000 ticks are 1 s.
double SNSource::secondsSince(uint64_t hostTime) const {
    const uint64_t now = platform::hostTime();
    // The times are unsigned, so a later timestamp would otherwise wrap to a huge duration.
    if (now <= hostTime) return 0.0;
    const platform::Timebase tb = platform::hostTimebase();
    return double(now - hostTime) * tb.numer / tb.denom * 1e-9;
}

// Queries

bool SNSource::isSilent() const {
    return synth_ ? synth_->isSilent() : false;
}

// A voice that isn't releasing needs filling as long as it has a cache. In a release, the time
// left is compared with the cached frames at the bus rate: with 0.5 s left at 48000 Hz, 24000
// cached frames are enough and the answer is false.
bool SNSource::requiresCacheFilling() const {
    const SNSoundCache* cache = getCache();
    if (!cache) return false;
    if (!releasing()) return true;
    const double releaseLeft = releaseDuration() - secondsSince(releaseTimestamp());
    return releaseLeft > double(cache->getCachedFrameCount()) / busRate_.load(std::memory_order_relaxed);
}

std::string SNSource::description() const {
    // A longer text is cut to fit, as snprintf() never writes past the given size.
    char text[320];
    std::snprintf(
        text, sizeof text,
        "<SNSource | trackId=%u | noteId=%u | instrId=%u | key=%u | priority=%u | inCursorInt=%.2f=%" PRIu64
        " | gain=%f/%f | attacking=%u | releasing=%u | sustain=%u>",
        trackId_, noteId_, instrId_, unsigned(key_), unsigned(priority()), inCursorFloat(), inCursorInt(),
        currentGain(), double(maxGain()), unsigned(attacking()), unsigned(releasing()),
        unsigned(sustainEnabled_));
    return text;
}

// Sustain passes

void SNSource::configureSustainSource(SNSource& next) const {
    if (!sound_) return;
    static const SNStretchParams kNoStretch{0, 0, 0, 0, 0};
    const SNSoundCache* cache = getCache();
    // Has to precede the sustain fields below: setSound() runs setUpSustain(), which sets the gain
    // factor to 1 and may turn the loop off.
    next.setSound(sound_, sound_->sustainInPoint(), cache ? &cache->elastiqueParams() : &kNoStretch,
                  cache ? cache->ownerId() : 0);
    next.trackId_ = trackId_;
    next.noteId_ = noteId_;
    next.key_ = key_;
    next.instrId_ = instrId_;
    next.setBus(bus()); // before the gate: on the rendering thread it is inside the gate's pass
    std::shared_ptr<SNRenderGate> gate;
    {
        SemaphoreGuard guard(busLock_);
        gate = playerGate_;
    }
    next.setRenderGate(std::move(gate)); // the pass plays in this voice's player
    next.copyPlayingState(*this);
    // The same loop points as this pass, so that a trigger before the in point cannot
    // start a new pass in every block.
    next.sustainEnabled_ = true;
    next.takeLoopPoints(*sound_);
    // The new pass rises from 0 while the old one falls from 1; without a fade it takes over at
    // full gain.
    next.sustainGainFactor_ = next.sustainFadeDuration_ == 0 ? 1.0 : 0.0;
    next.sustainFadingIn_ = next.sustainFadeDuration_ > 0;
    next.sustainFadingOut_ = false;
}

// Runs twice for a sustain pass: when it is configured and again in takeNextSustainPass(), so that
// changes of pan, pitch or envelope made in between aren't lost.
void SNSource::copyPlayingState(const SNSource& from) {
    setPanL(from.panL());
    setPanR(from.panR());
    setPriority(from.priority());
    setPitchSemitones(from.pitchSemitones());
    pitchbend_.store(from.pitchbend(), std::memory_order_relaxed);
    setPitchbendScale(from.pitchbendScale());
    setPitchbendRange(from.pitchbendRange());
    setPitchbendOffset(from.pitchbendOffset());
    setAttacking(from.attacking());
    attackDuration_.store(from.attackDuration(), std::memory_order_relaxed);
    // Stored directly and before setReleasing(), whose cache check needs it; setReleaseDuration()
    // would restart the release clock of a pass already releasing.
    releaseDuration_.store(from.releaseDuration(), std::memory_order_relaxed);
    setReleasing(from.releasing());
    setMaxGain(from.maxGain());
    // Without them a later track-gain change would give the pass a gain of 0.
    setTrackGain(from.trackGain());
    setEventGain(from.eventGain());
    setCurrentGain(from.currentGain());
    heldSeconds_.store(from.heldSeconds_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    heldFramesLeft_.store(from.heldFramesLeft_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    heldRelease_.store(from.heldRelease_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    setSyncCheckEnabled(from.syncCheckEnabled());
}

// A loop with neither fade nor cache needs no second voice, because readFrames() jumps back by
// itself. Otherwise the answer is true until a pass has been offered or taken.
bool SNSource::needsNextSustainPass() const {
    if (!sustainEnabled_ || !sound_ || (sustainFadeDuration_ == 0 && !getCache())) return false;
    const uint8_t state = nextPassState_.load(std::memory_order_acquire);
    return state == kNoPass || state == kPassRequested;
}

bool SNSource::nextSustainPassReady() const {
    return nextPassState_.load(std::memory_order_acquire) == kPassReady;
}

// A null result means that the caller has nothing to start: the voice keeps the pass, or the
// handover was already done. If takeNextSustainPass() asked before the pass existed, the pass
// comes back and the caller has to start it.
std::shared_ptr<SNSource> SNSource::offerNextSustainPass(std::shared_ptr<SNSource> next) {
    if (!next) return nullptr;
    // Written before the state changes, so that whoever sees kPassReady also sees the pointer.
    nextPass_ = next;
    uint8_t expected = kNoPass;
    if (nextPassState_.compare_exchange_strong(expected, kPassReady, std::memory_order_acq_rel))
        return nullptr;
    nextPass_.reset();
    // After the failed exchange, expected holds the state that was found.
    if (expected != kPassRequested) return nullptr; // handed over already
    nextPassState_.store(kPassTaken, std::memory_order_release);
    return next;
}

// Never waits: if no pass is ready it leaves a request and returns null. Should an offer land
// between the two exchanges, the second one fails, the state stays kPassReady and a later call can
// take the pass.
std::shared_ptr<SNSource> SNSource::takeNextSustainPass() {
    uint8_t expected = kPassReady;
    if (!nextPassState_.compare_exchange_strong(expected, kPassTaken, std::memory_order_acq_rel)) {
        if (expected == kNoPass)
            nextPassState_.compare_exchange_strong(expected, kPassRequested, std::memory_order_acq_rel);
        return nullptr;
    }
    // A pass for another bus stays here and goes with this voice (never freed here).
    if (!nextPass_->isOnBus(renderBus_.load(std::memory_order_acquire))) return nullptr;
    std::shared_ptr<SNSource> next = std::move(nextPass_);
    // Brings the pass up to date with the envelope and controls as they are at the handover.
    next->copyPlayingState(*this);
    return next;
}

// Grows the buffers ahead of time for the highest pitch the bend allows, so that rendering needn't
// allocate. With pitch 0, a bend range of 12 and a 96000 Hz sound on a 48000 Hz bus the ratio is
// 4, and 512 frames need 2048 + 3 input frames.
void SNSource::prepareToRender(uint32_t frames) {
    if (frames == 0) return;
    frames = std::min(makePowerOf2(frames), kSNMaxFramesPerBlock);
    reserveOutput(frames);
    if (!sound_) return;
    const float busRate = busRate_.load(std::memory_order_relaxed);
    double ratio = std::exp2((double(pitchSemitones()) + std::fabs(pitchbendRange())) / 12.0);
    // Written as a negation so that it catches NaN as well as 0.
    if (!(ratio > 0)) ratio = 1;
    if (busRate > 0 && sound_->sampleRate() > 0) ratio *= double(sound_->sampleRate()) / busRate;
    reserveInput(uint32_t(std::ceil(std::max(ratio, 1.0) * frames)) + kInterpolationFrames + 1);
}

// The buffers grow but don't shrink. Growing may move them, so take data() after this call, not
// before.
void SNSource::reserveInput(uint32_t frames) {
    const bool stereo = sound_ && sound_->channels() > 1;
    if (inBufferFloat_[0].size() < frames) inBufferFloat_[0].resize(frames);
    if (stereo && inBufferFloat_[1].size() < frames) inBufferFloat_[1].resize(frames);
}

void SNSource::reserveOutput(uint32_t frames) {
    for (auto& channel : outBuffer_)
        if (channel.size() < frames) channel.resize(frames);
    if (interpolationTable_.size() < frames) interpolationTable_.resize(frames);
}

// Rendering

bool SNSource::render(uint32_t frames) {
    // Lets waitForRender() see a block that is rendered on its own; a caller already inside the
    // player's pass can use renderInPass() directly.
    SNRenderGate::Pass pass(ownGate_);
    return renderInPass(frames);
}

bool SNSource::renderInPass(uint32_t frames) {
    if (frames == 0) return true;
    // Read once: a bus set meanwhile is kept alive by its setter until the pass ends.
    SNBus* const renderBus = renderBus_.load(std::memory_order_seq_cst);
    // Without a bus a synth voice stays alive and waits, while a sound voice counts as finished.
    if (!renderBus) return synth_ != nullptr;
    if (!synth_ && !sound_) return false;
    SNBus& bus = *renderBus;
    busRate_.store(bus.sampleRate(), std::memory_order_relaxed);
    bus.allocateBufferForLength(frames);
    // Released before its first block (a short tap): the held time and the release are played
    // from this block on, however late it comes.
    if (firstRendering_ && releasing()) setReleaseTimestampToNow();
    // Before the envelope moves, so that a release that falls due shapes this very block.
    if (!synth_) startHeldReleaseWhenDue(frames, busRate_.load(std::memory_order_relaxed));
    const bool alive = synth_ ? renderSynth(frames, bus) : renderSound(frames, bus);
    outCursor_ += frames;
    firstRendering_ = false;
    // Set after rendering, because the render functions use the flag to choose between overwriting
    // the bus and adding to it.
    bus.setBufferEmpty(false);
    if (!alive) releaseCache();
    return alive;
}

// A synth voice doesn't end here: the result is true even when the synth is silent.
bool SNSource::renderSynth(uint32_t n, SNBus& bus) {
    const bool direct = bus.bufferEmpty();
    float* out[2];
    outputFor(bus, direct, n, out);
    synth_->calculateStereoBuffer(out, n);
    if (!direct) bus.addStereoBuffer(out[0], out[1], n, 1.0f);
    return true;
}

// The first voice on an empty bus writes straight into the bus buffers, which saves the later
// addition. Others get the voice's own buffers and must be added afterwards.
void SNSource::outputFor(SNBus& bus, bool direct, uint32_t n, float* out[2]) {
    if (direct) {
        out[0] = bus.getBufferForChannel(0, n);
        out[1] = bus.getBufferForChannel(1, n);
        return;
    }
    reserveOutput(n);
    out[0] = outBuffer_[0].data();
    out[1] = outBuffer_[1].data();
}

bool SNSource::renderSound(uint32_t n, SNBus& bus) {
    const bool direct = bus.bufferEmpty();
    Block b{};
    b.frames = n;
    b.busRate = busRate_.load(std::memory_order_relaxed);
    b.stereo = sound_->channels() > 1;
    // May move the cursor, so it runs before the cursor is read for this block.
    if (getCache() && syncCheckEnabled()) checkSync(n, b.busRate);
    b.ratio = pitchRatio(b.busRate);
    const double cursor = inCursorFloat();
    // At a ratio of 1 the frames are copied as they are, so a leftover fraction is dropped.
    b.fraction = b.ratio == 1.0 ? 0.0 : cursor - std::floor(cursor);
    b.consumed = b.ratio * n;
    b.count = uint32_t(std::ceil(b.consumed)) + (b.ratio == 1.0 ? 0 : kInterpolationFrames);
    b.played = n;
    bool alive = true;
    // True means that the block is complete, with cursor and envelope moved; false means that
    // neither was touched.
    if (renderFromInt16(b, bus, direct, alive)) return alive;
    float* out[2];
    outputFor(bus, direct, n, out);
    if (b.ratio == 1.0) { // read straight into the output
        b.in[0] = out[0];
        b.in[1] = out[1];
    } else {
        reserveInput(b.count);
        b.in[0] = inBufferFloat_[0].data();
        b.in[1] = b.stereo ? inBufferFloat_[1].data() : nullptr;
    }
    // A mono sound onto a bus that holds others' blocks is spread and added in one pass.
    SNBus* mixInto = direct || b.stereo ? nullptr : &bus;
    // The order matters: the read uses the old cursor and sets b.played, which moveEnvelope()
    // needs, and crossFade() compares the triggers with the cursor after the block.
    const bool hadData = readFrames(b);
    advanceCursor(b.consumed);
    resample(b, out);
    Gains g;
    moveEnvelope(b, g);
    applyGain(b, out, g, mixInto);
    if (!direct && !mixInto) bus.addStereoBuffer(out[0], out[1], n, 1.0f);
    return hadData && !b.ended && g.alive;
}

// Short path for packed 16-bit mono or stereo sounds in memory: conversion, resampling, gain and
// mixing happen in renderInt16Voice(). It refuses blocks that touch the end or the loop's end,
// which readFrames() handles.
bool SNSource::renderFromInt16(const Block& b, SNBus& bus, bool direct, bool& alive) {
    SNSound& sound = *sound_;
    const uint32_t channels = sound.channels();
    if (getCache() || sound.bufferIsFloat() || sound.bitRate() != 16 || channels < 1 || channels > 2 ||
        sound.getBytesPerFrame() != channels * sizeof(int16_t))
        return false;
    const uint64_t pos = inCursorInt();
    if (!(double(pos + b.count) < double(readEnd()))) return false; // the block reaches the end or the loop's
    // Held to the end of the function, since the samples are read from the sound's buffer while
    // mixing.
    SemaphoreGuard guard(sound.bufferLock());
    const uint8_t* data = sound.bufferData();
    if (!data || !sound.loaded() || pos + b.count > sound.bufferLength()) return false;
    const size_t bytes = size_t(b.count) * sound.getBytesPerFrame();
    const uint8_t* src = data + pos * sound.getBytesPerFrame();
    prefetchForReading(src + bytes, std::min(src + 2 * bytes, data + sound.bufferByteSize()));
    // From here on the function must not return false, or renderSound() would advance the cursor a
    // second time.
    advanceCursor(b.consumed);
    Gains g;
    moveEnvelope(b, g);
    SNInt16Frames frames;
    frames.samples = reinterpret_cast<const int16_t*>(src);
    frames.channels = channels;
    frames.length = b.count;
    frames.resampled = b.ratio != 1.0;
    frames.start = float(b.fraction);
    frames.step = b.ratio;
    if (frames.resampled) {
        reserveInput(b.count);
        frames.converted = inBufferFloat_[0].data();
    }
    const SNVoiceGain gain{g.start, g.ramp ? g.end : g.start, panL(), panR()};
    if (direct)
        renderInt16Voice(frames, gain, bus.getBufferForChannel(0, b.frames), bus.getBufferForChannel(1, b.frames),
                         b.frames, false);
    else
        bus.addInPlace(b.frames, [&](float* left, float* right, uint32_t n) {
            renderInt16Voice(frames, gain, left, right, n, true);
        });
    alive = g.alive;
    return true;
}

// The frame of the sound at which reading stops or jumps back: the out trigger for a loop without
// a fade, otherwise the sound's length.
uint64_t SNSource::readEnd() const {
    const uint64_t end = sound_->bufferLength();
    const bool hardLoop = sustainEnabled_ && sustainFadeDuration_ == 0;
    return hardLoop && sustainOutTrigger_ != 0 && sustainOutTrigger_ < end ? sustainOutTrigger_ : end;
}

// Compares host time with the frames played since the first block and skips ahead if the voice
// lags. A voice that runs early is left alone.
void SNSource::checkSync(uint32_t n, float busRate) {
    if (firstRendering_) {
        startTimestamp_ = platform::hostTime();
        startInCursor_ = inCursorInt();
        return;
    }
    // At 48000 Hz and 512 frames the limit is 18.75, so each 19th block is checked.
    if (++syncCheckStride_ < busRate * kSyncCheckSeconds / n) return;
    syncCheckStride_ = 0;
    const double elapsed = secondsSince(startTimestamp_);
    const double rate = sound_->sampleRate();
    const double played = double(int64_t(inCursorInt()) - int64_t(startInCursor_)) / rate;
    if (elapsed - played <= kSyncToleranceSeconds) return;
    // Where the voice should be by the clock: started at 0 at 44100 Hz, after 2 s this is 88200.
    const auto position = uint64_t(elapsed * rate + double(startInCursor_));
    const bool shortRelease = releasing() && releaseDuration() < kSyncShortReleaseSeconds;
    // No jump if less than about a second of the sound would remain, nor in a short release.
    if (double(position) + rate < double(sound_->bufferLength()) && !shortRelease) {
        inCursorInt_.store(position, std::memory_order_relaxed);
        inCursorFloat_.store(double(position), std::memory_order_relaxed);
    }
}

// The bend is shifted, scaled and clamped to the range before it is added to the pitch. Up 12
// semitones gives 2; for a 44100 Hz sound on a 48000 Hz bus that becomes 1.8375.
double SNSource::pitchRatio(float busRate) {
    const float range = pitchbendRange();
    const float bend = clampf((pitchbend() - pitchbendOffset()) * pitchbendScale(), -range, range);
    const double semitones = double(pitchSemitones()) + bend;
    if (semitones != pitchRatioSemitones_) { // a voice's pitch seldom moves
        pitchRatioSemitones_ = semitones;
        pitchRatioOfSemitones_ = std::exp2(semitones / 12.0);
    }
    double ratio = pitchRatioOfSemitones_;
    if (!(ratio > 0)) ratio = 1.0;
    const float soundRate = sound_->sampleRate();
    if (soundRate != busRate && busRate > 0) ratio *= double(soundRate) / busRate;
    return ratio;
}

// Fills the block in parts, starting over at the in point for an uncached loop. With in 200, out
// 1000, position 900 and 512 frames wanted, it reads 100 frames, then 412 from frame 200. With a
// cache, pos counts cache frames while end counts sound frames, hence the stretch factor.
bool SNSource::readFrames(Block& b) {
    const bool hardLoop = sustainEnabled_ && sustainFadeDuration_ == 0;
    SNSoundCache* cache = getCache();
    const uint64_t end = readEnd();
    const double stretch = cache ? cache->getStretchFactor() : 1.0; // cache frames per sound frame
    uint64_t pos = inCursorInt();
    uint32_t written = 0;
    while (written < b.count) {
        const uint32_t wanted = b.count - written;
        // A read that stops exactly at the end counts as reaching it: nothing is cut, but the
        // voice ends with this block.
        const bool reachesEnd = !(double(pos + wanted) / stretch < double(end));
        uint32_t part = wanted;
        if (reachesEnd) {
            const double soundPos = double(pos) / stretch;
            const double left = soundPos < double(end) ? (double(end) - soundPos) * stretch : 0.0;
            part = uint32_t(std::min<double>(left, wanted));
        }
        if (part) {
            if (!readChunk(pos, part, written, b)) {
                endBlockAt(written, b); // the sound holds no data any more
                return false;
            }
            written += part;
            pos += part;
        }
        if (!reachesEnd) break;
        // The in point must lie before the end, or the loop would read nothing and never finish.
        if (hardLoop && !cache && sustainInPoint_ < end) {
            pos = sustainInPoint_; // the loop goes on without a gap
            continue;
        }
        if (hardLoop && cache) requireSustain_ = true; // the next pass plays in a new voice
        endBlockAt(written, b);
        break;
    }
    return true;
}

// Silences the rest of the block and scales the frames read to output frames: 513 of 1026 read for
// 512 output frames give a played count of 256, so the envelope moves by half a block.
void SNSource::endBlockAt(uint32_t written, Block& b) {
    for (int c = 0; c < (b.stereo ? 2 : 1); ++c)
        std::memset(b.in[c] + written, 0, (b.count - written) * sizeof(float));
    b.ended = true;
    b.played = uint32_t(uint64_t(written) * b.frames / b.count);
}

bool SNSource::readChunk(uint64_t pos, uint32_t frames, uint32_t offset, const Block& b) {
    if (SNSoundCache* cache = getCache()) {
        cache->getBuffer(b.in, pos, frames, offset); // an underrun gives silence
        return true;
    }
    return readFromMemory(pos, frames, offset, b);
}

bool SNSource::readFromMemory(uint64_t pos, uint32_t frames, uint32_t offset, const Block& b) {
    SNSound& sound = *sound_;
    SemaphoreGuard guard(sound.bufferLock());
    const uint8_t* data = sound.bufferData();
    // Checked under the lock, as the sound's data may have gone since the last block.
    if (!data || !sound.loaded() || pos + frames > sound.bufferLength()) return false;
    const size_t bytes = size_t(frames) * sound.getBytesPerFrame();
    const uint8_t* src = data + pos * sound.getBytesPerFrame();
    // The next block reads on from here: its frames arrive while the other voices render.
    const uint8_t* next = src + bytes;
    prefetchForReading(next, std::min(next + bytes, data + sound.bufferByteSize()));
    float* left = b.in[0] + offset;
    if (sound.bufferIsFloat()) {
        const auto* samples = reinterpret_cast<const float*>(src);
        if (b.stereo)
            deinterleaveBuffer(samples, left, b.in[1] + offset, frames);
        else
            std::memcpy(left, samples, frames * sizeof(float));
        return true;
    }
    const uint8_t bits = sound.bitRate();
    const uint32_t channels = sound.channels();
    convertIntBufferToFloat(src, bits, left, frames, channels);
    // The right channel starts one sample later, 2 bytes at 16 bits, and is read with the same
    // channel spacing.
    if (b.stereo) convertIntBufferToFloat(src + bits / 8, bits, b.in[1] + offset, frames, channels);
    return true;
}

// Wraps as readFrames() does, so that the next block goes on where the read stopped: with in 200
// and out 1000, 900 + 512 = 1412 becomes 200 + 1212 mod 800 = 612.
void SNSource::advanceCursor(double consumed) {
    double cursor = inCursorFloat() + consumed;
    if (sustainEnabled_ && sustainFadeDuration_ == 0) {
        // A loop of length 0 holds the cursor at the trigger; fmod() by 0 would give NaN.
        if (sustainOutTrigger_ == sustainInPoint_) {
            if (cursor >= double(sustainOutTrigger_)) cursor = double(sustainOutTrigger_);
        } else if (sustainOutTrigger_ > sustainInPoint_) {
            // Moved back by whole loop lengths into the loop.
            const double loopLength = double(sustainOutTrigger_ - sustainInPoint_);
            if (cursor >= double(sustainOutTrigger_))
                cursor = double(sustainInPoint_) + std::fmod(cursor - double(sustainInPoint_), loopLength);
        }
    }
    inCursorFloat_.store(cursor, std::memory_order_relaxed);
    inCursorInt_.store(uint64_t(std::floor(cursor)), std::memory_order_relaxed);
}

void SNSource::resample(const Block& b, float* const out[2]) {
    const int channels = b.stereo ? 2 : 1;
    if (b.ratio == 1.0) {
        for (int c = 0; c < channels; ++c)
            if (b.in[c] != out[c]) std::memcpy(out[c], b.in[c], b.frames * sizeof(float));
        return;
    }
    if (interpolationTable_.size() < b.frames) interpolationTable_.resize(b.frames);
    for (int c = 0; c < channels; ++c)
        resampleBuffer(b.in[c], b.count, out[c], b.frames, interpolationTable_.data(), float(b.fraction),
                       b.ratio);
}

// Moves the gain in a straight line over the played frames; a release takes precedence over an
// attack. With maximum 1, a release of 1 s and 480 frames at 48000 Hz, the gain falls by 0.01.
void SNSource::moveEnvelope(const Block& b, Gains& gains) {
    const double g0 = currentGain();
    const double maxG = maxGain();
    const double played = b.played;
    const double rate = b.busRate;
    double g1 = g0;
    bool ramp = false;
    bool alive = true;
    if (releasing()) {
        g1 = g0 - maxG * played / (rate * releaseDuration());
        if (g1 <= kEndGain) {
            g1 = 0.0;
            alive = false;
        }
        ramp = true;
    } else if (attacking()) {
        const float attack = attackDuration();
        // Without an attack time the gain reaches its maximum within this block.
        g1 = attack > 0 ? g0 + maxG * played / (rate * attack) : maxG;
        if (g1 >= maxG) {
            g1 = maxG;
            setAttacking(false);
        }
        ramp = true;
    }
    gains = {float(g0), float(g1), ramp, alive};
    if (sustainEnabled_ && sustainFadeDuration_ > 0) {
        // Only here do the gains pass through memory (a load of both would wait for their stores).
        double start = g0, end = g1;
        if (!crossFade(b, g0, g1, start, end)) gains.alive = false;
        gains.start = float(start);
        gains.end = float(end);
    }
    if (sustainFadingIn_ || sustainFadingOut_) gains.ramp = true;
    // Stores the envelope without the loop's fade factor; otherwise each block would apply the
    // fade to an already faded gain.
    setCurrentGain(g1);
}

// Starts the loop's fades and multiplies their factor into the block's gains; false means that the
// fade-out is over and the voice ends.
bool SNSource::crossFade(const Block& b, double g0, double g1, double& start, double& end) {
    const uint64_t cursor = inCursorInt();
    // The request is made once per voice, and not by a voice whose gain is still 0.
    if (!sustainStarted_ && cursor >= sustainInTrigger_ && g0 > 0) {
        sustainStarted_ = true;
        requireSustain_ = true; // the next pass starts and fades in
    }
    // Replaces a fade-in still running, so the factor starts again from 1.
    if (!sustainFadingOut_ && cursor >= sustainOutTrigger_) {
        sustainGainFactor_ = 1.0;
        sustainFadingOut_ = true;
    }
    if (!sustainFadingOut_ && !sustainFadingIn_) return true;
    // Faster reading shortens the fade: 0.5 s at a ratio of 2 lasts 0.25 s.
    double fadeSeconds = sustainFadeDuration_ / b.ratio;
    if (sustainFadingOut_) { // the fade ends by the end of the sound at the latest
        const uint64_t length = sound_->bufferLength();
        const double left =
            cursor < length ? double(length - cursor) / (b.ratio * sound_->sampleRate()) : 0.0;
        // With factor 0.5, a fade of 1 s and 0.25 s of sound left, the fade becomes 0.5 s, so the
        // remaining half falls within 0.25 s.
        if (sustainGainFactor_ * fadeSeconds > left) fadeSeconds = left / sustainGainFactor_;
    }
    const double step = fadeSeconds > 0 ? b.played / (fadeSeconds * b.busRate) : 1.0;
    const double factor = sustainGainFactor_;
    if (sustainFadingOut_) {
        sustainGainFactor_ = factor - step;
        start = g0 * factor;
        end = g1 * sustainGainFactor_;
        if (end <= kEndGain) {
            end = 0.0;
            sustainGainFactor_ = 0.0;
            return false;
        }
        return true;
    }
    sustainGainFactor_ = std::min(factor + step, 1.0);
    if (sustainGainFactor_ >= 1.0) sustainFadingIn_ = false;
    start = g0 * factor;
    end = g1 * sustainGainFactor_;
    return true;
}

// Mono is spread to both channels together with the gain, because out[1] holds no samples until
// then; stereo channels are scaled in place. Without a ramp the start gain covers the whole block.
void SNSource::applyGain(const Block& b, float* const out[2], const Gains& g, SNBus* mixInto) const {
    const uint32_t n = b.frames;
    const float start = g.start, end = g.end;
    const bool ramp = g.ramp;
    const float left = panL(), right = panR();
    if (!b.stereo && mixInto) {
        mixInto->addMonoSpread(out[0], n, start, end, ramp, left, right);
        return;
    }
    if (!b.stereo) {
        spreadMonoWithGain(out[0], out[1], n, start, end, ramp, left, right);
        return;
    }
    if (left == right) {
        if (ramp)
            multiplyBuffersWithRamp(out[0], out[1], n, 1, start * left, end * left);
        else
            for (int c = 0; c < 2; ++c)
                multiplyBufferByFactor(out[c], n, 1, start * left);
        return;
    }
    if (ramp) {
        multiplyBufferWithRamp(out[0], n, 1, start * left, end * left);
        multiplyBufferWithRamp(out[1], n, 1, start * right, end * right);
    } else {
        multiplyBufferByFactor(out[0], n, 1, start * left);
        multiplyBufferByFactor(out[1], n, 1, start * right);
    }
}

} // namespace tonaro
