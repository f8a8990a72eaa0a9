/*
 * Shows the sustain loop of a sound as an overlay on its waveform and turns drags on it into new
 * loop points. The sound holds the truth: updateAll reads its points in frames, turns them into
 * seconds and then pixels, and lays out the nodes with rendering held. A drag picks the part under
 * the finger, keeps it through flags, and lets one of the move methods write to the sound;
 * updateAll then runs again if something changed. The flags last until setTouchesToNO clears them,
 * so it has to run between gestures.
 */
#include "View/Sampler/SamplerLoopOverlayView.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/EditorPanelParts.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

constexpr float kMarkerLift = 0.11f;

// The hit area is larger than the drawn node. The point must be in the coordinates of the group
// that holds the node.
bool inUpsized(PWNode* node, CGPoint q) {
    return platform::CGRectContainsPoint(CGRectUpsize(node->frame(), 2), q);
}

} // namespace

SamplerLoopOverlayView::SamplerLoopOverlayView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z,
                                               std::shared_ptr<WaveformNode> waveform)
    : ViewTemplate(pixwell), waveform_(std::move(waveform)) {
    if (group)
        createRootGroupInGroup(group, z);
    else
        createRootGroupAtZ(z);
    rootGroup()->setVisible(false);
    rootGroup()->setRenderOffScreenNodes(true);
    groupBg_ = rootGroup()->addGroupAtZ(1);
    groupBg_->setPosition({0, 0});
    groupBg_->setRenderOffScreenNodes(true);
    bg_ = editor_panel::addBlank(groupBg_, 1, 0x40F3FF, 0.5f, 0);
    bg_->setOpaque(false);
    bg_->setPosition({0, 0});
    markerLeft_ = editor_panel::addNode(groupBg_, 4, "sampler_loopmarker_start", 0);
    markerLeft_->setSizeToFitTexture();
    markerRight_ = editor_panel::addNode(groupBg_, 3, "sampler_loopmarker_end", 2);
    markerRight_->setSizeToFitTexture();
    icon_ = editor_panel::addNode(groupBg_, 2, "sampler_audioeditor_loop_loopicon", 7);
    icon_->setSizeToFitTexture();
    triLeft_ = editor_panel::addNode(groupBg_, 2, "sampler_audioeditor_loop_triangle", 0);
    triLeft_->setAlpha(0.5f);
    triLeft_->setPosition({0, 0});
    triRight_ = editor_panel::addNode(groupBg_, 2, "sampler_audioeditor_loop_triangle", 0);
    triRight_->setAlpha(0.5f);
    // Mirrored, so it reaches leftwards from its position. That is why the layout code places it
    // at the full width.
    triRight_->setScale({-1, 1});
    // The two fade areas have no texture and stay invisible; drag uses just their frames for hit
    // tests.
    leftCFtouch_ = editor_panel::addNode(groupBg_, 3, nullptr, 3);
    leftCFtouch_->setVisible(false);
    rightCFtouch_ = editor_panel::addNode(groupBg_, 3, nullptr, 5);
    rightCFtouch_->setVisible(false);
    groupBg_->sortNodes();
}

SamplerLoopOverlayView::~SamplerLoopOverlayView() = default;

void SamplerLoopOverlayView::setFrame(const CGRect& frame, float) {
    PWThread& render = pixwell_.textureManager().renderThread();
    render.setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    rootGroup()->setSize(frame.size);
    // Has to run before the right triangle is placed, since it sets the width of bg_ that is read
    // there.
    placeParts();
    const double h = frame.size.height;
    triLeft_->setSize({frame.size.width / 2, h});
    triRight_->setSize({frame.size.width / 2, h});
    triRight_->setPosition({bg_->size().width, 0});
    for (PWNode* area : {leftCFtouch_, rightCFtouch_}) area->setSize({triLeft_->size().width, h / 6});
    secCFleft_.store(waveform_->getSecFromPx(float(triLeft_->size().width) + posXstart_));
    secStart_.store(0);
    const std::shared_ptr<SNSound> s = waveform_->sound();
    // Until updateAll reads the real loop, it spans the whole sound: 88200 frames at 44100 give 2
    // seconds. Without a sound or a sample rate the end is 0.
    secEnd_.store(s && s->sampleRate() > 0 ? float(double(s->bufferLength()) / s->sampleRate()) : 0.0f);
    render.setAllowRendering(true);
}

// Works from the root group's size alone, so callers must set that size first.
void SamplerLoopOverlayView::placeParts() {
    const platform::CGSize size = rootGroup()->size();
    groupBg_->setSize(size);
    bg_->setSize(size);
    markerLeft_->setPosition({0, kMarkerLift * markerLeft_->size().height});
    markerRight_->setPosition({size.width, kMarkerLift * markerRight_->size().height});
    icon_->setPosition({size.width / 2, size.height - icon_->size().height});
    leftCFtouch_->setPosition({0, size.height / 2});
    rightCFtouch_->setPosition({size.width, size.height / 2});
}

