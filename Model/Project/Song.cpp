/*
 * Keeps the arrangement's state consistent while the user edits it and a playback thread moves
 * through it. Scalar state such as tempo, cursor and locators lives in atomics, the tracks behind
 * a recursive list lock, and the selection behind a small mutex of its own. Most track work goes
 * through forEachTrack(), which holds the list lock and hands each track to a callback; the
 * callback then takes that track's region lock, in that order. Setters store the new value, adapt
 * regions or automation, and tell listeners through notifications. Tempo changes reverse this:
 * regions are adapted first, while the old tempo is still readable.
 */
#include "Model/Project/Song.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NotificationCenter.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::post;
using platform::postLater;

namespace {

using platform::MonitorGuard;
using platform::QueuePriority;

// Bounds for sound tempo divided by song tempo. As the song stays within 20..240, a sound above
// 200 BPM can exceed 10 (at 20) and one below 24 BPM can fall under 0.1 (at 240).
constexpr float kMaxStretchRatio = 10.0f;
constexpr float kMinStretchRatio = 0.1f;
constexpr float kPrevMarkerSeconds = 0.3f;     // a locator this close before the cursor is skipped
constexpr float kLoopLookAheadSeconds = 0.5f;  // a region ending this much before the right locator still counts
constexpr uint8_t kAnyPortOrChannel = MidiTrack::kAnyPortOrChannel;
constexpr int32_t kAnyId = -1;
constexpr float kVoiceStopWaitSeconds = 0.2f;
// 100 checks with 5 ms between them give the wait its upper limit of 0.5 s.
constexpr int kSynthSilenceChecks = 100;
constexpr double kSynthSilenceCheckSeconds = 0.005;

// The end is inclusive and the start exclusive: a region at 0 with length 192 still matches from =
// 192 but not from = 193, and a region starting exactly at `to` does not match.
bool overlaps(const RegionTemplate& r, uint32_t from, uint32_t to) {
    return r.pos() + r.length() >= from && r.pos() < to;
}

bool isFrozen(const TrackTemplate& t) {
    return t.frozenByTrack() != nullptr;
}

} // namespace

Song::Song(Automator& automator)
    : automator_(automator), playheadNotice_(QueuePriority::Low, [] { post("playheadChanged"); }) {
    setMarkerLeft(0);
    setMarkerRight(0);
}

Song::Song() : Song(Automator::sharedInstance()) {}

Song::~Song() {
    // Null when there is no engine; then there is nothing to detach the buses from and the
    // teardown ends here.
    Sonnery* root = Sonnery::instanceIfCreated();
    if (!root) return;
    MonitorGuard lock(tracksLock_);
    for (const auto& t : tracks_)
        if (t->bus()) root->removeBus(t->bus().get());
}

// The lock is held for the whole walk, and being recursive it lets a callback call methods that
// lock it again. A `return` inside a callback only goes on to the next track, so a search that
// wants to stop early needs a flag. The callback must not add or remove tracks, which would
// invalidate the iteration.
template <typename Fn> void Song::forEachTrack(Fn&& fn) const {
    MonitorGuard lock(tracksLock_);
    for (const auto& track : tracks_)
        fn(track);
}

// Time base

bool Song::tempoWouldOverstretch(float tempo) const {
    // Read-only check over the whole song, made before anything is changed, so a refused tempo
    // leaves no region half adapted.
    bool overstretched = false;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& track) {
        // Once one region is out of range the remaining tracks are passed over by this test, since
        // the callback cannot end the walk itself.
        if (overstretched || !dynamic_cast<SoundLane*>(track.get())) return;
        MonitorGuard regionsLock(track->regionsLock());
        for (const auto& region : track->regions()) {
            auto* audio = asAudioRegion(region.get());
            // A sound tempo of 0 would give ratio 0, which is under the minimum, and would block
            // every tempo change; such a region is skipped instead.
            if (!audio || !audio->autoStretch() || !audio->sound() || audio->sound()->tempo() == 0.0f) continue;
            // A 120 BPM sound gives 0.5 in a song at 240 and 6 in a song at 20; both are accepted.
            // A 220 BPM sound at 20 gives 11 and refuses the change.
            const float ratio = audio->sound()->tempo() / tempo;
            if (ratio < kMinStretchRatio || ratio > kMaxStretchRatio) {
                overstretched = true;
                return;
            }
        }
    });
    return overstretched;
}

