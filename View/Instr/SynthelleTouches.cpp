// The synth panel's editing: touches on the header, knobs, sliders, switches, value fields
// and the arpeggiator's steps, with their parameter writes and tap gestures.

#include <algorithm>
#include <cmath>
#include <utility>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Instr/SynthelleView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

constexpr float kHitWidening = 1.3f;
constexpr float kToolButtonShrink = 0.8f;
// Drag speeds give the parameter change per unit of finger travel and are divided by the screen
// scale where used. A bar dragged 100 units at scale 2 changes velocity by 100 * 0.007 / 2 = 0.35.
constexpr double kBarVelocitySpeed = 0.007;
constexpr double kBarLengthSpeed = 0.0002;
constexpr double kPitchSwipeSpeed = 0.0005;
// Together with kLengthBase this maps a length value to steps as value * 31.99 + 0.01, so 0 stands
// for 0.01 steps and 1 for 32.
constexpr double kLengthSteps = 31.99;
constexpr double kLengthBase = 0.01;
constexpr float kDefaultValue = 0.5f;
constexpr float kStepPitchDefault = 0.5f;
constexpr float kStepVelocityDefault = 1.0f;
constexpr int32_t kGateScaleParam = 1114;

bool isWithin(const CGRect& r, CGPoint p) {
    return platform::CGRectContainsPoint(r, p);
}

// Serves as the tap test for buttons and switches: the touch must start and end inside the same
// rectangle, so sliding off cancels it.
bool bothWithin(const CGRect& r, CGPoint a, CGPoint b) {
    return isWithin(r, a) && isWithin(r, b);
}

CGRect widened(const CGRect& r) {
    return CGRectUpsize(r, kHitWidening);
}

/** The length value that covers `steps` steps. */
double lengthCovering(int steps) {
    return (steps - kLengthBase) / kLengthSteps;
}

/** Ids of the knobs a double tap resets, per page. */
bool resettable(int page, int32_t param) {
    // Indexed by page without a check, so the page must lie between 0 and kPageCount - 1; a new
    // page needs its own entry here.
    static const std::vector<int32_t> kResettable[SynthelleView::kPageCount] = {
        {17, 18, 33, 34}, {69, 70, 80}, {161, 171, 165, 173, 177}, {1113, 1114}};
    const auto& ids = kResettable[page];
    return std::find(ids.begin(), ids.end(), param) != ids.end();
}

/** Ids of the stepped knobs a single tap advances, per page. */
bool stepped(int page, int32_t param) {
    // knobTapped tests the same ids again, so a knob added here has to be added there too.
    if (page == 0) return param == 12 || param == 20 || param == 36;
    return page == 3 && param == 1116;
}

} // namespace

CGPoint SynthelleView::rootPoint(CGPoint scene) const {
    return panelPoint(scene);
}

// Only the vertical offset of the page group is taken off; x passes through unchanged.
CGPoint SynthelleView::pagePoint(CGPoint root) const {
    return {root.x, root.y - groupGui_->frame().origin.y};
}

// Knobs are tested by their exact frames, unlike the widened areas of value panels. The param
// output is written only on a hit, so callers preset it.
PWKnob* SynthelleView::knobAt(int page, CGPoint p, int32_t* param) const {
    for (const auto& [id, knob] : knobParams_[size_t(page)])
        if (isWithin(knob->frame(), p)) {
            if (param) *param = id;
            return knob;
        }
    return nullptr;
}

bool SynthelleView::panelTouchable(const PanelBinding& binding) const {
    // The tempo field takes swipes only while it is not synced (shown at full alpha).
    return binding.param != kArpTempoParam || arpTempoPanel_.valueLabel->getAlpha() == 1.0f;
}

const PanelBinding* SynthelleView::panelAt(int page, CGPoint p) const {
    // The areas are widened, so neighbours may overlap; the first binding in panels_ then wins.
    for (const PanelBinding& b : panels_)
        if (b.page == page && panelTouchable(b) && isWithin(widened(b.control->panel->frame()), p)) return &b;
    return nullptr;
}

