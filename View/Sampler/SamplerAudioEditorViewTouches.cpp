// The sample editor's waveform, ruler, selection, playhead and transport, the loop, volume
// and zoom strip, and the dispatch of its touches. Touches run on the touch queue; nothing
// is done while an edit shows its spinner, and while the sampler records only the record
// and monitor buttons are taken.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/AudioEditor/WaveformPanelParts.h"
#include "View/AudioEditor/WaveformRulerNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerAudioEditorLayout.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerLoopOverlayView.h"
#include "View/Sampler/SamplerRouting.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using namespace sampler_editor_layout;

namespace {

// Least distance in seconds between the two selection handles, so that dragging one against the
// other cannot make them meet or cross.
constexpr float kLeastWindow = 0.001f;
// Shares of the ruler width. On a ruler of 1000 px the left handle jumps to 0 below 20 px, and the
// right one to 1000 above 980 px.
constexpr float kSnapLeftEdge = 0.02f, kSnapRightEdge = 0.98f;
constexpr double kDoubleTapSeconds = 0.5;
constexpr double kButtonResetSeconds = 0.3;
constexpr double kVolumeFadeStepSeconds = 0.005;

bool contains(const CGRect& rect, CGPoint p) {
    return platform::CGRectContainsPoint(rect, p);
}
bool containsBoth(const CGRect& rect, CGPoint a, CGPoint b) {
    return contains(rect, a) && contains(rect, b);
}
CGPoint minus(CGPoint p, CGPoint o) {
    return {p.x - o.x, p.y - o.y};
}
CGPoint plus(CGPoint p, CGPoint o) {
    return {p.x + o.x, p.y + o.y};
}
// Gives the node's frame in view coordinates, to be compared with viewPoint(). This holds for
// nodes directly inside the group, as one offset is added.
CGRect in(PWNodeTemplate* node, const PWNodeGroup* group) {
    CGRect r = node->frame();
    r.origin = plus(r.origin, group->position());
    return r;
}
double secondsSince(uint64_t then) {
    const uint64_t now = platform::hostTime();
    // A time of 0 stands for no earlier tap and yields a huge span, so it can't pass as a double
    // tap. The second test keeps the unsigned subtraction from wrapping.
    return then == 0 || now < then ? 1e9 : double(now - then) / 1e9;
}

} // namespace

PWTouchHandler& SamplerAudioEditorView::touches() const {
    return pixwell_.touchHandler();
}

// Touches arrive in scene coordinates, while the frames they are tested against are relative to
// the root group.
CGPoint SamplerAudioEditorView::viewPoint(CGPoint scene) const {
    return minus(scene, rootGroup()->frame().origin);
}

uint8_t SamplerAudioEditorView::touchesStartedIn(const CGRect& viewRect) const {
    return editor_panel::touchesStartedIn(touches(), viewRect, rootGroup()->frame().origin);
}

// Refresh

void SamplerAudioEditorView::updateInertia() {
    if (!visible()) return;
    const std::shared_ptr<SNSound> s = model_->sound();
    const std::string path = s ? s->path() : std::string();
    {
        std::lock_guard guard(pathLock_);
        // Another path means another sample, so the current markers go back to its full length.
        // With the same path they keep what the handles have set.
        if (currentPath_ != path) {
            currentPath_ = path;
            currentMarkerStartSec_.store(0);
            currentMarkerEndSec_.store(soundLength());
        }
    }
    // The waveform goes first: the playhead, the selection and the rulers below are all placed
    // from its visible window.
    waveform_->updateInertia();
    updatePlayhead();
    updateSelectionOverlay();
    if (rulerTime_->visible()) {
        rulerTime_->calculateVisibleGrid();
    } else if (rulerTicks_->visible()) {
        Song& song = Project::sharedInstance().song();
        const float start = song.convertSecondsToTicks(waveform_->secStart());
        rulerTicks_->setStartTick(start, start + song.convertSecondsToTicks(waveform_->secRange()), false);
    }
}

