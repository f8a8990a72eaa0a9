/*
 * Keeps copies of regions, notes, controller events, automation points and pad mappings, each kind
 * under its own lock, and pastes them into the song or a given region or track. Copying regions
 * fills one list per track and then rebuilds the path-to-sound map behind the file lookups.
 * Copying or pasting regions gives up at once if the same operation is running or the project is
 * loading. Notes and events are copied again on each paste, so the clip can be pasted repeatedly.
 */
#include "Model/Project/Clipboard.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/ClipboardRegionPaste.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::post;

namespace {

using platform::MonitorGuard;
using Path = std::filesystem::path;

/** The quantisation of a paste position before the toolbar sets its grid. */
constexpr QuantParams kDefaultAutoMoveQuant{16, 1, false, 0.0f, 1.0f, false, 0, 192, 48};

Song& song() {
    return Project::sharedInstance().song();
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

/** A selected copy of each note or event. */
template <typename Item>
std::vector<std::shared_ptr<Item>> selectedCopiesOf(const std::vector<std::shared_ptr<Item>>& items) {
    // The selection marks the copies: pasteNotesToRegion clears the region's own selection first
    // and then moves whatever is selected. Null items are left out.
    std::vector<std::shared_ptr<Item>> copies;
    for (const auto& item : items) {
        if (!item) continue;
        copies.push_back(item->copy());
        copies.back()->setSelected(true);
    }
    return copies;
}

/** The region's track rebuilds its events. */
void recalculateTrackOf(const MidiRegion& region) {
    // A region that is in no track of the song needs no rebuild.
    if (const auto track = song().getTrackOfRegion(&region)) track->calculateEventsAndNotify(true);
}

} // namespace

Clipboard& Clipboard::sharedInstance() {
    static Clipboard* instance = new Clipboard(); // lives for the process
    return *instance;
}

Clipboard::Clipboard() : autoMoveQuant_(kDefaultAutoMoveQuant) {}

Clipboard::~Clipboard() = default;

// Regions

void Clipboard::forEachAudioRegionLocked(const std::function<void(AudioRegion&)>& visit) const {
    // The caller holds regionsLock_; regions of other kinds are passed over.
    for (const auto& list : regions_)
        for (const auto& r : list)
            if (auto* audio = dynamic_cast<AudioRegion*>(r.get())) visit(*audio);
}

bool Clipboard::containsRegions() const {
    MonitorGuard lock(regionsLock_);
    return !regions_.empty();
}

void Clipboard::copySelectedRegions() {
    std::unique_lock<std::mutex> running(copyRunning_, std::try_to_lock);
    // Returning here leaves the earlier clipboard content as it was.
    if (!running.owns_lock() || Project::sharedInstance().loading()) return;
    MonitorGuard lock(regionsLock_);
    regions_.clear();
    regionTrackNumbers_.clear();
    numberOfRegionsOnClipboard_ = 0;
    numberOfAudioRegionsOnClipboard_ = 0;
    fileSize_.clear();
    {
        Song& s = song();
        // Lock order: regionsLock_ first, then the track list.
        MonitorGuard tracksLock(s.tracksLock());
        for (const auto& track : s.tracks()) {
            const auto selected = track->getSelectedRegions();
            // Tracks above the first selection are dropped, while later ones without a selection
            // keep an empty list, so that the vertical gaps survive. With selections in the second
            // and fourth of four tracks, three lists result, the middle one empty.
            if (selected.empty() && regions_.empty()) continue;
            RegionList copies;
            for (const auto& r : selected)
                copies.push_back(r->shallowCopy());
            regions_.push_back(std::move(copies));
            // Runs parallel to regions_: the same index gives the list and the number of its
            // track.
            regionTrackNumbers_.push_back(track->trackNumber());
        }
    }
    deleteTemporaryCopies();
    updateFileDictionariesLocked();
}

// Gathers the files first and deletes them after the walk, so that the directory does not change
// under the iterator. If the directory cannot be opened, ec takes the error and the walk is empty.
void Clipboard::deleteTemporaryCopies() {
    FileManager& files = FileManager::sharedInstance();
    std::error_code ec;
    std::vector<Path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(files.tempDir(), ec)) {
        const std::string name = entry.path().filename().string();
        // Subdirectories stay; regular files go if they are hidden or audio files.
        if (entry.is_regular_file(ec) && (name.starts_with(".") || files.isAudioFile(entry.path())))
            doomed.push_back(entry.path());
    }
    for (const Path& file : doomed)
        files.deletePath(file);
}

void Clipboard::updateFileDictionaries() {
    MonitorGuard lock(regionsLock_);
    updateFileDictionariesLocked();
}