int SynthelleView::stepPitchLabelAt(CGPoint p) const {
    for (int i = 0; i < kStepCount; ++i)
        if (isWithin(widened(arpStepPitchLabel_[size_t(i)]->frame()), p)) return i;
    return -1;
}

bool SynthelleView::doubleTapped() const {
    // Zero means no tap is waiting for a partner. The time is shared by knobs and steps, and
    // setting it back to zero makes the next tap a first one.
    return lastTouchTime_ != 0 && pixwell_.renderThread().getElapsedSecondsSince(lastTouchTime_) < kDoubleTapSeconds;
}

void SynthelleView::beginGesture(const Target& t, int32_t param) {
    gestureParam_ = param;
    gestureStartValue_ = t.synth->getParameter(param);
}

void SynthelleView::endGesture(const Target& t, float value) {
    // Taking the id and leaving -1 in one go means a second end does nothing. The start value is
    // narrowed to float because the control's value is a float; otherwise an unmoved control could
    // seem changed and save an undo step.
    const int32_t param = std::exchange(gestureParam_, -1);
    if (param < 0 || value == float(gestureStartValue_)) return;
    // Written into automation, the drag is part of the step the transport's stop records.
    const uint16_t number = t.track->trackNumber();
    if (Sequencer::sharedInstance().playing() &&
        Automator::sharedInstance().getModeForTarget(TrackMediator::trackTarget(number)) == Automator::kModeWrite)
        return;
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeInstrument, number);
}

// Touch began

void SynthelleView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    editGestureBegan();
    const CGPoint p = rootPoint(touch.pos());
    if (isWithin(groupMenu_->frame(), p)) return; // menu taps act at the end
    const Target t = target();
    if (!t) return;
    const uint16_t number = t.track->trackNumber();
    const CGPoint q = pagePoint(p);
    const int page = currentPage();
    int32_t param = 0;
    // Knobs, sliders, value panels and steps are tried in this order, and the first one hit takes
    // the touch.
    if (PWKnob* knob = knobAt(page, q, &param)) {
        if (gestureRefused()) return;
        TrackMediator::writeCurrentValueOfTrackNumber(number, param);
        beginGesture(t, param);
        knob->touchBegan(q);
        // A touch on a control ends compare mode: what is edited from here on is the loaded
        // original, and the edit set aside is dropped.
        exitCompareMode();
        return;
    }
    if (page == 1) {
        for (int32_t i = 0; i < 8; ++i) {
            // Indexes 0 to 3 are the filter sliders with parameters 100 to 103, 4 to 7 the amp
            // sliders with 96 to 99; i = 5 gives ampSlider_[1] and parameter 97. touchMoved and
            // touchEnded repeat this mapping, so change them together.
            PWSlider* slider = i < 4 ? filterSlider_[size_t(i)] : ampSlider_[size_t(i - 4)];
            if (!isWithin(slider->getFrameIncludingHandle(), q)) continue;
            if (gestureRefused()) return;
            TrackMediator::writeCurrentValueOfTrackNumber(number, i < 4 ? 100 + i : 96 + i - 4);
            beginGesture(t, i < 4 ? 100 + i : 96 + i - 4);
            slider->setTouched(true);
            exitCompareMode();
            return;
        }
    }
    if (const PanelBinding* b = panelAt(page, q)) {
        if (gestureRefused()) return;
        // Position and value are kept from the start since touchMoved computes from the whole
        // travel, not from the last move.
        b->control->swipeStartPos = q;
        b->control->swipeStartValue = t.synth->getParameter(b->param);
        exitCompareMode();
        return;
    }
    if (page != 3) return;
    for (int i = 0; i < kStepCount; ++i) {
        const auto s = size_t(i);
        if (isWithin(widened(arpStepPitchLabel_[s]->frame()), q)) {
            if (gestureRefused()) return;
            arpStepPitchLabelSwipeStartPos_ = q;
            arpStepPitchLabelSwipeStartValue_ = t.synth->getParameter(stepParam(kStepPitch, i));
            exitCompareMode();
            return;
        }
        PWNode* bar = arpStepVelLengthRect_[s];
        if (bar->visible() && (isWithin(widened(bar->frame()), q) || isWithin(arpStepVelLengthFrame_[s], q))) {
            if (gestureRefused()) return;
            // The bar changes shape while dragged, so touchMoved follows this index rather than
            // looking the bar up again by position.
            arpStepVelLengthTouchIndex_ = int8_t(i);
            arpStepVelLengthTouchStartPos_ = q;
            arpStepVelLengthTouchStartVel_ = t.synth->getParameter(stepParam(kStepVelocity, i));
            arpStepVelLengthTouchStartLength_ = t.synth->getParameter(stepParam(kStepLength, i));
            exitCompareMode();
            return;
        }
    }
}

