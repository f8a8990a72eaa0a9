/*
 * Edits the song's tempo, its beats per bar and the metronome's recording modes, each while the
 * popup is open. A held step button makes its first step directly; after that a main-loop timer
 * counts the due steps and hands them in batches to tempoChangeQueue_. Steps and drags share the
 * working tempo newTempo_, while the labels show what the song reports, taken into shown_ under
 * labelsLock_. A held or dragged change stops playback; its end, queued behind its steps, writes
 * the final tempo and restarts playback. The stages of such a change ask refused() before they
 * touch the song.
 */
#include "View/Popup/PopupTempoView.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "Model/Audio/Metronome.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

// Layout entries
constexpr uint32_t kTempoPanelEntry = 66;       // size
constexpr uint32_t kTempoBoardEntry = 67;       // size and point
constexpr uint32_t kTempoArrowEntry = 68;       // point: offset from the panel's top centre
constexpr uint32_t kTempoTitleEntry = 69;  // point y
constexpr uint32_t kTempoLcdEntry = 70;         // size, point y
constexpr uint32_t kTempoValueEntry = 71;  // point y
constexpr uint32_t kTempoMinusEntry = 72;       // point
constexpr uint32_t kTempoPlusEntry = 73;        // point
constexpr uint32_t kTempoTapEntry = 74;         // size and point
constexpr uint32_t kTempoSignatureTitleEntry = 75;
constexpr uint32_t kTempoDividerEntry = 76;     // size, point y
constexpr uint32_t kTempoNumeratorEntry = 77;   // point y
constexpr uint32_t kTempoDenominatorEntry = 78; // point y
constexpr uint32_t kTempoSignatureMinusEntry = 79;
constexpr uint32_t kTempoSignaturePlusEntry = 80;
constexpr uint32_t kTempoRecModeTitleEntry = 81;
constexpr uint32_t kTempoRecModeEntry = 82;     // point of the first button; size width: the spacing
constexpr uint32_t kTempoStepButtonEntry = 19;  // size of the four step buttons

constexpr double kTempoPanelX = 0.7246;        // of the screen width: under the tempo display
constexpr double kTempoBelowMenuBar = 0.9;     // of the menu bar's height
constexpr uint32_t kTempoLabelColor = 0xDDDDDD;
constexpr uint8_t kTempoBottomLeft = 0, kTempoBottomCentre = 1;
constexpr uint16_t kTempoNodeZ = 2, kTempoValueZ = 3;
constexpr uint16_t kTempoOff = 0, kTempoOn = 1;

const char* const kTempoQueueSuffix = ".tempoChangeQueue";

// A missing font gives a height of 0 instead of a null access.
float tempoFontSize(const std::shared_ptr<PWFont>& font) {
    return font ? font->size() : 0;
}

