// The sample-based instruments' panel: pads, envelope handles, pitch-bend range, buttons
// and touches.

#include <algorithm>
#include <cmath>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/SonimoView.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

// Turns touches on the panel into notes, envelope times, a pitch-bend range, instrument choices
// and posted notices. touchBegan tries the control of the current mode first (envelope handles, or
// the slider in edit mode) and then the pads. A pad hit is stored in the touch's flag as a signed
// mark, which touchMoved and touchEnded read to slide between pads and to release the last one.
// Scene points become body points first, then page points for the handles and the slider. Values
// go to the selected MIDI track, and without one nothing is written.
constexpr uint32_t kSonimoAttack = 322;
constexpr uint32_t kSonimoRelease = 323;
constexpr int32_t kPadSource = 2;
constexpr float kMinVelocity = 0.2f;


bool inside(const CGRect& r, CGPoint p) {
    return platform::CGRectContainsPoint(r, p);
}

} // namespace

CGPoint SonimoView::bodyPoint(CGPoint scene) const {
    // The result is relative to groupGui_'s origin, so it compares directly with the frames of
    // that group's children, such as the pad groups and buttons.
    return platform::CGPointMinus(panelPoint(scene), groupGui_->frame().origin);
}

CGRect SonimoView::handlePickRect(PWNodeGroup& handle) const {
    // The frame is doubled about its centre to make the handle easier to catch, then shifted from
    // page to body coordinates. With the page at x 0, a handle at x 100 and 40 wide gives 100 - 20
    // = 80 and a width of 80, so 80 to 160.
    const CGRect f = handle.frame();
    const CGPoint o = groupEnvelope_->frame().origin;
    return {{o.x + f.origin.x - f.size.width / 2, o.y + f.origin.y - f.size.height / 2},
            {f.size.width * 2, f.size.height * 2}};
}

CGRect SonimoView::sliderTouchRect() const {
    CGRect r = pitchbendSlider_->getFrameIncludingHandle();
    // The slider lives in groupEdit_, yet groupEnvelope_'s origin is added. This works because
    // setFrame gives both pages the same origin; placing them apart would break this test and the
    // point conversions in the touch handlers.
    r.origin = {r.origin.x + groupEnvelope_->frame().origin.x, r.origin.y + groupEnvelope_->frame().origin.y};
    return r;
}

// Pads

float SonimoView::getVelocityFromPoint(CGPoint p, uint16_t pad, bool mono) const {
    if (pad >= kPadCount) return 1.0f;
    if (!Keyboard::sharedInstance().velocityEnabled()) return kFixedVelocity;
    PWNodeGroup* group = (mono ? groupPadsMono_ : groupPadsPoly_)[pad];
    PWNode* face = (mono ? padsMono_ : padsPoly_)[pad];
    CGRect r = face->frame();
    // The face's frame is relative to its pad group, while p is a body point, so the group's
    // origin is added before measuring.
    r.origin = {r.origin.x + group->frame().origin.x, r.origin.y + group->frame().origin.y};
    const double radius = r.size.width / 2;
    // A face without width would make the division below divide by zero.
    if (radius <= 0) return kMinVelocity;
    const double d = std::hypot(p.x - (r.origin.x + radius), p.y - (r.origin.y + r.size.height / 2));
    // Velocity falls linearly from 1 at the centre to kMinVelocity at the radius, and the corners
    // beyond the radius stay at that minimum. Halfway out it is 0.5 * 0.8 + 0.2 = 0.6.
    return float((1 - std::min(d, radius) / radius) * (1 - kMinVelocity) + kMinVelocity);
}

void SonimoView::sendKeys(const ChordKeys& keys, bool on, float velocity) const {
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    if (!track) return;
    for (const uint8_t key : keys) {
        if (key >= 128) continue; // keys outside MIDI are never sent
        auto event = std::make_shared<MidiEvent>();
        event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
        event->setKey(key);
        // The fraction is scaled to 0 to 127 and truncated: 0.2 gives 25.4, sent as 25, and 1.0
        // gives 127. A note-off gets no value here.
        if (on) event->setValue(uint16_t(velocity * 127));
        TrackMediator::triggerMidiTrack(track.get(), event, kPadSource);
    }
}

void SonimoView::triggerMonoPad(uint16_t pad, float velocity) {
    if (pad >= kPadCount) return;
    padsMono_[pad]->setState(1);
    // A negative entry means the pad has no key: it still lights up but sends nothing.
    if (monoPadKeys_[pad] >= 0) sendKeys({uint8_t(monoPadKeys_[pad])}, true, velocity);
}

