#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** A pad editor's undo step, kept when the editor closes, and the refusal of its edits while
    the song is being rebuilt: the song being replaced would take them with it. Main thread. */
class PadEditStep final {
public:
    /** Tells the user and answers true while the song is being rebuilt; else the caller edits. */
    bool editRefused();
    /** The step of `undoType` for the track; while the song is being rebuilt none, and edits
        made since the last step are told lost. */
    void closed(int32_t undoType, uint16_t trackNumber);

private:
    std::atomic<bool> edited_{false}; // since the last step
};

} // namespace tonaro
