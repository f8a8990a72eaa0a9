/*
 * Builds the engine's voices from MIDI notes, audio regions, metronome clicks and scrub previews.
 * The sampled and audio paths each fill a TriggerSoundParams and pass it to playSound(), which
 * turns it into an SNSource and either adds it to the player or caches it. Cached voices and
 * cached stops share one lock and one order, and triggerSourceCache() hands both to the player in
 * a single pass. Synth, audio-unit and inter-app instruments bypass that path: their notes go
 * straight to the instrument as key changes. Callers that cache must later call
 * triggerSourceCache() to start the voices, or emptySourceCache() to drop them.
 */
#include "Model/Audio/Trigger.h"

#include "Sonnery/Input/SNAudioUnitExtNode.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/TriggerSoundParams.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"

namespace tonaro {

namespace {

constexpr uint8_t kBarBeatKey = 24;
constexpr uint8_t kOtherBeatKey = 25;
constexpr uint8_t kNotePriority = 0;
constexpr uint8_t kRegionPriority = 1;
constexpr uint8_t kClickPriority = 2;
// A start position this close to the end of a sound is not worth a voice: with 1000 frames, a
// cursor of 997 still plays and 998 is skipped.
constexpr uint64_t kRegionEndLead = 2; // frames
constexpr float kMaxVelocity = 127.0f;
constexpr int32_t kAny = -1;

bool isSampleBased(int32_t type) {
    return type == Instrument::kSampler || type == Instrument::kDrumSampler;
}

} // namespace

Trigger::Trigger() : Trigger(Services{}) {}

// The methods use these pointers without a null check, so every gap has to be filled here. Each
// one is replaced on its own, which lets a caller supply some services and share the rest.
Trigger::Trigger(Services services) : services_(services) {
    if (!services_.sonnery) services_.sonnery = &Sonnery::sharedInstance();
    if (!services_.song) services_.song = &Project::sharedInstance().song();
    if (!services_.metronome) services_.metronome = &InstrLibrary::sharedInstance().metronome();
    if (!services_.settings) services_.settings = &Settings::sharedInstance();
    if (!services_.clock) services_.clock = &PWThread::sharedInstance();
}

Trigger::~Trigger() = default;

Trigger& Trigger::sharedInstance() {
    static Trigger* instance = new Trigger(); // lives for the process
    return *instance;
}

float Trigger::seconds(uint32_t ticks) const {
    return services_.song->convertTicksToSeconds(int32_t(ticks));
}

// Voices

uint32_t Trigger::playSound(TriggerSoundParams* p) {
    // A sound that is not loaded is still accepted when it requires caching; anything else gives
    // id 0 and leaves the params untouched.
    if (!p || !p->sound || !(p->sound->loaded() || p->sound->cachingRequired())) return 0;
    const SNStretchParams* stretch = SNSoundCache::areElastiqueParamsEnabled(&p->stretch) ? &p->stretch : nullptr;
    auto source = std::make_shared<SNSource>();
    source->setSound(p->sound, p->cursor, stretch, p->ownerId);
    if (p->sustainDisabled) source->setSustainEnabled(false);
    source->setTrackId(p->trackId);
    source->setInstrId(p->instrId);
    source->setNoteId(p->noteId);
    source->setKey(p->key);
    source->setPriority(p->priority);
    source->setPan(p->pan);
    // The bus is moved out of the params and left empty, so a caller that wants to reuse them for
    // another voice must set the bus again.
    source->setBus(std::move(p->bus));
    p->bus.reset();
    source->setPitchbend(p->pitchbend);
    source->setPitchbendScale(p->pitchbendRange);
    source->setPitchbendRange(p->pitchbendRange);
    // Both keys are widened to int before subtracting so that notes below the base key give a
    // negative shift: key 55 on base key 60 gives -5 semitones, key 63 gives +3.
    source->setPitchSemitones(float(int(source->key()) - int(p->baseKey)));
    source->setMaxGain(p->maxGain);
    source->setTrackGain(p->trackGain);
    source->setEventGain(p->eventGain);
    source->setAttackDuration(p->attackDuration);
    // With an attack the voice rises from startGain; without one it has to begin at maxGain, since
    // nothing would raise it afterwards.
    if (source->attackDuration() > 0) {
        source->setAttacking(true);
        source->setCurrentGain(p->startGain);
    } else {
        source->setCurrentGain(p->maxGain);
    }
    source->setReleaseDuration(p->releaseDuration);
    source->setReleasing(p->releasing);
    // Must follow the attack set-up, because it overrides it: a voice that starts in its release
    // has no attack phase and begins at maxGain, whatever startGain says.
    if (p->releasing) {
        source->setAttacking(false);
        source->setCurrentGain(p->maxGain);
    }
    // Read before the hand-over, since both branches move the source away and leave the local
    // pointer empty.
    const uint32_t id = source->sourceId();
    if (p->addNow)
        services_.sonnery->player().addSource(std::move(source));
    else
        cacheSource(std::move(source));
    return id;
}

uint32_t Trigger::playMidiTrack(MidiTrack* track, const MidiEvent* event, uint32_t noteId, bool trigger) {
    if (!track || !event) return 0;
    const std::shared_ptr<Instrument> instr = track->instr();
    // A track without an instrument, or with one that is loading or has no gain, stays silent and
    // does not wake the engine.
    if (!instr || instr->loading() || instr->gain() <= 0 || instr->type() > Instrument::kAudioUnit) return 0;
    // Live instruments take velocity as a fraction: 127 becomes 1.0 and 64 about 0.504. Sampled
    // voices ignore this value and get the raw event value in playSamples().
    const float velocity = float(event->value()) / kMaxVelocity;
    switch (instr->type()) {
    case Instrument::kSynth:
        // The wake comes once the synth counts the key: a silence check between the two would
        // find no key held and idle the engine after the wake.
        if (instr->synth()) instr->synth()->setKey(event->key(), true, velocity);
        services_.sonnery->setIdle(false);
        return 0;
    // Neither noteId nor trigger has any effect on this kind of instrument or on the inter-app one
    // below: the key goes down at once, even when sampled voices of the same tick are being
    // cached.
    case Instrument::kAudioUnit:
        services_.sonnery->setIdle(false);
        if (instr->auNode()) instr->auNode()->setKey(event->key(), true, velocity, event->channel());
        return 0;
    case Instrument::kInterApp:
        services_.sonnery->setIdle(false);
        if (instr->interAppNode()) instr->interAppNode()->setKey(event->key(), true, velocity, event->channel());
        return 0;
    default:
        return playSamples(*track, *event, noteId, trigger);
    }
}

uint32_t Trigger::playSamples(MidiTrack& track, const MidiEvent& event, uint32_t noteId, bool trigger) {
    const std::shared_ptr<Instrument> instr = track.instr();
    const uint8_t key = event.key();
    // Unless the instrument is multitimbral, striking a key again first fades out that key's
    // earlier voices quickly. The stop has to be issued before the new voices, whether at once or
    // cached, or it would cut them off too.
    if (!instr->multitimbral())
        stopSources({int32_t(track.trackId()), int32_t(instr->instrId()), kAny, key, SNPlayer::kUrgencyFastRelease},
                    trigger);
    const std::vector<Instrument::NoteSample> voices = instr->getNoteSamplesForKey(key, uint8_t(event.value()));
    // Muting happens only when this key really has voices to play, so a key without samples does
    // not silence others. It also comes ahead of the new voices for the same reason as the stop
    // above.
    if (!voices.empty()) stopMuteGroupsOfKey(track, instr->instrId(), key, trigger);
    uint32_t result = 0;
    // One note can start several voices, but a single id is returned: that of the last voice
    // passed to playSound(). A voice skipped for its cursor leaves the earlier id in place.
    for (const Instrument::NoteSample& voice : voices) {
        const Sample& sample = *voice.sample;
        const std::shared_ptr<SNSound>& sound = sample.sound();

        TriggerSoundParams p;
        p.sound = sound;
        p.trackId = track.trackId();
        p.instrId = instr->instrId();
        p.noteId = noteId;
        p.key = key;
        p.baseKey = sample.baseKey();
        p.trackGain = 1.0f;
        p.eventGain = voice.eventGain;
        p.maxGain = voice.maxGain;
        p.bus = track.bus();

        const double frames = double(sound->bufferLength());
        const double offsetFrames = double(sample.offset()) * sound->sampleRate();
        // The track's attack offset is a fraction of what remains after the sample's own offset.
        // With 1000 frames, a sample offset of 200 frames and an attack offset of 0.5, the cursor
        // is 0.5 * 800 + 200 = 600.
        p.cursor = uint64_t(double(track.attackOffset()) * (frames - offsetFrames) + offsetFrames);
        if (p.cursor + kRegionEndLead >= sound->bufferLength()) continue;
        p.attackDuration = track.attackDuration();
        // Starting in the middle of a waveform at full gain would click, so a missing attack is
        // replaced by the 1 ms minimum. A voice that starts at frame 0 keeps its zero attack.
        if (p.attackDuration == 0 && p.cursor != 0) p.attackDuration = kMinFadeIn;
        p.releaseDuration = track.releaseDuration();
        p.pitchbend = track.pitchbend();
        p.pitchbendRange = track.pitchbendRange();
        p.priority = kNotePriority;
        p.addNow = trigger;
        result = playSound(&p);
    }
    return result;
}

// The `now` flag must match the trigger flag of the voices that follow, so that stops and starts
// reach the player by the same route and stay in order.
void Trigger::stopMuteGroupsOfKey(MidiTrack& track, uint32_t instrId, uint8_t key, bool now) {
    for (uint8_t other : track.instr()->getKeysMutedByKey(key))
        stopSources({int32_t(track.trackId()), int32_t(instrId), kAny, other, SNPlayer::kUrgencyFastRelease}, now);
}

// Only sampled instruments use noteId, both to select the voices and to decide the timing: 0 stops
// at once, any other value goes into the cache. The live instruments release the key immediately
// in either case.
void Trigger::stopMidiTrack(MidiTrack* track, int32_t key, int32_t noteId, uint8_t channel) {
    if (!track) return;
    const std::shared_ptr<Instrument> instr = track->instr();
    if (!instr) return;
    // A sequenced note's end waits for the tick's due time, as its start does.
    if (isSampleBased(instr->type()))
        stopSources({int32_t(track->trackId()), int32_t(instr->instrId()), noteId, key, SNPlayer::kUrgencyRelease},
                    noteId == 0);
    else if (instr->type() == Instrument::kSynth && instr->synth())
        instr->synth()->setKey(uint8_t(key), false, 0.0f);
    else if (instr->type() == Instrument::kInterApp && instr->interAppNode())
        instr->interAppNode()->setKey(uint8_t(key), false, 0.0f, channel);
    else if (instr->type() == Instrument::kAudioUnit && instr->auNode())
        instr->auNode()->setKey(uint8_t(key), false, 0.0f, channel);
}

uint32_t Trigger::playSoundLane(SoundLane* track, AudioRegion* region, uint32_t noteId, uint64_t inPoint,
                                float fadeIn, float fadeOut, bool trigger) {
    if (!track || !region || !region->sound()) return 0;
    TriggerSoundParams p;
    p.sound = region->sound();
    p.trackId = track->trackId();
    p.noteId = noteId;
    p.ownerId = region->getCacheOwnerId();
    p.trackGain = 1.0f;
    const float g = region->gain();
    p.maxGain = p.eventGain = g;
    p.bus = track->bus();
    p.cursor = inPoint;
    p.priority = kRegionPriority;
    p.addNow = trigger;
    p.stretch = region->elastiqueParams();
    const float wholeFadeIn = seconds(region->attackTicks());
    // fadeIn is the part of the fade still to come, so a region entered midway starts at the gain
    // it would have reached. With a 2 s fade and 0.5 s left, the voice starts at (1 - 0.25) * g =
    // 0.75 g. A full fade leaves startGain at its default.
    if (fadeIn > 0 && fadeIn < wholeFadeIn) p.startGain = (1.0f - fadeIn / wholeFadeIn) * g;
    const float wholeFadeOut = seconds(region->releaseTicks());
    // Entering inside the fade-out starts the voice already releasing, from the gain left at that
    // point: with 1 s remaining of a 4 s fade, 0.25 g. As playSound() drops the attack of a
    // releasing voice, this wins over any fade-in.
    if (fadeOut > 0 && fadeOut < wholeFadeOut) {
        p.maxGain = p.eventGain = fadeOut / wholeFadeOut * g;
        p.releasing = true;
    }
    // A region entered past its first frame without a fade gets the 1 ms minimum to avoid a click.
    p.attackDuration = fadeIn == 0 && inPoint != 0 ? kMinFadeIn : fadeIn;
    p.releaseDuration = fadeOut;
    return playSound(&p);
}

void Trigger::playMetronomeBeat(uint8_t beat, bool trigger) {
    Metronome& metronome = *services_.metronome;
    const std::shared_ptr<Instrument> instr = metronome.instr();
    if (!instr) return;
    const uint8_t key = beat == 1 ? kBarBeatKey : kOtherBeatKey;
    // The lookup may return samples whose base key differs, so only an exact match counts; if
    // several match, the last one is used. Without a match there is no click.
    std::shared_ptr<Sample> click;
    for (const std::shared_ptr<Sample>& sample : instr->tryGetSamplesForKey(key))
        if (sample->baseKey() == key) click = sample;
    if (!click) return;
    const auto buses = metronome.getBuses();
    if (!buses) return;
    // Each bus needs a voice of its own, with fresh params because playSound() takes the bus out
    // of them.
    for (const std::shared_ptr<SNBus>& bus : *buses) {
        TriggerSoundParams p;
        p.sound = click->sound();
        p.instrId = instr->instrId();
        p.noteId = 1;
        p.key = p.baseKey = key;
        p.maxGain = instr->gain() * metronome.gain();
        p.trackGain = metronome.gain();
        p.eventGain = instr->gain();
        p.pan = metronome.pan();
        p.bus = bus;
        p.attackDuration = instr->defaultAttack();
        p.releaseDuration = instr->defaultRelease();
        p.priority = kClickPriority;
        p.addNow = trigger;
        playSound(&p);
    }
}

// Source cache

void Trigger::cacheSource(std::shared_ptr<SNSource> source) {
    platform::MonitorGuard lock(sourceCacheLock_);
    sourceCache_.push_back(std::move(source));
}

void Trigger::stopSources(const Stop& stop, bool now) {
    if (now) {
        services_.sonnery->player().stopSourcesWithTrackId(stop.trackId, stop.instrId, stop.noteId, stop.key,
                                                           stop.urgency);
        return;
    }
    platform::MonitorGuard lock(sourceCacheLock_);
    // The current cache size records the stop's place in the order: with two voices cached, a stop
    // stored now gets 2 and takes effect after both but before a third.
    stopCache_.push_back({stop, sourceCache_.size()});
}

void Trigger::triggerSourceCache() {
    // Held for the whole hand-over, so a voice or stop cached meanwhile by another thread waits
    // and lands in the next batch instead of being cleared unheard.
    platform::MonitorGuard lock(sourceCacheLock_);
    if (sourceCache_.empty() && stopCache_.empty()) return;
    SNPlayer& player = services_.sonnery->player();
    // Stops and voices in the order they came: a stop reaches only the voices cached before it.
    auto stop = stopCache_.begin();
    // Runs one step past the last voice so that stops cached after it are applied too. With voices
    // A and B and a stop at 1, the player receives A, the stop, then B.
    for (size_t i = 0; i <= sourceCache_.size(); ++i) {
        for (; stop != stopCache_.end() && stop->beforeSource == i; ++stop)
            player.stopSourcesWithTrackId(stop->stop.trackId, stop->stop.instrId, stop->stop.noteId, stop->stop.key,
                                          stop->stop.urgency);
        if (i < sourceCache_.size()) player.addSource(std::move(sourceCache_[i]));
    }
    // The loop has moved the sources out and left null pointers behind, so the list must be
    // emptied before the lock is released; other methods dereference its entries.
    sourceCache_.clear();
    stopCache_.clear();
}

// The waiting stops are dropped along with the voices, so a voice already sounding in the player
// is not ended by them.
void Trigger::emptySourceCache() {
    platform::MonitorGuard lock(sourceCacheLock_);
    sourceCache_.clear();
    stopCache_.clear();
}

void Trigger::stopCachedSourcesWithTrackId(uint32_t trackId) {
    platform::MonitorGuard lock(sourceCacheLock_);
    // Positions have to be recounted before the erase, while they still refer to the old list. For
    // cached tracks 1, 2, 1 and a stop at 3, removing track 1 leaves one voice ahead of it, so the
    // stop moves to 1.
    for (CachedStop& stop : stopCache_) // each still comes before the voices that came after it
        stop.beforeSource = size_t(std::count_if(sourceCache_.begin(), sourceCache_.begin() + long(stop.beforeSource),
                                                 [trackId](const auto& s) { return s->trackId() != trackId; }));
    std::erase_if(sourceCache_, [trackId](const std::shared_ptr<SNSource>& s) { return s->trackId() == trackId; });
}

std::vector<std::shared_ptr<SNSource>> Trigger::cachedSources() const {
    platform::MonitorGuard lock(sourceCacheLock_);
    return sourceCache_;
}

// Previews

void Trigger::scrubSongFrom(uint32_t from, uint32_t to) {
    if (!services_.settings->playheadPreview()) return;
    // The interval runs from the end of the previous scrub, as the time is stored after its voices
    // have started. Calls refused here do not move it, so continuous scrubbing still sounds
    // regularly.
    if (services_.clock->getElapsedSecondsSince(lastScrubbingTime_) < kScrubInterval) return;
    Song& song = *services_.song;
    for (const std::shared_ptr<RegionTemplate>& region : song.getRegionsFrom(from, to, true)) {
        const std::shared_ptr<TrackTemplate> track = song.getTrackOfRegion(region.get());
        if (auto* midiRegion = dynamic_cast<MidiRegion*>(region.get())) {
            auto* midiTrack = dynamic_cast<MidiTrack*>(track.get());
            for (const std::shared_ptr<MidiNote>& note : midiRegion->getNotesFrom(from, to))
                scrubMidiTrack(midiTrack, midiRegion, note.get());
        } else if (auto* audioRegion = dynamic_cast<AudioRegion*>(region.get())) {
            const std::shared_ptr<SNSound>& sound = audioRegion->sound();
            if (!sound) continue;
            // Audio is previewed from the middle of the scrubbed span: for 100 to 200 that is tick
            // 150, taken relative to the region's start and shifted by its in-point. A position at
            // or beyond the sound's end plays nothing.
            const float middle = float(from) + float(to - from) * 0.5f;
            const float position = song.convertTicksToSeconds(int32_t(middle - float(region->pos()))) +
                                   float(audioRegion->inPoint()) / sound->sampleRate();
            if (position < sound->getLengthSec())
                scrubSoundLane(dynamic_cast<SoundLane*>(track.get()), audioRegion, position);
        }
    }
    lastScrubbingTime_ = services_.clock->getMachTime();
}

void Trigger::scrubMidiTrack(MidiTrack* track, MidiRegion* region, MidiNote* note) {
    if (!track || !region || !note) return;
    uint32_t noteId = 0;
    {
        // The lock covers only the search. The note is found by identity, and one no longer in the
        // region is ignored. Its id is its index plus one, so the first note gets 1 and never 0.
        platform::SemaphoreGuard guard(region->notesLock());
        const auto& notes = region->notes();
        const auto found = std::find_if(notes.begin(), notes.end(), [note](const auto& n) { return n.get() == note; });
        if (found == notes.end()) return;
        noteId = uint32_t(found - notes.begin()) + 1;
    }
    // A note still sounding from an earlier scrub is not started again, so scrubbing slowly across
    // a long note does not stack voices.
    if (services_.sonnery->player().isSourcePlayingWithTrackId(int32_t(track->trackId()), kAny, int32_t(noteId), kAny))
        return;
    const std::shared_ptr<Instrument> instr = track->instr();
    if (!instr || instr->loading() || instr->gain() <= 0) return;
    const std::vector<std::shared_ptr<Sample>> samples = instr->tryGetSamplesForKey(note->key());
    if (samples.empty()) return;
    // A preview uses just the first sample of the key, unlike playSamples(), which starts a voice
    // for every sample chosen for the velocity.
    const Sample& sample = *samples.front();
    const std::shared_ptr<SNSound>& sound = sample.sound();
    if (!sound || !sound->loaded() || sample.gain() <= 0) return;

    TriggerSoundParams p;
    p.sound = sound;
    p.trackId = track->trackId();
    p.instrId = instr->instrId();
    p.noteId = noteId;
    p.key = note->key();
    p.baseKey = sample.baseKey();
    p.trackGain = 1.0f;
    p.maxGain = p.eventGain =
        instr->gain() * sample.gain() * Instrument::kNoteGainFactor * float(note->velocity()) * kScrubGain / kMaxVelocity;
    p.bus = track->bus();
    p.cursor = uint64_t(double(track->attackOffset()) * double(sound->bufferLength()) +
                        double(sample.offset()) * sound->sampleRate());
    if (p.cursor + kRegionEndLead >= sound->bufferLength()) return;
    p.attackDuration = p.cursor != 0 ? kMinFadeIn : 0.0f;
    p.releaseDuration = kScrubRelease;
    // Starting in the release lets the preview fade out by itself over kScrubRelease, so no
    // matching stop is needed.
    p.releasing = true;
    p.pitchbendRange = track->pitchbendRange();
    p.priority = kNotePriority;
    p.addNow = true;
    playSound(&p);
}

void Trigger::scrubSoundLane(SoundLane* track, AudioRegion* region, float cursorSec) {
    if (!track || !region || !region->sound()) return;
    TriggerSoundParams p;
    p.sound = region->sound();
    p.trackId = track->trackId();
    p.noteId = 1;
    p.ownerId = region->getCacheOwnerId();
    p.trackGain = 1.0f;
    p.maxGain = p.eventGain = region->gain() * kScrubGain;
    p.bus = track->bus();
    p.cursor = uint64_t(p.sound->sampleRate() * cursorSec);
    p.attackDuration = kScrubAttack;
    p.releaseDuration = kScrubRelease;
    p.releasing = true;
    p.priority = kNotePriority;
    p.addNow = true;
    p.stretch = region->elastiqueParams();
    playSound(&p);
}

void Trigger::scrubSound(std::shared_ptr<SNSound> sound, float cursorSec, std::shared_ptr<SNBus> bus) {
    if (!sound || !services_.settings->playheadPreview()) return;
    TriggerSoundParams p;
    p.noteId = 1;
    p.maxGain = kScrubGain;
    p.trackGain = kScrubGain;
    p.eventGain = 1.0f;
    p.bus = std::move(bus);
    p.cursor = uint64_t(sound->sampleRate() * cursorSec);
    // Near the end of the sound both fades are shortened to what is left: in a 1 s sound entered
    // at 0.9 s, the release shrinks from 0.3 s to about 0.1 s while the 0.01 s attack stays.
    const float left = float(double(sound->bufferLength()) / sound->sampleRate()) - cursorSec;
    p.attackDuration = std::min(left, kScrubAttack);
    p.releaseDuration = std::min(left, kScrubRelease);
    p.releasing = true;
    p.addNow = true;
    // Moved last because the lines above still read the sound's rate and length.
    p.sound = std::move(sound);
    playSound(&p);
}

} // namespace tonaro
