// The audio editor's touches: resizing and renaming from the top bar, the minimap and its
// handles, the selection handles and the playhead on the ruler, the transport buttons, the
// action list, the tempo button, scrolling and two-finger zooming of the waveform. All run
// on the touch queue; nothing is done while an action runs.

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/AudioEditor/WaveformPanelParts.h"
#include "View/Common/EditorPanelParts.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// Applied in the second pass of touchBegan, when no finger is directly on a handle.
constexpr float kHandleTouchFactor = 2;

bool contains(const CGRect& rect, CGPoint p) {
    return platform::CGRectContainsPoint(rect, p);
}

CGPoint minus(CGPoint p, CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

CGPoint plus(CGPoint p, CGPoint origin) {
    return {p.x + origin.x, p.y + origin.y};
}

} // namespace

PWTouchHandler& AudioEditorView::touches() const {
    return pixwell_.touchHandler();
}

// Touch positions come in scene coordinates while the frames here are the panel's, so every
// position is converted first. With the panel at (100, 400), the scene point (130, 420) becomes
// (30, 20).
CGPoint AudioEditorView::panelPoint(CGPoint scene) const {
    return minus(scene, rootGroup()->frame().origin);
}

// A node's frame is relative to its group, so the group's position is added. A null group leaves
// the frame as it is.
CGRect AudioEditorView::inGroup(PWNodeTemplate* node, PWNodeGroup* group) const {
    CGRect rect = node->frame();
    if (group) rect.origin = {rect.origin.x + group->position().x, rect.origin.y + group->position().y};
    return rect;
}

// Takes panel coordinates and hands over the panel's origin too, since the touch handler works in
// the scene's.
uint8_t AudioEditorView::touchesStartedIn(const CGRect& panelRect) const {
    return editor_panel::touchesStartedIn(touches(), panelRect, rootGroup()->frame().origin);
}

bool AudioEditorView::holdsMinimapHandle(uint32_t id) const {
    // 0 stands for a handle nobody holds, so an id of 0 must not match or a free handle would
    // count as held.
    return id != 0 && (minimapTouchIdLeft_.load() == id || minimapTouchIdRight_.load() == id);
}

bool AudioEditorView::holdsRulerHandle(uint32_t id) const {
    return id != 0 && (rulerTouchIdLeft_.load() == id || rulerTouchIdRight_.load() == id);
}