// Touch moved

void SynthelleView::touchMoved(const PWTouch& touch) {
    const CGPoint rootP = rootPoint(touch.pos()), rootS = rootPoint(touch.posStart());
    if (bothWithin(groupMenu_->frame(), rootP, rootS)) return;
    const Target t = target();
    if (!t) return;
    const uint16_t number = t.track->trackNumber();
    const CGPoint p = pagePoint(rootP), s = pagePoint(rootS), r = pagePoint(rootPoint(touch.posPrev()));
    const int page = currentPage();
    int32_t param = 0;
    // The control is looked up by where the touch started, so a drag keeps its control after the
    // finger has left it.
    if (PWKnob* knob = knobAt(page, s, &param)) {
        if (gestureRefused()) return;
        // The knob turns by the move since the previous event and works out its own value, which
        // is then sent to the parameter.
        knob->touchMovedFrom(r, p);
        TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(number, param, knob->value(), true, true);
        return;
    }
    if (page == 1) {
        for (int32_t i = 0; i < 8; ++i) {
            PWSlider* slider = i < 4 ? filterSlider_[size_t(i)] : ampSlider_[size_t(i - 4)];
            if (!isWithin(slider->getFrameIncludingHandle(), s)) continue;
            if (gestureRefused()) return;
            slider->touchedAt(p);
            TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(number, i < 4 ? 100 + i : 96 + i - 4,
                                                                               slider->value(), true, true);
            return;
        }
    }
    // Tested before the panels and pitch labels, whose widened areas could otherwise take over a
    // bar drag.
    if (page == 3 && arpStepVelLengthTouchIndex_ >= 0) {
        if (!gestureRefused()) moveStepBar(p, t);
        return;
    }
    const double scale = std::max(0.01f, pixwell_.screenScale());
    if (const PanelBinding* b = panelAt(page, s)) {
        if (gestureRefused()) return;
        const ValuePanel& panel = *b->control;
        // Both axes add up: 30 to the right and 10 towards smaller y make a travel of 20.
        const double travel = (p.x - panel.swipeStartPos.x) + (p.y - panel.swipeStartPos.y);
        // The value is the start value plus the whole travel, so rounding doesn't pile up, and a
        // finger that ran past a limit has to come back that far before the value moves again.
        const double value = std::clamp(panel.swipeStartValue + travel * b->touchSpeed / scale, 0.0, b->maxValue);
        TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(number, b->param, float(value), true, true);
        return;
    }
    if (page != 3) return;
    const int step = stepPitchLabelAt(s);
    if (step < 0 || gestureRefused()) return;
    const double travel = (p.x - arpStepPitchLabelSwipeStartPos_.x) + (p.y - arpStepPitchLabelSwipeStartPos_.y);
    const double value = std::clamp(arpStepPitchLabelSwipeStartValue_ + travel * kPitchSwipeSpeed / scale, 0.0, 1.0);
    TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(number, stepParam(kStepPitch, step),
                                                                       float(value), true, true);
}