void SamplerAudioEditorView::updatePlayhead() {
    float x = std::nearbyint(waveform_->getPxFromSec(model_->cursor()));
    const std::shared_ptr<SNSound> s = model_->sound();
    // The trigger is a frame count, divided by the rate to get seconds like the cursor. Once
    // playback has passed it the loop is restarted, and x is worked out again from the cursor as
    // it then stands.
    if (model_->playing() && s && s->sustainEnabled() &&
        model_->cursor() > float(double(s->sustainInTrigger()) / SamplerAudioEditor::kSustainRate)) {
        model_->restartSustainLoop();
        x = std::nearbyint(waveform_->getPxFromSec(model_->cursor()));
    }
    const double half = 0.5 * playhead_->size().width;
    // The playhead stays visible while a part of it overlaps the ruler: with a width of 10 on a
    // ruler of 300, for x between -5 and 305.
    playhead_->setVisible(-half < x && x < rulerBg_->size().width + half);
    playhead_->setPosition({groupRuler_->frame().origin.x + x, 0});
    // The play button takes its state from the model here, which is why playBtnTouched() does not
    // set it.
    btnPlay_->setState(model_->playing() ? 1 : 0);
}

void SamplerAudioEditorView::updateSelectionOverlay() {
    const float s = selectionStartSec(), e = selectionEndSec();
    // Both markers at 0 mean no selection. The flag is read once, so the two rendering switches
    // below stay paired; a switch off without its switch on would leave rendering disabled.
    const bool none = s == 0 && e == 0;
    if (!none) setAllowRendering(false);
    const CGPoint shiftL = gc_.getPoint(kEntryHandleShiftLeft), shiftR = gc_.getPoint(kEntryHandleShiftRight);
    const double lift = gc_.getPoint(kEntryHandleLift).y;
    const std::shared_ptr<SNSound> sound = model_->sound();
    waveform_panel::placeSelection({rulerBg_, rulerHandleLeft_, rulerHandleRight_, selectionOverlay_,
                                    groupWaveform_->size(), {shiftL.x, shiftL.y + lift}, {shiftR.x, shiftR.y + lift}},
                                   waveform_->getPxFromSec(s), waveform_->getPxFromSec(e),
                                   sound ? sound->channels() : 0, none);
    if (!none) setAllowRendering(true);
}

void SamplerAudioEditorView::updateSnapTicks() {
    waveform_panel::applySnapTicks(*rulerTicks_);
}

void SamplerAudioEditorView::setRulerShowsBars(bool bars) {
    rulerShowsBars_.store(bars);
    rulerTime_->setVisible(!bars);
    rulerTicks_->setVisible(bars);
    // Must come after the visibility changes, because it recalculates the ruler that is visible.
    updateInertia();
}

void SamplerAudioEditorView::setSelection(float start, float end) {
    // The selection is held twice, here for drawing the handles and in the model as its markers,
    // so both are written together.
    selectionStartSec_.store(start);
    selectionEndSec_.store(end);
    model_->setMarkerLeft(start);
    model_->setMarkerRight(end);
}

void SamplerAudioEditorView::resetSelection() {
    // Zooming comes first, since the overlay's pixels are worked out from the window the waveform
    // then shows.
    waveform_->zoomAll();
    setSelection(0, soundLength());
    updateSelectionOverlay();
}

// Handles, playhead and scrolling

void SamplerAudioEditorView::rulerHandleLeftMovedToX(float x) {
    const double w = rulerBg_->size().width;
    // x is in ruler pixels and may lie outside the ruler during a drag. The inner max keeps the
    // upper bound from dropping below the lower one, which std::clamp does not allow.
    double px = std::clamp(double(x), 0.0, std::max(w, 0.0));
    // The edge snap is left out when the ruler shows bars, where the song grid does the snapping.
    if (!rulerShowsBars() && px < kSnapLeftEdge * w) px = 0;
    float t = waveform_->getSecFromPx(float(px));
    if (rulerShowsBars()) t = waveform_panel::snapToSongGrid(t, 0, 0);
    // Applied after the grid, so snapping can't push the start past the end: with the end at 2.0
    // s, a drag to 2.5 s gives 1.999 s.
    const float start = std::min(t, selectionEndSec() - kLeastWindow);
    selectionStartSec_.store(start);
    model_->setMarkerLeft(start);
    currentMarkerStartSec_.store(start);
    updateSelectionOverlay();
}

