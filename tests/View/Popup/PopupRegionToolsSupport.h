#pragma once
// A MIDI track of the shared song with one region of notes, for the popups that quantize
// and transpose, and a wait for work those popups hand to a global queue.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "platform/Dispatch.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** A region at `pos` on a new MIDI track, with a note of 24 ticks at each (absolute) tick
    and key. */
inline std::shared_ptr<MidiRegion> addMidiRegion(uint32_t pos, std::initializer_list<std::pair<uint32_t, uint8_t>> notes,
                                                 std::shared_ptr<MidiTrack>* trackOut = nullptr) {
    Song& song = Project::sharedInstance().song();
    auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(4 * song.ticksPerBar());
    for (const auto& [at, key] : notes) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(at);
        note->setLength(24);
        note->setKey(key);
        region->addNote(note);
    }
    track->addRegion(region);
    if (trackOut) *trackOut = track;
    return region;
}

/** The notes' (position, key) in the region's order. */
inline std::vector<std::pair<uint32_t, uint8_t>> noteStarts(MidiRegion& region) {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (const auto& note : region.notes())
        out.emplace_back(note->pos(), note->key());
    return out;
}

/** Polls for up to two seconds, stretched by the machine's load; asks `done` only while no
    global queue runs a task (a popup applies its tool there). */
inline bool eventually(const std::function<bool()>& done) {
    const auto until = testing::deadlineIn(2);
    while (!(platform::globalQueuesIdleForTesting() && done())) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace tonaro::test
