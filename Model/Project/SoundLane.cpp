/*
 * Implements the audio track: its live input with monitoring and metering, the editing of its
 * audio regions, and the events that playback runs on. Input changes go through switchInput, which
 * stops the old input, remembers the new one and restores monitoring and metering. Edits of
 * selected regions run under the regions lock in editSelectedAudioRegions, and the events are
 * rebuilt once that lock is free. The rebuild also decides which regions share their sound caches.
 * Positions and lengths are in ticks and in-points in sound frames, with framesPerTick converting
 * between them.
 */
#include "Model/Project/SoundLane.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/SharedBatch.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::DispatchQueue;
using platform::postLater;
using platform::MonitorGuard;
using platform::QueuePriority;
using platform::SemaphoreGuard;

namespace {

constexpr int32_t kAudiobusInput = 1;
constexpr int32_t kInterAppInput = 2;

// Answers nullptr when the engine does not exist instead of creating it, so lanes can be made,
// changed and destroyed without one.
SNInputMonitor* inputMonitor() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? &root->inputMonitor() : nullptr;
}

constexpr const char* kGeneratorSuffix = " (Generator)";

SNInterAppAudio* interAppHost() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->interAppAudio() : nullptr;
}

SNAudioBus* audiobus() {
    Sonnery* root = Sonnery::instanceIfCreated();
    return root ? root->audiobus() : nullptr;
}

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

AudioRegion* asAudio(const std::shared_ptr<RegionTemplate>& region) {
    return asAudioRegion(region.get());
}

// Converts ticks to frames: at 44100 Hz and 0.001 s per tick, one tick is 44.1 frames. Without a
// sound the result is 0, so callers must check before dividing by it.
double framesPerTick(const AudioRegion& region, float secPerTick) {
    return region.sound() ? static_cast<double>(region.sound()->sampleRate()) * secPerTick : 0.0;
}

} // namespace

SoundLane::SoundLane() = default;

SoundLane::~SoundLane() {
    // The input monitor was given this lane's bus, so monitoring has to end while the bus still
    // exists.
    switchMonitoringOff();
}

std::string SoundLane::description() const {
    return describeTrackFields("SoundLane") +
           formatText(" | inputType=%i | inputId=%u | inputChannels=%i>", inputType_, inputId_, stereo_ ? 2 : 1);
}

// Does nothing for a lane that is not monitoring, so repeated calls do no harm to others using the
// same input.
void SoundLane::switchMonitoringOff() {
    if (!monitoring_) return;
    monitoring_ = false;
    if (SNInputMonitor* monitor = inputMonitor()) {
        monitor->setMonitoring(false, inputType_, inputId_, stereo_, bus().get());
        // Metering belongs to the input, not to this lane, and stays on as long as the input is
        // still being monitored.
        if (!monitor->isMonitoringType(inputType_, inputId_, stereo_))
            monitor->setMetering(false, inputType_, inputId_, stereo_);
    }
}

// Switches the input if something differs or force is set. Connecting is a separate step, so a
// call with an unchanged input can still connect an inter-app node that has no audio unit yet.
void SoundLane::setInputType(int32_t type, uint32_t inputId, bool stereo, bool connect, bool force) {
    if (type != inputType_ || inputId != inputId_ || stereo != stereo_ || force) switchInput(type, inputId, stereo);
    if (type != kInterAppInput || inputId == 0 || !connect) return;
    SNInterAppAudio* host = interAppHost();
    const auto node = host ? host->getNodeWithId(inputId) : nullptr;
    if (!node || node->audioUnit()) return;
    // Connecting runs in the background so the caller does not wait. The host is looked up again
    // there, because the engine may be gone by the time the block runs.
    DispatchQueue::global(QueuePriority::Background).async([node] {
        if (SNInterAppAudio* live = interAppHost()) live->connectNode(node);
        postLater("trackIOChanged", QueuePriority::Default);
    });
}