void SamplerAudioEditorView::rulerHandleRightMovedToX(float x) {
    const double w = rulerBg_->size().width;
    double px = std::clamp(double(x), 0.0, std::max(w, 0.0));
    if (px > kSnapRightEdge * w) px = w;
    float t = waveform_->getSecFromPx(float(px));
    if (rulerShowsBars()) t = waveform_panel::snapToSongGrid(t, 0, 0);
    // With the start at 1.0 s, a drag to 0.4 s gives 1.001 s, and a drag beyond the sound stops at
    // its length.
    const float least = selectionStartSec() + kLeastWindow;
    const float end = t < least ? least : std::min(t, soundLength());
    selectionEndSec_.store(end);
    model_->setMarkerRight(end);
    currentMarkerEndSec_.store(end);
    model_->startTimerMarkerRight();
    updateSelectionOverlay();
}

void SamplerAudioEditorView::playheadMovedTo(float seconds) {
    if (model_->playing()) {
        model_->pause();
        // Remembers that playback was paused by this move, so that touchEnded() or jumpPlayhead()
        // can resume it. Later moves of the same drag find the model paused and leave the flag as
        // it is.
        playheadMovedWhilePlaying_.store(true);
    }
    const float t = std::clamp(seconds, 0.0f, soundLength());
    // Scrubs only when the cursor really changes, so a finger resting on the ruler does not
    // trigger the same spot again.
    if (t != model_->cursor()) {
        model_->setCursor(t);
        model_->scrubAtCursor();
    }
    updatePlayhead();
}

void SamplerAudioEditorView::waveformTouchedFromX(float a, float b) {
    if (!model_->sound()) return;
    // The window moves against the finger. At 100 px per second, a drag of 50 px to the right
    // gives a shift of 0.5, and a start of 3.0 s becomes 2.5 s.
    const float shift = waveform_->getSecFromPx(b) - waveform_->getSecFromPx(a);
    waveform_->setStartSec(waveform_->secStartDest() - shift, waveform_->secRange(), true);
    loopOverlay_->updateAll();
    updateInertia();
}

// Transport and strip

void SamplerAudioEditorView::playBtnTouched() {
    if (model_->playing())
        model_->pause();
    else
        model_->play();
}

void SamplerAudioEditorView::jumpPlayhead(bool forward) {
    PWNode* button = forward ? btnForward_ : btnRewind_;
    button->setState(1);
    Settings& settings = Settings::sharedInstance();
    const bool preview = settings.playheadPreview();
    // playheadMovedTo() scrubs, so the preview setting is switched off for the jump and put back
    // below. A return in between would leave the user's setting changed.
    settings.setPlayheadPreview(false);
    // The stops are read back from where the nodes stand on screen. The playhead's x includes the
    // offset of its group, which is taken off; the handles' x does not.
    const float L = waveform_->getSecFromPx(float(rulerHandleLeft_->position().x));
    const float R = waveform_->getSecFromPx(float(rulerHandleRight_->position().x));
    const float P = waveform_->getSecFromPx(float(playhead_->position().x - groupWaveform_->position().x));
    float target;
    if (forward) {
        // With handles at 1 s and 3 s in a 5 s sound, forward goes from 0.5 to 1, from 2 to 3 and
        // from 3 to 5. Rewind goes from 4 to 3, from 3 to 1 and from 1 to 0.
        target = P < L ? L : P < R ? R : soundLength();
        const float buffer = Sonnery::sharedInstance().engine().getBufferDuration();
        // Less than one audio buffer before the end there is nothing worth resuming. Pausing here,
        // before playheadMovedTo(), means that it finds the model stopped and does not set the
        // resume flag.
        if (target > soundLength() - buffer) {
            playheadMovedWhilePlaying_.store(false);
            model_->pause();
        }
    } else {
        target = P > R ? R : P > L ? L : 0.0f;
    }
    playheadMovedTo(target);
    // Reads and clears the flag in one step, so playback resumes once if the jump interrupted it.
    if (playheadMovedWhilePlaying_.exchange(false)) model_->play();
    settings.setPlayheadPreview(preview);
    afterOnMain(kButtonResetSeconds, [this, forward] { (forward ? btnForward_ : btnRewind_)->setState(0); });
}