// Cuts the text at 31 characters. The format must fit the type of Value, because it is passed in
// at run time: %.1f goes with a double, %i with an int.
template <typename Value> std::string tempoText(const char* format, Value value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

PopupTempoView::PopupTempoView() : PopupTempoView(Pixwell::sharedInstance()) {}

PopupTempoView::PopupTempoView(Pixwell& pixwell, ToolPopupServices services)
    : PopupToolView(pixwell, std::move(services)),
      tempoChangeQueue_(std::make_unique<platform::DispatchQueue>(platform::Bundle::main().identifier() + kTempoQueueSuffix)) {
    // The two buttons differ in the sign of the step and in the bound they stop at; the same
    // stepping code serves both.
    minus_.step = -kTempoStep;
    minus_.bound = kMinTempo;
    plus_.step = kTempoStep;
    plus_.bound = kMaxTempo;
    tempoChangePreviousTime_ = now();
    // autoLayout() and update() use the nodes, so these come first. Notifications are observed
    // last, when update() can already run.
    buildNodes();
    configureAsToolPopup(true, false);
    autoLayout();
    update();
    observeNotifications();
}

PopupTempoView::~PopupTempoView() {
    // The observers hold a bare this, so they are removed before anything else is torn down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stopTimer(minus_);
    stopTimer(plus_);
    tempoChangeQueue_.reset(); // runs what is queued; those tasks find the popup gone
}

// Building

void PopupTempoView::buildNodes() {
    const GuiConstants& c = constants();
    const CGSize panel = c.getSize(kTempoPanelEntry);
    // With this alignment the panel's position means the middle of its bottom edge, which
    // autoLayout() counts on.
    groupPopup()->setAlignment(kTempoBottomCentre);
    groupPopup()->setSize(panel);
    bg()->setAlignment(kTempoBottomLeft);
    bg()->setSize(c.getSize(kTempoBoardEntry));
    bg()->setPosition(c.getPoint(kTempoBoardEntry));
    buildTempoSection();
    buildSignatureSection();
    buildRecordingModeSection();
}

// The text is also the key of its translation. The label spans the panel's width and is centred on
// it, at a whole x coordinate.
PWLabel* PopupTempoView::addTitle(const char* text, uint32_t pointEntry) {
    const GuiConstants& c = constants();
    const double w = groupPopup()->size().width;
    PWLabel* label = addPanelLabel(kTempoNodeZ, c.fontMedium(), kTempoLabelColor, kTempoBottomCentre, PWLabel::kCentre);
    label->setSize({w, tempoFontSize(c.fontMedium())});
    label->setPosition({std::rint(w * 0.5), c.getPoint(pointEntry).y});
    label->setText(platform::L(text));
    return label;
}

// The textures become states 0, 1 and 2 in list order; the code here sets only 0 (off) and 1
// (pressed).
PWNode* PopupTempoView::addStepNode(const char* stem, uint32_t pointEntry) {
    const std::string s(stem);
    PWNode* node = addStateNode(kTempoNodeZ, {s + "_0", s + "_1", s + "_2"}, kTempoBottomLeft);
    node->setSize(constants().getSize(kTempoStepButtonEntry));
    node->setPosition(constants().getPoint(pointEntry));
    return node;
}

void PopupTempoView::buildTempoSection() {
    const GuiConstants& c = constants();
    const double w = groupPopup()->size().width, cx = std::rint(w * 0.5);
    tempoTitleLabel_ = addTitle("Tempo", kTempoTitleEntry);

    // Besides framing the value, this node is the area in which a drag of the tempo has to start.
    tempoLcd_ = addStateNode(kTempoNodeZ, {"popup_lcd"}, kTempoBottomCentre);
    tempoLcd_->setSize(c.getSize(kTempoLcdEntry));
    tempoLcd_->setPosition({cx, c.getPoint(kTempoLcdEntry).y});
    tempoValueLabel_ = addPanelLabel(kTempoValueZ, c.fontMedium(), kTempoLabelColor, kTempoBottomCentre, PWLabel::kCentre);
    tempoValueLabel_->setSize({c.getSize(kTempoLcdEntry).width, tempoFontSize(c.fontMedium())});
    tempoValueLabel_->setPosition({cx, c.getPoint(kTempoValueEntry).y});

    minus_.node = addStepNode("btn_minus", kTempoMinusEntry);
    plus_.node = addStepNode("btn_plus", kTempoPlusEntry);

    btnTapTempo_ = groupPopup()->addButtonAtZ(kTempoNodeZ, c.btnStylePopupExtraWide(), "");
    btnTapTempo_->setAlignment(kTempoBottomLeft);
    btnTapTempo_->setSize(c.getSize(kTempoTapEntry));
    btnTapTempo_->setPosition(c.getPoint(kTempoTapEntry));
    btnTapTempo_->setText(platform::L("Tap Tempo"));
}

void PopupTempoView::buildSignatureSection() {
    const GuiConstants& c = constants();
    const double w = groupPopup()->size().width, cx = std::rint(w * 0.5);
    signatureTitleLabel_ = addTitle("Signature", kTempoSignatureTitleEntry);

    signatureDivider_ = groupPopup()->addNodeWithBlankTextureAtZ(kTempoNodeZ);
    signatureDivider_->setAutoSetSize(false);
    signatureDivider_->setAlignment(kTempoBottomCentre);
    signatureDivider_->setColor(PWColor::colorWithHex(kTempoLabelColor));
    signatureDivider_->setSize(c.getSize(kTempoDividerEntry));
    signatureDivider_->setPosition({cx, c.getPoint(kTempoDividerEntry).y});

    const double dividerWidth = c.getSize(kTempoDividerEntry).width;
    signatureNumeratorLabel_ = addPanelLabel(kTempoValueZ, c.fontMedium(), kTempoLabelColor, kTempoBottomCentre, PWLabel::kCentre);
    signatureNumeratorLabel_->setSize({dividerWidth, tempoFontSize(c.fontMedium())});
    signatureNumeratorLabel_->setPosition({cx, c.getPoint(kTempoNumeratorEntry).y});
    signatureDenominatorLabel_ = addPanelLabel(kTempoValueZ, c.fontMedium(), kTempoLabelColor, kTempoBottomCentre, PWLabel::kCentre);
    signatureDenominatorLabel_->setSize({dividerWidth, tempoFontSize(c.fontMedium())});
    signatureDenominatorLabel_->setPosition({cx, c.getPoint(kTempoDenominatorEntry).y});
    // Set once: the signature's step buttons change the numerator only.
    signatureDenominatorLabel_->setText("4");

    btnSignatureMinus_ = addStepNode("btn_minus", kTempoSignatureMinusEntry);
    btnSignaturePlus_ = addStepNode("btn_plus", kTempoSignaturePlusEntry);
}

PWButton* PopupTempoView::addRecModeButton(const char* icon, const char* iconOn, const char* text) {
    PWButton* button = groupPopup()->addButtonAtZ(kTempoNodeZ, constants().btnStyleSmallIconText(), icon);
    // The second icon belongs to state 1, which showTaken() sets for a mode that is on.
    button->setTexture(textures().addTextureNamed(iconOn), kTempoOn);
    button->setText(platform::L(text));
    return button;
}

void PopupTempoView::buildRecordingModeSection() {
    recModeTitleLabel_ = addTitle("Recording Mode", kTempoRecModeTitleEntry);
    punchInBtn_ = addRecModeButton("btn_punchin_0", "btn_punchin_1", "IN");
    punchOutBtn_ = addRecModeButton("btn_punchout_0", "btn_punchout_1", "OUT");
    rollInBtn_ = addRecModeButton("btn_rollin_0", "btn_rollin_1", "ROLL");
    countInBtn_ = addRecModeButton("btn_countin_0", "btn_countin_1", "COUNT");
}

void PopupTempoView::observeNotifications() {
    // These also bring in changes made outside this popup, such as a tempo set elsewhere.
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"tempoChanged", "settingChanged"})
        center.addObserver(this, name, nullptr, [this](const platform::Notification&) { update(); });
}