// The old state is read first, since switching monitoring off can clear both flags. The old input
// is then released before the members take the new values, because switchMonitoringOff works on
// the members.
void SoundLane::switchInput(int32_t type, uint32_t inputId, bool stereo) {
    const bool wasMonitoring = monitoring_;
    SNInputMonitor* monitor = inputMonitor();
    const bool wasMetered = monitor && monitor->isMeteringType(inputType_, inputId_, stereo_);
    switchMonitoringOff();
    if (inputType_ == kInterAppInput && inputId_ != 0) {
        // The old id is captured by value, since inputId_ is overwritten below, possibly before
        // the block runs.
        DispatchQueue::global(QueuePriority::Background).async([oldId = inputId_] {
            SNInterAppAudio* host = interAppHost();
            if (auto node = host ? host->getNodeWithId(oldId) : nullptr) host->disconnectNode(node);
        });
    }
    inputType_ = type;
    inputId_ = inputId;
    stereo_ = stereo;
    // A chosen inter-app node is monitored and metered at once, even if the previous input was
    // not. Other inputs keep the state the lane had before.
    const bool interAppNode = type == kInterAppInput && inputId != 0;
    if (wasMonitoring || interAppNode) {
        monitoring_ = true;
        if (monitor) monitor->setMonitoring(true, type, inputId, stereo, bus().get());
    }
    if (monitor && (wasMetered || interAppNode)) monitor->setMetering(true, type, inputId, stereo);
    SNAudioBus* routing = type == kAudiobusInput ? audiobus() : nullptr;
    // Name and icon follow the input: from the inter-app node, from a connected Audiobus port, or
    // no icon for the rest.
    if (type == kInterAppInput)
        takeInterAppNameAndIcon();
    else if (routing && routing->isAudioInputPortConnected(inputId))
        updateAudiobusNameAndIcon();
    else
        setIcon(nullptr);
    postLater("trackIOChanged", QueuePriority::Default);
}

void SoundLane::takeInterAppNameAndIcon() {
    SNInterAppAudio* host = interAppHost();
    const auto node = host ? host->getNodeWithId(inputId_) : nullptr;
    if (!node) {
        setIcon(nullptr);
        return;
    }
    // A node without an image leaves the present icon in place.
    if (node->image())
        setIcon(Pixwell::sharedInstance().textureManager().addTextureFromUIImage(node->image().get(),
                                                                                 node->getTextureFileName(), false));
    {
        MonitorGuard lock(regionsLock());
        // A lane that already has regions keeps its name, since the name then stands for its
        // content and not just for the input.
        if (!regions().empty() || node->name().empty()) return;
    }
    std::string name = node->name();
    // Cuts the suffix off the end: "Synth (Generator)" becomes "Synth". A name made of nothing but
    // the suffix ends up empty and is not taken.
    if (name.ends_with(kGeneratorSuffix)) name.resize(name.size() - std::string_view(kGeneratorSuffix).size());
    if (!name.empty()) setName(name);
}

void SoundLane::setMonitoring(bool monitoring, bool updateUI) {
    if (SNInputMonitor* monitor = inputMonitor()) {
        // Clipping is reset when metering is about to change, so an old overload does not carry
        // over into the new state.
        if (monitoring != monitor->isMeteringType(inputType_, inputId_, stereo_))
            monitor->resetClippingForType(inputType_, inputId_, stereo_);
        monitor->setMonitoring(monitoring, inputType_, inputId_, stereo_, bus().get());
        if (monitoring) {
            monitor->setMetering(true, inputType_, inputId_, stereo_);
            // The engine is known to exist here, because the input monitor was obtained from it.
            Sonnery::instanceIfCreated()->setIdle(false);
        } else if (!monitor->isMonitoringType(inputType_, inputId_, stereo_)) {
            monitor->setMetering(false, inputType_, inputId_, stereo_);
        }
    }
    // The wish is kept even without an engine; setBus and switchInput read it later.
    monitoring_ = monitoring;
    if (updateUI) postLater("trackIOChanged", QueuePriority::Low);
}