void SynthelleView::moveStepBar(CGPoint p, const Target& t) {
    const int i = arpStepVelLengthTouchIndex_;
    Synthelle& synth = *t.synth;
    // Steps up to the next step that is on: the bar may not reach into it.
    int reach = kStepCount - i;
    // With the bar on step 2 and the next active step at 5, reach is 3 and the length stops at
    // 2.99 / 31.99, about 0.093. With no later step on, the bar may run to the end of the pattern.
    for (int next = i + 1; next < kStepCount; ++next)
        if (synth.getParameter(stepParam(kStepOn, next)) != 0) {
            reach = next - i;
            break;
        }
    const double scale = std::max(0.01f, pixwell_.screenScale());
    const CGPoint start = arpStepVelLengthTouchStartPos_;
    const double velocity =
        std::clamp(arpStepVelLengthTouchStartVel_ + (p.y - start.y) * kBarVelocitySpeed / scale, 0.0, 1.0);
    const double length = std::clamp(arpStepVelLengthTouchStartLength_ + (p.x - start.x) * kBarLengthSpeed / scale,
                                     0.0, lengthCovering(reach));
    // These go straight to the synth instead of through TrackMediator, and the bar is redrawn here
    // from the same values.
    synth.setParameter(stepParam(kStepVelocity, i), velocity);
    synth.setParameter(stepParam(kStepLength, i), length);
    updateArpStepVelLengthRect(i, float(velocity), float(length), true);
}

// Touch ended

void SynthelleView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    arpStepVelLengthTouchIndex_ = -1; // any touch's end ends a bar drag
    const CGPoint rootP = rootPoint(touch.pos()), rootS = rootPoint(touch.posStart());
    const CGRect menu = groupMenu_->frame();
    if (bothWithin(menu, rootP, rootS)) {
        // menuRects_ is relative to the menu group, so its origin is subtracted first.
        menuTouchEnded({rootS.x - menu.origin.x, rootS.y - menu.origin.y},
                       {rootP.x - menu.origin.x, rootP.y - menu.origin.y});
        return;
    }
    const Target t = target();
    if (!t) return;
    const CGPoint p = pagePoint(rootP), s = pagePoint(rootS);
    const int page = currentPage();
    const bool amply = touch.movedAmplyX() || touch.movedAmplyY();
    if (page == 1) {
        for (int32_t i = 0; i < 8; ++i) {
            PWSlider* slider = i < 4 ? filterSlider_[size_t(i)] : ampSlider_[size_t(i - 4)];
            if (!isWithin(slider->getFrameIncludingHandle(), s)) continue;
            const int32_t param = i < 4 ? 100 + i : 96 + i - 4;
            // A refused touch still reports its end and releases the slider; only the write and
            // the undo step are left out, and clearing gestureParam_ keeps a later endGesture from
            // saving it.
            const bool refused = gestureRefused();
            if (!refused) TrackMediator::writeCurrentValueOfTrackNumber(t.track->trackNumber(), param);
            TrackMediator::touchEndedForAutomationType(TrackMediator::getAutomationTypeForSynthelleParam(param),
                                                       t.track->trackNumber());
            slider->setTouched(false);
            if (refused)
                gestureParam_ = -1;
            else
                endGesture(t, slider->value());
            return;
        }
    }
    if (pageSwitchTouchEnded(page, s, p, t)) return;
    if (gestureRefused()) {
        gestureParam_ = -1;
        return;
    }
    if (page == 3) {
        if (stepToolTouchEnded(s, p, t) || stepRowTouchEnded(s, p, t)) return;
        // A drag may start and end on the same bar or label, so only touches without ample
        // movement count as taps.
        if (!amply)
            for (int i = 0; i < kStepCount; ++i) {
                const auto k = size_t(i);
                if (bothWithin(widened(arpStepPitchLabel_[k]->frame()), s, p) ||
                    bothWithin(widened(arpStepVelLengthRect_[k]->frame()), s, p)) {
                    tapStep(i, t);
                    return;
                }
            }
    }
    knobTouchEnded(page, s, p, amply, t);
}