void SonimoView::triggerPolyPad(uint16_t pad, float velocity) {
    if (pad >= kPadCount) return;
    padsPoly_[pad]->setState(1);
    sendKeys(Chord::getKeysOfChord(polyPadChords_[pad]), true, velocity);
}

void SonimoView::releaseMonoPad(uint16_t pad) {
    if (pad >= kPadCount) return;
    padsMono_[pad]->setState(0);
    if (monoPadKeys_[pad] >= 0) sendKeys({uint8_t(monoPadKeys_[pad])}, false, 0);
}

void SonimoView::releasePolyPad(uint16_t pad) {
    if (pad >= kPadCount) return;
    padsPoly_[pad]->setState(0);
    sendKeys(Chord::getKeysOfChord(polyPadChords_[pad]), false, 0);
}

PWNodeGroup* SonimoView::groupOfMark(int32_t mark) const {
    // Marks are one-based so that 0 can mean no pad: 1 is the first mono pad, -1 the first poly
    // pad. Other values give null.
    if (mark > 0 && mark <= kPadCount) return groupPadsMono_[size_t(mark - 1)];
    if (mark < 0 && mark >= -kPadCount) return groupPadsPoly_[size_t(-mark - 1)];
    return nullptr;
}

// Tests the pads in the order 1, -1, 2, -2 and so on, and returns the first hit or 0. Passing 0 as
// skipMark skips nothing, since no pad has that mark.
int32_t SonimoView::padHit(CGPoint p, int32_t skipMark) const {
    for (int32_t i = 1; i <= kPadCount; ++i)
        for (const int32_t mark : {i, -i})
            if (mark != skipMark && inside(groupOfMark(mark)->frame(), p)) return mark;
    return 0;
}

void SonimoView::playPad(int32_t mark, CGPoint p) {
    // The mark must be one that padHit returned: the group is used without a null check, so 0
    // would crash here.
    groupOfMark(mark)->setTouched(true);
    const auto pad = uint16_t(std::abs(mark) - 1);
    const bool mono = mark > 0;
    const float velocity = getVelocityFromPoint(p, pad, mono);
    if (mono)
        triggerMonoPad(pad, velocity);
    else
        triggerPolyPad(pad, velocity);
}

void SonimoView::releasePadOfMark(int32_t mark) {
    PWNodeGroup* group = groupOfMark(mark);
    if (!group) return;
    group->setTouched(false);
    const auto pad = uint16_t(std::abs(mark) - 1);
    // State 1 means the pad is still sounding. The check keeps a pad that touchMoved already
    // released, when the finger slid off it, from sending a second note-off at touchEnded.
    if (mark > 0 && padsMono_[pad]->state() == 1) releaseMonoPad(pad);
    if (mark < 0 && padsPoly_[pad]->state() == 1) releasePolyPad(pad);
}

// Envelope and pitch bend

void SonimoView::attackHandleTouched(CGPoint p) {
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    if (!track) return;
    const GuiConstants& c = constants_;
    const double width = c.getSize(kSonimoAttack).width;
    if (width <= 0) return;
    // The attack handle moves left from its zero point, so the distance is taken as zero point
    // minus p. With a width of 90, a finger 30 to the left gives a third of kMaxEnvelopeSeconds.
    // update() applies the inverse, so the two formulas must change together.
    const double seconds = (c.getPoint(kSonimoAttack).x - p.x) / width * kMaxEnvelopeSeconds;
    track->setAttackDuration(float(std::clamp(seconds, 0.0, double(kMaxEnvelopeSeconds))));
}

void SonimoView::releaseHandleTouched(CGPoint p) {
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    if (!track) return;
    const GuiConstants& c = constants_;
    const double width = c.getSize(kSonimoRelease).width;
    if (width <= 0) return;
    const double seconds = (p.x - c.getPoint(kSonimoRelease).x) / width * kMaxEnvelopeSeconds;
    // The release is measured to the right, and its lower limit is kMinRelease, where the attack
    // may reach 0.
    track->setReleaseDuration(float(std::clamp(seconds, double(kMinRelease), double(kMaxEnvelopeSeconds))));
}

void SonimoView::pitchbendSliderTouched(CGPoint p) {
    // The slider takes the point first because the range stored below is read back from it. The
    // point must be in page coordinates.
    pitchbendSlider_->touchedAt(p);
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    if (!track) return;
    track->setPitchbendRange(pitchbendSlider_->value());
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeInstrument, track->trackNumber());
}