// The monitor is addressed by input and bus together, so the old bus is taken off before the
// change and the new one put on after it. Metering and the monitoring flag stay as they are.
void SoundLane::setBus(std::shared_ptr<SNBus> newBus) {
    if (newBus == bus()) return;
    SNInputMonitor* monitor = monitoring_ ? inputMonitor() : nullptr;
    if (monitor) monitor->setMonitoring(false, inputType_, inputId_, stereo_, bus().get());
    TrackTemplate::setBus(std::move(newBus));
    if (monitor) monitor->setMonitoring(true, inputType_, inputId_, stereo_, bus().get());
}

void SoundLane::autoSetName() {
    setName(formatText("%s %u", platform::L("Audio Track").c_str(), static_cast<unsigned>(trackNumber())));
}

void SoundLane::updateAudiobusNameAndIcon() {
    SNAudioBus* routing = audiobus();
    if (inputType_ != kAudiobusInput || !routing) return;
    SNInputMonitor* monitor = inputMonitor();
    // An input connected to this app itself is not monitored, since its own output would come
    // round again.
    if (routing->isConnectedToSelf() && monitor)
        monitor->setMonitoring(false, inputType_, inputId_, stereo_, bus().get());
    const std::string portName = routing->getAudioInputPortName(inputId_);
    // A port name replaces the lane's name. If the port has none, an existing name is kept and an
    // empty one is filled with the numbered default.
    if (!portName.empty())
        setName(portName);
    else if (!name() || name()->empty())
        autoSetName();
}

std::shared_ptr<AudioRegion> SoundLane::addRegionAtTick(uint32_t tick, uint32_t length,
                                                        std::shared_ptr<SNSound> sound, bool recording) {
    auto region = std::make_shared<AudioRegion>();
    region->setPos(tick);
    region->setLength(length);
    // A region carries its length twice: in whole ticks and as an exact value with a fraction,
    // which the edits below rely on. Both are set together so that they start out equal.
    region->setLengthExact(length);
    region->setSound(std::move(sound));
    region->setRecording(recording);
    return addWholeRegion(std::move(region));
}

std::shared_ptr<AudioRegion> SoundLane::addWholeRegion(std::shared_ptr<AudioRegion> region) {
    addRegion(region);
    // A region still being recorded makes no events, so a rebuild would change nothing yet.
    if (!region->recording()) calculateEventsAndNotify(false);
    postLater("trackContentChanged", QueuePriority::Default);
    return region;
}

bool SoundLane::setRegion(AudioRegion& region, const std::string& soundPath, float songTempo) {
    // The file is opened before the lock: the playback thread waits on it only for the stores.
    auto sound = std::make_shared<SNSound>();
    sound->setSaveWaveformCacheToFile(true);
    sound->setCachingRequired(true);
    const bool opened = sound->setAudioFile(soundPath);
    // A sound that states no tempo takes the song's, provided that is known; a tempo of its own is
    // kept.
    if (opened && sound->tempo() == 0 && songTempo > 0) sound->setTempo(songTempo);
    MonitorGuard lock(regionsLock());
    if (opened) region.setSound(std::move(sound));
    // The name is taken from the file even if it could not be opened; the region then keeps its
    // former sound.
    region.setName(stemOf(soundPath), true);
    return opened;
}

void SoundLane::setRegion(AudioRegion& region, float inPoint, uint32_t length) {
    MonitorGuard lock(regionsLock());
    // A negative in-point becomes 0, since converting it to an unsigned value would be undefined.
    region.setInPoint(static_cast<uint32_t>(std::max(0.0f, inPoint)));
    region.setLength(length);
    region.setLengthExact(length);
}

