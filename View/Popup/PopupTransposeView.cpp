/*
 * Shifts the notes of the chosen MIDI regions by the semitones and octaves set on two sliders,
 * limiting the shift to the keys of each region's instrument. Slider touches store the values and,
 * with immediate application, also call apply(); otherwise OK runs transpose() on a global queue.
 * OK then lets the regions go and saves with an undo type, while Cancel lets them go without
 * saving. While the song is being rebuilt, OK does nothing and slider values are stored but not
 * applied. touchBegan() must come first in a touch, as it clears the refusal kept for that touch.
 */
#include "View/Popup/PopupTransposeView.h"

#include <algorithm>
#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;

namespace {

constexpr uint32_t kBoardEntry = 83;          // size: the board
constexpr uint32_t kArrowEntry = 84;          // point: arrow from the board's top centre
constexpr uint32_t kSemitoneTitleEntry = 85;  // point
constexpr uint32_t kSemitoneValueEntry = 86;  // point and size
// Entry 88 is taken as well: addSliderRow() reads the board's size from the slider's entry + 1.
// The same goes for 92 after the octave slider.
constexpr uint32_t kSemitoneSliderEntry = 87; // point and size
constexpr uint32_t kOctaveTitleEntry = 89;    // point
constexpr uint32_t kOctaveValueEntry = 90;    // point and size
constexpr uint32_t kOctaveSliderEntry = 91;   // point and size
constexpr uint32_t kOkEntry = 93;             // point y: OK above the board's bottom
constexpr uint16_t kControlZ = 2;

constexpr int32_t kUndoTypeTranspose = 27;
constexpr double kDoubleTapSeconds = 0.5;
constexpr int kKeysPerOctave = 12;
constexpr int kTopKey = 127;

} // namespace

PopupTransposeView::PopupTransposeView(Project& project) : PopupTransposeView(project, Pixwell::sharedInstance()) {}

PopupTransposeView::PopupTransposeView(Project& project, Pixwell& pixwell)
    : PopupToolView(pixwell, ToolPopupServices::forProject(project)), project_(project) {
    // build() comes first: autoLayout() reads the panel's size and the background's frame, and
    // update() writes to the sliders created there.
    build();
    configureAsToolPopup(true, true);
    autoLayout();
    update();
}

void PopupTransposeView::build() {
    const GuiConstants& c = constants();
    PWNodeGroup& group = *groupPopup();
    group.setAlignment(1);
    // Has to precede the background, the pointer and the slider rows, which all take their
    // measures from the group's size.
    group.setSize(c.getSize(kBoardEntry));
    const platform::CGSize size = group.size();
    bg()->setAlignment(PWNodeTemplate::kCentreAlignment);
    bg()->setSize(size);
    bg()->setPosition({size.width / 2, size.height / 2});
    showArrowOnly(c.getPoint(kArrowEntry));

    // One step per whole value, zero included: a limit of 12 gives 2 * 12 + 1 = 25 steps. The step
    // count is a uint8_t, so it must stay within 255. The progress bar starts at 0 and there is no
    // visible handle.
    const SliderParts semitones = addSliderRow(kControlZ, {"Semitones", kSemitoneTitleEntry, kSemitoneValueEntry,
                                                           kSemitoneSliderEntry, -kMaxSemitones, kMaxSemitones,
                                                           2 * kMaxSemitones + 1, "%.0f", true, false});
    semitoneTitleLabel_ = semitones.title;
    semitoneValueLabel_ = semitones.value;
    semitoneSlider_ = semitones.slider;
    const SliderParts octaves = addSliderRow(kControlZ, {"Octaves", kOctaveTitleEntry, kOctaveValueEntry, kOctaveSliderEntry,
                                                         -kMaxOctaves, kMaxOctaves, 2 * kMaxOctaves + 1, "%.0f", true, false});
    octaveTitleLabel_ = octaves.title;
    octaveValueLabel_ = octaves.value;
    octaveSlider_ = octaves.slider;
}

// Showing and layout