// Runs while tempo() still answers the old value, so the new tempo and its seconds per tick are
// passed on explicitly. Auto-stretched regions are given the new tempo to follow; the others keep
// their seconds and get new tick lengths.
bool Song::rescaleAudioRegions(float oldTempo, float newTempo) {
    const float oldSecPerTick = 60.0f / (oldTempo * float(ticksPerBeat_));
    const float newSecPerTick = 60.0f / (newTempo * float(ticksPerBeat_));
    // Equals newTempo / oldTempo. From 120 to 60 it is 0.5: a fade of 48 ticks lasted 0.5 s and
    // becomes 24 ticks, which at 60 BPM is again 0.5 s.
    const float scale = oldSecPerTick / newSecPerTick;
    const auto scaledFade = [scale](uint32_t ticks) -> uint32_t {
        if (ticks == 0) return 0;
        const auto scaled = uint32_t(std::lround(scale * float(ticks)));
        // A fade that exists never vanishes through rounding: 1 tick at scale 0.25 rounds to 0 and
        // is raised to 1. A fade of 0 stays 0.
        return scaled == 0 ? 1 : scaled;
    };
    bool rescaledFixed = false;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& track) {
        if (!dynamic_cast<SoundLane*>(track.get())) return;
        // `changed` decides whether the track's events are rebuilt, `fillsHeld` whether cache
        // filling has to be switched on again afterwards.
        bool changed = false, fillsHeld = false;
        {
            MonitorGuard regionsLock(track->regionsLock());
            for (const auto& region : track->regions()) {
                auto* audio = asAudioRegion(region.get());
                if (!audio) continue;
                if (audio->autoStretch()) {
                    // A playing region's caches are updated once, by the rebuild below; no
                    // cache fills while the new settings go in.
                    audio->setAutoFillCache(false);
                    fillsHeld = true;
                    audio->setCacheUpdateDeferred(SoundLane::makesEvents(*audio));
                    changed |= audio->setAutoStretch(true, true, false, newTempo, newSecPerTick);
                    // The deferral covers just the settings change above; it has to end before the
                    // rebuild, which does the update for playing regions.
                    audio->setCacheUpdateDeferred(false);
                    continue;
                }
                // The audio keeps its duration in seconds.
                audio->setAttackTicks(scaledFade(audio->attackTicks()));
                audio->setReleaseTicks(scaledFade(audio->releaseTicks()));
                // The length is turned into seconds of source sound by dividing by the stretch,
                // and multiplied by it again below. With stretch 2, 96 ticks at 120 BPM last 1 s
                // and use 0.5 s of sound; at 240 BPM the result is 2 * 0.5 / 0.0052083 = 192
                // ticks.
                const float stretch = audio->elastiqueParams().stretch;
                float seconds = float(audio->lengthExact() * oldSecPerTick / stretch);
                // Keeps the region from asking for more audio than its sound holds.
                if (audio->sound()) seconds = std::min(seconds, audio->sound()->getLengthSec());
                const float exact = stretch * seconds / newSecPerTick;
                // The fractional length is stored as well as the whole one because this method
                // computes from lengthExact(); starting from the rounded length would add a little
                // at each tempo change.
                audio->setLengthExact(exact);
                // Rounded up so that the tail is not cut, for example 95.2 to 96, and at least 1
                // so that a region never gets length 0.
                audio->setLength(std::max<uint32_t>(1, uint32_t(std::ceil(exact))));
                changed = true;
                rescaledFixed = true;
            }
        }
        // Called after the block above has released the region lock. The track is told not to
        // notify; setTempo() posts for the whole song once at the end.
        if (changed) track->calculateEventsAndNotify(false);
        if (!fillsHeld) return;
        MonitorGuard regionsLock(track->regionsLock());
        // Fills are allowed again only after the rebuild, in a second walk under a fresh region
        // lock. Switching them on in the first walk would let caches fill before the events match
        // the new tempo.
        for (const auto& region : track->regions())
            if (auto* audio = asAudioRegion(region.get())) audio->setAutoFillCache(true);
    });
    return rescaledFixed;
}

void Song::setTempo(float tempo) {
    if (tempo == this->tempo()) return;
    tempo = std::clamp(tempo, kMinTempo, kMaxTempo);
    bool rescaledFixed;
    {
        // One lock spans the check and the change, so no track can join the list between them. The
        // helpers take the same lock again, which works because it is recursive.
        MonitorGuard lock(tracksLock_);
        if (tempoWouldOverstretch(tempo)) return;
        // Must come before the store below: tempo() is still the old tempo here, and both values
        // are needed to convert lengths.
        rescaledFixed = rescaleAudioRegions(this->tempo(), tempo);
    }
    tempo_.store(tempo, std::memory_order_relaxed);
    Sonnery::sharedInstance().setTempo(tempo);
    post("tempoChanged");
    // Only regions without auto-stretch get a new length in ticks here, so content listeners are
    // told only when there was one.
    if (rescaledFixed) postLater("trackContentChanged", QueuePriority::Default);
}

void Song::setSignature(uint8_t beatsPerBar) {
    // A bar of 0 ticks would divide by zero in every bar calculation.
    if (beatsPerBar == 0 || beatsPerBar == signature()) return;
    signature_.store(beatsPerBar, std::memory_order_relaxed);
    // Stored before the walk below, which reads ticksPerBar() for each MIDI region. The largest
    // value, 255 * 48 = 12240, fits in 16 bits.
    ticksPerBar_.store(uint16_t(beatsPerBar * ticksPerBeat_), std::memory_order_relaxed);
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& track) {
        if (!dynamic_cast<MidiTrack*>(track.get())) return;
        MonitorGuard regionsLock(track->regionsLock());
        for (const auto& region : track->regions())
            if (auto* midi = dynamic_cast<MidiRegion*>(region.get())) midi->setTicksPerBeat(ticksPerBeat_, ticksPerBar());
    });
    // The rebuild follows the walk so that events are made from regions that already know the new
    // bar length.
    calculateEventsAndNotify(true);
    post("tempoChanged");
}

void Song::setSampleRate(float rate) {
    // The stop request goes to the player before the engine gets the new rate, so that voices
    // started at the old rate are not carried across the change.
    Sonnery::sharedInstance().player().stopSourcesWithInstrId(kAnyId, kVoiceStopWaitSeconds);
    Sonnery::sharedInstance().setSampleRate(rate);
    post("settingChanged");
}