// Rebuilds the counts and both maps from regions_; the caller holds regionsLock_.
void Clipboard::updateFileDictionariesLocked() {
    filePathSoundCombinations_.clear();
    fileSize_.clear();
    // Counted afresh, so that a rebuild after files moved does not count regions twice.
    numberOfRegionsOnClipboard_ = 0;
    numberOfAudioRegionsOnClipboard_ = 0;
    for (const auto& list : regions_)
        numberOfRegionsOnClipboard_ += int32_t(list.size());
    forEachAudioRegionLocked([&](const AudioRegion& region) {
        const auto& sound = region.sound();
        // A region without a sound or path still counts in the total, but not as an audio region.
        if (!sound || sound->path().empty()) return;
        ++numberOfAudioRegionsOnClipboard_;
        // Regions sharing a file are counted one by one but share one entry: three regions on two
        // files give a count of 3 and two entries.
        filePathSoundCombinations_[sound->path()] = sound;
        fileSize_[sound->path()] = FileManager::getPathSizeMb(sound->path());
    });
}

// Quantises the tick, lets ClipboardRegionPaste insert the regions, then shifts the selected block
// so that its first region lands on the paste position.
void Clipboard::pasteRegionsAtTrack(uint16_t trackNumber, uint32_t tick) {
    std::unique_lock<std::mutex> running(pasteRunning_, std::try_to_lock);
    if (!running.owns_lock() || Project::sharedInstance().loading()) return;
    Song& s = song();
    SongRegionEditor editor(s);
    // The move below acts on the selection, so regions still selected from before would be shifted
    // too.
    editor.deselectAllRegions();
    QuantParams quant;
    {
        std::lock_guard<std::mutex> guard(quantLock_);
        // Takes the song's current metre into the stored quantisation, then works on a local copy
        // so that quantLock_ is not held during the paste.
        autoMoveQuant_.ticksPerBeat = s.ticksPerBeat();
        autoMoveQuant_.ticksPerBar = s.ticksPerBar();
        quant = autoMoveQuant_;
    }
    const uint32_t pasteTick = MidiNote::quantizeTick(tick, quant);
    int64_t moveOffset;
    {
        // Held for the whole insertion, so that no copy can replace the lists meanwhile.
        MonitorGuard lock(regionsLock_);
        moveOffset = ClipboardRegionPaste(*this, s, quant).run(trackNumber, pasteTick);
    }
    // The pasted block keeps its inner layout and starts at the paste position.
    uint16_t moved = 0;
    // Computed in 64 bits because the shift may be negative: paste tick 480, offset 0 and a first
    // region at 960 give -480.
    if (const auto first = editor.getFirstSelectedRegion())
        moved =
            editor.moveSelectedRegionsByTicks(int32_t(int64_t(pasteTick) + moveOffset - first->pos()), 0, 1);
    // Nothing was moved, for instance because no region is selected, so the notice and the length
    // update are made here.
    if (moved == 0) {
        post("trackContentChanged");
        s.updateLengthAllowDecrease(false);
    }
    editor.sortAllRegions();
    s.calculateEventsAndNotify(true);
    // Released before the notice, so that a handler starting another paste is not turned away by
    // the lock.
    running.unlock();
    post("regionSelected");
}

// Ignores case in the path, unlike getSoundForPathInClipboard, which needs an exact match. The
// returned pointers share ownership, so the regions outlive a later change of the clipboard.
std::vector<std::shared_ptr<AudioRegion>>
Clipboard::getAudioRegionsLinkedToFile(const std::string& path) const {
    std::vector<std::shared_ptr<AudioRegion>> linked;
    MonitorGuard lock(regionsLock_);
    for (const auto& list : regions_)
        for (const auto& r : list) {
            auto audio = std::dynamic_pointer_cast<AudioRegion>(r);
            if (audio && audio->sound() && equalsIgnoringCase(audio->sound()->path(), path))
                linked.push_back(std::move(audio));
        }
    return linked;
}

std::shared_ptr<SNSound> Clipboard::getSoundForPathInClipboard(const std::string& path) const {
    MonitorGuard lock(regionsLock_);
    const auto found = filePathSoundCombinations_.find(path);
    return found != filePathSoundCombinations_.end() ? found->second : nullptr;
}

// Copies the file into the temporary folder and points every clipboard region with exactly this
// path to one new sound. If the path is not on the clipboard or the copy fails, the regions and
// the map stay unchanged.
void Clipboard::makeSoundIndependent(const std::string& path) {
    if (path.empty()) return;
    MonitorGuard lock(regionsLock_);
    const auto found = filePathSoundCombinations_.find(path);
    if (found == filePathSoundCombinations_.end()) return;
    const auto sound = makeTemporaryCopyOf(path, found->second.get());
    if (!sound) return;
    int taken = 0;
    forEachAudioRegionLocked([&](AudioRegion& region) {
        if (!region.sound() || region.sound()->path() != path) return;
        region.setSound(sound);
        ++taken;
    });
    // One region alone owns its copy; from two on, the file is marked as shared.
    if (taken >= 2) sound->setSharedAudioFile(true);
    // The entry moves to the new path, so a lookup by the old one now finds nothing.
    filePathSoundCombinations_.erase(path);
    filePathSoundCombinations_[sound->path()] = sound;
}