void SamplerLoopOverlayView::updatePositions() {
    posXstart_ = waveform_->getPxFromSec(secStart_.load());
    posXend_ = waveform_->getPxFromSec(secEnd_.load());
    posXCFleft_ = waveform_->getPxFromSec(secCFleft_.load());
    // The width of one fade in pixels, which updateAll uses for both triangles.
    posXdistStartCFleft_ = posXCFleft_ - posXstart_;
}

void SamplerLoopOverlayView::updateAll() {
    const std::shared_ptr<SNSound> s = waveform_->sound();
    PWThread& render = pixwell_.textureManager().renderThread();
    render.setAllowRendering(false);
    render.waitUntilAfterRendering();
    const double sr = s && s->sampleRate() > 0 ? s->sampleRate() : 44100.0;
    const float fade = s ? s->sustainFadeDuration() : 0.0f;
    // The loop runs from the in point to the out trigger plus one fade. At 44100, an in point of
    // 44100, an out trigger of 88200 and a fade of 0.5 give start 1.0, left fade end 1.5, right
    // fade start 2.0 and end 2.5. With no sound all four are 0.
    secStart_.store(s ? float(double(s->sustainInPoint()) / sr) : 0.0f);
    secCFleft_.store(secStart_.load() + fade);
    secCFright_.store(s ? float(double(s->sustainOutTrigger()) / sr) : 0.0f);
    secEnd_.store(secCFright_.load() + fade);
    updatePositions();
    rootGroup()->setPosition({posXstart_, 0});
    // An end that lies before the start gives an empty overlay instead of a negative width.
    rootGroup()->setSize({std::max(0.0f, posXend_ - posXstart_), rootGroup()->size().height});
    placeParts();
    const double h = rootGroup()->size().height;
    for (PWNode* tri : {triLeft_, triRight_}) tri->setSize({std::max(0.0f, posXdistStartCFleft_), h});
    triRight_->setPosition({groupBg_->size().width, 0});
    for (PWNode* area : {leftCFtouch_, rightCFtouch_})
        area->setSize({std::max(double(triLeft_->size().width), kLeastTouchWidth), h / 6});
    render.setAllowRendering(true);
}

// Without this the next drag would go on moving the part held before, wherever the finger lands.
void SamplerLoopOverlayView::setTouchesToNO() {
    leftMarkerTouched_ = rightMarkerTouched_ = iconTouched_ = leftCFtouched_ = rightCFtouched_ = false;
}

// Gestures. Frames are compared as unsigned 64-bit numbers, moves as signed ones.

bool SamplerLoopOverlayView::drag(CGPoint q, float dx, bool& changed) {
    // The result says whether a part took the drag, and changed whether the sound was altered. A
    // part stopped at its limit gives true with changed still false.
    changed = false;
    const std::shared_ptr<SNSound> s = waveform_->sound();
    if (!s) return false;
    const bool shown = visible();
    const float ds = waveform_->getSecFromPxWithoutStart(dx);
    const double sr = s->sampleRate();
    // The cast cuts towards zero: 0.25 seconds at 44100 are 11025 frames, and a move of less than
    // one frame gives 0.
    const auto df = int64_t(double(ds) * sr);
    // The markers come first, so they win where hit areas overlap. A new grab needs a visible
    // overlay and a hit, while a part already held needs neither and follows a finger that has
    // left it.
    if ((shown && !rightMarkerTouched_ && inUpsized(markerLeft_, q)) || (leftMarkerTouched_ && !rightMarkerTouched_)) {
        leftMarkerTouched_ = true;
        changed = moveStart(*s, df, ds);
    } else if ((shown && !leftMarkerTouched_ && inUpsized(markerRight_, q)) ||
               (rightMarkerTouched_ && !leftMarkerTouched_)) {
        rightMarkerTouched_ = true;
        changed = moveEnd(*s, df, ds);
    } else if ((shown && inUpsized(icon_, q)) || iconTouched_) {
        iconTouched_ = true;
        changed = moveLoop(*s, df);
    } else if ((shown && !leftCFtouched_ && platform::CGRectContainsPoint(leftCFtouch_->frame(), q)) ||
               (leftCFtouched_ && !rightCFtouched_)) {
        leftCFtouched_ = true;
        changed = moveLeftFade(*s, df, ds);
    } else if ((shown && !rightCFtouched_ && platform::CGRectContainsPoint(rightCFtouch_->frame(), q)) ||
               (rightCFtouched_ && !leftCFtouched_)) {
        rightCFtouched_ = true;
        changed = moveRightFade(*s, df, ds);
    } else {
        return false;
    }
    if (changed) updateAll();
    return true;
}

namespace {

uint64_t shifted(uint64_t frame, int64_t df) {
    // Going below zero wraps to a huge number: frame 100 moved by -150 ends near the top of the
    // range. moveStart and moveLoop therefore test the start in signed arithmetic first.
    return uint64_t(int64_t(frame) + df);
}

// A snapshot in frames, taken before a move writes anything, so later steps of that move still
// calculate with the old values.
struct Frames {
    uint64_t P, IT, OT, Ff, g, L;
};

Frames framesOf(const SNSound& s) {
    const double sr = s.sampleRate();
    // The order must match the fields above. They share one type, so a swap would compile without
    // complaint.
    return {s.sustainInPoint(), s.sustainInTrigger(), s.sustainOutTrigger(),
            uint64_t(double(s.sustainFadeDuration()) * sr), uint64_t(SamplerLoopOverlayView::kMarginSeconds * sr),
            s.bufferLength()};
}

void setTriggers(SNSound& s, uint64_t IT, uint64_t OT) {
    s.setSustainInTrigger(IT);
    s.setSustainOutTrigger(OT);
}

} // namespace

