#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Model/Project/ChangeNotice.h"
#include "Pixwell/Nodes/PWColor.h"
#include "platform/Sync.h"

namespace tonaro {

class MidiEvent;
class PWTexture;
class RegionTemplate;
class SNBus;

/** Base of the track kinds: the sorted region list, the sequencer events the playback
    thread walks with a cursor, number and run-unique id, name, icon, colour, mute, solo
    and arm state, notes, the engine bus that is the track's mixer channel, the output
    buses it feeds and the track holding its frozen rendering.
    Locks: regionsLock() and the output-bus list are recursive; eventsLock() guards events
    and the event cursor and comes before regionsLock(). */
class TrackTemplate {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;
    using EventList = std::vector<std::shared_ptr<MidiEvent>>;

    /** Number of a track not yet in a song. */
    static constexpr uint16_t kNoTrackNumber = 65535;

    TrackTemplate();
    virtual ~TrackTemplate();
    TrackTemplate(const TrackTemplate&) = delete;
    TrackTemplate& operator=(const TrackTemplate&) = delete;

    /** The next run-unique id, from 1; safe from any thread. */
    static uint32_t getNewTrackId();
    /** Gain as dB text: "-∞" below 1e-9, one decimal below -99.9 dB, else two. */
    static std::string getStringForVolume(float gain);
    /** Pan -1..1 as "C", "L", "R" or "25L" style text. */
    static std::string getStringForPan(float pan);

    virtual std::string description() const;

    // Identity

    /** 1-based position in the song. */
    uint16_t trackNumber() const { return trackNumber_.load(std::memory_order_relaxed); }
    virtual void setTrackNumber(uint16_t number);
    uint32_t trackId() const { return trackId_; }
    void setTrackId(uint32_t id) { trackId_ = id; }
    /** A copy: saves read it on their own threads while the main thread renames. */
    std::optional<std::string> name() const {
        std::lock_guard guard(nameLock_);
        return name_;
    }
    /** Stores a file-safe form of the name and posts "trackNameChanged" (low-priority queue). */
    void setName(const std::optional<std::string>& name);
    /** Any thread: a copy, as the icon may be replaced meanwhile (the instrument rack's queue). */
    std::shared_ptr<PWTexture> icon() const { return icon_.load(); }
    void setIcon(std::shared_ptr<PWTexture> icon) { icon_.store(std::move(icon)); }
    const PWColor& color() const { return color_; }
    void setColor(const PWColor& color) { color_ = color; }
    /** The notepad writes the notes on the main thread while saves read them elsewhere. */
    std::string textNotes() const {
        std::lock_guard guard(textNotesLock_);
        return textNotes_;
    }
    void setTextNotes(std::string notes) {
        std::lock_guard guard(textNotesLock_);
        textNotes_ = std::move(notes);
    }

    // State

    bool mute() const { return mute_.load(std::memory_order_relaxed); }
    /** The bus is muted while muted or frozen. */
    virtual void setMute(bool mute);
    bool solo() const { return solo_.load(std::memory_order_relaxed); }
    void setSolo(bool solo) { solo_.store(solo, std::memory_order_relaxed); }
    bool armed() const { return armed_.load(std::memory_order_relaxed); }
    void setArmed(bool armed) { armed_.store(armed, std::memory_order_relaxed); }
    /** The audio track holding this track's frozen rendering; nullptr when not frozen. Any
        thread: a copy, as a freeze on its queue may replace it meanwhile. */
    std::shared_ptr<TrackTemplate> frozenByTrack() const { return frozenByTrack_.load(); }
    void setFrozenByTrack(std::shared_ptr<TrackTemplate> track);

    // Mixer channel

    /** A counted copy: the song's reload replaces the bus while the views read it. */
    std::shared_ptr<SNBus> bus() const { return bus_.load(); }
    /** Connects a new bus to every listed output bus. */
    virtual void setBus(std::shared_ptr<SNBus> bus);
    /** Linear gain into the bus; on a change, "trackVolumePanChanged" (the track as its sender)
        is posted on the main thread at the main queue's next turn, once for the changes of
        either told meanwhile. */
    void setVolume(float gain);
    /** Clamped to -1..1 and rounded to hundredths; posts "trackVolumePanChanged" on a change. */
    void setPan(float pan);
    /** Adds an output bus number (1 = main output) once and connects the bus to it. */
    void addOutputBusNumber(uint8_t number);
    void removeOutputBusNumber(uint8_t number);
    /** A copy of the list; empty when none. */
    std::vector<uint8_t> getOutputBusNumbers() const;

    // Regions (each operation holds regionsLock())