// Moves the left edge of the selected regions while the right edge and the audible material stay
// in place. With 100 frames per tick, a region at 100 of length 50 and in-point 2000, moved by
// -30, can go back just 20 ticks: it lands at 80 with length 70 and in-point 0.
uint16_t SoundLane::changeSelectedRegionOffsetBy(int32_t ticks, float secPerTick) {
    if (ticks == 0) return 0;
    return editSelectedAudioRegions([&](AudioRegion& region) {
        const double fpt = framesPerTick(region, secPerTick);
        const int64_t pos = region.pos();
        // Ticks of material available before the in-point, rounded up, so that the very start of
        // the sound can be reached even from a fraction of a tick.
        const int64_t before = fpt > 0 ? static_cast<int64_t>(std::ceil(region.inPoint() / fpt)) : 0;
        const int64_t lo = std::max<int64_t>(0, pos - before);
        // The edge may go as far as the last tick of the region, which leaves a length of at least
        // one.
        const int64_t hi = std::max<int64_t>(lo, pos + static_cast<int64_t>(region.length()) - 1);
        const int64_t newPos = std::clamp<int64_t>(pos + ticks, lo, hi);
        const int64_t d = newPos - pos;
        region.setPos(static_cast<uint32_t>(newPos));
        RegionTemplate& base = region;
        // The qualified call runs the base class's setter itself, whatever an override might do;
        // the exact length follows separately with its fraction.
        base.RegionTemplate::setLength(static_cast<int64_t>(region.length()) > d
                                           ? static_cast<uint32_t>(region.length() - d)
                                           : 1u);
        region.setLengthExact(std::max(0.1, region.lengthExact() - static_cast<double>(d)));
        const double rate = region.sound() ? region.sound()->sampleRate() : 0.0;
        double in = std::max(0.0, region.inPoint() + static_cast<double>(d) * secPerTick * rate);
        in = std::trunc(in);
        // Going back, a remainder shorter than one tick snaps to the beginning of the sound: with
        // 100 frames per tick, an in-point of 50 becomes 0.
        if (d < 0 && in < fpt) in = 0;
        region.setInPoint(static_cast<uint32_t>(in));
        // The region may have become shorter than its fades, so they are fitted to the new length
        // last.
        region.clampAttackRelease();
    });
}

// Moves the right edge, ending between one tick and the end of the stretched sound. Regions
// without a sound are bound by the length limits alone.
uint16_t SoundLane::changeSelectedRegionLengthBy(int32_t ticks, float secPerTick) {
    if (ticks == 0) return 0;
    return editSelectedAudioRegions([&](AudioRegion& region) {
        int64_t delta = ticks;
        const int64_t length = region.length();
        if (length + delta < 1) {
            delta = 1 - length;
        } else if (region.sound()) {
            const double fpt = framesPerTick(region, secPerTick);
            // Frames the sound yields after stretching; a stretch of 2 doubles the room there is
            // for the region.
            const double s = region.elastiqueParams().stretch * static_cast<double>(region.sound()->bufferLength());
            const double e = std::trunc(region.inPoint() + region.lengthExact() * fpt);
            // Applies if the new end would pass the sound's end, or if less than one tick is left
            // while growing. With 10000 frames, 100 per tick, in-point 0 and length 90, a change
            // of 20 is cut to trunc(99.99 - 90) = 9, giving a length of 99.
            if (fpt > 0 && (e + std::trunc(fpt * delta) > s || (delta >= 1 && s - fpt < e)))
                delta = static_cast<int64_t>(
                    std::trunc((std::trunc(s - 1) - region.inPoint()) / fpt - region.lengthExact()));
        }
        const int64_t newLength = std::clamp<int64_t>(length + delta, 1, RegionTemplate::kMaxLength - 1);
        region.RegionTemplate::setLength(static_cast<uint32_t>(newLength));
        // Adds the change that was really made after clamping, so the exact length keeps its
        // fraction and stays in step with the whole one.
        region.setLengthExact(std::max(0.1, region.lengthExact() + static_cast<double>(newLength - length)));
    });
}

