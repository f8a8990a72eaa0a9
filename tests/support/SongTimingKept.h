#pragma once
// A scope that gives the shared song back the time base and transport it had at its start.

#include <cstdint>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"

namespace tonaro::testing {

/** Test thread. Keeps the shared song's tempo, beats per bar, length, locators, loop flag and
    cursor, and sets them back when it ends: the song lives for the whole test program, and a later
    case that draws bars or times reads what an earlier one set. */
class SongTimingKept final {
public:
    SongTimingKept()
        : tempo_(song().tempo()), signature_(song().signature()), length_(song().length()),
          markerLeft_(song().markerLeft()), markerRight_(song().markerRight()), looping_(song().looping()),
          cursor_(song().cursor()) {}
    ~SongTimingKept() {
        Song& s = song();
        s.setTempo(tempo_);
        s.setSignature(signature_);
        s.setLength(length_);
        s.setMarkerLeft(0);
        s.setMarkerRight(markerRight_);
        s.setMarkerLeft(markerLeft_);
        s.setLooping(looping_);
        s.setCursor(cursor_);
    }
    SongTimingKept(const SongTimingKept&) = delete;
    SongTimingKept& operator=(const SongTimingKept&) = delete;

private:
    static Song& song() { return Project::sharedInstance().song(); }

    float tempo_;
    uint8_t signature_;
    uint32_t length_;
    uint32_t markerLeft_;
    uint32_t markerRight_;
    bool looping_;
    int32_t cursor_;
};

} // namespace tonaro::testing