void Song::setBitRate(uint8_t bits) {
    bitRate_.store(bits, std::memory_order_relaxed);
    post("settingChanged");
}

// At 120 BPM 96 ticks are 96 * 60 / (120 * 48) = 1 s. Negative ticks give negative seconds.
// Positions below 2^24 convert to float without loss.
float Song::convertTicksToSeconds(int32_t ticks) const {
    return float(ticks) * 60.0f / (tempo() * float(ticksPerBeat_));
}

// The inverse of convertTicksToSeconds(): 0.5 s at 120 BPM is 48 ticks. Callers that need whole
// ticks do the rounding or truncation themselves.
float Song::convertSecondsToTicks(float seconds) const {
    return tempo() * seconds * float(ticksPerBeat_) / 60.0f;
}

QuantParams Song::getSnapQuantParamsForTicks(uint16_t gridTicks, uint8_t tuplet) const {
    return getSnapQuantParamsForTicks(gridTicks, tuplet, 0);
}

QuantParams Song::getSnapQuantParamsForTicks(uint16_t gridTicks, uint8_t tuplet, int32_t snapMode) const {
    QuantParams q;
    q.ticksPerBar = ticksPerBar();
    q.ticksPerBeat = ticksPerBeat_;
    q.snapMode = snapMode;
    q.swing = 0.0f;
    q.hardness = 1.0f;
    q.tuplet = tuplet;
    q.ends = false;
    q.autoQ = false;
    // The grid is a note value, 192 / gridTicks: 48 ticks give 4 and 12 give 16. A whole bar needs
    // its own case, because a bar of five beats has 240 ticks and the division would yield 0. With
    // gridTicks 0 the grid keeps the value QuantParams starts with.
    if (gridTicks == q.ticksPerBar)
        q.grid = 1;
    else if (gridTicks != 0)
        q.grid = uint8_t(4 * ticksPerBeat_ / gridTicks);
    return q;
}

// Length

void Song::setLength(uint32_t ticks) {
    const uint32_t capped = std::min(ticks, kMaxTicks);
    // Keeps the rule that the length never lies before the right locator; setMarkerRight() keeps
    // it from the other side.
    length_.store(std::max(capped, markerRight()), std::memory_order_relaxed);
    // Only locators that coincide or are reversed are repaired. With a bar of 192 and both at 768,
    // the left one moves to 576. With the right one at 192 or less, the pair becomes 0 and 192.
    if (markerLeft() < markerRight()) return;
    const uint32_t bar = ticksPerBar();
    if (markerRight() > bar) {
        setMarkerLeft(markerRight() - bar);
    } else {
        setMarkerLeft(0);
        setMarkerRight(bar);
    }
}

// Takes the largest end among one bar, the tracks and the automation, then rounds up to whole
// bars.
uint32_t Song::getRealLength() {
    const uint32_t bar = ticksPerBar();
    uint32_t end = bar;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& track) { end = std::max(end, track->getRealLength()); });
    const uint32_t lastAutomation = automator_.getLastPos();
    // An automation position at or beyond the tick limit is ignored rather than capped, so it
    // cannot stretch the song to its maximum.
    if (lastAutomation < kMaxTicks && lastAutomation > end) end = lastAutomation;
    // Still one bar means that nothing reaches past the first bar, whether the song is empty or
    // merely short; the right locator then decides.
    if (end == bar) end = markerRight();
    end = std::min(end, kMaxTicks);
    // With a bar of 192, an end at 500 is 2.6 bars and becomes 3 * 192 = 576. The rounding comes
    // after the cap, so the result can pass kMaxTicks by less than a bar; setLength() caps it
    // again.
    return bar * uint32_t(std::ceil(float(end) / float(bar)));
}

bool Song::updateLengthAllowDecrease(bool allowDecrease) {
    const uint32_t real = getRealLength();
    // Growth is accepted in any case, shrinking only on request, and an equal length is left
    // alone.
    if (real == length() || (real < length() && !allowDecrease)) return false;
    setLength(real);
    return true;
}

// Track-list queries

uint16_t Song::getTrackCount() const {
    MonitorGuard lock(tracksLock_);
    return uint16_t(tracks_.size());
}

uint16_t Song::getMidiTrackCount() const {
    uint16_t count = 0;
    forEachTrack([&](const auto& t) { count += dynamic_cast<MidiTrack*>(t.get()) != nullptr; });
    return count;
}

uint16_t Song::getSoundLaneCount() const {
    uint16_t count = 0;
    forEachTrack([&](const auto& t) { count += dynamic_cast<SoundLane*>(t.get()) != nullptr; });
    return count;
}

uint32_t Song::getAudioRegionCount() const {
    uint32_t count = 0;
    forEachTrack([&](const auto& t) {
        if (!dynamic_cast<SoundLane*>(t.get())) return;
        MonitorGuard regionsLock(t->regionsLock());
        count += uint32_t(t->regions().size());
    });
    return count;
}