uint16_t SoundLane::stretchSelectedRegionsBy(int32_t ticks, bool start, float secPerTick) {
    if (ticks == 0) return 0;
    // Dragging the start to the left lengthens the region, so the sign is turned round: ticks =
    // -20 at the start means 20 ticks more.
    const int32_t d = start ? -ticks : ticks;
    return editSelectedAudioRegions([&](AudioRegion& region) {
        // Done before the stretch is read below, so the new factor is worked out from what remains
        // after auto stretch is off.
        if (region.autoStretch()) region.setAutoStretch(false, false, false, 0, 0);
        if (!region.sound() || region.lengthExact() <= 0) return;
        const double rate = region.sound()->sampleRate();
        const double fpt = framesPerTick(region, secPerTick);
        const double oldStretch = region.elastiqueParams().stretch;
        const double before = region.lengthExact() * fpt / rate;
        const double after = (region.lengthExact() + d) * fpt / rate;
        if (before <= 0) return;
        // The factor grows with the duration: a region of 100 ticks at stretch 1.0 made 20 ticks
        // longer gets 1.2. A result outside the permitted range leaves length, position and
        // stretch alone.
        const double newStretch = oldStretch * after / before;
        if (newStretch < AudioRegion::kMinStretch || newStretch > AudioRegion::kMaxStretch) return;
        region.setStretch(static_cast<float>(newStretch), region.elastiqueParams().algo);
        // When the start is dragged, the region moves by the same ticks, which keeps its end where
        // it was.
        if (start) region.moveByTicks(ticks);
        const double newLength = std::trunc(static_cast<double>(region.length()) + d);
        region.RegionTemplate::setLength(static_cast<uint32_t>(std::max(1.0, newLength)));
        region.setLengthExact(region.lengthExact() + d);
        // In-points count frames of the stretched sound, so they scale with the factor: from 1.0
        // to 1.2, frame 1000 becomes about 1200 and the region still begins at the same material.
        region.setInPoint(
            static_cast<uint32_t>(std::trunc(region.inPoint() / rate / oldStretch * rate * newStretch)));
    });
}

// Runs the edit on each selected audio region and answers how many there were, including those the
// edit chose to leave alone. The callback runs under the regions lock and should stay short.
uint16_t SoundLane::editSelectedAudioRegions(const std::function<void(AudioRegion&)>& edit) {
    uint16_t count = 0;
    {
        MonitorGuard lock(regionsLock());
        for (const auto& r : regions()) {
            AudioRegion* region = asAudio(r);
            if (!region || !region->selected()) continue;
            ++count;
            edit(*region);
        }
    }
    // Called after the lock is released: the rebuild takes the events lock first and the regions
    // lock second, and entering it with the regions lock held would reverse that order.
    if (count != 0) calculateEventsAndNotify(true);
    return count;
}

uint16_t SoundLane::changeSelectedRegionGainBy(float d) {
    const uint16_t count = TrackTemplate::changeSelectedRegionGainBy(d);
    // Gain is not part of the events built here, so a notice is enough and no rebuild is needed.
    if (count != 0) postLater("trackContentChanged", QueuePriority::Default);
    return count;
}

uint16_t SoundLane::changeSelectedRegionAttackBy(int32_t d) {
    const uint16_t count = TrackTemplate::changeSelectedRegionAttackBy(d);
    if (count != 0) postLater("trackContentChanged", QueuePriority::Default);
    return count;
}

uint16_t SoundLane::changeSelectedRegionReleaseBy(int32_t d) {
    const uint16_t count = TrackTemplate::changeSelectedRegionReleaseBy(d);
    // Unlike gain and attack, the release decides where a region's second event lies, so the
    // events have to be rebuilt.
    if (count != 0) calculateEventsAndNotify(true);
    return count;
}

bool SoundLane::makesEvents(const AudioRegion& region) { return !region.mute() && !region.recording(); }

