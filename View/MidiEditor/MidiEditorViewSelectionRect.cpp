// The MIDI editor's rubber band: a finger resting on empty space shows the pulsing
// indicator after 0.1 s and opens the band 0.25 s later; lifting selects what lies inside.
// The delayed steps run on the touch queue, so they never race the touch that aborts them.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {

using platform::CGPoint;

namespace {

constexpr double kIndicatorDelaySeconds = 0.1;
constexpr double kBandDelaySeconds = 0.25;
// The same length as the wait for the band, so the grow animations can still be running when
// openSelectionBand starts.
constexpr float kIndicatorGrowSeconds = 0.25f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseScale = 0.8f;

// Process-wide: a delayed step acts only when no newer request of its kind was made since.
std::atomic<uint32_t> selectionIndicatorRequests{0};
std::atomic<uint32_t> selectionBandRequests{0};

} // namespace

void MidiEditorView::selectionRectTouchBegan(CGPoint p) {
    touch_.touchStartsSelectionRect = true;
    // The flag alone cannot tell two quick touches apart, as the second sets it again. With
    // request 5 pending, a new touch makes the counter 6, and the step that carries 5 does
    // nothing.
    const uint32_t request = ++selectionIndicatorRequests;
    afterOnTouchQueue(kIndicatorDelaySeconds, [this, request, p] { showSelectionIndicator(request, p); });
}

void MidiEditorView::showSelectionIndicator(uint32_t request, CGPoint p) {
    if (!touch_.touchStartsSelectionRect || request != selectionIndicatorRequests.load()) return;
    selectionIndicator_->setPosition(p);
    selectionIndicator_->setVisible(true);
    selectionIndicator_->addAnimation(PWAnimation::fade(kIndicatorGrowSeconds, 0.1f, 0.9f));
    selectionIndicator_->addAnimation(PWAnimation::scale(kIndicatorGrowSeconds, 0.1f, 1.0f));
    // Counted only now, so the band's wait starts from the indicator and it opens about 0.35 s
    // after the touch.
    const uint32_t band = ++selectionBandRequests;
    afterOnTouchQueue(kBandDelaySeconds, [this, band] { openSelectionBand(band); });
}

void MidiEditorView::openSelectionBand(uint32_t request) {
    if (!touch_.touchStartsSelectionRect || request != selectionBandRequests.load()) return;
    // From here on the visible box, and no longer this flag, tells the move handlers that a band
    // is under way.
    touch_.touchStartsSelectionRect = false;
    selectionIndicator_->finishAnimations();
    PWAnimation pulse(PWAnimation::kPulseScale, kPulseSeconds);
    pulse.setStartCoord({1.0, 1.0});
    pulse.setEndCoord({kPulseScale, kPulseScale});
    pulse.setExponent(0);
    pulse.setLoop(true);
    selectionIndicator_->addAnimation(pulse);
    selectionBox_->setVisible(true);
    // Sizes the box for where the finger is now, since it may lift without another move.
    updateSelectionRect();
}

void MidiEditorView::abortSelectionIndicator() {
    // Cleared even when the indicator is still hidden: in the first 0.1 s only this stops the
    // pending step.
    touch_.touchStartsSelectionRect = false;
    if (!selectionIndicator_->visible()) return;
    selectionIndicator_->setVisible(false);
    selectionIndicator_->removeAnimations();
}

void MidiEditorView::selectionRectTouchMoved(const PWTouch& touch) {
    // Scrolling comes first because the box is laid out from the ruler's current tick positions.
    autoScroll(touch);
    updateSelectionRect();
    abortSelectionIndicator();
}