uint32_t Song::getAudioRegionCountWithSamplerate(float rate) const {
    uint32_t count = 0;
    forEachTrack([&](const auto& t) {
        if (!dynamic_cast<SoundLane*>(t.get())) return;
        MonitorGuard regionsLock(t->regionsLock());
        for (const auto& region : t->regions()) {
            auto* audio = dynamic_cast<AudioRegion*>(region.get());
            if (audio && audio->sound() && audio->sound()->sampleRate() == rate) ++count;
        }
    });
    return count;
}

float Song::getLongestReleaseDuration() const {
    float longest = 0.0f;
    forEachTrack([&](const auto& t) {
        if (auto* midi = dynamic_cast<MidiTrack*>(t.get())) longest = std::max(longest, midi->releaseDuration());
    });
    return longest;
}

// The answer is true for a song without tracks and for one whose tracks are all without regions.
bool Song::isEmpty() const {
    bool empty = true;
    forEachTrack([&](const auto& t) {
        MonitorGuard regionsLock(t->regionsLock());
        if (!t->regions().empty()) empty = false;
    });
    return empty;
}

std::shared_ptr<TrackTemplate> Song::getTrackNumber(uint16_t number) const {
    MonitorGuard lock(tracksLock_);
    // Tracks are numbered by their place in the list; the search is for a list being renumbered.
    if (number >= 1 && number <= tracks_.size() && tracks_[number - 1u]->trackNumber() == number)
        return tracks_[number - 1u];
    for (const auto& t : tracks_)
        if (t->trackNumber() == number) return t;
    return nullptr;
}

// The returned pointer keeps the track alive after the lock is released, but by then the track may
// already have left the list.
std::shared_ptr<TrackTemplate> Song::getTrackWithId(uint32_t trackId) const {
    MonitorGuard lock(tracksLock_);
    for (const auto& t : tracks_)
        if (t->trackId() == trackId) return t;
    return nullptr;
}

// Compares addresses only and does not dereference the argument, so a region with equal content
// does not match.
std::shared_ptr<TrackTemplate> Song::getTrackOfRegion(const RegionTemplate* region) const {
    MonitorGuard lock(tracksLock_);
    for (const auto& t : tracks_) {
        MonitorGuard regionsLock(t->regionsLock());
        for (const auto& r : t->regions())
            if (r.get() == region) return t;
    }
    return nullptr;
}

std::shared_ptr<TrackTemplate> Song::getTrackWithInsertEffect(const SNEffectTemplate* effect) const {
    MonitorGuard lock(tracksLock_);
    for (const auto& t : tracks_) {
        const auto& bus = t->bus();
        if (!bus) continue;
        for (uint16_t i = 0; i < bus->getEffectCount(); ++i)
            if (bus->getEffectAtIndex(i).get() == effect) return t;
    }
    return nullptr;
}

bool Song::isInterAppNodeUsed(uint32_t nodeId) const {
    // Inter-app insert effects carry no node yet; they come with the inter-app insert.
    MonitorGuard lock(tracksLock_);
    // An audio track is decided by its input alone and does not reach the instrument test. The
    // instrument is held by a local shared pointer while its type and id are read.
    return std::any_of(tracks_.begin(), tracks_.end(), [nodeId](const std::shared_ptr<TrackTemplate>& t) {
        if (const auto* lane = dynamic_cast<const SoundLane*>(t.get()))
            return lane->inputType() == SNInputTypeInterApp && lane->inputId() == nodeId;
        const auto* midi = dynamic_cast<const MidiTrack*>(t.get());
        const auto instr = midi ? midi->instr() : nullptr;
        return instr && instr->type() == Instrument::kInterApp && instr->instrId() == nodeId;
    });
}

namespace {

bool busHoldsUnit(const SNBus* bus, uint32_t uniqueId) {
    if (!bus) return false;
    for (uint16_t i = 0; i < bus->getEffectCount(); ++i) {
        const auto effect = bus->getEffectAtIndex(i);
        // The exact type is compared, so a class derived from SNEffectAU does not count. The null
        // test must come first, since typeid on a null object would throw, and the match is what
        // makes the static_cast below valid.
        if (!effect || typeid(*effect) != typeid(SNEffectAU)) continue;
        const auto node = static_cast<const SNEffectAU&>(*effect).node();
        if (node && node->uniqueId() == uniqueId) return true;
    }
    return false;
}

} // namespace

// The main and send buses are asked before the track-list lock is taken, which keeps that lock
// short and skips it when they already hold the unit.
bool Song::hasAUXPluginWithUniqueId(uint32_t uniqueId) const {
    AudioController& audio = AudioController::sharedInstance();
    if (busHoldsUnit(audio.getOutputBusNumber(1).get(), uniqueId)) return true;
    for (uint16_t i = 0; i < audio.getSendBusCount(); ++i)
        if (busHoldsUnit(audio.getSendBus(i).get(), uniqueId)) return true;
    MonitorGuard lock(tracksLock_);
    for (const auto& t : tracks_) {
        // A frozen track is passed over as a whole, its inserts included.
        if (t->frozenByTrack()) continue;
        if (const auto* midi = dynamic_cast<const MidiTrack*>(t.get())) {
            const auto instr = midi->instr();
            if (instr && instr->type() == Instrument::kAudioUnit && instr->auNode() &&
                instr->auNode()->uniqueId() == uniqueId)
                return true;
            for (uint8_t slot = 0; slot < midi->getMidiEffectCount(); ++slot)
                if (midi->getMidiEffectUniqueId(slot) == uniqueId) return true;
        }
        if (busHoldsUnit(t->bus().get(), uniqueId)) return true;
    }
    return false;
}