std::shared_ptr<SNSound> Clipboard::makeTemporaryCopyOf(const std::string& path, SNSound* original) {
    FileManager& files = FileManager::sharedInstance();
    if (!files.pathExists(path)) return nullptr;
    const Path target = files.tempDir() / FileManager::getNextDuplicatePathOf(path).filename();
    // An existing file of that name is not overwritten; the caller gets nullptr instead.
    if (files.pathExists(target)) return nullptr;
    if (!FileManager::copyPath(path, target, true)) return nullptr;
    const Path cache = files.getCachePathForFilePath(path);
    // The cache is optional: neither its absence nor a failed copy stops the operation.
    if (files.pathExists(cache)) FileManager::copyPath(cache, files.getCachePathForFilePath(target), true);
    auto sound = std::make_shared<SNSound>();
    try {
        // Opening can fail by returning false or by throwing; both end in nullptr.
        if (!sound->setAudioFile(target.string())) return nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clipboard: cannot open copy %s: %s\n", target.c_str(), e.what());
        return nullptr;
    }
    // A file without a usable tempo takes the song's.
    if (sound->tempo() <= 0) sound->setTempo(song().tempo());
    sound->copyWaveformCacheFromSound(original);
    sound->setSaveWaveformCacheToFile(true);
    sound->setCachingRequired(true);
    return sound;
}

int32_t Clipboard::numberOfRegionsOnClipboard() const {
    MonitorGuard lock(regionsLock_);
    return numberOfRegionsOnClipboard_;
}

int32_t Clipboard::numberOfAudioRegionsOnClipboard() const {
    MonitorGuard lock(regionsLock_);
    return numberOfAudioRegionsOnClipboard_;
}

QuantParams Clipboard::autoMoveQuant() const {
    std::lock_guard<std::mutex> guard(quantLock_);
    return autoMoveQuant_;
}

// The ticks per beat and bar given here last until the next region paste, which puts in the song's
// values.
void Clipboard::setAutoMoveQuant(const QuantParams& q) {
    std::lock_guard<std::mutex> guard(quantLock_);
    autoMoveQuant_ = q;
}

void Clipboard::setAutoMoveQuantGrid(uint8_t grid) {
    std::lock_guard<std::mutex> guard(quantLock_);
    autoMoveQuant_.grid = grid;
}

// Notes

bool Clipboard::containsNotes() const {
    std::lock_guard<std::mutex> guard(notesLock_);
    return !notes_.empty();
}

void Clipboard::copyNotes(const NoteList& notes) {
    std::lock_guard<std::mutex> guard(notesLock_);
    notes_ = selectedCopiesOf(notes);
}

// Adds fresh copies at their old positions, then moves them together, so that their spacing is
// kept. With an empty clipboard the region still loses its note selection.
void Clipboard::pasteNotesToRegion(MidiRegion& region, uint32_t tick) {
    region.selectAllNotes(false);
    {
        std::lock_guard<std::mutex> guard(notesLock_);
        for (const auto& n : notes_)
            region.addNote(n->copy());
    }
    // Notes at 100 and 340 pasted at tick 960 shift by 860, to 960 and 1200.
    if (const auto first = region.getFirstSelectedNote())
        region.moveNotes(region.getSelectedNotes(), int32_t(int64_t(tick) - first->pos()), 0, true);
    recalculateTrackOf(region);
}

// Controller events

bool Clipboard::containsEvents() const {
    std::lock_guard<std::mutex> guard(eventsLock_);
    return !events_.empty();
}

void Clipboard::copyEvents(const EventList& events) {
    std::lock_guard<std::mutex> guard(eventsLock_);
    events_ = selectedCopiesOf(events);
    // The first event's type stands for the whole clip. It is atomic, apart from the list that
    // eventsLock_ guards.
    eventType_.store(events_.empty() ? kNoEventType : events_.front()->type(), std::memory_order_relaxed);
}