// Showing

void PopupTempoView::setVisible(bool visible) {
    PopupView::setVisible(visible);
    // Done on showing as well as on hiding, so no step button comes back lit from an earlier
    // press.
    minus_.node->setState(kTempoOff);
    plus_.node->setState(kTempoOff);
    if (visible) return;
    // The timers stop before the change is ended, so that no tick queues another step behind the
    // end.
    stopTimer(minus_);
    stopTimer(plus_);
    // A finger still on a step button is not released while hidden: end its change here,
    // so that playback it stopped starts again.
    if (minus_.touched.exchange(false)) endChange(minus_.hold);
    // exchange() ends a change just once: after a normal release the flag is already false, and
    // touchEnded() returns early when the popup is hidden.
    if (plus_.touched.exchange(false)) endChange(plus_.hold);
}

void PopupTempoView::autoLayout() {
    if (!recModeTitleLabel_) return; // the base lays out before the nodes exist
    btnOk()->setVisible(false);
    btnCancel()->setVisible(false);
    const GuiConstants& c = constants();
    const CGSize screen = screenSize();
    const CGSize panel = groupPopup()->size();
    const double menuBar = c.getSize(GuiConstants::kMenuBarHeightEntry).height;
    // Hangs the panel from just inside the menu bar: with a screen 768 high, a bar of 60 and a
    // panel of 300, the bottom edge lies at 768 - 54 - 300 = 414 and the top at 714, which is 6
    // above the bar's lower edge.
    groupPopup()->setPosition({std::rint(kTempoPanelX * screen.width), screen.height - kTempoBelowMenuBar * menuBar - panel.height});
    showArrowOnly(c.getPoint(kTempoArrowEntry));
    const CGPoint first = c.getPoint(kTempoRecModeEntry);
    const double spacing = c.getSize(kTempoRecModeEntry).width;
    const auto buttons = recModeButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setAlignment(kTempoBottomLeft);
        // With a first x of 20 and a spacing of 60 the buttons stand at 20, 80, 140 and so on.
        buttons[i]->setPosition({first.x + double(i) * spacing, first.y});
    }
}

