#pragma once

#include <atomic>
#include <cstdint>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

/** The input panel's pads. Minimal form: the view the panel shows for tracks whose input
    type is pads, with the queries the panel asks; no pads are drawn or played yet. */
class PadView : public ViewTemplate {
public:
    /** In `group` (the scene-graph root when null) at `z`; hidden. */
    PadView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);

    /** An edit popup is open and claims every touch. */
    bool exclusiveTouch() const { return false; }
    bool isEditMode() const { return false; }
    /** Chord pads (true) or drum pads. */
    bool chordMode() const { return false; }
    uint8_t chordEditMode() const { return chordEditMode_.load(); }
    void setChordEditMode(uint8_t mode) { chordEditMode_.store(mode); }
    void releaseAllTouchedPads() {}
    void drawAllPadsUp() {}
    void copyBtnTouched() {}
    void pasteBtnTouched() {}

private:
    std::atomic<uint8_t> chordEditMode_{0};
};

} // namespace tonaro