void SamplerAudioEditorView::rewindBtnTouched() {
    jumpPlayhead(false);
}

void SamplerAudioEditorView::forwardBtnTouched() {
    jumpPlayhead(true);
}

void SamplerAudioEditorView::zoomAllBtnTouched() {
    btnZoomAll_->overrideState(1, 0.2);
    // Besides zooming out, this sets the selection back to the whole sound.
    resetSelection();
    update();
    loopOverlay_->updateAll();
}

void SamplerAudioEditorView::loopBtnTouched() {
    const std::shared_ptr<Sample> s = sample();
    const std::shared_ptr<SNSound> sound = s ? s->sound() : nullptr;
    if (!sound) return;
    // The overlay's visibility is the state that is toggled; the button and the sound's sustain
    // flag are set from it, so the three agree.
    const bool on = !loopOverlay_->visible();
    loopOverlay_->setVisible(on);
    btnLoop_->setState(on ? 1 : 0);
    sound->setSustainEnabled(on);
    loopOverlay_->updateAll();
    sampler_.setRequireSaving(true);
    if (model_->playing()) model_->pause();
}

void SamplerAudioEditorView::showVolume(float value) {
    // The later steps read the value back from the slider instead of using the argument, so
    // sample, model and label get exactly what the slider holds.
    volumeSlider_->setValue(value);
    if (const std::shared_ptr<Sample> s = sample()) s->setGain(volumeSlider_->value());
    // The sample takes the slider value as it is, while the model takes it as a share of kMaxGain.
    model_->setGain(volumeSlider_->value() / kMaxGain);
    labelVolume_->setText(TrackTemplate::getStringForVolume(volumeSlider_->value()) + " dB");
    labelVolume_->setAlpha(1.0f);
    labelVolume_->setVisible(true);
    // Makes fade steps that are already scheduled stop, as they carry the older number; otherwise
    // they would dim the label just shown.
    fadeGeneration_.fetch_add(1);
    setSampleEdited(true);
}

void SamplerAudioEditorView::volumeDraggedTo(CGPoint p) {
    volumeSlider_->touchedAt(minus(p, groupStrip_->frame().origin));
    showVolume(volumeSlider_->value());
}

void SamplerAudioEditorView::fadeVolumeLabel() {
    // The number is taken now and checked in each step, so a volume change during the 0.3 s wait
    // also cancels this fade.
    const uint32_t generation = fadeGeneration_.load();
    afterOnMain(0.3, [this, generation] { stepVolumeLabelFade(generation); });
}

void SamplerAudioEditorView::stepVolumeLabelFade(uint32_t generation) {
    if (fadeGeneration_.load() != generation) return; // shown again meanwhile
    // A hundredth per step of 5 ms takes a full label about 100 steps, or half a second, to
    // vanish. Each step schedules the next, so hiding the label ends the chain.
    const float alpha = labelVolume_->getAlpha() - 0.01f;
    if (alpha <= 0) {
        labelVolume_->setVisible(false);
        return;
    }
    labelVolume_->setAlpha(alpha);
    afterOnMain(kVolumeFadeStepSeconds, [this, generation] { stepVolumeLabelFade(generation); });
}

// Touches