void SonimoView::categoryBtnTouched(int index) {
    if (index < 0 || index >= kCategoryCount) return;
    const std::shared_ptr<Instrument> instr =
        InstrLibrary::sharedInstance().getInstrWithId(kCategories[size_t(index)].instrId);
    if (instr && !editRefused()) Project::sharedInstance().selectInstr(instr);
}

// Touches

void SonimoView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    editGestureBegan();
    const CGPoint p = bodyPoint(touch.pos());
    if (!editMode_) {
        for (PWNodeGroup* handle : {attackHandleGroup_, releaseHandleGroup_})
            if (inside(handlePickRect(*handle), p)) {
                if (!gestureRefused()) handle->setTouched(true);
                // The touch ends its search here even when the edit is refused, so a pad lying
                // under the enlarged pick area does not sound.
                return;
            }
    } else if (inside(sliderTouchRect(), p)) {
        if (!gestureRefused())
            pitchbendSliderTouched(platform::CGPointMinus(p, groupEnvelope_->frame().origin));
        return;
    }
    const int32_t mark = padHit(p, 0);
    if (mark == 0) return;
    playPad(mark, p);
    // The flag carries the pad's mark to the later callbacks of this touch, so each finger can
    // hold its own pad.
    const_cast<PWTouch&>(touch).setFlag(mark);
}

void SonimoView::touchMoved(const PWTouch& touch) {
    const CGPoint p = bodyPoint(touch.pos());
    if (!editMode_) {
        // The drag follows the touched flag set in touchBegan and not the finger's place, so it
        // goes on when the finger leaves the handle.
        if (attackHandleGroup_->touched()) {
            if (!gestureRefused())
                attackHandleTouched(platform::CGPointMinus(p, groupEnvelope_->frame().origin));
            return;
        }
        if (releaseHandleGroup_->touched()) {
            if (!gestureRefused())
                releaseHandleTouched(platform::CGPointMinus(p, groupEnvelope_->frame().origin));
            return;
        }
    } else if (inside(sliderTouchRect(), bodyPoint(touch.posStart()))) {
        if (!gestureRefused())
            pitchbendSliderTouched(platform::CGPointMinus(p, groupEnvelope_->frame().origin));
        return;
    }
    const int32_t mark = touch.flag();
    if (mark == 0) return;
    PWNodeGroup* group = groupOfMark(mark);
    if (group && !inside(group->frame(), p)) releasePadOfMark(mark);
    // The pad already held in the flag is skipped, otherwise each small move inside it would
    // strike it again. Over a gap this returns 0 and the flag keeps the old mark.
    const int32_t next = padHit(p, mark);
    if (next == 0) return;
    playPad(next, p);
    const_cast<PWTouch&>(touch).setFlag(next);
}

void SonimoView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint rootStart = panelPoint(touch.posStart()), rootEnd = panelPoint(touch.pos());
    const CGRect menu = groupMenu_->frame();
    if (inside(menu, rootStart) && inside(menu, rootEnd)) {
        const CGPoint s = platform::CGPointMinus(rootStart, menu.origin), e = platform::CGPointMinus(rootEnd, menu.origin);
        const auto both = [&](PWNode* node) { return inside(node->frame(), s) && inside(node->frame(), e); };
        if (both(btnClose_))
            platform::post("toggleInstrRack");
        else if (both(btnBrowser_))
            platform::post("toggleInstrBrowser");
        return;
    }
    const CGPoint s = bodyPoint(touch.posStart()), e = bodyPoint(touch.pos());
    // A button counts as tapped only when the touch both began and ended inside it, so sliding off
    // cancels it.
    const auto both = [&](const CGRect& r) { return inside(r, s) && inside(r, e); };
    // Both handles are let go before any button is tested, whatever ends the touch in the body; a
    // flag left set would make the next move drag the envelope.
    attackHandleGroup_->setTouched(false);
    releaseHandleGroup_->setTouched(false);
    if (both(btnPrevRect_)) {
        platform::post("prevInstr");
    } else if (both(btnNextRect_)) {
        platform::post("nextInstr");
    } else if (both(editBtn_->frame())) {
        editBtnTouched();
    } else if (touch.flag() != 0) {
        releasePadOfMark(touch.flag());
    } else {
        for (int i = 0; i < kCategoryCount; ++i)
            if (both(categoryBtn_[size_t(i)]->frame())) {
                categoryBtnTouched(i);
                break;
            }
    }
}

} // namespace tonaro
