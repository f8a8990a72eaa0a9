/*
 * Reads and edits the selected regions across a song's tracks, keeping no state but a reference to
 * the song. Selection queries mostly run through one locked walk that takes a visitor, and the
 * yes/no questions stop it at the first match. Edits in ticks share one path: find the earliest
 * selected region, turn the requested delta into one that puts that region's edge on the grid,
 * then hand the same delta to the tracks and add up their counts. Song length and events are
 * recalculated after the track-list lock is released, and only when something changed. Methods
 * call each other with that lock held, so it has to be reentrant.
 */
#include "Model/Project/SongRegionEditor.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/QuantParams.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::MonitorGuard;

namespace {

// Exclusive upper bound for getFirstSelectedRegion: only a region that starts before tick 16777216
// can be its answer.
constexpr uint32_t kNeverFound = 1u << 24;

// The cast also accepts classes derived from MidiTrack, unlike the exact type comparison in
// moveSelectedRegionsByTracks.
bool isMidiTrack(const TrackTemplate& track) { return dynamic_cast<const MidiTrack*>(&track) != nullptr; }

bool isSoundLane(const TrackTemplate& track) { return dynamic_cast<const SoundLane*>(&track) != nullptr; }

// std::tolower is undefined for negative values other than EOF, and char may be signed, so the
// byte goes through unsigned char first. Folding works byte by byte, not on multi-byte characters.
char lowerCase(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// The sizes are compared first because std::equal gets no end for b and would read past it if b
// were shorter than a.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

// Takes its argument by value, so the caller's string keeps its case while the result serves as a
// lookup key.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return lowerCase(c); });
    return text;
}

} // namespace

// The visitor runs with the track-list lock and that track's region lock held. It must not add or
// delete regions of the track, as that would disturb the iteration. A false answer leaves both
// loops at once.
template <typename Visit> void SongRegionEditor::visitSelectedRegions(Visit&& visit) const {
    MonitorGuard lock(song_.tracksLock());
    for (const auto& t : song_.tracks()) {
        MonitorGuard regionsGuard(t->regionsLock());
        for (const auto& r : t->regions())
            if (r->selected() && !visit(*t, r)) return;
    }
}

template <typename Pred> bool SongRegionEditor::isAnySelectedRegion(Pred&& pred) const {
    bool found = false;
    visitSelectedRegions([&](const TrackTemplate& t, const auto& r) {
        // The visitor answers the opposite of the predicate, so the walk goes on while nothing
        // matches and ends with found still true at the first hit.
        found = pred(t, *r);
        return !found;
    });
    return found;
}

bool SongRegionEditor::areRegionsSelected() const {
    return isAnySelectedRegion([](const TrackTemplate&, const RegionTemplate&) { return true; });
}

bool SongRegionEditor::areMidiRegionsSelected() const {
    return isAnySelectedRegion([](const TrackTemplate& t, const RegionTemplate&) { return isMidiTrack(t); });
}

bool SongRegionEditor::areAudioRegionsSelected() const {
    return isAnySelectedRegion([](const TrackTemplate& t, const RegionTemplate&) { return isSoundLane(t); });
}

// Counts per track, so one selected region on each of two MIDI tracks answers false.
bool SongRegionEditor::areAdjacentMidiRegionsSelected() const {
    MonitorGuard lock(song_.tracksLock());
    return std::any_of(song_.tracks().begin(), song_.tracks().end(),
                       [](const auto& t) { return isMidiTrack(*t) && t->getNumSelectedRegions() >= 2; });
}

// Searches for a counterexample, which is why an empty selection answers true. The region's own
// type decides here, whereas areAudioRegionsSelected goes by the type of the track.
bool SongRegionEditor::areAllRegionsSelectedAudio() const {
    return !isAnySelectedRegion(
        [](const TrackTemplate&, const RegionTemplate& r) { return dynamic_cast<const AudioRegion*>(&r) == nullptr; });
}