std::vector<std::shared_ptr<MidiTrack>> Song::getMidiTracksWithInputChannel(uint8_t channel, uint32_t port) const {
    std::vector<std::shared_ptr<MidiTrack>> found;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& t) {
        auto midi = std::dynamic_pointer_cast<MidiTrack>(t);
        if (!midi) return;
        // A wildcard on either side is enough: a track set to channel 3 and any port is found by a
        // query for channel 3 on port 7.
        const bool portMatches =
            port == kAnyPortOrChannel || midi->midiInPort() == port || midi->midiInPort() == kAnyPortOrChannel;
        const bool channelMatches = channel == kAnyPortOrChannel || midi->midiInChannel() == channel ||
                                    midi->midiInChannel() == kAnyPortOrChannel;
        if (portMatches && channelMatches) found.push_back(std::move(midi));
    });
    return found;
}

// The result is in track order. It shares ownership of the regions, so they stay alive for the
// caller, but it does not follow later edits.
Song::RegionList Song::getRegionsFrom(uint32_t from, uint32_t to, bool onlyAudible) const {
    RegionList found;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& t) {
        MonitorGuard regionsLock(t->regionsLock());
        for (const auto& r : t->regions())
            if (overlaps(*r, from, to) && !(onlyAudible && r->mute())) found.push_back(r);
    });
    return found;
}

std::optional<Song::RegionList> Song::getRegionsFrom(uint32_t from, uint32_t to, uint16_t firstTrack,
                                                     uint16_t lastTrack) const {
    MonitorGuard lock(tracksLock_);
    // Track numbers start at 1 and are used as index + 1 below, so 0 would index before the list.
    // The lock taken above covers this test and the loop, so the count cannot change between them.
    if (firstTrack == 0 || lastTrack == 0 || firstTrack > tracks_.size() || lastTrack > tracks_.size())
        return std::nullopt;
    RegionList found;
    for (uint16_t number = firstTrack; number <= lastTrack; ++number) {
        const auto& t = tracks_[number - 1];
        MonitorGuard regionsLock(t->regionsLock());
        for (const auto& r : t->regions())
            if (overlaps(*r, from, to)) found.push_back(r);
    }
    return found;
}

// Events and memory

void Song::calculateEventsAndNotify(bool notify) {
    // Each track is told not to notify, so the song posts at most one notice for all of them.
    forEachTrack([](const auto& t) { t->calculateEventsAndNotify(false); });
    if (notify) post("trackContentChanged");
}

void Song::freeUnusedMem() {
    freeUnusedSoundCaches();
}

void Song::clear() {
    Sonnery& root = Sonnery::sharedInstance();
    // Sounding sources are stopped before their tracks, buses and instruments are taken apart.
    root.player().stopSourcesWithTrackId(kAnyId, kAnyId, kAnyId, kAnyId, SNPlayer::kUrgencyRemove);
    bool synthCleared = false;
    TrackList gone;
    {
        MonitorGuard lock(tracksLock_);
        // The swap comes before the selection is cleared: setSelectedTrack() looks for a MIDI
        // track to select when there is none, and it must find the list already empty.
        gone.swap(tracks_);
        setSelectedTrack(nullptr);
        setSelectedMidiTrack(nullptr);
    }
    // Taken apart outside the lock: an insert's or instrument's teardown may wait for the main
    // thread, whose views take the lock.
    for (const auto& t : gone) {
        if (dynamic_cast<SoundLane*>(t.get())) {
            MonitorGuard regionsLock(t->regionsLock());
            for (const auto& region : t->regions())
                if (auto* audio = dynamic_cast<AudioRegion*>(region.get()); audio && audio->sound()) {
                    audio->sound()->clearWaveformCache();
                    audio->sound()->deleteAllCaches();
                }
        }
        if (t->bus()) root.removeBus(t->bus().get());
        t->setBus(nullptr);
        if (auto* midi = dynamic_cast<MidiTrack*>(t.get())) {
            // The instrument's type has to be read before the next line removes the instrument.
            synthCleared |= midi->instr() && midi->instr()->type() == Instrument::kSynth;
            midi->setInstr(nullptr, true);
            midi->deleteAllMidiEffects();
        }
    }
    // Drops the last references held here before the wait below, so that tracks nobody else holds
    // are already gone.
    gone.clear();
    if (synthCleared) letReleasedSynthsDieAway(root);
    setCursor(0);
    setLength(ticksPerBar());
    setMarkerLeft(0);
    setMarkerRight(length());
    setLooping(false);
    post("trackSelected");
}

void Song::letReleasedSynthsDieAway(Sonnery& root) {
    // An engine that is already awake is left as it is, and without a running audio unit there is
    // nothing to wait for.
    if (!root.idle() || !root.engine().isAudioUnitRunning()) return;
    root.setIdle(false);
    root.setIdleAllowed(true);
    // The loop ends early only when the engine goes idle again, which is why idling is allowed
    // beforehand and the check is forced anew on each turn.
    for (int i = 0; i < kSynthSilenceChecks && !root.idle(); ++i) {
        root.setIdleCheckForced(true);
        platform::Thread::sleepFor(kSynthSilenceCheckSeconds);
    }
}

