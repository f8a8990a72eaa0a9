/*
 * Builds and drives a panel of nineteen held effect buttons, four note lengths for the grid, three
 * filter types and a pad that steers the filter. A touch goes to the first control it hits, which
 * writes parameters through services(); updateFrom() then sets button states and the marker from
 * the effect. Effect buttons and the pad work while held: the press switches on, the release
 * switches off, and held_ remembers which presses were accepted. Notes and filter types act once,
 * when touched, and save an undo step. Both later touch phases go by where the touch began, so a
 * finger may slide off its control.
 */
#include "View/Effects/EffectBeatloomView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectViewServices.h"

namespace tonaro {
namespace {

constexpr uint32_t kLoomHPEntry = 659, kLoomBPEntry = 660, kLoomLPEntry = 661;
constexpr uint32_t kLoomNote16Entry = 662, kLoomNote8Entry = 663, kLoomNote4Entry = 664, kLoomNote2Entry = 665;
constexpr uint32_t kLoomPadEntry = 666, kLoomHorEntry = 667, kLoomVerEntry = 668;
constexpr uint32_t kLoomButtonsEntry = 669, kLoomButtonSizeEntry = 670;
constexpr uint32_t kLoomLineColor = 0x1C4352;
constexpr uint8_t kLoomTopLeft = 6, kLoomTopCentre = 7, kLoomTopRight = 8, kLoomMiddleLeft = 3,
                  kLoomMiddleRight = 5;
// The order is that of the parameters: word i belongs to kParamFirstButton + i and to getParam(i).
// It also sets the place on the panel, so a new word shifts those after it.
constexpr const char* kLoomButtonWords[EffectBeatloomView::kButtonCount] = {
    "backspin", "reverse",  "tapestart", "scratch",  "tapestop1", "slowdown", "tapestop2",
    "stutter8", "stutter6", "stutter4",  "stutter3", "stutter2",  "slur2",    "cycle4",
    "slur4",    "cycle2",   "staccato",  "cycle1",   "mute"};
/** Blocks of buttons end after these. */
constexpr size_t kLoomBlockEnds[] = {6, 11};
// Fractions of a whole note in the order 16, 8, 4, 2. They are powers of two, which a float holds
// exactly, so updateFrom() can compare them with ==.
constexpr float kLoomGrids[] = {0.0625f, 0.125f, 0.25f, 0.5f};

// State 0 is the unlit picture and state 1 the lit one; the code below sets states by these
// numbers.
std::vector<std::string> loomStates(const std::string& prefix) {
    return {prefix + "_0", prefix + "_1"};
}

} // namespace

EffectBeatloomView::EffectBeatloomView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectTemplateView(pixwell, parent, z) {
    setEffectClass<SNBrimvaleBeatloom>();
    setPanelSize("effect_whirlfx_bg");
    hideLogoAndPreview();
    const GuiConstants& c = constants();
    PWNodeGroup& root = *rootGroup();

    const platform::CGSize filterSize = c.getSize(kLoomHPEntry);
    const auto addFilter = [&](const char* word, uint32_t entry, PWNode*& button, PWNode*& triangle) {
        button = root.addNodeAtZ(2, loomStates(std::string("effect_whirlfx_btn_") + word));
        button->setAlignment(kLoomTopRight);
        button->setSize(filterSize);
        button->setPosition(c.getPoint(entry));
        triangle = root.addNodeAtZ(2, std::string("effect_whirlfx_filter_triangle"));
        triangle->setAlignment(kLoomMiddleRight);
        triangle->setVisible(false);
        const platform::CGPoint at = button->position();
        // The button's position is its top right corner and the triangle's the middle of its right
        // edge. For a button 100 wide and 40 high the triangle ends 115 to the left, 15 clear of
        // the button, and 20 down, level with its middle.
        triangle->setPosition({at.x - std::nearbyint(1.15 * filterSize.width),
                               at.y - std::nearbyint(0.5 * filterSize.height)});
    };
    addFilter("hp", kLoomHPEntry, btnHP_, triangleHP_);
    addFilter("bp", kLoomBPEntry, btnBP_, triangleBP_);
    addFilter("lp", kLoomLPEntry, btnLP_, triangleLP_);

    const platform::CGSize noteSize = c.getSize(kLoomNote16Entry);
    const auto addNote = [&](const char* word, uint32_t entry) {
        PWNode* button = root.addNodeAtZ(2, loomStates(std::string("effect_whirlfx_btn_") + word));
        button->setAlignment(kLoomTopLeft);
        button->setSize(noteSize);
        button->setPosition(c.getPoint(entry));
        return button;
    };
    btnNote16_ = addNote("note16", kLoomNote16Entry);
    btnNote8_ = addNote("note8", kLoomNote8Entry);
    btnNote4_ = addNote("note4", kLoomNote4Entry);
    btnNote2_ = addNote("note2", kLoomNote2Entry);

    // The rectangle's size is not the extent of the button area but the step from one button to
    // the next.
    const platform::CGRect steps = c.getRect(kLoomButtonsEntry);
    platform::CGPoint at = steps.origin;
    double d = 1;
    for (size_t i = 0; i < kButtonCount; ++i) {
        PWNode* button = root.addNodeAtZ(2, loomStates(std::string("effect_whirlfx_btn_") + kLoomButtonWords[i]));
        button->setAlignment(0);
        button->setSize(c.getSize(kLoomButtonSizeEntry));
        button->setPosition(at);
        btnParam_[i] = button;
        // Buttons zigzag between two rows, one step right each time. After a block's last button
        // the position moves two steps right and stays in its row, without turning d. Both block
        // ends come after an even number of turns, so buttons 0, 7 and 12 all start in the lower
        // row, at 0, 8 and 14 steps.
        if (std::find(std::begin(kLoomBlockEnds), std::end(kLoomBlockEnds), i) != std::end(kLoomBlockEnds)) {
            at.x += 2 * steps.size.width;
        } else {
            at.x += steps.size.width;
            at.y += d * steps.size.height;
            d = -d;
        }
    }

    // Has no picture and stays invisible: the pad serves as the area that touches are tested
    // against.
    pad_ = root.addNodeWithoutTextureAtZ(2);
    pad_->setAlignment(kLoomTopLeft);
    pad_->setSize(c.getSize(kLoomPadEntry));
    pad_->setPosition(c.getPoint(kLoomPadEntry));
    pad_->setVisible(false);
    // Lies above the lines and buttons, which are at level 2.
    crosshair_ = root.addNodeAtZ(4, std::string("effect_whirlfx_dot"));
    crosshair_->setAlignment(PWNodeTemplate::kCentreAlignment);
    const auto addLine = [&](uint8_t alignment, uint32_t entry) {
        PWNode* line = root.addNodeWithBlankTextureAtZ(2);
        line->setAlignment(alignment);
        line->setSize(c.getSize(entry));
        line->setPosition(c.getPoint(entry));
        line->setColor(PWColor::colorWithHex(kLoomLineColor));
        line->setVisible(false);
        return line;
    };
    panelHor_ = addLine(kLoomMiddleLeft, kLoomHorEntry);
    panelVer_ = addLine(kLoomTopCentre, kLoomVerEntry);

    const platform::CGRect padFrame = pad_->frame();
    // The range for the filter's values is a little smaller than the pad, so the marker keeps away
    // from the edge at the extremes. For a marker 50 wide r is 20, which takes 10 off each side.
    // It is worked out here once, from the pad's size and position set above.
    const double r = std::nearbyint(2 * crosshair_->size().width / 5);
    panelTouchRect_ = {{padFrame.origin.x + std::nearbyint(r / 2), padFrame.origin.y + std::nearbyint(r / 2)},
                       {padFrame.size.width - r, padFrame.size.height - r}};
}

PWNode* EffectBeatloomView::btnNote(int note) const {
    switch (note) {
    case 16: return btnNote16_;
    case 8: return btnNote8_;
    case 4: return btnNote4_;
    case 2: return btnNote2_;
    // Callers that pass a number from outside have to expect null; btnNoteTouched() does.
    default: return nullptr;
    }
}

void EffectBeatloomView::updateFrom(SNEffectTemplate& effect) {
    const auto& loom = static_cast<const SNBrimvaleBeatloom&>(effect);
    // The cast above is unchecked, so the effect has to be an SNBrimvaleBeatloom. A nonzero
    // parameter lights its button.
    for (size_t i = 0; i < kButtonCount; ++i) btnParam_[i]->setState(loom.getParam(int(i)) ? 1 : 0);
    const float grid = loom.getGrid();
    const int notes[] = {16, 8, 4, 2};
    // A grid that is none of the four lengths leaves all note buttons unlit.
    for (size_t k = 0; k < 4; ++k) btnNote(notes[k])->setState(grid == kLoomGrids[k] ? 1 : 0);
    // Shares the tap's method to light the right button. As the type is the effect's own,
    // btnFilterTypeTouched() finds no change and returns, so a refresh writes nothing and saves no
    // undo step.
    btnFilterTouched(loom.getFilterType());
    const platform::CGRect& rect = panelTouchRect_;
    // The reverse of the sum in crosshairTouched(): frequency runs along the width and resonance
    // along the height, both from 0 to 1.
    crosshair_->setPosition({rect.origin.x + rect.size.width * loom.getFilterFrequency(),
                             rect.origin.y + rect.size.height * loom.getFilterResonance()});
    crosshair_->setVisible(loom.isFilterEnabled());
}

void EffectBeatloomView::effectBtnTouched(uint32_t param, bool on) {
    std::lock_guard lock(panelLock());
    if (!getEffect()) return;
    const int32_t target = targetId();
    // On a press the current value is written before the new one replaces it; on a release the
    // zero is set before the touch is ended. Turning either order round would write or end with
    // the wrong value.
    if (on) services().writeCurrentValueOfEffectId(target, param);
    services().setEffectId(target, param, on ? 1.0f : 0.0f, true, false);
    if (!on) services().touchEndedForEffectId(target, services().getAutomationTypeForParam(param));
    update();
}

void EffectBeatloomView::gridBtnTouched() {
    std::lock_guard lock(panelLock());
    // The choice is read from the lit button, so the states have to be set before this is called.
    // With none of the other three lit the grid is a sixteenth.
    const float grid = btnNote8_->state() == 1   ? kLoomGrids[1]
                       : btnNote4_->state() == 1 ? kLoomGrids[2]
                       : btnNote2_->state() == 1 ? kLoomGrids[3]
                                                 : kLoomGrids[0];
    services().writeCurrentValueOfEffectId(targetId(), kParamGrid);
    services().setEffectId(targetId(), kParamGrid, grid, true, false);
    // Sets the buttons again from the effect, so they show what it holds after the write.
    update();
    saveUndo();
}

void EffectBeatloomView::btnNoteTouched(int note) {
    // Lights the chosen button and clears the rest. An unknown note changes no button, and the
    // grid of the one already lit is written again.
    if (PWNode* chosen = btnNote(note))
        for (const int n : {16, 8, 4, 2}) btnNote(n)->setState(btnNote(n) == chosen ? 1 : 0);
    gridBtnTouched();
}

void EffectBeatloomView::btnFilterTouched(int type) {
    const struct {
        PWNode* button;
        PWNode* triangle;
    } filters[] = {{btnLP_, triangleLP_}, {btnHP_, triangleHP_}, {btnBP_, triangleBP_}};
    // The place in the table is the type's number: 0 low, 1 high, 2 band, which differs from the
    // order on the panel. A type outside 0 to 2 leaves the buttons alone but is still passed on
    // below.
    if (type >= 0 && type < 3)
        for (int t = 0; t < 3; ++t) {
            filters[t].button->setState(t == type ? 1 : 0);
            filters[t].triangle->setVisible(t == type);
        }
    btnFilterTypeTouched(type);
}

void EffectBeatloomView::btnFilterTypeTouched(int type) {
    const std::shared_ptr<SNBrimvaleBeatloom> loom = getEffectOf<SNBrimvaleBeatloom>();
    // Touching the type already in use writes nothing and saves no undo step. updateFrom() depends
    // on this, as it comes through here at each refresh.
    if (loom && type == loom->getFilterType()) return;
    services().writeCurrentValueOfEffectId(targetId(), kParamFilterType);
    services().setEffectId(targetId(), kParamFilterType, float(type), true, false);
    saveUndo();
}

void EffectBeatloomView::crosshairTouched(platform::CGPoint p, int64_t phase) {
    const platform::CGRect& rect = panelTouchRect_;
    // A finger beyond the range holds the edge value: with an origin of 110 and a width of 180, a
    // point at 200 gives 0.5 and one at 300 gives 1.
    const float x = std::clamp(float((p.x - rect.origin.x) / rect.size.width), 0.0f, 1.0f);
    const float y = std::clamp(float((p.y - rect.origin.y) / rect.size.height), 0.0f, 1.0f);
    const int32_t target = targetId();
    EffectViewServices& s = services();
    // Tested before anything is written. A refused gesture sets no value and does not switch the
    // filter.
    if (gestureRefused(phase)) {
        // An automation pass the touch began still ends with it.
        if (isEndPhase(phase))
            for (const uint32_t param : {kParamFrequency, kParamResonance})
                s.touchEndedForEffectId(target, s.getAutomationTypeForParam(param));
        return;
    }
    if (phase == kPhaseBegan) {
        // The filter goes on first; then the current frequency and resonance are written before
        // the touched point replaces them. This branch runs on to the two writes at the end, so
        // the filter takes the finger's place at once.
        s.writeCurrentValueOfEffectId(target, kParamFilterOn);
        s.setEffectId(target, kParamFilterOn, 1, true, false);
        s.writeCurrentValueOfEffectId(target, kParamFrequency);
        s.writeCurrentValueOfEffectId(target, kParamResonance);
    } else if (isEndPhase(phase)) {
        // A cancelled touch lets go of the filter as a lifted one does.
        s.writeCurrentValueOfEffectId(target, kParamFrequency);
        s.writeCurrentValueOfEffectId(target, kParamResonance);
        // The passes for both values end before the filter is switched off. The return below skips
        // the last two writes, so the filter keeps the values of the last move and not the point
        // where the finger lifted.
        s.touchEndedForEffectId(target, s.getAutomationTypeForParam(kParamFrequency));
        s.touchEndedForEffectId(target, s.getAutomationTypeForParam(kParamResonance));
        s.writeCurrentValueOfEffectId(target, kParamFilterOn);
        s.setEffectId(target, kParamFilterOn, 0, true, false);
        return;
    }
    s.setEffectId(target, kParamFrequency, x, true, false);
    s.setEffectId(target, kParamResonance, y, true, false);
}

void EffectBeatloomView::moveLinesToCrosshair() {
    const platform::CGPoint at = crosshair_->position();
    // Each line follows the marker along one axis and keeps its own place on the other.
    panelVer_->setPosition({at.x, panelVer_->position().y});
    panelHor_->setPosition({panelHor_->position().x, at.y});
}

void EffectBeatloomView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = panelPoint(touch.pos());
    const auto inside = [&](PWNode* node) { return platform::CGRectContainsPoint(node->frame(), p); };
    if (inside(pad_)) {
        // The pad comes before the buttons and takes the touch whole, whether or not the gesture
        // is then refused.
        crosshairTouched(p, touch.phase());
        if (gestureWasRefused()) return; // the marker stays where the effect's filter is
        // Placed directly, so the marker and its lines are at the finger without waiting for a
        // refresh.
        crosshair_->setPosition(p);
        moveLinesToCrosshair();
        panelHor_->setVisible(true);
        panelVer_->setVisible(true);
        return;
    }
    const struct {
        PWNode* button;
        int type;
    } filters[] = {{btnHP_, 1}, {btnBP_, 2}, {btnLP_, 0}};
    // These numbers have to match the table in btnFilterTouched(), which is in another order.
    for (const auto& f : filters)
        if (inside(f.button)) {
            if (!tapRefused()) btnFilterTouched(f.type);
            return;
        }
    for (const int note : {16, 8, 4, 2})
        if (inside(btnNote(note))) {
            if (!tapRefused()) btnNoteTouched(note);
            return;
        }
    for (size_t i = 0; i < kButtonCount; ++i)
        if (inside(btnParam_[i])) {
            // Left before held_ is set, so that the release of a refused press does nothing in
            // touchEnded().
            if (tapRefused()) return;
            held_.set(i);
            effectBtnTouched(kParamFirstButton + uint32_t(i), true);
            return;
        }
}