void PopupTempoView::update() {
    bool taken = false;
    {
        std::lock_guard guard(labelsLock_);
        // An update() that comes in while repeatStep() is setting the tempo is held to the display
        // rate as well.
        taken = takeTempo(repeatStepping_.load());
        // The call stands before the || so that it is made even when a new tempo was already
        // taken.
        taken = takeSignatureAndModes() || taken;
    }
    // Called after the lock is released, because the block that showTaken() hands over takes
    // labelsLock_ itself.
    if (taken) showTaken();
}

void PopupTempoView::showTempo(bool atFrameRate) {
    bool taken = false;
    {
        std::lock_guard guard(labelsLock_);
        taken = takeTempo(atFrameRate);
    }
    if (taken) showTaken();
}

// The caller holds labelsLock_. Returns true when a new value was stored and has to be shown.
bool PopupTempoView::takeTempo(bool atFrameRate) {
    // The song's, not the working tempo: the song may have refused it. Read under the lock, so
    // that no older value lands last.
    const float tempo = services().song().tempo();
    if (tempo == shown_.tempo) return false;
    const uint64_t time = now();
    // A value skipped here is not stored, so it still counts as new at the next call.
    // finishChange() asks without this limit and so shows the last one.
    if (atFrameRate &&
        pixwell().renderThread().getElapsedSecondsBetweenFirst(shown_.tempoAt, time) < kRepeatDisplaySeconds)
        return false;
    shown_.tempo = tempo;
    shown_.tempoAt = time;
    return true;
}

bool PopupTempoView::takeSignatureAndModes() {
    const int beats = int(services().song().signature());
    const Metronome& click = services().theMetronome();
    // The order must match recModeButtons(), since showTaken() pairs flags and buttons by index.
    const RecordingModes modes{click.punchIn(), click.punchOut(), click.preRoll(), click.countInEnabled()};
    if (beats == shown_.beatsPerBar && modes == shown_.modes) return false;
    shown_.beatsPerBar = beats;
    shown_.modes = modes;
    return true;
}

void PopupTempoView::showTaken() {
    // Each hand-over shows the latest values taken, so that one queued earlier shows no older one.
    onMainThread([this] {
        std::lock_guard guard(labelsLock_);
        // Shows one decimal, so 120 reads 120.0.
        tempoValueLabel_->setText(tempoText("%.1f", double(shown_.tempo)));
        signatureNumeratorLabel_->setText(tempoText("%i", shown_.beatsPerBar));
        const auto buttons = recModeButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setState(shown_.modes[i] ? kTempoOn : kTempoOff);
    });
}

// Clock of the scene graph's render thread

uint64_t PopupTempoView::now() const {
    // Clock ticks, not seconds: differences and sums of times go through the render thread's
    // conversion methods.
    return pixwell().renderThread().getMachTime();
}

// Tap tempo