bool SongRegionEditor::areSelectedRegionsMute() const {
    MonitorGuard lock(song_.tracksLock()); // one consistent view for both walks
    // Without the first test an empty selection would count as muted, since the search for an
    // unmuted region finds none.
    return areRegionsSelected() &&
           !isAnySelectedRegion([](const TrackTemplate&, const RegionTemplate& r) { return !r.mute(); });
}

SongRegionEditor::RegionList SongRegionEditor::getSelectedRegions() const {
    RegionList selected;
    visitSelectedRegions([&](const TrackTemplate&, const auto& r) {
        selected.push_back(r);
        return true;
    });
    return selected;
}

SongRegionEditor::RegionList SongRegionEditor::getSelectedMidiRegions() const {
    RegionList selected;
    visitSelectedRegions([&](const TrackTemplate& t, const auto& r) {
        if (isMidiTrack(t)) selected.push_back(r);
        return true;
    });
    return selected;
}

std::shared_ptr<RegionTemplate> SongRegionEditor::getLastSelectedRegion() const {
    std::shared_ptr<RegionTemplate> last;
    uint64_t lastEnd = 0; // an end of 0 is never found
    visitSelectedRegions([&](const TrackTemplate&, const auto& r) {
        // Added in 64 bits because pos plus length could wrap in 32 bits and make the latest
        // region look like an early one.
        const uint64_t end = uint64_t(r->pos()) + r->length();
        // The strict comparison keeps the earlier region in walk order when two end on the same
        // tick.
        if (end > lastEnd) {
            last = r;
            lastEnd = end;
        }
        return true;
    });
    return last;
}

std::shared_ptr<AudioRegion> SongRegionEditor::getTopLeftSelectedAudioRegion() const {
    std::shared_ptr<AudioRegion> topLeft;
    uint16_t topTrack = 0;
    visitSelectedRegions([&](const TrackTemplate& t, const auto& r) {
        auto audio = std::dynamic_pointer_cast<AudioRegion>(r);
        if (!audio || !isSoundLane(t)) return true;
        // Track number decides before position. With regions at tick 0 on track 3 and at ticks 480
        // and 240 on track 2, the answer is the one at 240. topTrack means nothing until topLeft
        // is set, hence the null test in front.
        if (!topLeft || t.trackNumber() < topTrack || (t.trackNumber() == topTrack && r->pos() < topLeft->pos())) {
            topLeft = audio;
            topTrack = t.trackNumber();
        }
        return true;
    });
    return topLeft;
}

// The shared pointers keep the lanes alive after the lock is released, so callers can walk them
// while the song's track list changes. Each caller still takes a lane's region lock before reading
// its regions.
std::vector<std::shared_ptr<TrackTemplate>> SongRegionEditor::copySoundLanes() const {
    std::vector<std::shared_ptr<TrackTemplate>> lanes;
    MonitorGuard lock(song_.tracksLock());
    lanes.reserve(song_.tracks().size());
    for (const auto& t : song_.tracks())
        if (isSoundLane(*t)) lanes.push_back(t);
    return lanes;
}

SongRegionEditor::RegionList SongRegionEditor::getAudioRegionsLinkedToFile(const std::string& path) const {
    RegionList linked;
    for (const auto& t : copySoundLanes()) {
        // A static cast is enough because copySoundLanes lets only SoundLane objects through.
        const auto& lane = static_cast<const SoundLane&>(*t);
        const bool recordingIntoPath = lane.audioRecPath() && *lane.audioRecPath() == path;
        MonitorGuard regionsGuard(t->regionsLock());
        for (const auto& r : t->regions()) {
            const auto* audio = dynamic_cast<const AudioRegion*>(r.get());
            const bool playsPath = audio && audio->sound() && equalsIgnoringCase(audio->sound()->path(), path);
            // A lane recording into the path links all its regions, even those without a sound
            // yet. One test for both reasons adds a region once when both hold.
            if (recordingIntoPath || playsPath) linked.push_back(r);
        }
    }
    return linked;
}