// The first area that fits takes the touch: the resize area, the handles, the minimap, the ruler,
// then the transport buttons. The list, the tempo button, renaming and closing wait for
// touchEnded, and the waveform reacts in touchMoved.
void AudioEditorView::touchBegan(const PWTouch& touch) {
    if (processing()) return;
    const CGPoint p = panelPoint(touch.pos());
    touchResizes_ = false;
    addTouchId(touch.touchId());
    if (contains(resizeTouchRect_, p)) {
        touchResizes_ = true;
        return;
    }
    // Pairs each handle with its group and the member that stores its finger, so both passes below
    // treat the four alike.
    const struct {
        PWNode* handle;
        PWNodeGroup* group;
        std::atomic<uint32_t>* id;
    } handles[] = {{minimapHandleLeft_, groupMinimap_, &minimapTouchIdLeft_},
                   {minimapHandleRight_, groupMinimap_, &minimapTouchIdRight_},
                   {rulerHandleLeft_, groupRuler_, &rulerTouchIdLeft_},
                   {rulerHandleRight_, groupRuler_, &rulerTouchIdRight_}};
    // A handle right under the finger first; then of the enlarged touch areas, which overlap
    // where the minimap's handles stand above the ruler's, the one nearest the finger.
    for (const auto& h : handles)
        if (h.handle->visible() && contains(inGroup(h.handle, h.group), p)) {
            // The stored id claims the handle: touchMoved sends this finger's moves to it wherever
            // the finger goes.
            h.id->store(touch.touchId());
            return;
        }
    std::atomic<uint32_t>* nearest = nullptr;
    double nearestDistance = 0;
    for (const auto& h : handles) {
        const CGRect frame = inGroup(h.handle, h.group);
        if (!h.handle->visible() || !contains(CGRectUpsize(frame, kHandleTouchFactor), p)) continue;
        // Measured to the centre of the frame. With the finger 12 points from a minimap handle and
        // 9 from a ruler handle, the ruler's is taken; on a tie the earlier one in the table
        // stays.
        const double d = std::hypot(p.x - (frame.origin.x + frame.size.width / 2),
                                    p.y - (frame.origin.y + frame.size.height / 2));
        if (!nearest || d < nearestDistance) nearest = h.id, nearestDistance = d;
    }
    if (nearest) {
        nearest->store(touch.touchId());
        return;
    }
    // The close button is left out so that pressing it doesn't move the view; touchEnded deals
    // with it.
    if (contains(groupMinimap_->frame(), p) && !contains(btnClose_->frame(), p)) {
        // A second finger on the minimap doesn't start another move.
        if (touchesStartedIn(inGroup(minimapBg_, groupMinimap_)) == 1)
            minimapTouchBeganAtX(float(p.x - groupMinimap_->position().x));
        return;
    }
    const CGRect ruler = inGroup(rulerBg_, groupRuler_);
    if (contains(ruler, p)) {
        if (touchesStartedIn(ruler) == 1) {
            // Cleared before the playhead moves, so a mark left from an earlier touch can't start
            // playback when this one ends.
            playheadMovedWhilePlaying_.store(false);
            playheadMovedTo(waveform_->getSecFromPx(float(p.x - ruler.origin.x)));
        }
        return;
    }
    if (contains(inGroup(btnRewind_, groupLeft_), p))
        rewindBtnTouched();
    else if (contains(inGroup(btnLoop_, groupLeft_), p))
        loopBtnTouched();
    else if (contains(inGroup(btnPlay_, groupLeft_), p))
        playBtnTouched();
}

void AudioEditorView::touchMoved(const PWTouch& touch) {
    if (processing()) return;
    // The start point s decides which area owns the move, p says where the finger is now, and q
    // gives scrolling its last step.
    const CGPoint p = panelPoint(touch.pos()), s = panelPoint(touch.posStart()), q = panelPoint(touch.posPrev());
    const uint32_t id = touch.touchId();
    if (touchResizes_) {
        // Small vertical movement is ignored, so that a tap on the region's name can still become
        // a rename in touchEnded.
        if (touch.movedAmplyY()) resizeToHeight(float(p.y));
        return;
    }
    const double minimapX = p.x - groupMinimap_->position().x;
    // Handles are looked up by finger before any area is tested, so a drag goes on after the
    // finger has left the minimap.
    if (id == minimapTouchIdLeft_.load()) return minimapHandleLeftMovedToX(float(minimapX));
    if (id == minimapTouchIdRight_.load()) return minimapHandleRightMovedToX(float(minimapX));
    if (contains(groupMinimap_->frame(), s)) {
        if (touchesStartedIn(inGroup(minimapBg_, groupMinimap_)) == 1) minimapTouchedAtX(float(minimapX));
        return;
    }
    const double rulerX = p.x - groupRuler_->position().x;
    if (id == rulerTouchIdLeft_.load()) return rulerHandleLeftMovedToX(float(rulerX));
    if (id == rulerTouchIdRight_.load()) return rulerHandleRightMovedToX(float(rulerX));
    const CGRect ruler = inGroup(rulerBg_, groupRuler_);
    if (contains(ruler, s)) {
        if (touchesStartedIn(ruler) == 1) playheadMovedTo(waveform_->getSecFromPx(float(p.x - ruler.origin.x)));
        return;
    }
    if (!contains(groupWaveform_->frame(), s)) return;
    const uint8_t n = touchesStartedIn(groupWaveform_->frame());
    // Two fingers zoom and one scrolls; three or more do nothing.
    if (n == 2) return pinch(touch);
    if (n == 1)
        waveformTouchedFromX(float(q.x - groupWaveform_->position().x), float(p.x - groupWaveform_->position().x));
}