// Lays out the box from ticks and values rather than finger pixels, so the corner where the touch
// began stays on its tick while the view scrolls under it.
void MidiEditorView::updateSelectionRect() {
    const uint32_t from = std::min(touch_.touchStartTick, touch_.touchCurrentTick);
    const uint32_t to = std::max(touch_.touchStartTick, touch_.touchCurrentTick);
    const double rulerX = groupRuler_->position().x;
    const double left = rulerX + std::max(0.0f, std::round(ruler_->getXfromTick(float(from))));
    const double right = rulerX + std::round(ruler_->getXfromTick(float(to)));
    double y1, y2;
    if (paramMode_.load()) {
        const auto y = [&](float v) {
            return std::round(eventNode_->getYfromValue(std::clamp(v, 0.0f, 1.0f))) + eventNode_->position().y;
        };
        y1 = y(touch_.touchStartValue);
        y2 = y(touch_.touchCurrentValue);
    } else {
        // In the note area the corners stop at the shown keys: with a start of 48 and a range of
        // 24, key 80 is drawn at 72.
        const float low = pianoroll_->keyStart(), high = low + pianoroll_->keyRange();
        const auto y = [&](float key) {
            return std::round(regionNode_->getYFromKey(std::clamp(key, low, high))) + regionNode_->position().y;
        };
        y1 = y(touch_.touchStartValue);
        y2 = y(touch_.touchCurrentValue);
    }
    PWThread& render = pixwell_.textureManager().renderThread();
    // Rendering pauses around the two setters so that no frame shows the new position with the old
    // size.
    render.setAllowRendering(false);
    selectionBox_->setPosition({left, y1});
    selectionBox_->setSize({right - left, y2 - y1});
    render.setAllowRendering(true);
}

void MidiEditorView::selectionRectTouchEnded(const PWTouch& touch) {
    const bool param = paramMode_.load();
    const std::shared_ptr<MidiRegion> shown = param ? eventNode_->region() : regionNode_->region();
    if (shown) {
        // The region's last tick: position 960 and length 1920 give 2879. The 64-bit sum lets an
        // empty region at 0 give -1, which is then raised to 0.
        const uint32_t last = uint32_t(std::max<int64_t>(0, int64_t(shown->pos()) + shown->length() - 1));
        const uint32_t lo = std::min({touch_.touchStartTick, touch_.touchCurrentTick, last});
        const uint32_t hi = std::min(std::max(touch_.touchStartTick, touch_.touchCurrentTick), last);
        const float vlo = std::min(touch_.touchStartValue, touch_.touchCurrentValue);
        const float vhi = std::max(touch_.touchStartValue, touch_.touchCurrentValue);
        if (param) {
            const int32_t kind = parameter_.load();
            const uint8_t key = laneKey();
            // A band that catches no event clears the lane's selection, unless the touch asked to
            // keep it.
            if (shown->selectEventsFromTick(lo, hi, vlo, vhi, kind, key, false) == 0 &&
                !touch_.preventDeselectOnTouchEnded)
                shown->selectAllEvents(false, kind, key);
        } else {
            endBandOnNotes(*shown, lo, hi, vlo, vhi, !touch.movedAmplyX() && !touch.movedAmplyY());
        }
    }
    selectionBox_->setVisible(false);
    redrawNotes();
    eventNode_->setFrameChanged(true);
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::endBandOnNotes(MidiRegion& shown, uint32_t lo, uint32_t hi, float vlo, float vhi, bool tap) {
    // A value such as 60.7 lies in key 60's row. The clamp comes before the cast because a
    // negative float does not convert to uint8_t in a defined way.
    const auto key = [](float v) { return uint8_t(std::clamp(std::floor(v), 0.0f, 127.0f)); };
    const MidiRegion::NoteList found = shown.getNotesFrom(lo, hi, key(vlo), key(vhi));
    // The band adds to the selection.
    for (const auto& note : found) note->setSelected(true);
    // A tap on empty space clears the selection, while a dragged band that finds nothing leaves it
    // as it was.
    if (found.empty() && tap) shown.selectAllNotes(false);
    // The keyboard then shows the keys this band caught, not those of the whole selection.
    pianoroll_->setAllKeysUp();
    for (const auto& note : found) pianoroll_->setKey(note->key(), true);
}

} // namespace tonaro