SongRegionEditor::AudioFilesInUse SongRegionEditor::getAudioFilesInUse() const {
    AudioFilesInUse used;
    for (const auto& t : copySoundLanes()) {
        const auto& lane = static_cast<const SoundLane&>(*t);
        MonitorGuard regionsGuard(t->regionsLock());
        // A lane without regions is passed over because getAudioRegionsLinkedToFile would have no
        // region to return for it, and contains() has to agree with that method.
        if (!t->regions().empty() && lane.audioRecPath()) used.recordingPaths.insert(*lane.audioRecPath());
        for (const auto& r : t->regions())
            if (const auto* audio = dynamic_cast<const AudioRegion*>(r.get()); audio && audio->sound())
                used.soundPaths.insert(lowerCase(audio->sound()->path()));
    }
    return used;
}

// Each set is asked in the form it was filled in. A sound at "Loops/Kick.wav" is stored as
// "loops/kick.wav" and is found under any casing, while a recording path must match exactly.
bool SongRegionEditor::AudioFilesInUse::contains(const std::string& path) const {
    return recordingPaths.contains(path) || soundPaths.contains(lowerCase(path));
}

void SongRegionEditor::updateAudioRegionsWithSound(const SNSound* sound) {
    if (!sound) return;
    // Seconds per tick times frames per second: at 1/960 s per tick and 48000 Hz, one tick covers
    // 50 frames.
    const double framesPerTick = double(song_.convertTicksToSeconds(1)) * sound->sampleRate();
    const uint64_t frames = sound->bufferLength();
    {
        MonitorGuard lock(song_.tracksLock());
        for (const auto& t : song_.tracks()) {
            if (!isSoundLane(*t)) continue;
            MonitorGuard regionsGuard(t->regionsLock());
            for (const auto& r : t->regions()) {
                auto* audio = dynamic_cast<AudioRegion*>(r.get());
                // Compares the sound object itself, not its path, so a region holding another
                // object for the same file is left alone.
                if (!audio || audio->sound().get() != sound) continue;
                fitRegionToSound(*audio, framesPerTick, frames);
            }
        }
    }
    // Posted after the track-list lock is released, and also when no region plays the sound.
    platform::NotificationCenter::defaultCenter().post("trackContentChanged");
}

void SongRegionEditor::fitRegionToSound(AudioRegion& region, double framesPerTick, uint64_t frames) {
    const double stretch = region.elastiqueParams().stretch;
    // Converts the region's length to source frames. 1000 ticks at 50 frames per tick and stretch
    // 2 use 25000 frames; if the sound now has 20000, the region is cut to 2 * 20000 / 50 = 800
    // ticks. The tests for positive values keep both divisions away from zero.
    if (framesPerTick > 0 && stretch > 0 && region.lengthExact() * framesPerTick / stretch > double(frames)) {
        const float exact = static_cast<float>(stretch * double(frames) / framesPerTick);
        region.setLengthExact(exact);
        region.setLength(static_cast<uint32_t>(exact));
        // The new length covers the whole sound, so the region has to start at its first frame.
        region.setInPoint(0);
    }
    // Zero frames is tested first because frames - 1 would wrap to a huge unsigned value and let
    // any in point pass.
    if (frames == 0 || region.inPoint() > frames - 1) region.setInPoint(0);
    const uint32_t length = region.length();
    region.setAttackTicks(std::min(region.attackTicks(), length));
    region.setReleaseTicks(std::min(region.releaseTicks(), length));
    // When the fades overlap, the release keeps its length and the attack gives way: length 800,
    // attack 600 and release 500 leave an attack of 300. The release was limited to the length
    // just before, so the subtraction cannot wrap.
    region.setAttackTicks(std::min(region.attackTicks(), length - region.releaseTicks()));
}