void PopupTransposeView::setX(double x) {
    placeUnderToolBar(x);
}

void PopupTransposeView::autoLayout() {
    btnOk()->setVisible(hasOkBtn());
    btnCancel()->setVisible(hasCancelBtn());
    // Rounds the centre to a whole coordinate.
    const double cx = std::nearbyint(groupPopup()->size().width / 2);
    btnOk()->setPosition({cx, bg()->frame().origin.y + constants().getPoint(kOkEntry).y});
}

void PopupTransposeView::update() {
    semitoneSlider_->setValue(float(semitones()));
    semitoneSlider_->formatOutputValue();
    octaveSlider_->setValue(float(octaves()));
    octaveSlider_->formatOutputValue();
}

void PopupTransposeView::reset() {
    semitones_.store(0);
    octaves_.store(0);
    update();
}

// Transposing

int PopupTransposeView::limitedShift(int shift, int lowest, int highest, int bottom, int top) {
    // Limits the shift for the group as a whole, so the intervals between notes survive. With a
    // top key of 127, notes up to 120 and a shift of 12, 132 is too high and the result is 7; with
    // bottom 0, lowest note 5 and shift -12 it is -5. The top is checked first.
    if (highest + shift > top) return top - highest;
    if (lowest + shift < bottom) return bottom - lowest;
    return shift;
}

void PopupTransposeView::apply() {
    // Both sliders add up: one octave down and three semitones up is -12 + 3 = -9 keys.
    transpose(regions(), octaves() * kKeysPerOctave + semitones(), applyToSelectedNotes());
}

void PopupTransposeView::transpose(const RegionList& regions, int shift, bool selectedOnly) {
    Song& song = project_.song();
    for (const auto& region : regions) {
        const auto midi = std::dynamic_pointer_cast<MidiRegion>(region); // a final class
        if (!midi) continue;
        // The full key range stays in force when the region has no MIDI track or the track has no
        // instrument.
        int bottom = 0, top = kTopKey;
        const auto track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackOfRegion(midi.get()));
        if (const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr) {
            bottom = instr->lowestKey();
            top = instr->highestKey();
        }
        // The limits come from the same notes that are moved below, so unselected notes do not
        // restrict a shift of the selection. Each region is limited separately, and two regions
        // can end up moving by different amounts.
        const int lowest = selectedOnly ? midi->getLowestSelectedKey() : midi->getLowestKey();
        const int highest = selectedOnly ? midi->getHighestSelectedKey() : midi->getHighestKey();
        const int keys = limitedShift(shift, lowest, highest, bottom, top);
        if (selectedOnly)
            midi->moveNotes(midi->getSelectedNotes(), 0, int16_t(keys), true);
        else
            midi->moveNotes(midi->notes(), 0, int16_t(keys), true);
    }
    // Once after the loop, so that the events are calculated from the final notes of all regions.
    song.calculateEventsAndNotify(true);
}

bool PopupTransposeView::refusedWhileRebuilding() const {
    return EditRefusalWhileRebuilding([this] { return EditRefusalWhileRebuilding::rebuilding(project_); }, {})
        .refused();
}

bool PopupTransposeView::touchRefusedWhileRebuilding() {
    // Asks again on each call until a refusal, then keeps that answer until the next touchBegan(),
    // so a drag is not refused anew with each move.
    if (!touchRefused_) touchRefused_ = refusedWhileRebuilding();
    return touchRefused_;
}

// Controls

void PopupTransposeView::semitoneSliderTouchedAt(CGPoint point) {
    semitoneSlider_->touchedAt(point);
    // Rounds to the nearest whole step; a plain cast would turn 2.9999 into 2.
    semitones_.store(int(std::lround(semitoneSlider_->value())));
    if (applyImmediately() && !touchRefusedWhileRebuilding()) apply();
}

void PopupTransposeView::octaveSliderTouchedAt(CGPoint point) {
    octaveSlider_->touchedAt(point);
    octaves_.store(int(std::lround(octaveSlider_->value())));
    if (applyImmediately() && !touchRefusedWhileRebuilding()) apply();
}