// Makes two events for each region that can sound, one at its start and one where its release
// begins, and pairs regions of the same material for cache sharing. The events lock is taken
// before the regions lock, and both are free again before the base class's part runs.
void SoundLane::calculateEventsAndNotify(bool notify) {
    {
        SemaphoreGuard eventsGuard(eventsLock());
        events().clear();
        MonitorGuard regionsGuard(regionsLock());
        // Regions by reference into the list, which stays as it is under its lock: a tempo
        // step rebuilds every lane, and shared copies would touch each region's counts.
        struct Entry {
            AudioRegion* audio;
            const std::shared_ptr<RegionTemplate>* shared;
            std::shared_ptr<AudioRegion> get() const { return {*shared, audio}; }
        };
        std::vector<Entry> owners;
        std::vector<Entry> overlapping;
        std::vector<std::pair<const AudioRegion*, int>> counters; // alternation per owner
        // The events live as long as this list: made in one block, so that the next rebuild
        // (every tempo step) frees one block instead of an object per event.
        SharedBatch<MidiEvent> made(std::max<size_t>(1, 2 * regions().size()));
        events().reserve(2 * regions().size());
        uint32_t index = 0;
        for (const auto& r : regions()) {
            // Counted before regions are skipped, so the id is the region's one-based place in the
            // whole list, not among those with events.
            ++index;
            auto* region = asAudioRegion(r.get());
            if (!region || !makesEvents(*region)) continue;
            const uint32_t pos = region->pos();
            // The release is limited to the region's length and starts at least one tick after the
            // beginning. At 960 with length 480, a release of 120 starts at 1320, and a release of
            // 600 starts at 961.
            const uint32_t releaseStart =
                std::max<uint32_t>(pos + 1, pos + region->length() - std::min(region->releaseTicks(), region->length()));
            for (int32_t type : {0, 1}) {
                auto e = made.make();
                e->setType(type);
                e->setKey(0);
                e->setPos(type == 0 ? pos : releaseStart);
                e->setIdNumber(index);
                events().push_back(std::move(e));
            }

            // Points into owners or overlapping. Both lists grow just while there is no partner,
            // so the pointer is not left dangling by a reallocation.
            const Entry* partner = nullptr;
            bool decided = false;
            for (const Entry& owner : owners) {
                if (!region->hasSameMaterialAs(*owner.audio)) continue;
                for (const Entry& other : overlapping) {
                    if (!region->hasSameMaterialAs(*other.audio)) continue;
                    auto it = std::find_if(counters.begin(), counters.end(),
                                           [&](const auto& c) { return c.first == owner.audio; });
                    const int counter = it == counters.end() ? 0 : it->second;
                    // The counter takes turns between the two caches of a material: 0 and 1 choose
                    // the owner and set 2, while 2 chooses the overlapping region and sets 1.
                    // Later regions thus go to owner, other, owner and so on.
                    const int next = counter == 2 ? 1 : 2;
                    if (it == counters.end()) counters.emplace_back(owner.audio, next);
                    else it->second = next;
                    partner = counter == 2 ? &other : &owner;
                }
                if (!partner) {
                    // A region may use the owner's cache once the owner is clearly over. With an
                    // owner from 0 to 100, one at 102 shares it, while one at 101 keeps its own
                    // cache and becomes the second source.
                    if (pos > owner.audio->pos() + owner.audio->length() + 1) partner = &owner;
                    else overlapping.push_back({region, &r});
                }
                decided = true;
            }
            // The first region of a material becomes its owner and shares with nobody.
            if (!decided && !partner) owners.push_back({region, &r});
            region->updateSoundCacheAndShareWith(partner ? partner->get() : nullptr);
        }
        // A stable sort keeps events that compare as equal in the order of the regions, with a
        // region's start ahead of its release.
        std::stable_sort(events().begin(), events().end(),
                         [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
    }
    TrackTemplate::calculateEventsAndNotify(notify);
}

// Removes audio regions that have no sound, or a sound without a file name, unless a missing file
// is noted for them.
void SoundLane::deleteEmptyRegions() {
    RegionList empty;
    {
        MonitorGuard lock(regionsLock());
        for (const auto& r : regions()) {
            AudioRegion* region = asAudio(r);
            // A region whose file went missing stays, silent, with the file's name.
            if (region && !region->missingFileName() && (!region->sound() || region->sound()->wavName().empty()))
                empty.push_back(r);
        }
    }
    if (empty.empty()) return;
    // Deleted after the walk, since removing regions during it would upset the iteration. The
    // collected pointers keep them alive until then.
    deleteRegions(empty);
    calculateEventsAndNotify(false);
}

} // namespace tonaro