std::shared_ptr<RegionTemplate> SongRegionEditor::getFirstSelectedRegion() const {
    MonitorGuard lock(song_.tracksLock());
    std::shared_ptr<RegionTemplate> first;
    uint32_t firstPos = kNeverFound;
    for (const auto& t : song_.tracks()) {
        auto r = t->getFirstSelectedRegion();
        // Each track offers its own first region, and the strict comparison lets the earlier track
        // win a tie.
        if (r && r->pos() < firstPos) {
            first = r;
            firstPos = r->pos();
        }
    }
    return first;
}

// Snaps the place where the reference tick would land, not the delta itself. With r = 100 and d =
// 300 the target is 400; if the grid puts that on 480, the answer is 380. The result can be 0 or
// even change sign, so callers test it again before editing.
int32_t SongRegionEditor::snapDelta(int64_t r, int32_t d, uint16_t gridTicks, uint8_t tuplet) const {
    if (gridTicks == 0) return d;
    const QuantParams q = song_.getSnapQuantParamsForTicks(gridTicks, tuplet);
    // A negative target would turn into a huge tick in the unsigned cast, so it is held at 0.
    const int64_t target = std::max<int64_t>(r + d, 0);
    return static_cast<int32_t>(static_cast<int64_t>(MidiNote::quantizeTick(static_cast<uint32_t>(target), q)) - r);
}

uint16_t SongRegionEditor::moveSelectedRegionsByTicks(int32_t d, uint16_t gridTicks, uint8_t tuplet) {
    if (d == 0) return 0;
    uint16_t count = 0;
    {
        // Held from the search to the last move, so the region that sets the delta is still the
        // first one when the tracks apply it.
        MonitorGuard lock(song_.tracksLock());
        const auto first = getFirstSelectedRegion();
        if (!first) return 0;
        const int64_t r = first->pos();
        // The first region has the smallest position, so limiting its move limits them all: at
        // tick 200 a delta of -500 becomes -200. All selected regions then shift by one delta and
        // keep their distances.
        if (r + d < 0) d = static_cast<int32_t>(-r);
        d = snapDelta(r, d, gridTicks, tuplet);
        if (d != 0)
            for (const auto& t : song_.tracks()) count += t->moveSelectedRegionsByTicks(d);
    }
    if (count != 0) song_.updateLengthAllowDecrease(false);
    return count;
}

uint16_t SongRegionEditor::changeSelectedRegionOffsetBy(int32_t d, uint16_t gridTicks, uint8_t tuplet) {
    if (d == 0) return 0;
    const float secPerTick = song_.convertTicksToSeconds(1);
    MonitorGuard lock(song_.tracksLock());
    const auto first = getFirstSelectedRegion();
    if (!first) return 0;
    const int64_t r = first->pos();
    if (r + d < 0) d = static_cast<int32_t>(-r);
    // The start of the first region is the edge that lands on the grid; the other selected regions
    // get the same delta, wherever their own starts fall.
    d = snapDelta(r, d, gridTicks, tuplet);
    if (d == 0) return 0;
    uint16_t count = 0;
    for (const auto& t : song_.tracks()) {
        // MIDI tracks need only the ticks; audio lanes also get the seconds per tick.
        if (auto* midi = dynamic_cast<MidiTrack*>(t.get())) count += midi->changeSelectedRegionOffsetBy(d);
        else if (auto* audio = dynamic_cast<SoundLane*>(t.get()))
            count += audio->changeSelectedRegionOffsetBy(d, secPerTick);
    }
    return count;
}

uint16_t SongRegionEditor::changeSelectedRegionLengthBy(int32_t d, uint16_t gridTicks, uint8_t tuplet) {
    if (d == 0) return 0;
    const float secPerTick = song_.convertTicksToSeconds(1);
    uint16_t count = 0;
    {
        MonitorGuard lock(song_.tracksLock());
        const auto first = getFirstSelectedRegion();
        if (!first) return 0;
        // The reference is the end of the earliest region, not the latest end in the selection. A
        // region at 960 with length 480 puts tick 1440 plus d on the grid.
        d = snapDelta(static_cast<int64_t>(first->pos()) + first->length(), d, gridTicks, tuplet);
        if (d == 0) return 0;
        for (const auto& t : song_.tracks()) {
            if (auto* midi = dynamic_cast<MidiTrack*>(t.get())) count += midi->changeSelectedRegionLengthBy(d);
            else if (auto* audio = dynamic_cast<SoundLane*>(t.get()))
                count += audio->changeSelectedRegionLengthBy(d, secPerTick);
        }
    }
    if (count != 0) song_.updateLengthAllowDecrease(false);
    return count;
}