bool SynthelleView::menuTouchEnded(CGPoint s, CGPoint p) {
    const MenuRects& r = menuRects_;
    const auto hit = [&](const CGRect& rect) { return bothWithin(rect, s, p); };
    if (hit(btnClose_->frame()))
        platform::post("toggleInstrRack");
    else if (hit(r.browser))
        platform::post("toggleInstrBrowser");
    else if (hit(r.save))
        saveBtnTouched();
    else if (hit(r.presetName))
        saveAsBtnTouched();
    else if (hit(r.compare))
        compareBtnTouched();
    else if (hit(r.read))
        readWriteBtnTouched(false);
    else if (hit(r.write))
        readWriteBtnTouched(true);
    else if (hit(r.automator))
        automatorBtnTouched();
    else if (hit(r.prev))
        platform::post("prevInstr");
    else if (hit(r.next))
        platform::post("nextInstr");
    else {
        for (int k = 0; k < kPageCount; ++k)
            if (hit(r.pages[size_t(k)])) {
                setPage(k);
                return true;
            }
        return false;
    }
    return true;
}

bool SynthelleView::pageSwitchTouchEnded(int page, CGPoint s, CGPoint p, const Target& t) {
    for (const SwitchBinding& b : switches_) {
        if (b.page != page || !bothWithin(widened(b.control->btn->frame()), s, p)) continue;
        const double v = t.synth->getParameter(b.param);
        // A switch whose on value is 1 flips between 0 and 1. With another on value, say 0.5, it
        // goes from 0.5 to 0 and from 0 or 1 to 0.5, so switches with different on values could
        // share one parameter.
        const double next = b.onValue == 1.0 ? 1 - v : (v == b.onValue ? 0.0 : b.onValue);
        TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(t.track->trackNumber(), b.param,
                                                                           float(next), true, true);
        return true;
    }
    return false;
}

bool SynthelleView::stepToolTouchEnded(CGPoint s, CGPoint p, const Target& t) {
    // Shrunk instead of widened, so a touch at the very edge of a tool button misses.
    const auto hit = [&](PWButton* b) { return bothWithin(CGRectUpsize(b->frame(), kToolButtonShrink), s, p); };
    if (hit(btnArpCopy_)) {
        copyStepsBtnTouched();
    } else if (hit(btnArpPaste_)) {
        pasteStepsBtnTouched();
    } else if (hit(btnArpLock_)) {
        t.synth->setArpLock(!t.synth->arpLock());
        update();
    } else if (hit(btnArpReset_)) {
        resetStepsBtnTouched();
    } else {
        return false;
    }
    return true;
}

bool SynthelleView::stepRowTouchEnded(CGPoint s, CGPoint p, const Target& t) {
    // One rectangle covers the whole row, taken from the first switch and the width of the steps;
    // single switches are tested only inside it.
    const auto row = [&](const std::array<PWNode*, kStepCount>& switches) {
        const CGRect first = switches[0]->frame();
        return CGRect{first.origin, {double(wAllSteps_), first.size.height}};
    };
    if (bothWithin(row(arpStepSwitch_), s, p)) {
        for (int i = 0; i < kStepCount; ++i)
            if (bothWithin(arpStepSwitch_[size_t(i)]->frame(), s, p)) {
                toggleStep(i, t);
                return true;
            }
        return false;
    }
    if (!bothWithin(row(arpStepLegatoSwitch_), s, p)) return false;
    for (int i = 0; i < kStepCount; ++i)
        if (bothWithin(arpStepLegatoSwitch_[size_t(i)]->frame(), s, p)) {
            const int32_t param = stepParam(kStepLegato, i);
            TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(
                t.track->trackNumber(), param, float(1 - t.synth->getParameter(param)), false, true);
            return true;
        }
    return false;
}

void SynthelleView::toggleStep(int step, const Target& t) {
    Synthelle& synth = *t.synth;
    const double on = 1 - synth.getParameter(stepParam(kStepOn, step));
    TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(t.track->trackNumber(), stepParam(kStepOn, step),
                                                                       float(on), false, true);
    // Only switching a step on can cut an earlier one short, and step 0 has none before it.
    if (on != 1 || step == 0) return;
    // The nearest earlier step that is on ends where this one begins.
    for (int earlier = step - 1; earlier >= 0; --earlier) {
        // Off steps are skipped, and the return below stops the search at the nearest active step.
        // Turning on step 6 with step 4 active limits step 4 to 1.99 / 31.99, about 0.062; a
        // shorter length stays as it is.
        if (synth.getParameter(stepParam(kStepOn, earlier)) != 1) continue;
        const double longest = lengthCovering(step - earlier);
        if (synth.getParameter(stepParam(kStepLength, earlier)) > longest) {
            synth.setParameter(stepParam(kStepLength, earlier), longest);
            update();
        }
        return;
    }
}