void PopupTempoView::tapTempoBtnTouched() {
    if (services().refusedWhileRebuilding()) {
        // Drops the series, so that taps from before a rebuild are not averaged with later ones.
        tempoTapTimes_.clear();
        return;
    }
    btnTapTempo_->setState(kTempoOn);
    const uint64_t tap = now();
    PWThread& clock = pixwell().renderThread();
    // A pause longer than kTapSeriesSeconds starts a new series, with this tap as its first.
    if (!tempoTapTimes_.empty() && clock.getElapsedSecondsBetweenFirst(tempoTapTimes_.back(), tap) > kTapSeriesSeconds)
        tempoTapTimes_.clear();
    // Beyond kMaxTaps the oldest tap falls out, so the average follows a changing pace.
    tempoTapTimes_.push_back(tap);
    while (tempoTapTimes_.size() > kMaxTaps) tempoTapTimes_.erase(tempoTapTimes_.begin());
    // A single tap spans no interval and so gives no tempo.
    if (tempoTapTimes_.size() < 2) return;
    const float seconds = float(clock.getElapsedSecondsBetweenFirst(tempoTapTimes_.front(), tempoTapTimes_.back()));
    // Averages the intervals, which are one fewer than the taps: 5 taps over 2 seconds give 4 * 60
    // / 2 = 120.
    const float bpm = float(tempoTapTimes_.size() - 1) * 60.0f / seconds;
    // Rounds to a tenth: 123.46 becomes 1235 and then 123.5.
    services().song().setTempo(std::nearbyint(bpm * 10.0f) * 0.1f);
}

// Tempo step buttons

void PopupTempoView::stepButtonTouched(StepButton& button) {
    button.hold.begin();
    // A refused press neither lights the button nor starts the timer.
    if (refused(button.hold)) return;
    const float tempo = newTempo_.load() + button.step;
    // At the bound no timer starts and the song is not changed yet: the release writes the stored
    // bound to it through finishChange().
    if (button.reachedBound(tempo)) {
        newTempo_.store(button.bound);
        return;
    }
    newTempo_.store(tempo);
    services().song().setTempo(tempo);
    // The timer's ticks read the count, the flag and the time, so all three are reset before
    // startTimer().
    tempoChangeCount_.store(0);
    changeBeganQueued_.store(false);
    tempoChangePreviousTime_.store(now());
    button.node->setState(kTempoOn);
    // repeatStep() drops its steps unless this is set.
    button.touched.store(true);
    showTempo();
    startTimer(button);
}

// The wait before the next step, chosen by the repeats counted so far in this press: none yet,
// fewer than kFastRepeatFromStep, or that many and more.
double PopupTempoView::repeatWait(uint16_t count) {
    return count == 0 ? kFirstRepeatSeconds : (count < kFastRepeatFromStep ? kSlowRepeatSeconds : kFastRepeatSeconds);
}

void PopupTempoView::stepTimerFire(StepButton& button) {
    // Only the repeats stop here. The release, or hiding the popup, still ends the change, which
    // restarts playback if the change had stopped it.
    if (refused(button.hold)) {
        stopTimer(button);
        return;
    }
    // A short press leaves playback running: the change begins at the first tick after a repeat
    // was counted. It is queued once per press, and ahead of the steps of this same tick.
    if (tempoChangeCount_.load() >= 1 && !changeBeganQueued_.exchange(true))
        onTempoQueue(&PopupTempoView::continuousTempoChangeBegan);
    if (const uint16_t steps = takeDueSteps(now())) queueRepeatSteps(button, steps);
    skipIdleTicks(button);
}

// Counts the steps that have fallen due up to the given time and moves the shared count and time
// forward by them. The wait is looked up anew for each step, so one late tick can cross from the
// slow to the fast pace.
uint16_t PopupTempoView::takeDueSteps(uint64_t time) {
    const PWThread& clock = pixwell().renderThread();
    uint64_t previous = tempoChangePreviousTime_.load();
    uint16_t count = tempoChangeCount_.load(), steps = 0;
    while (clock.getElapsedSecondsBetweenFirst(previous, time) >= repeatWait(count)) {
        if (steps == kMaxStepsPerTick) {
            // Gives up the rest of the backlog, so that a long stall does not turn into a run of
            // steps.
            previous = time;
            break;
        }
        // Advances by the wait itself and not to the present time, so lateness carries over: with
        // waits of 0.1 s and 0.25 s gone by, 2 steps are due and 0.05 s count towards the next.
        previous = clock.getMachTime(previous, repeatWait(count));
        ++count;
        ++steps;
    }
    tempoChangePreviousTime_.store(previous);
    tempoChangeCount_.store(count);
    return steps;
}