void AudioEditorView::pinch(const PWTouch& touch) {
    CGRect absolute = groupWaveform_->frame();
    const CGPoint origin = rootGroup()->frame().origin;
    // The touches are in scene coordinates, so the panel's origin is added back to the frame and
    // to the ruler's position. Inertia is updated just when pinchWaveform returns true.
    absolute.origin = plus(absolute.origin, origin);
    if (waveform_panel::pinchWaveform(*waveform_, touches(), touch, absolute, plus(origin, groupRuler_->position()),
                                      float(groupRuler_->size().width)))
        updateInertia();
}

void AudioEditorView::touchEnded(const PWTouch& touch) {
    if (processing()) return;
    const CGPoint p = panelPoint(touch.pos()), s = panelPoint(touch.posStart());
    const uint32_t id = touch.touchId();
    const CGRect nameFrame = inGroup(regionNameLabel_, groupLeft_);
    const CGRect closeFrame = btnClose_->frame();
    // Resizing and renaming share the same area. It is a rename when the finger went down and up
    // on the name without ample vertical movement.
    if (touchResizes_ && !touch.movedAmplyY() && contains(nameFrame, p) && contains(nameFrame, s)) {
        renameBtnTouched();
    } else if (contains(closeFrame, p) && contains(closeFrame, s) && !touch.movedAmplyX()) {
        // This branch comes before the minimap's, so a handle grabbed beside the close button has
        // to be let go here.
        if (holdsMinimapHandle(id)) minimapTouchIdLeft_.store(0), minimapTouchIdRight_.store(0);
        platform::post("toggleAudioEditor");
    } else if (contains(groupMinimap_->frame(), s) || holdsMinimapHandle(id)) {
        // The held handle is part of the condition because its enlarged touch area lets a finger
        // start outside the minimap's frame.
        minimapTouchIdLeft_.store(0);
        minimapTouchIdRight_.store(0);
    } else if (contains(groupRuler_->frame(), s) || holdsRulerHandle(id)) {
        if (id == rulerTouchIdLeft_.load()) {
            // Letting go of the left handle puts the cursor at the start of the selection; the
            // right handle leaves it where it is.
            audioEditor_->setCursor(audioEditor_->markerLeft());
        } else if (!holdsRulerHandle(id) && touchesStartedIn(inGroup(rulerBg_, groupRuler_)) == 1 &&
                   playheadMovedWhilePlaying_.exchange(false)) {
            // Resumes playback after a lone finger has moved the playhead. The exchange stands
            // last in the condition, so the flag is used up just when the other tests hold.
            audioEditor_->play();
        }
        rulerTouchIdLeft_.store(0);
        rulerTouchIdRight_.store(0);
    } else {
        const CGRect list = inGroup(actionList_, groupLeft_);
        // Ample movement along either axis rules out a tap, so scrolling the list doesn't run an
        // action.
        if (contains(list, p) && contains(list, s) && !touch.movedAmplyX() && !touch.movedAmplyY()) {
            // The list's frame lies in its group, so just the group's position is taken off the
            // point.
            const auto row = actionList_->getRowAtPoint(minus(p, groupLeft_->position()));
            const PWListRow::Id rowId = row ? row->rowId() : PWListRow::Id{};
            // The range is checked on the 64-bit id, before it is narrowed to 32 bits.
            if (const auto* i = std::get_if<int64_t>(&rowId); i && *i >= kSelect && *i < kRowCount)
                actionListTouched(int32_t(*i));
        } else {
            const CGRect bpm = inGroup(btnBpm_, groupWaveform_);
            if (contains(bpm, p) && contains(bpm, s) && !touch.movedAmplyX()) bpmButtonTouched();
        }
    }
    removeTouchId(id);
}

} // namespace tonaro
