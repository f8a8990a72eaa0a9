#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Audio/AutomationLane.h"
#include "Model/Project/Chord.h"
#include "Model/Project/QuantParams.h"
#include "platform/Sync.h"

namespace tonaro {

class AudioRegion;
class MidiEvent;
class MidiNote;
class MidiRegion;
class MidiTrack;
class RegionTemplate;
class SNSound;

/** The process-wide store behind copy and paste: regions with the track layout they came
    from and the sounds they play, MIDI notes, controller events of one kind, a run of
    automation points and a drum-pad and a chord-pad mapping. Each content is independent
    and survives project loads; pasting regions re-links and copies their audio files into
    whichever project is open. Main thread.
    Locks: regionsLock before the song's track list and before a track's region list;
    notes, events, automation points and pad mappings each under a lock of their own. */
class Clipboard final {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;
    using NoteList = std::vector<std::shared_ptr<MidiNote>>;
    using EventList = std::vector<std::shared_ptr<MidiEvent>>;

    /** Kind of the copied events while none were copied. */
    static constexpr int32_t kNoEventType = 13;
    /** Controller number that keeps the copied events' own numbers. */
    static constexpr uint8_t kKeepController = 128;

    static Clipboard& sharedInstance();
    /** Tests make their own instances. */
    Clipboard();
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Regions

    bool containsRegions() const;
    /** Replaces the region content with copies of the song's selected regions, one list per
        track from the first track with a selection to the last track. Nothing while a copy
        runs or the project loads. */
    void copySelectedRegions();
    /** Pastes the regions from the track number on, the block starting at the (quantised)
        tick, and leaves them selected. Nothing while a paste runs or the project loads. */
    void pasteRegionsAtTrack(uint16_t trackNumber, uint32_t tick);
    /** Rebuilds the sounds by path, the file sizes and the region counts from the regions. */
    void updateFileDictionaries();
    /** The clipboard's audio regions whose sound's path equals the path, ignoring case. */
    std::vector<std::shared_ptr<AudioRegion>> getAudioRegionsLinkedToFile(const std::string& path) const;
    /** The clipboard's sound with that path; nullptr when none. */
    std::shared_ptr<SNSound> getSoundForPathInClipboard(const std::string& path) const;
    /** Before a file is changed in place: the clipboard's regions that play it get a sound
        of their own on a copy in the temporary folder. */
    void makeSoundIndependent(const std::string& path);
    /** Regions counted by the last updateFileDictionaries(). */
    int32_t numberOfRegionsOnClipboard() const;
    /** Audio regions with a file among them. */
    int32_t numberOfAudioRegionsOnClipboard() const;

    /** A paste onto a region of the paste track starts behind it. */
    bool autoMove() const { return autoMove_.load(std::memory_order_relaxed); }
    void setAutoMove(bool v) { autoMove_.store(v, std::memory_order_relaxed); }
    /** Quantisation of the paste position; the paste fills in the song's time base. */
    QuantParams autoMoveQuant() const;
    void setAutoMoveQuant(const QuantParams& q);
    /** Note division of autoMoveQuant (ticks per beat × 4 / snap ticks; 0 = no snap). */
    void setAutoMoveQuantGrid(uint8_t grid);

    // Notes

    bool containsNotes() const;
    /** Keeps a selected copy of each note. */
    void copyNotes(const NoteList& notes);
    /** Adds copies of the notes, the first one at the tick, as the region's only selected
        notes; the region's track rebuilds its events. */
    void pasteNotesToRegion(MidiRegion& region, uint32_t tick);

    // Controller events

    bool containsEvents() const;
    /** Kind of the copied events; kNoEventType while none were copied. */
    int32_t eventType() const { return eventType_.load(std::memory_order_relaxed); }
    /** Keeps a selected copy of each event; the first one gives the kind. */
    void copyEvents(const EventList& events);
    /** Adds copies of the events as kind `type` (and controller `cc` unless
        kKeepController), the first one at the tick, as the region's only selected events.
        Refused between pitch bend and any other kind. */
    void pasteEventsToRegion(MidiRegion& region, uint32_t tick, int32_t type, uint8_t cc);

    // Automation

    /** Points of this type are held. */
    bool containsAutomationType(uint32_t type) const;
    /** Keeps the selected points of the lane, positions relative to the first of them. */
    void copyAutomationType(uint32_t type, int32_t target);
    /** Writes the points, the first at the tick, as the lane's only selected points, after
        clearing the lane's points within half the run's length of its middle. Posts
        "automationChanged". */
    void pasteAutomationType(uint32_t type, int32_t target, uint32_t tick);
    void deleteAutomation();

    // Pad mappings (chord: chord pads, else drum pads)

    bool containsPadMapping(bool chord) const;
    /** Keeps a copy of the track's pads; posts "keyboardToolsChanged". */
    void copyPadMapping(bool chord, const MidiTrack& track);
    /** Replaces the track's pads with the copy when one is held. */
    void pastePadMapping(bool chord, MidiTrack& track);

private:
    friend class ClipboardRegionPaste;

    /** The copied automation points; the arrays all have the same size. */
    struct AutomationClip {
        uint32_t type = 0;
        int32_t targetId = 0;
        AutomationLane::Points points;
    };

    /** Calls visit(region) for every copied audio region; the caller holds regionsLock_. */
    void forEachAudioRegionLocked(const std::function<void(AudioRegion&)>& visit) const;
    void updateFileDictionariesLocked();
    /** Deletes the hidden and the audio files of the temporary folder. */
    static void deleteTemporaryCopies();
    /** A sound on a copy of the file in the temporary folder; nullptr when that fails. */
    static std::shared_ptr<SNSound> makeTemporaryCopyOf(const std::string& path, SNSound* original);

    std::vector<RegionList> regions_;                                           // guarded by regionsLock_
    std::vector<uint16_t> regionTrackNumbers_;                                  // guarded by regionsLock_
    std::map<std::string, std::shared_ptr<SNSound>> filePathSoundCombinations_; // guarded by regionsLock_
    std::map<std::string, float> fileSize_;       // path → MB; guarded by regionsLock_
    int32_t numberOfRegionsOnClipboard_ = 0;      // guarded by regionsLock_
    int32_t numberOfAudioRegionsOnClipboard_ = 0; // guarded by regionsLock_
    mutable platform::MonitorLock regionsLock_;

    NoteList notes_; // guarded by notesLock_
    mutable std::mutex notesLock_;
    EventList events_; // guarded by eventsLock_
    std::atomic<int32_t> eventType_{kNoEventType};
    mutable std::mutex eventsLock_;

    AutomationClip automationClipboard_; // guarded by arrayLock_
    mutable std::mutex arrayLock_;

    std::vector<uint8_t> drumPads_;    // guarded by padsLock_
    std::vector<ChordKeys> chordPads_; // guarded by padsLock_
    mutable std::mutex padsLock_;

    std::atomic<bool> autoMove_{false};
    QuantParams autoMoveQuant_; // guarded by quantLock_
    mutable std::mutex quantLock_;

    /** Held while a copy or a paste of regions runs. */
    std::mutex copyRunning_;
    std::mutex pasteRunning_;
};

} // namespace tonaro