void SynthelleView::tapStep(int step, const Target& t) {
    // A first tap only notes its time. The second, if quick enough, resets pitch, velocity and
    // length but leaves the on and legato switches alone.
    if (!doubleTapped()) {
        lastTouchTime_ = pixwell_.renderThread().getMachTime();
        return;
    }
    Synthelle& synth = *t.synth;
    synth.setParameter(stepParam(kStepPitch, step), kStepPitchDefault);
    synth.setParameter(stepParam(kStepVelocity, step), kStepVelocityDefault);
    synth.setParameter(stepParam(kStepLength, step), kOneStepLength);
    update();
    lastTouchTime_ = 0;
}

void SynthelleView::knobTouchEnded(int page, CGPoint s, CGPoint p, bool movedAmply, const Target& t) {
    int32_t param = 0;
    // Found by the start point, so the drag is finished even when the finger is lifted elsewhere;
    // the tap gestures further down use the knob under the end point.
    PWKnob* knob = knobAt(page, s, &param);
    if (!knob) return;
    const uint16_t number = t.track->trackNumber();
    knob->touchEnded(p);
    TrackMediator::writeCurrentValueOfTrackNumber(number, param);
    TrackMediator::touchEndedForAutomationType(TrackMediator::getAutomationTypeForSynthelleParam(param), number);
    endGesture(t, knob->value());
    if (movedAmply) return;
    int32_t atEnd = 0;
    PWKnob* under = knobAt(page, p, &atEnd);
    if (doubleTapped()) {
        if (under && resettable(page, atEnd)) resetParameter(atEnd);
        lastTouchTime_ = 0;
        return;
    }
    lastTouchTime_ = pixwell_.renderThread().getMachTime();
    // Runs after the time was noted, because knobTapped clears it again when it advances: quick
    // taps on a stepped knob each move it on instead of pairing up as a double tap.
    if (under && stepped(page, atEnd)) knobTapped(*under);
}

// Tap gestures

void SynthelleView::knobTapped(PWKnob& knob) {
    int32_t param = -1;
    for (const auto& [id, k] : knobParams_[0])
        if (k == &knob) param = id;
    if (&knob == arpOctaveKnob_) param = 1116;
    if (param != 12 && param != 20 && param != 36 && param != 1116) return;
    const Target t = target();
    if (!t) return;
    // The values lie evenly between 0 and 1, so the knob needs at least two steps: 5 steps give e
    // = 0.25.
    const double e = 1.0 / (knob.steps() - 1), v = t.synth->getParameter(param);
    // A tenth of a step of tolerance absorbs rounding: from 0.75 the result 1.0 is kept, while
    // from 1.0 the sum 1.25 exceeds 1.025 and wraps to 0.
    const double next = v + e > 1 + 0.1 * e ? 0.0 : v + e;
    TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(t.track->trackNumber(), param, float(next),
                                                                       true, false);
    lastTouchTime_ = 0;
}

void SynthelleView::resetParameter(int32_t param) {
    const Target t = target();
    if (!t) return;
    const uint16_t number = t.track->trackNumber();
    const uint32_t type = TrackMediator::getAutomationTypeForSynthelleParam(param);
    // The reset is framed like a drag: the current value is written first, then the change, then
    // the touch end for the automation type.
    TrackMediator::writeCurrentValueOfTrackNumber(number, param);
    TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(
        number, param, param == kGateScaleParam ? kGateScaleDefault : kDefaultValue, true, false);
    TrackMediator::touchEndedForAutomationType(type, number);
}

} // namespace tonaro