void SamplerAudioEditorView::touchBegan(const PWTouch& touch) {
    if (processing()) return;
    const CGPoint p = viewPoint(touch.pos());
    const CGPoint ps = minus(p, {groupStrip_->frame().origin.x, 0});
    if (sampler_.recording() && !contains(in(btnRec_, groupButtons_), p) && !contains(in(btnMonitor_, groupRec_), p))
        return;
    addTouchId(touch.touchId());
    // No return here: where the handles lie close together, one touch may take both, and
    // touchMoved() then picks one by the direction of the drag.
    if (contains(CGRectUpsize(in(rulerHandleLeft_, groupRuler_), 2), p)) rulerTouchIdLeft_.store(touch.touchId());
    if (contains(CGRectUpsize(in(rulerHandleRight_, groupRuler_), 2), p)) {
        rulerTouchIdRight_.store(touch.touchId());
        return;
    }
    const CGRect ruler = in(rulerBg_, groupRuler_);
    if (contains(ruler, p)) {
        // A second finger on the ruler is swallowed without moving the playhead. The resume flag
        // is cleared first, so one left from an earlier drag can't start playback on release.
        if (touchesStartedIn(ruler) == 1) {
            playheadMovedWhilePlaying_.store(false);
            playheadMovedTo(waveform_->getSecFromPx(float(p.x - rulerBg_->position().x - groupRuler_->position().x)));
        }
        return;
    }
    const bool rec = recMode();
    // From here the first hit wins. These controls act on touch down, while the menu, the list and
    // the close button wait for the release in touchEnded().
    if (rec && contains(in(btnRec_, groupButtons_), p)) return recBtnTouched(false);
    if (contains(in(btnPlay_, groupButtons_), p)) return playBtnTouched();
    if (!rec && btnForward_->visible() && contains(in(btnForward_, groupButtons_), p)) return forwardBtnTouched();
    if (contains(in(btnRewind_, groupButtons_), p)) return rewindBtnTouched();
    if (rec && contains(in(btnMonitor_, groupRec_), p)) return monitorBtnTouched();
    if (rec && contains(in(btnTrovary_, groupRec_), p)) return platform::post("toggleTrovary");
    CGRect clip = clippingTouchRect_;
    clip.origin = plus(clip.origin, groupRec_->position());
    if (rec && contains(clip, p)) return clippingLightsTouched();
    if (rec && contains(in(routing_->rootGroup(), groupRec_), p)) return routing_->touchBegan(touch);
    if (contains(btnLoop_->frame(), ps)) return loopBtnTouched();
    if (contains(volumeSlider_->getFrameIncludingHandle(), ps)) {
        // Touching the slider changes nothing yet; the flag lets touchMoved() treat the following
        // moves as a volume drag.
        volumeTouched_.store(true);
        return;
    }
    if (contains(btnZoomAll_->frame(), ps)) zoomAllBtnTouched();
}

bool SamplerAudioEditorView::loopGesture(const PWTouch& touch) {
    // The overlay expects points relative to its own root group, which lies inside the waveform
    // group, so both offsets come off. The drag distance needs no conversion, being a difference.
    const CGPoint q = minus(minus(viewPoint(touch.pos()), groupWaveform_->position()), loopOverlay_->rootGroup()->position());
    bool changed = false;
    const bool taken = loopOverlay_->drag(q, float(touch.pos().x - touch.posPrev().x), changed);
    if (changed) setSampleEdited(true);
    // False tells touchMoved() that the overlay did not want the drag, which then scrolls the
    // waveform.
    return taken;
}

