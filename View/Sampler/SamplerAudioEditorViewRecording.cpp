// The sample editor's record mode: the record button and its states, monitoring, the input's
// two level bars with their clip lights, the length-limit messages, and the buses of the
// preview and of the sampler's recording track. updateLevels() runs on the render thread.

#include <algorithm>
#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Sonnery.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Below this level drawLevels() skips its power curve and takes the bar as empty. The curve lifts
// tiny values: 4e-9 would still come out near 0.02.
constexpr float kSilence = 4e-9f;
// Largest drop of a bar in one call, as a share of full height, so a full bar needs about 20 calls
// to empty. The fall is tied to how often updateLevels() runs, not to time.
constexpr float kFallPerCall = 0.05f;

// Takes the untranslated wording and looks it up itself, so callers pass the plain key and must
// not localize it first.
void showLimit(const char* text) {
    PopupContent content;
    content.title = platform::L("Sample length limit");
    content.text = platform::L(text);
    content.icon = "popup_icon_warning";
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, true);
}

} // namespace

// Leaves the button alone during a recording, since recBtnTouched() and stopRecording() decide by
// its running state. Otherwise a last touched base key rules recording out before the instrument
// is asked, and a null instrument counts as not editable.
void SamplerAudioEditorView::updateRecBtn() {
    if (sampler_.recording()) return;
    if (keyboard_ && keyboard_->isLastTouchedKeyBaseKey()) {
        btnRec_->setState(kRecUnavailable);
        return;
    }
    const std::shared_ptr<Instrument>& instr = sampler_.instrument();
    btnRec_->setState(instr && instr->isEditable() ? kRecReady : kRecUnavailable);
}

void SamplerAudioEditorView::recBtnTouched(bool force) {
    const uint16_t state = btnRec_->state();
    // force lets stopRecording() and samplerViewClosed() act while the button is hidden. It does
    // not override the unavailable state.
    if ((!btnRec_->visible() && !force) || state == kRecUnavailable ||
        (state == kRecReady && keyboard_ && keyboard_->isLastTouchedKeyBaseKey()))
        return;
    if (state == kRecReady) {
        // Button, overlay and spinner are set before startRecording(), so a
        // samplerRecordingAborted() that arrives from then on is not overwritten here.
        btnRec_->setState(kRecRunning);
        recordOverlay_->setVisible(true);
        recordSpinner_->setVisible(true);
        recordSpinner_->setRotationVelocity(120);
        platform::post("samplerRecordingStarted");
        sampler_.startRecording();
    } else {
        // Ready is a passing state that holds while the sampler stops; the branch ends in
        // unavailable.
        btnRec_->setState(kRecReady);
        sampler_.stopRecording();
        platform::post("samplerRecordingStopped");
        recordOverlay_->setVisible(false);
        recordSpinner_->setVisible(false);
        recordSpinner_->setRotationVelocity(0);
        btnRec_->setState(kRecUnavailable); // the key has a sample now
    }
}

void SamplerAudioEditorView::stopRecording() {
    // A second call does nothing and shows no second message, because the first one has taken the
    // button out of its running state.
    if (btnRec_->state() != kRecRunning) return;
    recBtnTouched(true);
    showLimit("Recording was stopped because the maximum sample or instrument length was reached.");
}

// Undoes what recBtnTouched() displayed at the start and makes the button ready for another try.
// It does not stop the sampler.
void SamplerAudioEditorView::samplerRecordingAborted() {
    showLimit("Recording cannot start because the maximum sample or instrument length was reached.");
    recordOverlay_->setVisible(false);
    recordSpinner_->setVisible(false);
    recordSpinner_->setRotationVelocity(0);
    btnRec_->setState(kRecReady);
}

void SamplerAudioEditorView::monitorBtnTouched() {
    const bool on = btnMonitor_->state() == 0;
    btnMonitor_->setState(on ? 1 : 0);
    // Without a track the button and monitoring_ still change; there is just no track to switch.
    if (const std::shared_ptr<SoundLane>& t = sampler_.t()) t->setMonitoring(on, true);
    monitoring_.store(on);
    platform::post("updateLevelMeteringRequirement");
}

void SamplerAudioEditorView::samplerViewClosed() {
    // The recording is ended first, and with force, because the button may already be hidden.
    // Monitoring is then cleared even when there is no track.
    if (btnRec_->state() == kRecRunning) recBtnTouched(true);
    btnMonitor_->setState(0);
    monitoring_.store(false);
    const std::shared_ptr<SoundLane>& t = sampler_.t();
    if (!t) return;
    t->setMonitoring(false, true);
    if (t->inputType() == 1 || t->inputType() == 2) t->setInputType(0, 0, false, true, false);
}