uint16_t SongRegionEditor::stretchSelectedRegionsBy(int32_t d, bool start, uint16_t gridTicks, uint8_t tuplet) {
    if (d == 0) return 0;
    const float secPerTick = song_.convertTicksToSeconds(1);
    uint16_t count = 0;
    {
        MonitorGuard lock(song_.tracksLock());
        const auto first = getFirstSelectedRegion();
        if (!first) return 0;
        // The flag picks the edge that is dragged and snapped. The reference comes from the first
        // selected region on any track, although only audio lanes are stretched below.
        const int64_t r = start ? first->pos() : static_cast<int64_t>(first->pos()) + first->length();
        if (start && r + d < 0) d = static_cast<int32_t>(-r);
        d = snapDelta(r, d, gridTicks, tuplet);
        if (d == 0) return 0;
        for (const auto& t : song_.tracks())
            if (auto* audio = dynamic_cast<SoundLane*>(t.get()))
                count += audio->stretchSelectedRegionsBy(d, start, secPerTick);
    }
    if (count != 0 && !start) song_.updateLengthAllowDecrease(false);
    return count;
}

uint16_t SongRegionEditor::changeSelectedRegionGainBy(float d) {
    return d == 0 ? 0 : countOverTracks([d](TrackTemplate& t) { return t.changeSelectedRegionGainBy(d); });
}

uint16_t SongRegionEditor::changeSelectedRegionAttackBy(int32_t d) {
    return d == 0 ? 0 : countOverTracks([d](TrackTemplate& t) { return t.changeSelectedRegionAttackBy(d); });
}

uint16_t SongRegionEditor::changeSelectedRegionReleaseBy(int32_t d) {
    return d == 0 ? 0 : countOverTracks([d](TrackTemplate& t) { return t.changeSelectedRegionReleaseBy(d); });
}

// The callback runs with the track-list lock held, and the sum is 16 bits wide like the counts it
// adds. The gain and fade edits return before coming here when their delta is 0.
uint16_t SongRegionEditor::countOverTracks(const std::function<uint16_t(TrackTemplate&)>& change) {
    MonitorGuard lock(song_.tracksLock());
    uint16_t count = 0;
    for (const auto& t : song_.tracks()) count += change(*t);
    return count;
}

// Works in two passes: the first checks a target for every track with a selection and only notes
// the pairs, the second moves the regions. Any refusal therefore comes before the first change and
// leaves the song as it was.
bool SongRegionEditor::moveSelectedRegionsByTracks(int16_t d) {
    if (d == 0) return false;
    {
        MonitorGuard lock(song_.tracksLock());
        auto& tracks = song_.tracks();
        const int64_t trackCount = static_cast<int64_t>(tracks.size());
        std::vector<std::pair<std::shared_ptr<TrackTemplate>, std::shared_ptr<TrackTemplate>>> moves;
        for (const auto& source : tracks) {
            if (source->getNumSelectedRegions() == 0) continue;
            const int64_t target = static_cast<int64_t>(source->trackNumber()) + d;
            // Track numbers count from 1, so a target of 0 or less lies above the first track.
            if (target < 1 || target > trackCount) return false;
            auto it = std::find_if(tracks.begin(), tracks.end(),
                                   [&](const auto& t) { return t->trackNumber() == target; });
            if (it == tracks.end()) return false;
            const auto& dest = *it;
            // typeid on a reference to a polymorphic object gives its actual class, so source and
            // target must match exactly; a derived class is not accepted.
            const TrackTemplate &destTrack = *dest, &sourceTrack = *source;
            if (typeid(destTrack) != typeid(sourceTrack) || dest->frozenByTrack()) return false;
            moves.emplace_back(source, dest);
        }
        if (moves.empty()) return false;
        // Walk away from the direction of the move so that no region moves twice.
        if (d > 0) std::reverse(moves.begin(), moves.end());
        // With tracks 1 and 2 moving down by one, 2 goes to 3 before 1 goes to 2. In the other
        // order the regions from track 1 would already be on track 2, still selected, and would be
        // carried on to 3.
        for (const auto& [source, dest] : moves) {
            for (const auto& region : source->getSelectedRegions()) {
                dest->addRegion(region);
                source->deleteRegion(region);
            }
        }
    }
    song_.calculateEventsAndNotify(true);
    return true;
}

