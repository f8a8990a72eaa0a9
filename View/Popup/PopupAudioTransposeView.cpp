/*
 * Turns five sliders and an algorithm list into the pitch settings of audio regions. Octaves,
 * semitones and cents are the source of the pitch: update() sums them, derives the factor and
 * overwrites the formant shift with it, so a shift has to be set after setPitch() and
 * setAlgorithm(), which both end in update(). Touches are matched to a slider, the list or a
 * button and change the settings; apply() writes these into the regions. It does not ask whether
 * the song is being rebuilt: the touch handlers do that before calling it.
 */
#include "View/Popup/PopupAudioTransposeView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

// Layout entries
constexpr uint32_t kTransposePanelEntry = 94;      // size
constexpr uint32_t kTransposeArrowEntry = 95;      // point: offset from the panel's top centre
constexpr uint32_t kTransposeApplyEntry = 96;      // point
constexpr uint32_t kTransposeOkEntry = 117;        // point y: OK button above the board's bottom
constexpr uint32_t kTransposePulldownEntry = 118;  // size and point
constexpr uint32_t kTransposePulldownTitleEntry = 119;
constexpr uint32_t kTransposePulldownContentEntry = 120;
constexpr uint32_t kTransposeApplySizeEntry = 0;

constexpr float kTransposeDimmedAlpha = 0.5f;
constexpr uint8_t kTransposeBottomLeft = 0, kTransposeBottomCentre = 1, kTransposeBottomRight = 2, kTransposeCentre = 4;
constexpr uint16_t kTransposeNodeZ = 2, kTransposePulldownZ = 3;
constexpr uint16_t kTransposeApplyOn = 1;
constexpr int32_t kTransposeCentsPerOctave = 1200, kTransposeCentsPerSemitone = 100;

/** The slider rows: title, the entries of title, value label and slider (the board size
    follows the slider's), range, steps (0: continuous), format, progress from zero, handle. */
constexpr PopupToolView::SliderRow kTransposeRows[PopupAudioTransposeView::kSliderCount] = {
    {"Cents", 97, 98, 99, -100, 100, 201, "%.0f", true, true},
    {"Semitones", 101, 102, 103, -11, 11, 23, "%.0f", true, true},
    {"Octaves", 105, 106, 107, -1, 1, 3, "%.0f", true, true},
    {"Formant Shift", 109, 110, 111, 0.25f, 4, 0, "%.2f", false, true},
    {"Formant Order", 113, 114, 115, 8, 512, 0, "%.0f", false, true},
};
/** Each slider's value of no change. */
constexpr float kTransposeNeutral[PopupAudioTransposeView::kSliderCount] = {
    0, 0, 0, 1, float(PopupAudioTransposeView::kDefaultOrder)};

constexpr PopupAudioTransposeView::Slider kTransposeTouchOrder[] = {
    PopupAudioTransposeView::kSemitones, PopupAudioTransposeView::kOctaves, PopupAudioTransposeView::kCents,
    PopupAudioTransposeView::kShift, PopupAudioTransposeView::kOrder};


} // namespace

PopupAudioTransposeView::PopupAudioTransposeView() : PopupAudioTransposeView(Pixwell::sharedInstance()) {}

PopupAudioTransposeView::PopupAudioTransposeView(Pixwell& pixwell, ToolPopupServices services)
    : PopupToolView(pixwell, std::move(services)) {
    // this-> is needed: the constructor's parameter hides the accessor of the same name and has
    // already been moved from.
    algorithm_.store(this->services().theSettings().defaultElastiqueMode());
    buildNodes();
    configureAsToolPopup(true, false);
    autoLayout();
    update();
}

// Building