void SamplerAudioEditorView::touchMoved(const PWTouch& touch) {
    if (processing() || sampler_.recording()) return;
    const CGPoint p = viewPoint(touch.pos()), start = viewPoint(touch.posStart()), prev = viewPoint(touch.posPrev());
    const CGPoint ps = minus(p, {groupStrip_->frame().origin.x, 0}), starts = minus(start, {groupStrip_->frame().origin.x, 0});
    const uint32_t id = touch.touchId();
    const uint32_t left = rulerTouchIdLeft_.load(), right = rulerTouchIdRight_.load();
    const double rulerX = p.x - groupRuler_->frame().origin.x;
    // Id 0 holds no handle.
    if (left != 0 && id == left && (id != right || p.x < start.x)) return rulerHandleLeftMovedToX(float(rulerX));
    if (right != 0 && id == right && (id != left || p.x > start.x)) return rulerHandleRightMovedToX(float(rulerX));
    // A touch holding both handles moves the left one while it is left of its start and the right
    // one while it is right of it. Exactly at its start neither applies, and this keeps it from
    // moving the playhead instead.
    if (id != 0 && (id == left || id == right)) return;
    const CGRect ruler = in(rulerBg_, groupRuler_);
    // The start point decides, so a drag begun on the ruler keeps steering the playhead after the
    // finger has left it.
    if (contains(ruler, start)) {
        if (touchesStartedIn(ruler) == 1)
            playheadMovedTo(waveform_->getSecFromPx(float(p.x - rulerBg_->position().x - groupRuler_->position().x)));
        return;
    }
    // Larger than the area tested in touchBegan(), so that the finger may stray a little from the
    // slider during the drag.
    const CGRect slider = CGRectUpsize(volumeSlider_->getFrameIncludingHandle(), 1.5f);
    if (containsBoth(slider, ps, starts) && volumeTouched_.load()) {
        if (sample()) volumeDraggedTo(ps);
        return;
    }
    if (!contains(groupWaveform_->frame(), start)) return;
    // Two fingers zoom, one adjusts the loop or scrolls, and more than two do nothing.
    const uint8_t n = touchesStartedIn(groupWaveform_->frame());
    if (n == 2) {
        CGRect area = groupWaveform_->frame();
        const CGPoint origin = rootGroup()->frame().origin;
        // The touch handler's points are in scene coordinates, so the root group's origin is added
        // to the area before the pinch.
        area.origin = plus(area.origin, origin);
        if (waveform_panel::pinchWaveform(*waveform_, touches(), touch, area, plus(origin, groupRuler_->frame().origin),
                                          float(groupRuler_->size().width))) {
            loopOverlay_->updateAll();
            updateInertia();
        }
    } else if (n == 1 && !loopGesture(touch)) {
        waveformTouchedFromX(float(prev.x - groupWaveform_->position().x), float(p.x - groupWaveform_->position().x));
    }
}