uint32_t SongRegionEditor::splitSelectedRegionsAt(uint32_t t) {
    const float secPerTick = song_.convertTicksToSeconds(1);
    uint32_t count = 0;
    for (const auto& region : song_.getRegionsFrom(t, t, false)) {
        // Both edges are excluded because a split there would leave one half with length 0: a
        // region from 0 to 960 can be split at 1 to 959.
        if (!region->selected() || region->pos() >= t || t >= region->pos() + region->length()) continue;
        const auto track = song_.getTrackOfRegion(region.get());
        if (!track) continue;
        auto right = region->shallowCopy();
        // Kept before anything is shortened, since the right half's length and the MIDI ranges
        // below depend on the old end.
        const uint32_t end = region->pos() + region->length();
        right->setPos(t);
        right->setLength(end - t);
        // The cut edges get no fade: the left half keeps the attack, the right half keeps the
        // release it was copied with.
        right->setAttackTicks(0);
        if (auto* audio = dynamic_cast<AudioRegion*>(region.get())) {
            auto* audioRight = static_cast<AudioRegion*>(right.get());
            const float rate = audio->sound() ? audio->sound()->sampleRate() : 0.0f;
            // Seconds per tick times sample rate times ticks gives frames: at 1/960 s and 48000
            // Hz, a cut 480 ticks in adds 24000 to the in point. Without a sound the rate is 0 and
            // the in point stays.
            audioRight->setInPoint(static_cast<uint32_t>(secPerTick * rate * static_cast<float>(t - region->pos()) +
                                                         static_cast<float>(audio->inPoint())));
            // Has to come before the left half's exact length is overwritten. The fraction stays
            // on the right: position 960, exact length 960.5 and a cut at 1440 give 480.5 here and
            // 480 on the left.
            audioRight->setLengthExact(audio->lengthExact() + region->pos() - t);
            audio->setLengthExact(t - region->pos());
        } else if (auto* midi = dynamic_cast<MidiRegion*>(region.get())) {
            auto* midiRight = static_cast<MidiRegion*>(right.get());
            // Each half drops the notes that start in the other's range, so a note begun before
            // the cut belongs to the left half even if it sounds past it. t - 1 cannot wrap, as t
            // is greater than the region's position.
            midiRight->deleteNotes(midiRight->getNotesStartingBetweenTick(region->pos(), t - 1));
            midiRight->deleteEvents(midiRight->getEventsBetweenTick(region->pos(), t - 1));
            midi->deleteNotes(midi->getNotesStartingBetweenTick(t, end));
            midi->deleteEvents(midi->getEventsBetweenTick(t, end));
        }
        region->setLength(t - region->pos());
        region->setReleaseTicks(0);
        // The attack kept by the left half may be longer than what is left of the region.
        region->clampAttackRelease();
        region->setSelected(false);
        right->setSelected(true);
        track->addRegion(right);
        ++count;
    }
    if (count != 0) song_.calculateEventsAndNotify(true);
    return count;
}