void Clipboard::pasteEventsToRegion(MidiRegion& region, uint32_t tick, int32_t type, uint8_t cc) {
    const int32_t held = eventType();
    // Pitch-bend values do not convert to controller values, nor back.
    if (type != held && (type == MidiEvent::kPitchBend || held == MidiEvent::kPitchBend)) return;
    // Comes before the empty check, so pasting an empty clip still clears the event selection.
    region.selectAllEvents(false, MidiEvent::kAnyType, MidiRegion::kAnyKey);
    {
        std::lock_guard<std::mutex> guard(eventsLock_);
        if (events_.empty()) return;
        // Measured from the first event in the list, which need not be the earliest.
        const int64_t shift = int64_t(tick) - events_.front()->pos();
        EventList copies;
        for (const auto& e : events_) {
            auto copy = e->copy();
            // Clamped at 0 before the cast, or a negative position would wrap to a huge tick. With
            // events at 480 and then 240 pasted at 100, the shift is -380: they land on 100 and,
            // instead of -140, on 0.
            copy->setPos(uint32_t(std::max<int64_t>(0, e->pos() + shift)));
            copy->setType(type);
            if (cc != kKeepController) copy->setKey(cc);
            copies.push_back(std::move(copy));
        }
        region.addEvents(copies);
    }
    recalculateTrackOf(region);
}

// Automation

bool Clipboard::containsAutomationType(uint32_t type) const {
    // The target is not compared, so a clip can be offered to another target of the same type.
    std::lock_guard<std::mutex> guard(arrayLock_);
    return automationClipboard_.points.size() > 0 && automationClipboard_.type == type;
}

void Clipboard::copyAutomationType(uint32_t type, int32_t target) {
    // Must come before the guard: deleteAutomation takes arrayLock_ itself, and a std::mutex
    // cannot be locked twice by one thread.
    deleteAutomation();
    std::lock_guard<std::mutex> guard(arrayLock_);
    automationClipboard_.type = type;
    automationClipboard_.targetId = target;
    const AutomationLane::Points lane = song().automator().getPos(type, target);
    AutomationLane::Points& kept = automationClipboard_.points;
    uint32_t firstPos = 0;
    for (size_t i = 0; i < lane.size(); ++i) {
        if (!lane.selected[i]) continue;
        // Positions are kept relative to the first selected point: 960 and 1200 become 0 and 240.
        // The four arrays grow together and share their index.
        if (kept.size() == 0) firstPos = lane.positions[i];
        kept.positions.push_back(lane.positions[i] - firstPos); // the lane's ticks never decrease
        kept.values.push_back(lane.values[i]);
        kept.curves.push_back(lane.curves[i]);
        kept.selected.push_back(1);
    }
}

void Clipboard::pasteAutomationType(uint32_t type, int32_t target, uint32_t tick) {
    std::lock_guard<std::mutex> guard(arrayLock_);
    const AutomationLane::Points& points = automationClipboard_.points;
    if (points.size() == 0) return;
    Automator& automator = song().automator();
    automator.selectAll(false, type, target);
    // Positions start at 0, so the last one is the clip's length. For length 240 pasted at 960,
    // the deletion gets the middle 1080 and the half width 120. It has to precede the writes, or
    // it would hit the new points.
    const uint32_t half = points.positions.back() / 2;
    automator.deleteValuesAt(tick + half, half, type, target);
    for (size_t i = 0; i < points.size(); ++i)
        automator.writeValue(points.values[i], tick + points.positions[i], points.curves[i], type, target,
                             false, true);
    post("automationChanged");
}

void Clipboard::deleteAutomation() {
    std::lock_guard<std::mutex> guard(arrayLock_);
    automationClipboard_ = AutomationClip{};
}

// Pad mappings

bool Clipboard::containsPadMapping(bool chord) const {
    std::lock_guard<std::mutex> guard(padsLock_);
    return chord ? !chordPads_.empty() : !drumPads_.empty();
}

void Clipboard::copyPadMapping(bool chord, const MidiTrack& track) {
    {
        // The block ends before the notice is posted, so that a handler asking containsPadMapping
        // does not meet a held lock. Chord and drum pads are kept apart, and copying one leaves
        // the other.
        std::lock_guard<std::mutex> guard(padsLock_);
        if (chord)
            chordPads_ = track.chordPads().copy();
        else
            drumPads_ = track.drumPads().copy();
    }
    post("keyboardToolsChanged");
}

void Clipboard::pastePadMapping(bool chord, MidiTrack& track) {
    // The pads are copied out and the lock released before the track is changed, so that nothing
    // the track sets off runs under padsLock_. An empty clip leaves the track's mapping alone.
    std::unique_lock<std::mutex> guard(padsLock_);
    if (chord) {
        auto pads = chordPads_;
        guard.unlock();
        if (!pads.empty()) track.setChordPadsFromArray(std::move(pads));
    } else {
        auto pads = drumPads_;
        guard.unlock();
        if (!pads.empty()) track.setDrumPadsFromArray(std::move(pads));
    }
}

} // namespace tonaro