void PopupTempoView::queueRepeatSteps(StepButton& button, uint16_t steps) {
    // A song slow to take a tempo (many stretched regions) gets one batch at a time, no backlog.
    uint16_t none = 0;
    // 0 means that no batch is waiting. While one is, the new steps are dropped, though they stay
    // counted for the timing.
    if (!queuedSteps_.compare_exchange_strong(none, steps)) return;
    // A pointer to member names the button without pointing into the popup, which may be gone when
    // the task runs.
    StepButton PopupTempoView::*which = &button == &minus_ ? &PopupTempoView::minus_ : &PopupTempoView::plus_;
    tempoChangeQueue_->async([weak = weak_from_this(), which] {
        if (const auto self = weak.lock()) {
            auto& popup = static_cast<PopupTempoView&>(*self);
            popup.repeatStep(popup.*which);
        }
    });
}

void PopupTempoView::skipIdleTicks(StepButton& button) {
    // Ticks before the next step falls due would find nothing to do, so the timer is told to skip
    // them.
    const uint16_t count = tempoChangeCount_.load();
    if (count >= 1 && !changeBeganQueued_.load()) return; // the next tick begins the change
    // Render-thread time is host time, the timer's clock.
    const uint64_t firstUseful =
        pixwell().renderThread().getMachTime(tempoChangePreviousTime_.load(), repeatWait(count));
    // repeatStep() may stop and release the timer from the tempo queue meanwhile, hence the lock
    // and the null test.
    std::lock_guard guard(timersLock_);
    if (button.timer) button.timer->skipFiringsBefore(firstUseful);
}

void PopupTempoView::repeatStep(StepButton& button) {
    // Emptied before any return; otherwise queueRepeatSteps() would find a batch still waiting and
    // drop the later steps.
    const uint16_t steps = queuedSteps_.exchange(0);
    // The finger has lifted, and the queued end of the change sets the final tempo.
    if (!button.touched.load()) return;
    if (refused(button.hold)) { // the rebuild began after the tick
        stopTimer(button);
        return;
    }
    float tempo = newTempo_.load();
    // Clamps after each step but sets the song once for the batch, so three steps cost a single
    // tempo change.
    for (uint16_t i = 0; i < steps; ++i) tempo = button.clamped(tempo + button.step);
    newTempo_.store(tempo);
    repeatStepping_.store(true);
    services().song().setTempo(tempo);
    repeatStepping_.store(false);
    showTempo(true);
}

void PopupTempoView::stepButtonReleased(StepButton& button) {
    stopTimer(button);
    button.node->setState(kTempoOff);
    endChange(button.hold);
}

void PopupTempoView::startTimer(StepButton& button) {
    std::lock_guard guard(timersLock_);
    // A running timer is kept, so a second finger on the same button does not start another one
    // beside it.
    if (button.timer && button.timer->isValid()) return;
    StepButton PopupTempoView::*which = &button == &minus_ ? &PopupTempoView::minus_ : &PopupTempoView::plus_;
    // The weak pointer keeps the timer from holding the popup alive; a tick after the popup's end
    // does nothing.
    button.timer = platform::RunLoop::main().addTimer(
        platform::Seconds(kRepeatTimerSeconds), platform::Seconds(kRepeatTimerSeconds), [weak = weak_from_this(), which] {
            if (const auto self = weak.lock()) {
                auto& popup = static_cast<PopupTempoView&>(*self);
                popup.stepTimerFire(popup.*which);
            }
        });
    button.timer->setTolerance(platform::Seconds(kRepeatToleranceSeconds));
}

// Called on the main thread and on the tempo queue; without a timer it does nothing.
void PopupTempoView::stopTimer(StepButton& button) {
    std::lock_guard guard(timersLock_);
    if (button.timer) button.timer->invalidate();
    button.timer.reset();
}

