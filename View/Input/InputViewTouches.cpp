// Touch routing of the input panel: pad view, chord buttons, menu bar and its height drag,
// keyboard, wheels and note repeat.
#include "View/Input/InputView.h"

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Input/InputRenderPause.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadView.h"

namespace tonaro {
namespace {

constexpr float kInputChordReach = 1.2f;
constexpr double kInputPadFlashSeconds = 0.2;

// Screen position to panel coordinates, the system rectOf() answers in.
platform::CGPoint inputLocal(platform::CGPoint p, platform::CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

} // namespace

platform::CGRect InputView::rectOf(const PWNode& node) const {
    platform::CGRect r = const_cast<PWNode&>(node).frame();
    // Adds the origin of each group between the node and the root: a button at x 10 in a group at
    // x 100 gives 110. The root's own origin is left out because inputLocal() has already taken it
    // off the touch; adding it here would count it twice.
    const PWNodeGroup* group = node.parentGroup();
    for (; group && group != rootGroup(); group = group->parentGroup()) {
        const platform::CGRect g = const_cast<PWNodeGroup*>(group)->frame();
        r.origin.x += g.origin.x;
        r.origin.y += g.origin.y;
    }
    return r;
}

// The press and release loops both run upwards and stop at the first hit, so where two of these
// areas overlap the lower index wins both times and the release finds the button that was pressed.
platform::CGRect InputView::chordRect(uint8_t i) const {
    return CGRectUpsize(rectOf(*btnChord_[i]), kInputChordReach);
}

bool InputView::menuButtonShownAt(const PWNode* button, platform::CGPoint p) const {
    // A hidden button still has a frame, so visibility has to be asked separately.
    return button->visible() && platform::CGRectContainsPoint(rectOf(*button), p);
}

template <typename Handler> void InputView::forward(ViewTemplate& view, const PWTouch& touch, Handler handler) {
    PWTouch local(touch, rootGroup()->frame().origin);
    (view.*handler)(local);
    // The sub-view sets its flag on the local copy, which dies here; without writing it back the
    // caller's touch would never carry it.
    const_cast<PWTouch&>(touch).setFlag(local.flag());
}

bool InputView::padViewTakes(platform::CGPoint p) const {
    // With exclusive touch the pad view takes any point, even one outside its frame or over the
    // menu bar.
    return padView_->visible() &&
           (padView_->exclusiveTouch() || platform::CGRectContainsPoint(padView_->rootGroup()->frame(), p));
}

bool InputView::keyboardTakes(platform::CGPoint p) const {
    return keyboardView_->visible() && platform::CGRectContainsPoint(keyboardView_->rootGroup()->frame(), p);
}

void InputView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = inputLocal(touch.pos(), rootGroup()->frame().origin);
    // Chord buttons count only while the keyboard is shown as well, even if their group is
    // visible.
    const bool chords = groupChordBtns_->visible() && keyboardView_->visible();
    // The first match takes the touch, so the order matters: an exclusive pad view comes before
    // everything, and the chord edit button before the menu bar, so that pressing it never starts
    // a height drag.
    if (padViewTakes(p)) {
        forward(*padView_, touch, &ViewTemplate::touchBegan);
    } else if (chords && platform::CGRectContainsPoint(rectOf(*btnChordEdit_), p)) {
        chordEditBtnTouched();
    } else if (platform::CGRectContainsPoint(rectOf(*menuBg_), p)) {
        bool onChord = false;
        for (uint8_t i = 0; chords && i < kChordButtonCount && !onChord; ++i) {
            onChord = platform::CGRectContainsPoint(chordRect(i), p);
            if (onChord) chordBtnTouched(i);
        }
        bool onButton = onChord;
        // Menu buttons do nothing on touch down; they act in touchEnded(). Here they only keep the
        // bar from being grabbed.
        for (const PWNode* button : {btnWheel_, btnKeys_, btnPads_, btnNoteRepeat_, btnCopyPads_, btnPastePads_, btnClose_})
            onButton = onButton || menuButtonShownAt(button, p);
        const bool panelAbove = (instrRackView_ && instrRackView_->visible()) ||
                                (midiEffectView_ && midiEffectView_->visible());
        // The bar's touched mark is what turns later moves into a height drag. It is set only on
        // bare bar, and not while the instrument rack or the MIDI-effect view is shown.
        if (!onButton && !panelAbove) menuBg_->setTouched(true);
    } else if (keyboardTakes(p)) {
        forward(*keyboardView_, touch, &ViewTemplate::touchBegan);
    } else if (wheelsVisible() && platform::CGRectContainsPoint(groupWheel_->frame(), p)) {
        if (platform::CGRectContainsPoint(rectOf(*sustainBtn_), p))
            sustainBtnTouched(true);
        else if (platform::CGRectContainsPoint(pitchWheelTouchRect(), p))
            pitchWheelTouchedAt(float(p.y - pitchWheelRect().origin.y));
        else if (modWheel_->visible() && platform::CGRectContainsPoint(modWheelTouchRect(), p))
            modWheelTouchedAt(float(p.y - modWheelRect().origin.y));
    } else {
        noteRepeatTouchBegan(p);
    }
}

// Note-repeat buttons act on touch down, so touchEnded() has no branch for them.
void InputView::noteRepeatTouchBegan(platform::CGPoint p) {
    if (!noteRepeatVisible() || !platform::CGRectContainsPoint(groupNoteRepeat_->frame(), p)) return;
    if (platform::CGRectContainsPoint(rectOf(*noteRepeatTripletBtn_), p)) {
        noteRepeatTripletBtnTouched();
        return;
    }
    for (uint8_t i = 0; i < kGridButtonCount; ++i) {
        if (platform::CGRectContainsPoint(rectOf(*noteRepeatGridBtn_[i]), p)) {
            noteRepeatGridBtnTouched(i);
            return;
        }
    }
}

void InputView::noteRepeatTouchMoved(platform::CGPoint p, platform::CGPoint s) {
    if (!noteRepeatVisible() || !platform::CGRectContainsPoint(groupNoteRepeat_->frame(), p)) return;
    int target = -1;
    for (uint8_t i = 0; i < kGridButtonCount; ++i) {
        const platform::CGRect r = rectOf(*noteRepeatGridBtn_[i]);
        // The button under the finger counts only if the touch did not start on it; sliding back
        // to the starting button therefore changes nothing.
        if (platform::CGRectContainsPoint(r, p) && !platform::CGRectContainsPoint(r, s)) target = i;
    }
    const int8_t current = getBtnIndexForCurrentGrid();
    // Sliding from button 1 to 3 switches to 3 once; further moves find 3 current and stop here,
    // otherwise each would toggle the lit rate off. With repeating off, current is −1 and a slide
    // does not switch it on.
    if (target >= 0 && current >= 0 && target != current) noteRepeatGridBtnTouched(unsigned(target));
}

void InputView::dragHeight(const PWTouch& touch) {
    // Only a single finger with a clear vertical movement resizes the panel.
    if (!touch.movedAmplyY() || pixwell_.touchHandler().getTouchCount() != 1) return;
    // The finger's distance from the panel's origin is the wanted height: y 500 with the origin at
    // 20 asks for 480, which resizeToHeight() then clamps.
    resizeToHeight(float(touch.pos().y - rootGroup()->frame().origin.y));
    // Lives until the function returns, so it still covers the layout notice posted below.
    InputRenderPause pause(pixwell_.renderThread());
    pixwell_.renderThread().waitUntilAfterRendering();
    platform::post("updateScreenLayout");
}

void InputView::touchMoved(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = inputLocal(touch.pos(), origin);
    // Apart from the height drag, the start point picks the receiver, so a touch stays with the
    // part it began on when the finger leaves it. The current point only supplies the value.
    const platform::CGPoint s = inputLocal(touch.posStart(), origin);
    if (menuBg_->touched()) {
        dragHeight(touch);
    } else if (padViewTakes(s)) {
        forward(*padView_, touch, &ViewTemplate::touchMoved);
    } else if (keyboardTakes(s)) {
        forward(*keyboardView_, touch, &ViewTemplate::touchMoved);
    } else if (wheelsVisible() && platform::CGRectContainsPoint(pitchWheelTouchRect(), s)) {
        // A finger that began on a wheel keeps bending wherever it goes.
        pitchWheelTouchedAt(float(p.y - pitchWheelRect().origin.y));
    } else if (wheelsVisible() && modWheel_->visible() && platform::CGRectContainsPoint(modWheelTouchRect(), s)) {
        modWheelTouchedAt(float(p.y - modWheelRect().origin.y));
    } else {
        noteRepeatTouchMoved(p, s);
    }
}

bool InputView::routeMenuTouchEnded(platform::CGPoint p, platform::CGPoint s) {
    const auto tapped = [&](const PWNode* button) {
        // Both the start and the end must lie on the button, so sliding off before lifting cancels
        // the tap.
        return button->visible() && CGRectContainsPoints(rectOf(*button), p, s);
    };
    if (tapped(btnClose_)) {
        platform::post("toggleInputView");
    } else if (tapped(btnWheel_)) {
        setWheelsVisible(!wheelsVisible());
    } else if (tapped(btnKeys_)) {
        keysBtnTouched();
    } else if (tapped(btnPads_)) {
        padsBtnTouched();
    } else if (tapped(btnNoteRepeat_)) {
        noteRepeatBtnTouched();
    } else {
        // Tells touchEnded() that no menu button was tapped and that routing goes on.
        return false;
    }
    return true;
}

void InputView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = inputLocal(touch.pos(), origin);
    const platform::CGPoint s = inputLocal(touch.posStart(), origin);
    // The end of a height drag: the mark is cleared and the touch goes to nothing else.
    if (menuBg_->touched()) {
        menuBg_->setTouched(false);
        return;
    }
    if (padViewTakes(s)) {
        const auto onBoth = [&](const PWNode* button) {
            return button->visible() && CGRectContainsPoints(rectOf(*button), p, s);
        };
        // Copy and paste are looked for only in touches the pad view takes, and a tap on either is
        // not forwarded to it.
        if (onBoth(btnCopyPads_)) {
            padView_->copyBtnTouched();
            btnCopyPads_->overrideState(1, kInputPadFlashSeconds);
        } else if (onBoth(btnPastePads_) && btnPastePads_->state() != 2) {
            padView_->pasteBtnTouched();
            btnPastePads_->overrideState(1, kInputPadFlashSeconds);
        } else {
            forward(*padView_, touch, &ViewTemplate::touchEnded);
        }
        return;
    }
    if (routeMenuTouchEnded(p, s)) return;
    if (platform::CGRectContainsPoint(rectOf(*menuBg_), s)) {
        // Looked up by the start point, so a finger that slid away still sends the note-offs of
        // the chord it pressed.
        for (uint8_t i = 0; i < kChordButtonCount; ++i) {
            if (platform::CGRectContainsPoint(chordRect(i), s)) {
                chordBtnReleased(i);
                break;
            }
        }
        // A touch that began on the menu bar ends here, whether or not it hit a chord button.
        return;
    }
    if (keyboardTakes(s)) {
        forward(*keyboardView_, touch, &ViewTemplate::touchEnded);
    } else if (wheelsVisible()) {
        // The pedal lifts wherever the finger ends; the pitch wheel springs back.
        if (platform::CGRectContainsPoint(rectOf(*sustainBtn_), s))
            sustainBtnTouched(false);
        else if (platform::CGRectContainsPoint(pitchWheelTouchRect(), s))
            resetPitchWheel();
    }
}

} // namespace tonaro