bool SamplerLoopOverlayView::moveStart(SNSound& s, int64_t df, float ds) {
    const Frames f = framesOf(s);
    if (int64_t(f.P) + df <= 0) {
        // A drag past the beginning stops at frame 0 instead of wrapping.
        s.setSustainInPoint(0);
    } else if (shifted(f.P, df) >= f.IT + f.Ff - f.g) {
        // The start stops one margin before the loop end, and the drag passes to the right marker,
        // so moving on pushes the end.
        s.setSustainInPoint(f.IT + f.Ff - f.g);
        rightMarkerTouched_ = true;
        leftMarkerTouched_ = false;
    } else if (shifted(f.P, df) + f.Ff > f.IT) {
        // The start would run its fade into the in trigger, so the fade gives way and the end
        // stays put. With in point 750, trigger 1000, fade 200 and a move of 100, the start
        // becomes 850, the fade 100 and the trigger 1100; trigger plus fade is still 1200.
        s.setSustainFadeDuration(s.sustainFadeDuration() - ds);
        s.setSustainInPoint(shifted(f.P, df));
        setTriggers(s, shifted(f.IT, df), shifted(f.OT, df));
    } else {
        s.setSustainInPoint(shifted(f.P, df));
    }
    return true;
}

bool SamplerLoopOverlayView::moveEnd(SNSound& s, int64_t df, float ds) {
    const Frames f = framesOf(s);
    // The end is the in trigger plus the fade and may not pass the buffer. Such a move is refused
    // whole, not shortened.
    if (shifted(f.IT, df) + f.Ff > f.L) return false;
    if (shifted(f.IT, df) + f.Ff <= f.P + f.g) {
        // Puts the end one margin after the start: in point 500, margin 50 and fade 200 give 350,
        // and 350 + 200 = 550. The left marker then takes over the drag.
        const uint64_t at = f.P + f.g - f.Ff;
        setTriggers(s, at, at);
        leftMarkerTouched_ = true;
        rightMarkerTouched_ = false;
    } else if (shifted(f.IT, df) <= f.P + f.Ff) {
        // The two fades would meet, so fade and triggers each take half the move, and the end
        // still follows the finger. With in point 500, fade 200, trigger 750 and a move of -100,
        // the fade becomes 150 and the trigger 700, taking the end from 950 to 850.
        s.setSustainFadeDuration(s.sustainFadeDuration() + ds / 2);
        setTriggers(s, shifted(f.IT, df / 2), shifted(f.OT, df / 2));
    } else {
        setTriggers(s, shifted(f.IT, df), shifted(f.OT, df));
    }
    return true;
}

bool SamplerLoopOverlayView::moveLoop(SNSound& s, int64_t df) {
    const Frames f = framesOf(s);
    // The loop keeps its length, so a move that breaks either limit is dropped. The in point stays
    // at 1 or above here, whereas moveStart can reach 0.
    if (shifted(f.IT, df) + f.Ff > f.L || int64_t(f.P) + df < 1) return false;
    s.setSustainInPoint(shifted(f.P, df));
    setTriggers(s, shifted(f.IT, df), shifted(f.OT, df));
    return true;
}

bool SamplerLoopOverlayView::moveLeftFade(SNSound& s, int64_t df, float ds) {
    const Frames f = framesOf(s);
    // At least one frame of fade has to remain.
    if (int64_t(f.Ff) + df < 1) return false;
    if (df >= 1 && shifted(f.P + f.Ff, df) >= f.IT) return false;
    // The triggers go against the drag so that the loop end holds: trigger 1000 and fade 200 moved
    // by 50 become 950 and 250, and both add up to 1200.
    setTriggers(s, shifted(f.IT, -df), shifted(f.OT, -df));
    s.setSustainFadeDuration(s.sustainFadeDuration() + ds);
    return true;
}

bool SamplerLoopOverlayView::moveRightFade(SNSound& s, int64_t df, float ds) {
    const Frames f = framesOf(s);
    if (df >= int64_t(f.Ff)) return false;
    // Compared as signed numbers, because the trigger plus a negative move may fall below zero. A
    // longer fade must still begin after the left one ends.
    if (df < 0 && int64_t(f.P + f.Ff) >= int64_t(f.IT) + df) return false;
    // The mirror of moveLeftFade: dragging right shortens the fade by as much as the triggers
    // advance, so the end holds again.
    setTriggers(s, shifted(f.IT, df), shifted(f.OT, df));
    s.setSustainFadeDuration(s.sustainFadeDuration() - ds);
    return true;
}

} // namespace tonaro