void SamplerAudioEditorView::touchEnded(const PWTouch& touch) {
    if (processing() || sampler_.recording()) return;
    const CGPoint p = viewPoint(touch.pos()), start = viewPoint(touch.posStart());
    const CGPoint mp = minus(p, groupMenu_->frame().origin), ms = minus(start, groupMenu_->frame().origin);
    const CGPoint ps = minus(p, {groupStrip_->frame().origin.x, 0}), starts = minus(start, {groupStrip_->frame().origin.x, 0});
    const uint32_t id = touch.touchId();
    // The test against 0 matters because 0 marks a free handle; without it a touch with id 0 would
    // seem to hold one.
    const bool holds = id != 0 && (id == rulerTouchIdLeft_.load() || id == rulerTouchIdRight_.load());
    CGRect nameFrame = labelSampleName_->frame();
    if (!labelSampleName_->overrideFontTypeToNice()) nameFrame.origin.x -= labelSampleName_->size().width / 2;
    const CGRect list = {{actionList_->frame().origin.x + groupEdit_->position().x,
                          actionList_->frame().origin.y + groupEdit_->position().y},
                         actionList_->frame().size};
    // For these controls the touch must both start and end inside, so sliding off before letting
    // go cancels the tap.
    if (containsBoth(closeBtn_->frame(), p, start)) {
        platform::post("toggleSamplerEditor");
    } else if (containsBoth(btnEditMode_->frame(), mp, ms)) {
        // A second tap within half a second does not run the mode button again; it has the sample
        // create its fallback loop.
        if (secondsSince(lastTouchTime_.load()) < kDoubleTapSeconds) {
            if (recMode()) lastTouchTime_.store(0);
            if (const std::shared_ptr<Sample> s = sample()) {
                s->createFallBackLoop();
                loopOverlay_->updateAll();
                setSampleEdited(true);
            }
        } else {
            // In record mode the time is not stored, so a tap made there does not count as the
            // first of a double tap.
            if (!recMode()) lastTouchTime_.store(platform::hostTime());
            editModeBtnTouched();
        }
    } else if (containsBoth(btnRecMode_->frame(), mp, ms)) {
        recModeBtnTouched();
    } else if (containsBoth(btnUndo_->frame(), mp, ms)) {
        undoRedo(true);
    } else if (containsBoth(btnRedo_->frame(), mp, ms)) {
        undoRedo(false);
    } else if (containsBoth(nameFrame, mp, ms)) {
        instrNameLabelTouched();
    } else if (containsBoth(btnSampleDelete_->frame(), mp, ms)) {
        deleteBtnTouched();
    } else if (containsBoth(volumeSlider_->getFrameIncludingHandle(), ps, starts)) {
        if (secondsSince(lastTouchTime_.load()) < kDoubleTapSeconds && sample()) {
            // The first tap stores its time and the second sets the gain to 1. Clearing the time
            // makes a quick third tap count as a new first one.
            lastTouchTime_.store(0);
            showVolume(1.0f);
        } else {
            lastTouchTime_.store(platform::hostTime());
        }
        volumeTouched_.store(false);
    } else if (contains(groupRuler_->frame(), start) || holds) {
        // Resumes playback that the playhead drag had paused, unless this touch held a handle or
        // another finger that started on the ruler is still down.
        if (!holds && touchesStartedIn(in(rulerBg_, groupRuler_)) == 1 && playheadMovedWhilePlaying_.load())
            model_->play();
        rulerTouchIdLeft_.store(0);
        rulerTouchIdRight_.store(0);
    } else if (groupEdit_->visible() && containsBoth(list, p, start) && !touch.movedAmplyX() && !touch.movedAmplyY()) {
        // A touch that moved amply is not taken as a choice. The row must also carry an integer id
        // within the range of the actions, so that other rows are ignored.
        const auto row = actionList_->getRowAtPoint(minus(p, groupEdit_->position()));
        const PWListRow::Id rowId = row ? row->rowId() : PWListRow::Id{};
        if (const auto* i = std::get_if<int64_t>(&rowId); i && *i >= kSelect && *i <= kSaveToMedia)
            actionListTouched(int32_t(*i));
    } else if (groupRec_->visible()) {
        CGRect clip = clippingTouchRect_;
        clip.origin = plus(clip.origin, groupRec_->position());
        const CGRect routing = in(routing_->rootGroup(), groupRec_);
        // The clip lights come first here as they do in touchBegan(), so a release over them does
        // not reach the routing where the two areas overlap.
        if (!contains(clip, p) && contains(routing, p)) {
            const CGPoint at = plus(rootGroup()->frame().origin, routing.origin);
            PWTouch shifted(touch, at);
            routing_->touchEnded(shifted);
        }
    }
    // The loop is checked once, on release, rather than during the drag. This has to be asked
    // before setTouchesToNO() ends the overlay's touches, and the overlay is redrawn in case the
    // check altered the loop.
    if (loopOverlay_->leftCFtouched() || loopOverlay_->rightCFtouched()) {
        if (const std::shared_ptr<Sample> s = sample()) s->checkLoop();
        loopOverlay_->updateAll();
    }
    removeTouchId(id);
    // Comes after removeTouchId(), so that the label begins to fade when the last finger is up and
    // stays while another is still down.
    if (!isTouched() && labelVolume_->visible()) {
        volumeTouched_.store(false);
        fadeVolumeLabel();
    }
    loopOverlay_->setTouchesToNO();
}

} // namespace tonaro