bool PopupTempoView::timerRunning(const StepButton& button) const {
    std::lock_guard guard(timersLock_);
    return button.timer && button.timer->isValid();
}

void PopupTempoView::onTempoQueue(void (PopupTempoView::*task)()) {
    // If the popup is gone when the task's turn comes, the task is skipped.
    tempoChangeQueue_->async([weak = weak_from_this(), task] {
        if (const auto self = weak.lock()) (static_cast<PopupTempoView&>(*self).*task)();
    });
}

// Continuous change (tempo queue)

void PopupTempoView::continuousTempoChangeBegan() {
    // dragTempo() queues this for each move. A second run would find playback stopped and lose the
    // fact that it had been playing.
    if (continuousTempoChange_.load()) return;
    continuousTempoChange_.store(true);
    wasPlaying_ = services().isPlaying();
    services().play(false);
}

void PopupTempoView::continuousTempoChangeEnded() {
    // finishChange() has set the final tempo by now, and the caches are prepared for it before
    // playback starts again.
    services().song().precacheSoundCaches();
    endContinuousChange();
}

void PopupTempoView::endContinuousChange() {
    // Playback restarts only if this change stopped it. A short press on a step button began no
    // continuous change and leaves playback alone.
    const bool began = continuousTempoChange_.exchange(false);
    if (began && wasPlaying_) {
        wasPlaying_ = false;
        services().play(true);
    }
}

void PopupTempoView::finishChange() {
    // Sets the working tempo once more, which also brings the song to a bound that
    // stepButtonTouched() had only stored.
    services().song().setTempo(newTempo_.load());
    showTempo(); // the last repeat steps may not have been shown yet
    continuousTempoChangeEnded();
}

bool PopupTempoView::refused(RefusableGesture& gesture) const {
    return gesture.refused(services().editRefusal());
}

// Both ways of ending go through the tempo queue, behind the steps already waiting there. A
// refused change only gets its playback back and writes no tempo.
void PopupTempoView::endChange(RefusableGesture& gesture) {
    // The working tempo of a refused change is the replaced song's.
    onTempoQueue(refused(gesture) ? &PopupTempoView::endContinuousChange : &PopupTempoView::finishChange);
}

// Beats per bar and recording modes

void PopupTempoView::stepBeatsPerBar(int delta, PWNode* button) {
    if (services().refusedWhileRebuilding()) return;
    Song& song = services().song();
    // The sum is tested as an int before it is narrowed, so a value out of range cannot wrap into
    // it.
    const int beats = song.signature() + delta;
    if (beats >= kMinBeatsPerBar && beats <= kMaxBeatsPerBar) {
        song.setSignature(uint8_t(beats));
        update();
    }
    // The button lights even at the limits, where the beats stay as they are; touchEnded() turns
    // it off.
    button->setState(kTempoOn);
}

void PopupTempoView::toggleMetronome(bool (Metronome::*flag)() const, void (Metronome::*set)(bool)) {
    // The mode buttons are not relit here; they follow at the next update(), which reads the
    // metronome again.
    Metronome& click = services().theMetronome();
    (click.*set)(!(click.*flag)());
}

void PopupTempoView::punchInBtnPressed() {
    toggleMetronome(&Metronome::punchIn, &Metronome::setPunchIn);
}

void PopupTempoView::punchOutBtnPressed() {
    toggleMetronome(&Metronome::punchOut, &Metronome::setPunchOut);
}

void PopupTempoView::rollInBtnPressed() {
    toggleMetronome(&Metronome::preRoll, &Metronome::setPreRoll);
}

void PopupTempoView::countInBtnPressed() {
    toggleMetronome(&Metronome::countInEnabled, &Metronome::setCountInEnabled);
}

// Closing

void PopupTempoView::okBtnTouched() {
    // A popup that is already closing ignores a further OK, so the block and the save are not
    // started twice.
    if (!beginClosing()) return;
    Block ok = okBlock();
    // The closure has its own copies of the OK block and of the services, so it need not reach
    // back into the popup. The OK block, if there is one, runs before the save.
    runAndClose([ok = std::move(ok), services = services()] {
        if (ok) ok();
        services.save(kUndoTypeTempo, 0);
    });
}

