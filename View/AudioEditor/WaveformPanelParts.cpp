/*
 * Builds and positions the pieces around an editable waveform, and turns touches and times into
 * window changes and snapped seconds. The functions keep no state of their own: they change the
 * nodes passed in and read the snap and song from the shared project. addRulers comes first, since
 * applySnapTicks picks among the divisions it gives the bar ruler.
 */
#include "View/AudioEditor/WaveformPanelParts.h"

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiNote.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/AudioEditor/WaveformRulerNode.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro::waveform_panel {

namespace {
constexpr uint8_t kNoSnapDivision = 7;
constexpr double kLeastPinchSpread = 50;

} // namespace

Rulers addRulers(Pixwell& pixwell, PWNodeGroup* group, const std::shared_ptr<WaveformNode>& waveform, uint32_t ink,
                 platform::CGPoint labelsAt) {
    PWTextureManager& textures = pixwell.textureManager();
    const GuiConstants& gc = GuiConstants::sharedInstance();
    Song& song = Project::sharedInstance().song();
    Rulers r;
    r.time = std::make_shared<WaveformRulerNode>(&textures);
    r.time->setZ(2);
    r.time->setAlignment(0);
    r.time->setLabelFont(gc.fontSmall(), PWColor::colorWithHex(ink), labelsAt);
    r.time->setDivision(0, PWColor::colorWithHex(ink, 1.0f), 0, 1.0f);
    r.time->setDivision(1, PWColor::colorWithHex(ink, 0.9f), 0, 0.54f);
    r.time->setWaveform(waveform);
    group->addNode(r.time);
    r.ticks = std::make_shared<SongRulerNode>(&textures, song);
    r.ticks->setZ(2);
    r.ticks->setAlignment(0);
    r.ticks->setLabelFont(gc.fontSmall(), PWColor::colorWithHex(ink), labelsAt);
    const float alphas[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
    const float heights[] = {1.0f, 0.54f, 0.54f, 0.46f, 0.3f, 0.2f, 0.1f};
    // Both tables are indexed by division, so they need an entry for each d from 0 to 6.
    for (uint8_t d = 0; d <= 6; ++d) r.ticks->setDivision(d, PWColor::colorWithHex(ink, alphas[d]), 0, heights[d]);
    r.ticks->setLastVisibleDivision(2);
    r.ticks->setStrideFactorLabels(1.5f);
    r.ticks->setStrideFactorLines(0.5f);
    r.ticks->setMaxZoomTicks(48);
    const float scale = pixwell.screenScale();
    // Both speeds shrink as the screen scale grows: at scale 2 they are 0.45 and 0.35.
    r.ticks->setZoomSpeed(0.9f / scale);
    r.ticks->setScrollSpeed(0.7f / scale);
    r.ticks->setStartTick(0, song.ticksPerBar(), false);
    r.ticks->setVisible(false);
    group->addNode(r.ticks);
    return r;
}

void applySnapTicks(SongRulerNode& ruler) {
    const Project& project = Project::sharedInstance();
    const uint16_t snap = project.snapTicks();
    const uint8_t tuplet = project.snapTuplet();
    ruler.setSnapTicks(snap);
    ruler.setSnapTuplet(tuplet);
    int d = kNoSnapDivision;
    if (snap > 0) {
        // Counts how often the bar halves to reach the snap. With 192 ticks per bar, a snap of 48
        // gives 2, and a snap of 384, longer than the bar, gives -1 and so division 0. The test
        // before it avoids dividing by 0.
        const double q = std::log2(double(project.song().ticksPerBar()) / snap);
        d = q < 0 ? 0 : int(q);
    }
    // For a tuplet of 1 the result is one division finer, so 2 becomes 3; the cap at 5 keeps it at
    // 6, the last one addRulers sets up.
    ruler.setLastVisibleDivision(uint8_t(tuplet == 1 ? std::min(d, 5) + 1 : d));
    ruler.calculateVisibleGrid();
}

void placeSelection(const SelectionNodes& n, double a, double b, int channels, bool none) {
    if (none) {
        for (PWNode* overlay : n.overlays) overlay->setVisible(false);
        return;
    }
    const platform::CGPoint origin = n.rulerBg->position();
    const double handleW = n.handleLeft->size().width;
    n.handleLeft->setPosition({origin.x + a - n.shiftLeft.x, origin.y + n.shiftLeft.y});
    n.handleLeft->setVisible(origin.x - handleW < a);
    n.handleRight->setPosition({origin.x + b + n.shiftLeft.x, origin.y + n.shiftRight.y});
    n.handleRight->setVisible(origin.x + n.rulerBg->size().width + handleW > b);
    // Done after the handles are placed, as they follow the unclipped pixels. A selection wholly
    // to the right, say 600 to 700 over 500 pixels, leaves b - a at -100, which becomes a width of
    // 0.
    b = std::min(b, n.waveform.width);
    a = std::max(a, 0.0);
    if (channels == 1) {
        n.overlays[0]->setPosition({a, 0});
        n.overlays[0]->setSize({std::max(b - a, 0.0), n.waveform.height});
        n.overlays[0]->setVisible(true);
        n.overlays[1]->setVisible(false);
    } else if (channels == 2) {
        const double h = n.waveform.height / 2;
        n.overlays[0]->setPosition({a, 0});
        n.overlays[1]->setPosition({a, h});
        for (PWNode* overlay : n.overlays) {
            overlay->setSize({std::max(b - a, 0.0), h});
            overlay->setVisible(true);
        }
    }
}

bool pinchWaveform(WaveformNode& waveform, const PWTouchHandler& touches, const PWTouch& touch,
                   const platform::CGRect& area, platform::CGPoint rulerAt, float width) {
    std::shared_ptr<PWTouch> other;
    for (const auto& held : touches.getTouchesWithPosInRect(area))
        if (held->touchId() != touch.touchId()) {
            other = held;
            break;
        }
    if (!other) return false;
    // Orders the fingers from left to right, so the spread below is never negative. Only the
    // horizontal distance counts: points at 100 and 140 are 40 apart and too close.
    const bool touchFirst = touch.pos().x <= other->pos().x;
    const PWTouch& first = touchFirst ? touch : *other;
    const PWTouch& second = touchFirst ? *other : touch;
    if (second.pos().x - first.pos().x < kLeastPinchSpread) return false;
    waveform.setStartSecFromTouchPoints(platform::CGPointMinus(first.pos(), rulerAt), platform::CGPointMinus(first.posPrev(), rulerAt),
                                        platform::CGPointMinus(second.pos(), rulerAt), platform::CGPointMinus(second.posPrev(), rulerAt), width);
    return true;
}

float snapToSongGrid(float seconds, float inSec, int64_t pos) {
    const Project& project = Project::sharedInstance();
    const Song& song = project.song();
    // Snapping happens on the song's ticks, not the sound's own time. If 2 s past inSec were 200
    // ticks and pos 100, t would be 300; were that snapped to 288, the result would be inSec plus
    // the time of 188 ticks.
    const double t = double(song.convertSecondsToTicks(seconds - inSec)) + double(pos);
    const uint32_t q = MidiNote::quantizeTick(uint32_t(std::max(t, 0.0)),
                                              song.getSnapQuantParamsForTicks(project.snapTicks(), project.snapTuplet()));
    // q is widened to signed before the subtraction, so a grid tick ahead of pos gives a negative
    // offset instead of wrapping around.
    return inSec + song.convertTicksToSeconds(int32_t(int64_t(q) - pos));
}

} // namespace tonaro::waveform_panel