void EffectBeatloomView::touchMoved(const PWTouch& touch) {
    // A touch belongs to the pad by its start, while the value follows its present position. Drags
    // begun on a button are ignored.
    if (!platform::CGRectContainsPoint(pad_->frame(), panelPoint(touch.posStart()))) return;
    crosshairTouched(panelPoint(touch.pos()), touch.phase());
    // The marker is not moved here: the lines go to where updateFrom() or the first touch put it.
    moveLinesToCrosshair();
}

void EffectBeatloomView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGPoint start = panelPoint(touch.posStart());
    if (platform::CGRectContainsPoint(pad_->frame(), start)) {
        crosshairTouched(panelPoint(touch.pos()), touch.phase());
        moveLinesToCrosshair();
        // Hidden for a refused gesture as well, for which touchBegan() did not show them.
        panelHor_->setVisible(false);
        panelVer_->setVisible(false);
        return;
    }
    // A press that was refused lets go of nothing.
    for (size_t i = 0; i < kButtonCount; ++i)
        if (held_.test(i) && platform::CGRectContainsPoint(btnParam_[i]->frame(), start)) {
            // Cleared before the button is switched off, so one press gets one release. Going by
            // the touch's start, a finger that slid off its button still lets go of it.
            held_.reset(i);
            effectBtnTouched(kParamFirstButton + uint32_t(i), false);
        }
}

} // namespace tonaro