// Touches

bool PopupTempoView::touchBegan(const PWTouch& touch) {
    PopupView::touchBegan(touch);
    // Only for a lone finger: a second one must not reset the working tempo of a change under way.
    if (pixwell().touchHandler().getTouchCount() == 1) newTempo_.store(services().song().tempo());
    if (closing()) return true;
    const CGPoint p = localPoints(touch).first;
    const auto on = [&](PWNodeTemplate* node) { return contains(frameOnRoot(node), p); };
    if (on(btnTapTempo_))
        tapTempoBtnTouched();
    else if (on(minus_.node))
        tempoMinusBtnTouched();
    else if (on(plus_.node))
        tempoPlusBtnTouched();
    else if (on(btnSignatureMinus_))
        signatureMinusBtnTouched();
    else if (on(btnSignaturePlus_))
        signaturePlusBtnTouched();
    else if (on(tempoLcd_)) {
        // The drag starts from the song's tempo and keeps its own running sum from here.
        tempoTouchValue_ = services().song().tempo();
        drag_.begin();
    }
    else if (on(punchInBtn_))
        punchInBtnPressed();
    else if (on(punchOutBtn_))
        punchOutBtnPressed();
    else if (on(rollInBtn_))
        rollInBtnPressed();
    else if (on(countInBtn_))
        countInBtnPressed();
    return true;
}

bool PopupTempoView::touchMoved(const PWTouch& touch) {
    if (closing()) return true;
    // Judged by where the touch began, so the drag goes on when the finger leaves the display.
    if (!contains(frameOnRoot(tempoLcd_), localPoints(touch).second)) return true;
    dragTempo(touch);
    return true;
}

void PopupTempoView::dragTempo(const PWTouch& touch) {
    if (refused(drag_)) return;
    onTempoQueue(&PopupTempoView::continuousTempoChangeBegan);
    const CGPoint pos = touch.pos(), prev = touch.posPrev();
    // Moves along both axes add up. The sum keeps its fraction while the song gets whole values:
    // from 120, two moves worth 0.3 each give 120.6, which is set as 121. Rounding after each move
    // would stay at 120.
    tempoTouchValue_ += kDragTempoPerPixel * float((pos.x - prev.x) + (pos.y - prev.y));
    const float tempo = std::clamp(std::nearbyint(tempoTouchValue_), kMinTempo, kMaxTempo);
    newTempo_.store(tempo);
    services().song().setTempo(tempo);
    showTempo();
}

bool PopupTempoView::touchEnded(const PWTouch& touch) {
    const CGPoint start = localPoints(touch).second;
    // Asked before releaseTouch(), after which the popup no longer holds the touch.
    const bool ownTouch = holdsTouch(touch);
    releaseTouch(touch);
    if (btnTapTempo_->state() == kTempoOn) btnTapTempo_->setState(kTempoOff);
    // Cleared at once, so that repeatStep() drops the steps still queued.
    minus_.touched.store(false);
    plus_.touched.store(false);
    // When the popup is hidden, setVisible() has already ended the change of a held step button.
    if (closing() || !rootGroup()->visible()) return true;
    const auto from = [&](PWNodeTemplate* node) { return contains(frameOnRoot(node), start); };
    // The starting point decides, so a finger that slid off a button still releases it.
    if (from(tempoLcd_)) {
        endChange(drag_);
    } else if (from(minus_.node)) {
        tempoMinusBtnReleased();
    } else if (from(plus_.node)) {
        tempoPlusBtnReleased();
    } else if (from(btnSignatureMinus_)) {
        btnSignatureMinus_->setState(kTempoOff);
    } else if (from(btnSignaturePlus_)) {
        btnSignaturePlus_->setState(kTempoOff);
    } else if (ownTouch && closesOnOutsideTouch() && outsideBoard(start)) {
        // An outside tap counts as OK here, so it saves, but only if this popup held the touch.
        okBtnTouched();
        pixwell().touchHandler().removeAllTouches();
    }
    return true;
}

} // namespace tonaro