void PopupAudioTransposeView::buildNodes() {
    const GuiConstants& c = constants();
    const CGSize panel = c.getSize(kTransposePanelEntry);
    groupPopup()->setAlignment(kTransposeBottomCentre);
    groupPopup()->setSize(panel);
    bg()->setAlignment(kTransposeCentre);
    bg()->setSize(panel);
    bg()->setPosition({panel.width * 0.5, panel.height * 0.5});
    for (uint8_t s = 0; s < kSliderCount; ++s) buildSlider(Slider(s));

    pulldownTitleLabel_ = addTitleLabel(kTransposeNodeZ, "Algorithm", kTransposePulldownTitleEntry);
    pulldown_ = addAlgorithmPulldown(kTransposePulldownZ, kTransposeBottomLeft);
    pulldown_->setSize(c.getSize(kTransposePulldownEntry));
    pulldown_->setContentSize(c.getSize(kTransposePulldownContentEntry));
    pulldown_->setPosition(c.getPoint(kTransposePulldownEntry));

    applyBtn_ = addStateNode(kTransposeNodeZ, {"btn_apply_0", "btn_apply_1"}, kTransposeBottomRight);
    applyBtn_->setSize(c.getSize(kTransposeApplySizeEntry));
    applyBtn_->setPosition(c.getPoint(kTransposeApplyEntry));
}

// The row and neutral tables are indexed by Slider, so their entries have to keep the order of the
// enum.
void PopupAudioTransposeView::buildSlider(Slider s) {
    const SliderParts parts = addSliderRow(kTransposeNodeZ, kTransposeRows[s]);
    titleLabels_[s] = parts.title;
    valueLabels_[s] = parts.value;
    sliders_[s] = parts.slider;
}

// Settings

void PopupAudioTransposeView::setPitch(double pitch) {
    pitch_.store(pitch);
    // The logarithm, divided by that of one cent, gives cents: 1.5 gives 701.9, rounded to 702,
    // which splits into 0 octaves, 7 semitones and 2 cents. The factor has to be above 0.
    sumCents_ = int32_t(std::round(std::log(pitch) / kCentDivisor));
    // A sum of 0 goes through reset(), which also puts the order and the algorithm back to their
    // defaults, so a caller that wants others sets them afterwards.
    if (sumCents_ == 0) {
        reset();
        update();
        return;
    }
    // Integer division truncates towards zero, so the parts share the sum's sign: -182 cents
    // become 0, -1 and -82. A factor of 4.0 gives 2400, which the clamps split into 1 octave, 11
    // semitones and 100 cents. The cents are not clamped, so they rely on a factor from 0.25 to
    // 4.0.
    octaves_ = int8_t(std::clamp(sumCents_ / kTransposeCentsPerOctave, -1, 1));
    semitones_ = int8_t(std::clamp((sumCents_ - kTransposeCentsPerOctave * octaves_) / kTransposeCentsPerSemitone, -11, 11));
    cents_ = int8_t(sumCents_ - kTransposeCentsPerOctave * octaves_ - kTransposeCentsPerSemitone * semitones_);
    update();
}

void PopupAudioTransposeView::setShift(double shift) {
    shift_.store(shift);
    sliders_[kShift]->setValue(float(shift));
    // update() replaces the stored shift by the pitch, so with Pro it is left out and the given
    // shift stays.
    if (algorithm() != kAlgorithmPro) update();
}

void PopupAudioTransposeView::setAlgorithm(int32_t algorithm) {
    algorithm_.store(algorithm);
    update();
}

void PopupAudioTransposeView::setX(double x) {
    placeUnderToolBar(x);
}

// Showing

void PopupAudioTransposeView::setVisible(bool visible) {
    if (visible != this->visible()) PopupView::setVisible(visible);
}

void PopupAudioTransposeView::autoLayout() {
    if (!applyBtn_) return; // the base lays out before the nodes exist
    btnOk()->setVisible(hasOkBtn());
    btnCancel()->setVisible(hasCancelBtn());
    const double w = groupPopup()->size().width;
    btnOk()->setPosition({std::rint(w * 0.5), bg()->frame().origin.y + constants().getPoint(kTransposeOkEntry).y});
    showArrowOnly(constants().getPoint(kTransposeArrowEntry));
}