// Selection

std::shared_ptr<TrackTemplate> Song::selectedTrack() const {
    // The selection has its own mutex, so reading it does not wait for work on the track list. The
    // caller gets a copy of the pointer, which keeps the track alive.
    std::lock_guard<std::mutex> lock(selectionLock_);
    return selectedTrack_;
}

std::shared_ptr<MidiTrack> Song::selectedMidiTrack() const {
    std::lock_guard<std::mutex> lock(selectionLock_);
    return selectedMidiTrack_;
}

void Song::setSelectedTrack(std::shared_ptr<TrackTemplate> track) {
    if (track == selectedTrack()) return;
    // Posted ahead of the change, so that held keys can be let go against the old selection.
    post("releaseTouchedKeys");
    {
        // The lock must end with this block: std::mutex is not recursive, and selectedMidiTrack()
        // below locks it again.
        std::lock_guard<std::mutex> lock(selectionLock_);
        selectedTrack_ = track;
    }
    auto midi = std::dynamic_pointer_cast<MidiTrack>(track);
    // Reached with an audio track or null while no MIDI track is selected. If the list has none
    // either, `midi` stays null.
    if (!midi && !selectedMidiTrack()) {
        MonitorGuard lock(tracksLock_);
        for (const auto& t : tracks_)
            if ((midi = std::dynamic_pointer_cast<MidiTrack>(t))) break;
    }
    // setSelectedMidiTrack() posts "trackSelected" itself, so only the other branch posts it here
    // and each change gives one notice.
    if (midi)
        setSelectedMidiTrack(std::move(midi));
    else
        postLater("trackSelected", QueuePriority::Default);
}

void Song::setSelectedMidiTrack(std::shared_ptr<MidiTrack> track) {
    {
        std::lock_guard<std::mutex> lock(selectionLock_);
        selectedMidiTrack_ = track;
    }
    // Done after the mutex is released, so no track code runs under it. A track without an
    // instrument gets 0, like one with any instrument other than a drum sampler.
    if (track) track->setInputType(track->instr() && track->instr()->type() == Instrument::kDrumSampler ? 1 : 0);
    postLater("trackSelected", QueuePriority::Default);
}

// Cursor, locators and loop

void Song::setCursor(int32_t ticks) {
    const int32_t previous = cursor();
    if (ticks == previous) return;
    // Before a count-in's end every lane stands at the song's start; the start tick is applied
    // once, so that a point written there during the count-in stays.
    const uint32_t laneTick = uint32_t(std::max(ticks, 0));
    // Moving from -96 to -48 or from -1 to 0 leaves the lanes at tick 0, so written points are
    // kept. Moving from 0 to 1 changes the lane tick and takes the erasing path.
    const bool sameLaneTick = laneTick == uint32_t(std::max(previous, 0));
    // The lanes first, then the cursor: a gesture that reads the new tick writes after its apply,
    // which would erase a point written there.
    automator_.applyPlayback(laneTick, sameLaneTick ? Automator::Overwritten::Keep : Automator::Overwritten::Erase);
    // The release store pairs with the acquire load in cursor(): a thread that sees the new tick
    // also sees what applyPlayback() wrote on this thread before it.
    cursor_.store(ticks, std::memory_order_release);
    playheadNotice_.request();
}

void Song::setMarkerLeft(uint32_t ticks) {
    if (ticks == markerLeft()) return;
    markerLeft_.store(ticks, std::memory_order_relaxed);
    post("markerChanged");
}

void Song::setMarkerRight(uint32_t ticks) {
    if (ticks == markerRight()) return;
    markerRight_.store(ticks, std::memory_order_relaxed);
    // Stores directly instead of calling setLength(), which could move the locators while one is
    // being set.
    if (length() < ticks) length_.store(ticks, std::memory_order_relaxed);
    post("markerChanged");
}

void Song::setLooping(bool looping) {
    if (looping == this->looping()) return;
    looping_.store(looping, std::memory_order_relaxed);
    post("playbackChanged");
}

void Song::rewind() {
    setCursor(0);
}

void Song::jumpToLeftMarker() {
    setCursor(int32_t(markerLeft()));
}

// At 120 BPM the 0.3 s are 28.8 ticks. With the right locator at 768, a cursor at 800 returns to
// it, while one at 790 goes on to the left locator. Without this margin, repeated jumps during
// playback would keep landing on the same locator.
void Song::jumpToPrevMarker() {
    const float skipped = convertSecondsToTicks(kPrevMarkerSeconds);
    const float now = float(cursor());
    if (float(markerRight()) + skipped < now)
        setCursor(int32_t(markerRight()));
    else if (float(markerLeft()) + skipped < now)
        setCursor(int32_t(markerLeft()));
    else
        setCursor(0);
}

void Song::jumpToNextMarker() {
    // 64 bits hold both the signed cursor and the unsigned locators. Compared as uint32_t, a
    // count-in cursor of -48 would look like a huge position past every locator.
    const int64_t now = cursor();
    if (now < int64_t(markerLeft())) {
        setCursor(int32_t(markerLeft()));
    } else if (now < int64_t(markerRight())) {
        setCursor(int32_t(markerRight()));
    } else {
        const uint32_t end = getRealLength();
        // At or past the end the cursor stays put, so this jump never moves it backwards.
        if (now < int64_t(end)) setCursor(int32_t(end));
    }
}