uint32_t SongRegionEditor::glueSelectedMidiRegions() {
    uint32_t count = 0;
    {
        MonitorGuard lock(song_.tracksLock());
        for (const auto& t : song_.tracks()) {
            if (!dynamic_cast<MidiTrack*>(t.get()) || t->getNumSelectedRegions() < 2) continue;
            const auto first = t->getFirstSelectedRegion();
            const auto last = t->getLastSelectedRegion();
            // The first region's copy supplies everything but the content. It is emptied here and
            // refilled from all selected regions, the first included, so that its notes do not
            // appear twice.
            auto glued = std::static_pointer_cast<MidiRegion>(first->deepCopy());
            // Passes a copy of the list, because deleting from the region changes the very list
            // being read.
            glued->deleteNotes(MidiRegion::NoteList(glued->notes()));
            glued->deleteEvents(MidiRegion::EventList(glued->events()));
            // Gaps are included: regions at 0 to 480 and 960 to 1440 give a span of 1440. The
            // length only ever grows, since the first region may reach beyond the end of the last.
            const uint32_t span = last->pos() + last->length() - first->pos();
            if (span > glued->length()) glued->setLength(span);
            RegionList collected;
            {
                MonitorGuard regionsGuard(t->regionsLock());
                for (const auto& r : t->regions()) {
                    auto* midi = dynamic_cast<MidiRegion*>(r.get());
                    if (!midi || !r->selected()) continue;
                    // Takes only what lies within the region's own bounds, so notes hidden by an
                    // earlier trim do not reappear in the joined region.
                    glued->addNotes(midi->getNotesFrom(r->pos(), r->pos() + r->length()));
                    glued->addEvents(midi->getEventsBetweenTick(r->pos(), r->pos() + r->length()));
                    collected.push_back(r);
                    ++count;
                }
            }
            // Deleted after the walk, since removing regions inside it would invalidate the
            // iteration.
            t->deleteRegions(collected);
            t->addRegion(glued);
        }
    }
    if (count != 0) song_.calculateEventsAndNotify(true);
    return count;
}

uint16_t SongRegionEditor::setSelectedRegionsMute(bool mute) {
    uint16_t count = 0;
    {
        MonitorGuard lock(song_.tracksLock());
        for (const auto& t : song_.tracks()) {
            MonitorGuard regionsGuard(t->regionsLock());
            for (const auto& r : t->regions()) {
                if (!r->selected()) continue;
                r->setMute(mute);
                // Counts every selected region, including those already in the requested state.
                ++count;
            }
        }
    }
    if (count != 0) song_.calculateEventsAndNotify(true);
    return count;
}

void SongRegionEditor::deleteRegions(const RegionList& regions) {
    if (regions.empty()) return;
    // One recording region blocks the whole call, so nothing is deleted in part. Null entries pass
    // this test.
    if (std::any_of(regions.begin(), regions.end(), [](const auto& r) { return r && r->recording(); })) return;
    {
        MonitorGuard lock(song_.tracksLock());
        // Each track gets the full list, so the regions may come from different tracks.
        for (const auto& t : song_.tracks()) t->deleteRegions(regions);
    }
    song_.calculateEventsAndNotify(true);
    platform::NotificationCenter::defaultCenter().post("regionsDeleted");
}

// Works on all audio lanes whatever the selection, and neither recalculates events nor posts a
// notification itself.
void SongRegionEditor::deleteEmptyAudioRegions() {
    MonitorGuard lock(song_.tracksLock());
    for (const auto& t : song_.tracks())
        if (auto* audio = dynamic_cast<SoundLane*>(t.get())) audio->deleteEmptyRegions();
}

void SongRegionEditor::sortAllRegions() {
    MonitorGuard lock(song_.tracksLock());
    for (const auto& t : song_.tracks()) t->sortRegions();
}

void SongRegionEditor::deselectAllRegions() {
    MonitorGuard lock(song_.tracksLock());
    for (const auto& t : song_.tracks()) t->deselectAllRegions();
}

} // namespace tonaro