void PopupAudioTransposeView::update() {
    sliders_[kCents]->setValue(cents_);
    sliders_[kSemitones]->setValue(semitones_);
    sliders_[kOctaves]->setValue(octaves_);
    sliders_[kShift]->setValue(float(shift()));
    sliders_[kOrder]->setValue(float(order()));
    if (isAlgorithm(algorithm())) pulldown_->setSelectedItem(itemOfAlgorithm(algorithm()));
    sumCents_ = cents_ + kTransposeCentsPerSemitone * semitones_ + kTransposeCentsPerOctave * octaves_;
    // The clamp matters at the ends: the three sliders at their maximum give 100 + 1100 + 1200 =
    // 2400 cents, and the rounded cent factor to that power is about 4.0002, just above kMaxPitch.
    const double pitch = std::clamp(std::pow(kCentFactor, sumCents_), kMinPitch, kMaxPitch);
    pitch_.store(pitch);
    shift_.store(pitch);
    sliders_[kShift]->setValue(float(pitch));
    setAlphaForShiftAndOrder(algorithm() == kAlgorithmPro ? 1.0f : kTransposeDimmedAlpha);
}

void PopupAudioTransposeView::reset() {
    cents_ = semitones_ = octaves_ = 0;
    shift_.store(1.0);
    order_.store(kDefaultOrder);
    algorithm_.store(services().theSettings().defaultElastiqueMode());
    update();
}

void PopupAudioTransposeView::setAlphaForShiftAndOrder(float alpha) {
    for (Slider s : {kShift, kOrder}) {
        sliders_[s]->setAlpha(alpha);
        titleLabels_[s]->setAlpha(alpha);
        valueLabels_[s]->setAlpha(alpha);
    }
}

// Actions

void PopupAudioTransposeView::apply() {
    Song& song = services().song();
    Settings& settings = services().theSettings();
    const int32_t algorithm = this->algorithm();
    const float pitch = float(this->pitch()), shift = float(this->shift());
    const uint32_t order = this->order();
    std::set<std::shared_ptr<TrackTemplate>> tracks;
    // The region's algorithm is compared before setPitch() is given the new one; a difference
    // makes the chosen algorithm the default that reset() reads. The save follows the event
    // rebuild and is skipped when nothing changed.
    const bool changed = editPlainAudioRegions(
        song,
        [&](AudioRegion& region) {
            if (region.elastiqueParams().algo != algorithm) settings.setDefaultElastiqueMode(algorithm);
            return region.setPitch(pitch, algorithm, shift, order);
        },
        tracks);
    rebuildEvents(tracks);
    if (changed) services().save(kUndoTypeAudioPitch, 0);
}

bool PopupAudioTransposeView::touchRefusedWhileRebuilding() {
    // Once refused, the flag stays set until the next touchBegan(), so the rest of the drag is
    // refused without another popup, even if the rebuild ends meanwhile.
    if (!touchRefused_) touchRefused_ = services().refusedWhileRebuilding();
    return touchRefused_;
}

void PopupAudioTransposeView::applyBtnTouched() {
    if (services().refusedWhileRebuilding()) return;
    apply();
    applyBtn_->overrideState(kTransposeApplyOn, kApplyFlashSeconds);
}

bool PopupAudioTransposeView::sliderActive(Slider s) const {
    return (s != kShift && s != kOrder) || algorithm() == kAlgorithmPro;
}

void PopupAudioTransposeView::takeSliderValue(Slider s) {
    const float value = sliders_[s]->value();
    // Stepped values are rounded, since a float just below a step would otherwise be cut: 6.9999
    // gives 7, not 6. The order is cut: 128.9 gives 128. Shift and order return before update(),
    // which would overwrite a shift just taken with the pitch.
    switch (s) {
    case kCents:
        cents_ = int8_t(std::lround(value));
        break;
    case kSemitones:
        semitones_ = int8_t(std::lround(value));
        break;
    case kOctaves:
        octaves_ = int8_t(std::lround(value));
        break;
    case kShift:
        shift_.store(value);
        return;
    case kOrder:
        order_.store(uint32_t(value));
        return;
    default:
        return;
    }
    update();
}

void PopupAudioTransposeView::sliderTouchedAt(Slider s, CGPoint point) {
    sliders_[s]->touchedAt(point);
    takeSliderValue(s);
    // The setting changes even when the edit is refused. The refusal is asked only when a step
    // would apply at once, so other drags tell nothing.
    if (applyImmediately() && !touchRefusedWhileRebuilding()) apply();
}