void Song::updateTrackEventCursors() {
    // Read once, so that every track gets the same position although playback may move the cursor
    // during the walk.
    const int32_t now = cursor();
    forEachTrack([now](const auto& t) { t->setEventCursorToPos(uint32_t(std::max(now, 0))); });
}

void Song::invalidateTrackEventCursors() {
    forEachTrack([](const auto& t) { t->setEventCursorInvalid(true); });
}

// Looks on each audio track for the region heard at the left locator and the one heard near the
// right locator, and from the pair decides whether the left one needs preparing. Returns shared
// pointers, so no lock is held while the caller prepares caches.
std::vector<Song::RegionOfTrack> Song::regionsToPrecache() const {
    const uint32_t left = markerLeft();
    const uint32_t right = markerRight();
    const auto lookAhead = uint32_t(convertSecondsToTicks(kLoopLookAheadSeconds));
    std::vector<RegionOfTrack> prepared;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& t) {
        if (!dynamic_cast<SoundLane*>(t.get()) || isFrozen(*t)) return;
        MonitorGuard regionsLock(t->regionsLock());
        std::shared_ptr<RegionTemplate> atLeft;  // plays at the left locator
        std::shared_ptr<RegionTemplate> atRight; // plays into the right locator
        for (const auto& r : t->regions()) {
            const uint32_t end = r->pos() + r->length();
            if (!atLeft && r->pos() <= left && left < end) atLeft = r;
            // The pos test comes first and fails for a right locator of 0, so right - 1 cannot
            // wrap around.
            if (!atRight && r->pos() < right && right - 1 <= end) atRight = r;
            // Accepts a region that ends up to half a second early, 48 ticks at 120 BPM. This
            // applies only once a region at the left locator has been found.
            if (atLeft && !atRight && r->pos() < right && end + lookAhead >= right) atRight = r;
        }
        if (!atLeft) return;
        auto* rightAudio = dynamic_cast<AudioRegion*>(atRight.get());
        const bool sharesWithLeft =
            rightAudio && rightAudio->hasCacheSharingWith(dynamic_cast<AudioRegion*>(atLeft.get()));
        // Listed when the jump lands in the region it left, in one sharing that region's cache, or
        // past a region's start. With locators 192 and 768, a region from 96 to 480 qualifies
        // because it is entered midway. One from 192 to 384 does not, unless a region near 768
        // shares its cache.
        if (atLeft == atRight || sharesWithLeft || atLeft->pos() != left) {
            const bool listed = std::any_of(prepared.begin(), prepared.end(),
                                            [&](const RegionOfTrack& p) { return p.region == atLeft; });
            if (!listed) prepared.push_back({t, atLeft});
        }
    });
    return prepared;
}

void Song::precacheSoundsForNextLoop() {
    for (const auto& [track, region] : regionsToPrecache()) {
        // The region's sound and fields change under its track's lock, also from the queue
        // that completes recorded takes.
        MonitorGuard regionsLock(track->regionsLock());
        auto* audio = dynamic_cast<AudioRegion*>(region.get());
        // Read again for each region, because looping may end or the cursor move on while the
        // previous one is prepared. A negative cursor becomes a huge unsigned number and so stops
        // the work too.
        if (!looping() || uint32_t(cursor()) > markerRight() || !audio || !audio->sound() ||
            Sonnery::sharedInstance().idle())
            return;
        // With the left locator at 192, the region at 96 and 120 BPM, the jump enters 1 s into the
        // region. At 44100 Hz with an in point of 1000 that is sample 45100.
        const float seconds = convertTicksToSeconds(int32_t(markerLeft()) - int32_t(audio->pos()));
        audio->addTemporaryCacheForPos(uint32_t(seconds * audio->sound()->sampleRate() + float(audio->inPoint())));
    }
}

// The set lets a sound used by several regions be visited once. Its shared pointers keep the
// sounds alive after the locks are released, even if a region is deleted meanwhile.
template <typename Fn> void Song::forEachDistinctSound(Fn&& fn) const {
    std::set<std::shared_ptr<SNSound>> sounds;
    forEachTrack([&](const std::shared_ptr<TrackTemplate>& t) {
        if (!dynamic_cast<SoundLane*>(t.get())) return;
        MonitorGuard regionsLock(t->regionsLock());
        for (const auto& region : t->regions())
            if (auto* audio = dynamic_cast<AudioRegion*>(region.get()); audio && audio->sound())
                sounds.insert(audio->sound());
    });
    for (const auto& sound : sounds) // outside the locks
        fn(*sound);
}

void Song::freeUnusedSoundCaches() {
    forEachDistinctSound([](SNSound& sound) { sound.deleteNonPersistentCaches(); });
}

void Song::precacheSoundCaches() {
    forEachDistinctSound([](SNSound& sound) { sound.rewindUnusedCaches(); });
}

// Mute and solo

void Song::rememberMutedTracks() {
    MonitorGuard lock(tracksLock_);
    // Starts afresh, so ids of tracks deleted since the last call do not linger. Unmuted tracks
    // are stored too, with false.
    mutedTracks_.clear();
    for (const auto& t : tracks_)
        mutedTracks_[t->trackId()] = t->mute();
}

