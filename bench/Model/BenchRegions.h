#pragma once
// Song content the transport benchmarks play, and a count of what a load brought in.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"

namespace tonaro::bench {

/** A region of `length` ticks with a six-tick note of `key` every `spacing` ticks from `first`. */
inline std::shared_ptr<MidiRegion> regionOfRepeatedNote(uint32_t length, uint32_t first, uint32_t spacing,
                                                        uint8_t key) {
    auto region = std::make_shared<MidiRegion>();
    region->setLength(length);
    for (uint32_t tick = first; tick < length; tick += spacing) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(tick);
        note->setLength(6);
        note->setKey(key);
        note->setVelocity(100);
        region->addNote(note);
    }
    return region;
}

/** Notes in the song's MIDI regions. */
inline size_t noteCount(Song& song) {
    size_t notes = 0;
    platform::MonitorGuard lock(song.tracksLock());
    for (const auto& track : song.tracks()) {
        platform::MonitorGuard regions(track->regionsLock());
        for (const auto& region : track->regions())
            if (auto* midi = dynamic_cast<MidiRegion*>(region.get())) notes += midi->notes().size();
    }
    return notes;
}

} // namespace tonaro::bench