void PopupAudioTransposeView::sliderTouchEndedAt(Slider s, CGPoint point) {
    // The sliders share the time of the last tap: a tap on Cents and, 0.3 s later, one on Octaves
    // set Octaves back to 0. A time of 0 means no earlier tap, so a third quick tap counts as a
    // first one again.
    if (lastTouchTime_ != 0 && pixwell().renderThread().getElapsedSecondsSince(lastTouchTime_) < kDoubleTapSeconds) {
        lastTouchTime_ = 0;
        sliders_[s]->setValue(kTransposeNeutral[s]);
        takeSliderValue(s);
        update();
        return;
    }
    lastTouchTime_ = pixwell().renderThread().getMachTime();
    if (sliderActive(s)) sliderTouchedAt(s, toPanel(point));
}

void PopupAudioTransposeView::pulldownTouched(CGPoint point) {
    if (!pulldown_->open()) return;
    const int16_t item = pulldown_->getItemIndexFromPoint(point, false);
    if (item < 0) return;
    algorithm_.store(algorithmOfItem(item));
    setAlphaForShiftAndOrder(algorithm() == kAlgorithmPro ? 1.0f : kTransposeDimmedAlpha);
    update();
}

void PopupAudioTransposeView::closePulldowns() {
    if (pulldown_->open()) pulldown_->setOpen(false);
}

void PopupAudioTransposeView::okBtnTouched() {
    // The refusal is asked before beginClosing(), so a refused OK leaves the popup open with its
    // settings and can be tapped again.
    if (services().refusedWhileRebuilding() || !beginClosing()) return;
    applyBtn_->overrideState(kTransposeApplyOn, kApplyFlashSeconds);
    const bool applied = applyImmediately();
    runAndClose([this, applied] {
        if (!applied) apply();
        releaseRegions();
    });
}

void PopupAudioTransposeView::cancelBtnTouched() {
    if (!beginClosing()) return;
    releaseRegions();
    platform::DispatchQueue::global().async([] { platform::NotificationCenter::defaultCenter().post("closePopupOnTop"); });
}

// Touches

int PopupAudioTransposeView::sliderAt(CGPoint point) const {
    for (Slider s : kTransposeTouchOrder)
        if (sliderActive(s) && contains(frameOnRoot(sliders_[s]->getFrameIncludingHandle()), point)) return s;
    return -1;
}

bool PopupAudioTransposeView::touchBegan(const PWTouch& touch) {
    PopupView::touchBegan(touch);
    touchRefused_ = false;
    if (!closing() && pulldown_->open()) pulldownTouched(toPanel(localPoints(touch).first));
    return true;
}

bool PopupAudioTransposeView::touchMoved(const PWTouch& touch) {
    if (closing()) return true;
    const auto [end, start] = localPoints(touch);
    if (pulldown_->open()) {
        pulldownTouched(toPanel(end));
        return true;
    }
    if (!touch.movedX()) return true;
    // The slider is found by where the touch began, so a drag keeps its slider when the finger
    // slides off it or over another one.
    if (const int s = sliderAt(start); s >= 0) sliderTouchedAt(Slider(s), toPanel(end));
    return true;
}

bool PopupAudioTransposeView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Ownership is read before releaseTouch() gives the touch up, and the release comes before the
    // closing check, so a touch that ends during closing is still released.
    const bool ownTouch = holdsTouch(touch);
    const uint8_t active = releaseTouch(touch);
    if (closing()) return true;
    // An open list takes the whole touch: it picks the item under the finger and closes, so
    // nothing beneath it reacts.
    if (pulldown_->open()) {
        pulldownTouched(toPanel(end));
        closePulldowns();
        return true;
    }
    // An ample horizontal drag was handled by touchMoved() and is no tap, so it can neither start
    // nor complete a double tap.
    const int s = touch.movedAmplyX() ? -1 : sliderAt(start);
    if (hitBoth(pulldown_, end, start))
        pulldown_->setOpen(true);
    else if (s >= 0)
        sliderTouchEndedAt(Slider(s), end);
    else if (hitBoth(applyBtn_, end, start))
        applyBtnTouched();
    else if (ownTouch && active == 1 && closesOnOutsideTouch() && outsideBoard(start))
        cancelBtnTouched();
    return true;
}

} // namespace tonaro