    /** The live list; hold regionsLock() while using it. */
    RegionList& regions() { return regions_; }
    const RegionList& regions() const { return regions_; }
    platform::MonitorLock& regionsLock() const { return regionsLock_; }
    /** Inserts in sort order; nullptr is ignored. */
    void addRegion(std::shared_ptr<RegionTemplate> region);
    void deleteRegion(const std::shared_ptr<RegionTemplate>& region);
    void deleteRegions(const RegionList& regions);
    /** Re-sorts with RegionTemplate::compare. */
    void sortRegions();
    uint32_t getNumSelectedRegions() const;
    RegionList getSelectedRegions() const;
    /** Smallest pos among the selected regions (the first on ties). */
    std::shared_ptr<RegionTemplate> getFirstSelectedRegion() const;
    /** Largest end among the selected regions (the first on ties). */
    std::shared_ptr<RegionTemplate> getLastSelectedRegion() const;
    /** The end of the last region; 0 without regions. */
    uint32_t getRealLength() const;
    std::shared_ptr<RegionTemplate> getRecordingRegion() const;
    void selectAllRegions();
    void deselectAllRegions();
    /** Selects the first region with pos <= tick <= end. */
    bool selectRegionAtTick(uint32_t tick);
    void nameAllRegions(const std::optional<std::string>& name);
    /** Moves the selected regions (never before 0); the list is not re-sorted. Answers the count. */
    uint16_t moveSelectedRegionsByTicks(int32_t d);
    /** Selected regions' gain + d, clamped to 0..1. Answers the count. */
    virtual uint16_t changeSelectedRegionGainBy(float d);
    /** Selected regions' attack + d, clamped to 0..length - release. */
    virtual uint16_t changeSelectedRegionAttackBy(int32_t d);
    /** Selected regions' release - d, clamped to 0..length - attack: dragging towards the
        end shortens the fade-out. */
    virtual uint16_t changeSelectedRegionReleaseBy(int32_t d);

    // Sequencer events

    /** The live list; hold eventsLock() while using it. */
    EventList& events() { return events_; }
    const EventList& events() const { return events_; }
    platform::Semaphore& eventsLock() const { return eventsLock_; }
    /** Index of the next event to play. */
    uint32_t eventCursor() const { return eventCursor_.load(std::memory_order_relaxed); }
    void setEventCursor(uint32_t index) { eventCursor_.store(index, std::memory_order_relaxed); }
    /** The cursor must be set again before it is used. */
    bool eventCursorInvalid() const { return eventCursorInvalid_.load(std::memory_order_relaxed); }
    void setEventCursorInvalid(bool v) { eventCursorInvalid_.store(v, std::memory_order_relaxed); }
    /** Track kinds rebuild the events first; the base invalidates the cursor and with
        notify posts "trackContentChanged" (default-priority queue). */
    virtual void calculateEventsAndNotify(bool notify);
    /** Cursor = the first event at or after the tick (the event count when none). */
    virtual void setEventCursorToPos(uint32_t tick);

protected:
    /** "<Class #n | ID = id | Name = name | r regions | e events | eventCursor=c" (no closing bracket). */
    std::string describeTrackFields(const char* className) const;

private:
    /** Applies the edit to every selected region under regionsLock(); answers how many. */
    template <typename Edit> uint16_t editSelectedRegions(Edit&& edit);

    RegionList regions_; // guarded by regionsLock_
    mutable platform::MonitorLock regionsLock_;
    EventList events_; // guarded by eventsLock_
    mutable platform::Semaphore eventsLock_{1};
    std::atomic<uint32_t> eventCursor_{0};
    std::atomic<bool> eventCursorInvalid_{true};

    mutable std::mutex nameLock_;
    std::optional<std::string> name_; // guarded by nameLock_
    std::atomic<uint16_t> trackNumber_{kNoTrackNumber};
    uint32_t trackId_;
    std::atomic<std::shared_ptr<PWTexture>> icon_;
    PWColor color_;
    std::atomic<bool> mute_{false};
    std::atomic<bool> solo_{false};
    std::atomic<bool> armed_{false};
    mutable std::mutex textNotesLock_;
    std::string textNotes_; // guarded by textNotesLock_
    std::atomic<std::shared_ptr<SNBus>> bus_;
    /** The "trackVolumePanChanged" notices of every track, kept to the process's end. */
    static MainTurnNotices& volumePanNotices();
    ChangeNotice volumePanChanged_{volumePanNotices(), platform::QueuePriority::Low, this};
    std::vector<uint8_t> outputBusNumbers_; // guarded by outputBusNumbersLock_
    mutable platform::MonitorLock outputBusNumbersLock_;
    std::atomic<std::shared_ptr<TrackTemplate>> frozenByTrack_;
};

} // namespace tonaro
