#pragma once
// Parts the two waveform editors (the arrange audio editor and the sampler's sample editor)
// build alike: their time and bar rulers, the bar ruler's snap grid, the selection's overlays
// and ruler handles, and times snapped to the song's grid.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Geometry.h"

namespace tonaro {

class Pixwell;
class PWTouch;
class PWTouchHandler;
class PWNode;
class PWNodeGroup;
class Song;
class SongRulerNode;
class WaveformNode;
class WaveformRulerNode;

namespace waveform_panel {

/** Both rulers in the group at z 2, labels and lines in one colour: the time ruler over the
    waveform (shown) and the song's bar ruler (hidden) with its seven divisions. */
struct Rulers {
    std::shared_ptr<WaveformRulerNode> time;
    std::shared_ptr<SongRulerNode> ticks;
};
Rulers addRulers(Pixwell& pixwell, PWNodeGroup* group, const std::shared_ptr<WaveformNode>& waveform, uint32_t ink,
                 platform::CGPoint labelsAt);

/** The bar ruler takes the project's snap and shows divisions down to it. */
void applySnapTicks(SongRulerNode& ruler);

/** Nodes that show the selection. */
struct SelectionNodes {
    PWNode* rulerBg;
    PWNode* handleLeft;
    PWNode* handleRight;
    std::array<PWNode*, 2> overlays;
    platform::CGSize waveform;
    /** Shifts of the left and right handle (y plus the lift). */
    platform::CGPoint shiftLeft, shiftRight;
};
/** Handles at the selection's pixels a and b (shown while near the ruler) and the overlays
    over one channel or the two halves of two; both 0 hides the overlays. */
void placeSelection(const SelectionNodes& nodes, double a, double b, int channels, bool none);

/** Two fingers on the waveform (its frame `area` in scene coordinates) zoom and scroll it,
    the fingers' points taken from `rulerAt` over a ruler `width` wide; false when there is no
    second finger or the two are less than 50 points apart. */
bool pinchWaveform(WaveformNode& waveform, const PWTouchHandler& touches, const PWTouch& touch,
                   const platform::CGRect& area, platform::CGPoint rulerAt, float width);

/** Seconds of a sound snapped to the song's grid, the sound starting at tick `pos` from
    `inSec` seconds into it. */
float snapToSongGrid(float seconds, float inSec, int64_t pos);

} // namespace waveform_panel
} // namespace tonaro