void PopupTransposeView::sliderTouchEndedAt(PWSlider* slider, CGPoint point) {
    const int64_t tapped = std::chrono::duration_cast<std::chrono::nanoseconds>(now().time_since_epoch()).count();
    const int64_t last = lastTouchTime_.load();
    // A stored time of 0 means that no tap is waiting. Taps 300,000,000 ns apart are 0.3 s and set
    // the slider's value to 0; storing 0 then makes a third tap count as a first one.
    if (last != 0 && double(tapped - last) * 1e-9 < kDoubleTapSeconds) {
        lastTouchTime_.store(0);
        (slider == semitoneSlider_ ? semitones_ : octaves_).store(0);
        update();
        return;
    }
    lastTouchTime_.store(tapped);
    const CGPoint onBoard = toPanel(point);
    if (slider == semitoneSlider_)
        semitoneSliderTouchedAt(onBoard);
    else
        octaveSliderTouchedAt(onBoard);
}

void PopupTransposeView::okBtnTouched() {
    // The refusal is checked first, so a refused OK leaves the popup open and beginClosing()
    // uncalled.
    if (refusedWhileRebuilding() || !beginClosing()) return;
    // What the OK applies is fixed now: the tool bar may set new targets meanwhile.
    RegionList targets = regions();
    const int shift = octaves() * kKeysPerOctave + semitones();
    const bool selectedOnly = applyToSelectedNotes(), applied = applyImmediately();
    // The block works on `this`, so it carries a shared pointer that keeps a shared popup alive
    // until it has run. The close notice below is posted without waiting for it.
    platform::DispatchQueue::global(platform::QueuePriority::Default)
        .async([this, keepAlive = weak_from_this().lock(), targets = std::move(targets), shift, selectedOnly,
                applied] {
            // Skipped with immediate application, where the sliders do the transposing and a
            // second pass would shift the notes again. The save comes last so that it starts after
            // the notes have moved.
            if (!applied) transpose(targets, shift, selectedOnly);
            setRegions({});
            project_.saveInBackgroundWithUndoType(kUndoTypeTranspose, 0);
        });
    platform::NotificationCenter::defaultCenter().post("closePopupOnTop");
}

void PopupTransposeView::cancelBtnTouched() {
    // Closing can begin once, so a further tap has no effect. Notes already moved by immediate
    // application are not moved back here.
    if (!beginClosing()) return;
    setRegions({});
    postCloseFromGlobalQueue();
}

// Touches

bool PopupTransposeView::touchBegan(const PWTouch& touch) {
    touchRefused_ = false;
    return PopupView::touchBegan(touch);
}

bool PopupTransposeView::touchMoved(const PWTouch& touch) {
    if (closing() || !touch.movedX()) return true;
    const auto [end, start] = localPoints(touch);
    // The start point picks the slider, so a drag keeps its slider even when the finger leaves it.
    if (onSlider(semitoneSlider_, start))
        semitoneSliderTouchedAt(toPanel(end));
    else if (onSlider(octaveSlider_, start))
        octaveSliderTouchedAt(toPanel(end));
    return true;
}

bool PopupTransposeView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Released before the check for closing, so the touch is given back even when the popup is on
    // its way out.
    const uint8_t fingers = releaseTouch(touch);
    if (closing()) return true;
    // Only a touch without ample sideways movement counts as a tap; a longer drag has set its
    // value in touchMoved() and must not start a double tap.
    if (!touch.movedAmplyX() && onSlider(semitoneSlider_, start))
        sliderTouchEndedAt(semitoneSlider_, end);
    else if (!touch.movedAmplyX() && onSlider(octaveSlider_, start))
        sliderTouchEndedAt(octaveSlider_, end);
    else if (pressedOn(btnOk(), end, start))
        okBtnTouched();
    else if (fingers == 1 && closesOnOutsideTouch() && outsideBoard(start))
        cancelBtnTouched();
    return true;
}

} // namespace tonaro