// Only switches mutes on and never off, so callers that want the old state back clear all mutes
// first. Without remembered states it changes nothing.
void Song::recallMutedTracks() {
    MonitorGuard lock(tracksLock_);
    for (const auto& [trackId, muted] : mutedTracks_)
        if (muted)
            if (auto t = getTrackWithId(trackId)) t->setMute(true);
    mutedTracks_.clear();
}

void Song::muteAllTracks(bool mute) {
    forEachTrack([mute](const auto& t) {
        t->setSolo(false);
        t->setMute(mute);
    });
    post("trackMuteSoloChanged");
}

void Song::soloAllTracks(bool solo) {
    // Taken before the loop, which overwrites the solo flags it depends on.
    const bool anySolo = isAnyTrackSolo();
    // Remembered only when solo begins. With a solo already in force the mutes come from that
    // solo, and saving them would overwrite the user's own.
    if (!anySolo && solo) rememberMutedTracks();
    forEachTrack([solo](const auto& t) {
        t->setMute(false);
        t->setSolo(solo);
    });
    if (anySolo && !solo) recallMutedTracks();
    post("trackMuteSoloChanged");
}

void Song::setTrackSolo(const std::shared_ptr<TrackTemplate>& track, bool solo) {
    if (!track || solo == track->solo()) return;
    const uint32_t frozen = freezingTrack();
    if (frozen != 0 && frozen != track->trackId()) return;
    if (solo) {
        // Example with A muted and B open: soloing B remembers A as muted and B as not, mutes
        // both, then opens B. Releasing B clears all mutes and mutes A again.
        if (!isAnyTrackSolo()) {
            track->setMute(false); // a track soloed first is remembered as unmuted
            rememberMutedTracks();
            muteAllTracks(true);
        }
        // Needed for the first solo, as muteAllTracks() has just muted this track as well, and for
        // later ones, which were muted when the solo began.
        track->setMute(false);
        track->setSolo(true);
    } else {
        track->setSolo(false);
        if (isAnyTrackSolo()) {
            // Other solos remain, so this track falls silent like the rest of the unsoloed ones.
            track->setMute(true);
        } else {
            muteAllTracks(false);
            recallMutedTracks();
            // A track that was muted before it joined a running solo is muted again by the recall;
            // if it is the last one released, it still ends up audible.
            track->setMute(false);
        }
    }
    postLater("trackMuteSoloChanged", QueuePriority::Low);
}

void Song::setTrackMute(const std::shared_ptr<TrackTemplate>& track, bool mute) {
    if (!track || mute == track->mute()) return;
    {
        MonitorGuard lock(tracksLock_);
        if (mute) {
            if (track->solo()) {
                track->setSolo(false);
                // Updates the remembered state as well, so the track stays muted when the solo
                // ends and the states are restored.
                mutedTracks_[track->trackId()] = true;
            }
            track->setMute(true);
        } else {
            track->setMute(false);
            if (isAnyTrackSolo()) {
                track->setSolo(true);
                // The matching update for an unmuted track: the end of the solo must not bring
                // back an older mute.
                mutedTracks_[track->trackId()] = false;
            }
        }
    }
    postLater("trackMuteSoloChanged", QueuePriority::Low);
}

bool Song::isAnyTrackMute() const {
    MonitorGuard lock(tracksLock_);
    return std::any_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return t->mute(); });
}

bool Song::isAnyTrackSolo() const {
    MonitorGuard lock(tracksLock_);
    return std::any_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return t->solo(); });
}

// Monitoring

void Song::monitorAllSoundLanes(bool on, bool updateUI) {
    forEachTrack([on](const auto& t) {
        auto* lane = dynamic_cast<SoundLane*>(t.get());
        // Lanes already in the wanted state are left untouched, as are frozen ones.
        if (lane && !isFrozen(*lane) && lane->isMonitoring() != on) lane->setMonitoring(on, false);
    });
    if (updateUI) post("trackIOChanged");
}

void Song::rememberMonitoredSoundLanes() {
    MonitorGuard lock(tracksLock_);
    monitoredSoundLanes_.clear();
    for (const auto& t : tracks_)
        if (auto* lane = dynamic_cast<SoundLane*>(t.get()); lane && !isFrozen(*lane))
            monitoredSoundLanes_[lane->trackId()] = lane->isMonitoring();
}

void Song::recallMonitoredSoundLanes() {
    {
        MonitorGuard lock(tracksLock_);
        // Like the mute recall, this only switches monitoring on; a lane remembered as off keeps
        // its present state.
        for (const auto& [trackId, monitored] : monitoredSoundLanes_) {
            if (!monitored) continue;
            auto lane = std::dynamic_pointer_cast<SoundLane>(getTrackWithId(trackId));
            // The track may have been frozen since its state was remembered, so this is tested
            // again.
            if (lane && !isFrozen(*lane)) lane->setMonitoring(true, false);
        }
        monitoredSoundLanes_.clear();
    }
    postLater("trackIOChanged", QueuePriority::Low);
}

bool Song::areAllTracksMonitoring() const {
    // Starts true and is only ever cleared, so a song without unfrozen audio tracks answers true.
    bool all = true;
    forEachTrack([&](const auto& t) {
        auto* lane = dynamic_cast<SoundLane*>(t.get());
        if (lane && !isFrozen(*lane) && !lane->isMonitoring()) all = false;
    });
    return all;
}

} // namespace tonaro