void SamplerAudioEditorView::updateLevels() {
    const PWNodeGroup* parent = rootGroup()->parentGroup();
    if (parent && !parent->visible()) return;
    // The zeros are drawn too when nothing is monitored, which lets the bars sink step by step
    // instead of freezing at their last height.
    std::array<float, 2> levels{0, 0};
    std::array<bool, 2> clips{false, false};
    const std::shared_ptr<SoundLane>& t = sampler_.t();
    if (t && t->isMonitoring()) {
        // The track's monitoring can be on while the button still shows off; the button then
        // follows the track.
        if (btnMonitor_->state() == 0) btnMonitor_->setState(1);
        bool clipping[2] = {false, false};
        Sonnery::sharedInstance().inputMonitor().getType(t->inputType(), t->inputId(), t->stereo(), levels.data(),
                                                         clipping);
        clips = {clipping[0], clipping[1]};
    }
    drawLevels(levels, clips);
}

void SamplerAudioEditorView::drawLevels(std::array<float, 2> levels, std::array<bool, 2> clips) {
    const platform::CGSize max = levelBarSizeMax_;
    const double w = groupLevelmeter_->size().width;
    const bool two = stereo();
    for (size_t i = 0; i < 2; ++i) {
        PWNode* bar = levelBar_[i];
        const float v = levels[i];
        // The fifth root makes quiet input visible: 0.00001 gives 0.1 of the height, 0.01 about
        // 0.4. Levels above 1 are cut to a full bar.
        const float d = v < kSilence ? 0.0f : std::pow(std::min(v, 1.0f), 0.2f);
        // The bar's own height serves as the memory of the last level, so nothing else may resize
        // it between calls. A zero maximum height would divide by zero.
        const float now = max.height > 0 ? float(bar->size().height / max.height) : 0.0f;
        // Rises at once but falls slowly: a bar at 0.8 with a new value of 0.3 goes to 0.75.
        const float f = std::max(d, now - kFallPerCall);
        const float fraction = std::max(f, 0.0f);
        bar->setSize({max.width * (two ? 0.9 : 1.0), max.height * fraction});
        // For a width of 100 the bars stand at 27 and 73; in stereo they move outwards to 25.65
        // and 76.65.
        double x = i == 0 ? w * 0.25 + 2 : w * 0.75 - 2;
        if (two) x *= i == 0 ? 0.95 : 1.05;
        bar->setPosition({x, 2});
        bar->setClipping(true, {0, 0}, {1, fraction});
        clippingLight_[i]->setVisible(clips[i]);
    }
}

// Since drawLevels() reads the last level from the height, zero here also cancels a fall in
// progress.
void SamplerAudioEditorView::resetLevelBars() {
    for (PWNode* bar : levelBar_) bar->setSize({levelBarSizeMax_.width, 0});
}

void SamplerAudioEditorView::clippingLightsTouched() {
    // Captures life_ rather than this, as the view may be gone when the block runs. The lock is
    // held to the end of the block, and a null view means there is nothing left to do.
    platform::DispatchQueue::global().async([life = life_] {
        std::lock_guard guard(life->lock);
        SamplerAudioEditorView* view = life->view;
        if (!view) return;
        if (const std::shared_ptr<SoundLane>& t = view->sampler_.t()) {
            SNInputMonitor& monitor = Sonnery::sharedInstance().inputMonitor();
            // The clip state is cleared where it is kept: in the input monitor if it meters this
            // input, otherwise on the track's bus.
            if (monitor.isMeteringType(t->inputType(), t->inputId(), t->stereo()))
                monitor.resetClippingForType(t->inputType(), t->inputId(), t->stereo());
            else if (t->bus())
                t->bus()->resetClipping();
        }
        view->afterOnMain(0, [view] { view->updateLevels(); });
    });
}

void SamplerAudioEditorView::updateStereo() {
    const std::shared_ptr<SoundLane>& t = sampler_.t();
    // No track counts as mono. The value is stored before the redraw, which takes the bar widths
    // and places from it.
    stereo_.store(t && t->stereo());
    updateLevels();
}

void SamplerAudioEditorView::updateBus() {
    // The model must renew its bus first, because the track is handed whatever bus the model then
    // holds.
    model_->updateBus();
    if (const std::shared_ptr<SoundLane>& t = sampler_.t()) t->setBus(model_->bus());
}

} // namespace tonaro
