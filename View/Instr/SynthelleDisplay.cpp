// The synth panel's display: the full and the one-parameter refresh, step bars and pages.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Instr/SynthelleView.h"

namespace tonaro {
namespace {

// Brings the panel's controls in line with the selected track's synth, either all at once in
// update() or one parameter at a time through paramChanged() and updateForParam(). The full
// refresh takes one snapshot of values and texts and hands it to small show helpers; the single
// path looks for the control bound to the id and reads just what that control needs. Both hold
// refreshLock_ while they write to the controls. Step bars are sized from frames the layout
// stores, so a layout has to come first. The states of the page buttons double as the record of
// the current page.
constexpr float kSyncedTempoAlpha = 0.5f;
// The arpeggiator's own tempo maps 0 to 1 onto 5 to 300 BPM: a value of 0.4 gives 5 + 295 x 0.4 =
// 123 BPM.
constexpr double kMinTempo = 5;
constexpr double kTempoRange = 295;
constexpr float kPageScrollSeconds = 0.4f;
constexpr int32_t kAmpAttack = 96;
constexpr int32_t kAmpRelease = 99;
constexpr int32_t kFilterAttack = 100;
constexpr int32_t kFilterRelease = 103;
/** Steps a length value covers: L x 31.99 + 0.01. */
constexpr float kLengthSteps = 31.99f;
// The base keeps a bar from shrinking to nothing: length 0 still covers 0.01 of a step, and length
// 1 covers 31.99 + 0.01 = 32 steps.
constexpr float kLengthBase = 0.01f;

std::string upper(std::string text) {
    // std::toupper is undefined for negative arguments other than EOF, so each char, which may be
    // signed, goes through unsigned char first.
    for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string bpmText(double bpm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f BPM", bpm);
    return text;
}

} // namespace

// The comparison is exact, and onValue need not be 1: a switch bound with onValue 0 lights while
// its parameter is 0.
void SynthelleView::showSwitch(const VerticalSwitch& sw, double value, double onValue) {
    sw.btn->setState(value == onValue ? 1 : 0);
}

void SynthelleView::showPanelText(const PanelBinding& binding, const std::string& text) {
    binding.control->valueLabel->setText(binding.upperCase ? upper(text) : text);
}

// While synced, the label shows the song's tempo at half opacity and tempoValue is ignored;
// otherwise tempoValue is taken as 0 to 1 and converted to BPM.
void SynthelleView::showTempo(bool synced, double tempoValue, float songTempo) {
    arpTempoPanel_.valueLabel->setAlpha(synced ? kSyncedTempoAlpha : 1.0f);
    arpTempoPanel_.valueLabel->setText(bpmText(synced ? double(songTempo) : kMinTempo + kTempoRange * tempoValue));
}

// Takes every value from the caller's snapshot, so a full refresh makes no extra read per step.
// The bar is hidden when the step is off.
void SynthelleView::showStep(int step, const Synthelle::ParameterRead& read) {
    const auto i = size_t(step);
    const double on = read.value(stepParam(kStepOn, step));
    arpStepSwitch_[i]->setState(on == 1 ? 1 : 0);
    arpStepPitchLabel_[i]->setText(read.text(stepParam(kStepPitch, step)));
    updateArpStepVelLengthRect(step, float(read.value(stepParam(kStepVelocity, step))),
                               float(read.value(stepParam(kStepLength, step))), on == 1);
    arpStepLegatoSwitch_[i]->setState(read.value(stepParam(kStepLegato, step)) == 1 ? 1 : 0);
}

// Full refresh

void SynthelleView::update() {
    if (!visible()) return;
    const Target t = target();
    // While a project loads nothing is refreshed, so the panel keeps what it showed until a later
    // call.
    if (!t || Project::sharedInstance().loading()) return;
    std::lock_guard guard(refreshLock_);
    // One hop onto the synth's queue for the whole panel.
    const Synthelle::ParameterRead read = t.synth->readParameters(refreshIds_, refreshTextIds_);
    presetNameLabel_->setText(upper(t.synth->presetName().value_or("")));
    btnCompare_->setState(t.track->presetEdited() ? 1 : 0);
    // In write mode both marks show, in any other mode but off the read mark alone, and in off
    // neither.
    const int32_t mode = Automator::sharedInstance().getModeForTarget(TrackMediator::trackTarget(t.track->trackNumber()));
    btnRead_->setVisible(mode != Automator::kModeOff);
    btnWrite_->setVisible(mode == Automator::kModeWrite);
    for (const auto& page : knobParams_)
        for (const auto& [param, knob] : page)
            if (param >= 0) knob->setValue(float(read.value(param)));
    for (const SwitchBinding& s : switches_) showSwitch(*s.control, read.value(s.param), s.onValue);
    // The tempo panel is left out because showTempo() below writes its label, which depends on the
    // sync switch as well as on the parameter.
    for (const PanelBinding& p : panels_)
        if (p.param != kArpTempoParam) showPanelText(p, read.text(p.param));
    // The four sliders of each envelope have consecutive ids, so i = 2 reads 102 for the filter
    // and 98 for the amp.
    for (size_t i = 0; i < 4; ++i) {
        filterSlider_[i]->setValue(float(read.value(kFilterAttack + int32_t(i))));
        ampSlider_[i]->setValue(float(read.value(kAmpAttack + int32_t(i))));
    }
    showTempo(read.value(kArpSyncParam) == 1, read.value(kArpTempoParam), Project::sharedInstance().song().tempo());
    btnArpLock_->setState(t.synth->arpLock() ? 1 : 0);
    for (int step = 0; step < kStepCount; ++step) showStep(step, read);
}

// One parameter

void SynthelleView::paramChanged(const platform::Notification& notification) {
    if (!visible()) return;
    const std::shared_ptr<TrackTemplate> selected = Project::sharedInstance().song().selectedTrack();
    // A notice without a track number reads as -1, so it is dropped unless the selected track's
    // number is -1 too.
    if (!selected || notification.userInfo.intValue("trackNumber", -1) != selected->trackNumber()) return;
    if (!exactMidiTrack()) return;
    const auto param = int32_t(notification.userInfo.intValue("param", -1));
    if (param < 0) { // several parameters changed
        update();
        return;
    }
    updateForParam(param);
}

// Tries the kinds of control in turn and returns at the first match, so each id reaches one branch
// at most. An id that matches none changes nothing on the panel.
void SynthelleView::updateForParam(int32_t param) {
    if (!visible()) return;
    const Target t = target();
    if (!t) return;
    // Of the amp envelope, ids 96 and 99 alone are announced; 97 and 98 change their slider
    // without a notice.
    if (param == kAmpAttack || param == kAmpRelease) platform::postLater("trackInstrParamChanged", platform::QueuePriority::Low);
    std::lock_guard guard(refreshLock_);
    Synthelle& synth = *t.synth;
    const std::map<int32_t, PWKnob*>& knobs = knobParams_[size_t(currentPage())];
    if (const auto found = knobs.find(param); found != knobs.end()) {
        found->second->setValue(float(synth.getParameter(param)));
        return;
    }
    // The sync switch also decides what the tempo label shows, so both parameters are read
    // together and both controls are written.
    if (param == kArpSyncParam) {
        const Synthelle::ParameterRead read = synth.readParameters({kArpSyncParam, kArpTempoParam}, {});
        const bool synced = read.value(kArpSyncParam) == 1;
        showSwitch(btnArpSync_, synced ? 1 : 0, 1);
        showTempo(synced, read.value(kArpTempoParam), Project::sharedInstance().song().tempo());
        return;
    }
    if (param == kArpTempoParam) {
        arpTempoPanel_.valueLabel->setText(bpmText(kMinTempo + kTempoRange * synth.getParameter(param)));
        return;
    }
    for (const SwitchBinding& s : switches_)
        if (s.param == param) {
            showSwitch(*s.control, synth.getParameter(param), s.onValue);
            return;
        }
    for (const PanelBinding& p : panels_)
        if (p.param == param) {
            showPanelText(p, synth.getParameterValueString(param));
            return;
        }
    // The range 96 to 103 spans both envelopes, with the split at 100: id 101 goes to
    // filterSlider_[1], id 98 to ampSlider_[2].
    if (param >= kAmpAttack && param <= kFilterRelease) {
        PWSlider* slider = param >= kFilterAttack ? filterSlider_[size_t(param - kFilterAttack)]
                                                  : ampSlider_[size_t(param - kAmpAttack)];
        slider->setValue(float(synth.getParameter(param)));
        return;
    }
    for (int step = 0; step < kStepCount; ++step) {
        const auto i = size_t(step);
        if (param == stepParam(kStepOn, step)) {
            arpStepSwitch_[i]->setState(synth.getParameter(param) == 1 ? 1 : 0);
            // The bar is shown only while its step is on, so toggling the step has to redraw it
            // too.
            updateArpStepVelLengthRect(step);
            return;
        }
        if (param == stepParam(kStepPitch, step)) {
            arpStepPitchLabel_[i]->setText(synth.getParameterValueString(param));
            return;
        }
        if (param == stepParam(kStepVelocity, step) || param == stepParam(kStepLength, step)) {
            updateArpStepVelLengthRect(step);
            return;
        }
        if (param == stepParam(kStepLegato, step)) {
            arpStepLegatoSwitch_[i]->setState(synth.getParameter(param) == 1 ? 1 : 0);
            return;
        }
    }
}

// Step bars

void SynthelleView::updateArpStepVelLengthRect(int step) {
    const Target t = target();
    if (!t || step < 0 || step >= kStepCount) return;
    // Reads all three values even if just one of them changed, because the bar's width, height and
    // visibility are set together.
    const Synthelle::ParameterRead read = t.synth->readParameters(
        {stepParam(kStepVelocity, step), stepParam(kStepLength, step), stepParam(kStepOn, step)}, {});
    updateArpStepVelLengthRect(step, float(read.value(stepParam(kStepVelocity, step))),
                               float(read.value(stepParam(kStepLength, step))),
                               read.value(stepParam(kStepOn, step)) > 0);
}

// Velocity scales the height and length the width. With a 50 x 100 frame the margin is 2: velocity
// 0.5 gives a height of (100 - 4) x 0.5 = 48, and length 0.5 covers 16.005 steps, so the width is
// 800.25 - 4 = 796.25. The bar may therefore run far beyond its own step's frame.
void SynthelleView::updateArpStepVelLengthRect(int step, float velocity, float length, bool enabled) {
    if (step < 0 || step >= kStepCount) return;
    const platform::CGRect& f = arpStepVelLengthFrame_[size_t(step)];
    const float margin = 0.04f * float(f.size.width);
    const float covered = length * kLengthSteps + kLengthBase;
    PWNode* bar = arpStepVelLengthRect_[size_t(step)];
    // Below one step the margin shrinks with the bar, or a short bar would get a negative width:
    // at length 0 and a 50 wide frame it is 0.5 - 0.04 = 0.46.
    bar->setSize({double(covered) * f.size.width - double(std::min(covered, 1.0f)) * 2 * margin,
                  (f.size.height - 2 * double(margin)) * velocity});
    bar->setVisible(enabled);
}

// Pages and the browser button

int SynthelleView::currentPage() const {
    // Page 0 needs no test because it is the answer when no other button is lit.
    for (int k = kPageCount - 1; k >= 1; --k)
        if (btnPage_[size_t(k)]->state() == 1) return k;
    return 0;
}

void SynthelleView::setPage(int page) {
    if (page < 0 || page >= kPageCount) return;
    // Motion still running in the group is stopped first, so that it doesn't add to the scroll
    // that follows.
    groupGui_->setAcceleration({0, 0});
    groupGui_->setVelocity({0, 0});
    // Pages lie side by side to the right, so the group moves left: page 2 at a width of 1000
    // scrolls to x = -2000.
    const float x = -float(page) * float(rootGroup()->size().width);
    groupGui_->scrollToPos({double(x), groupGui_->frame().origin.y}, kPageScrollSeconds);
    for (size_t k = 0; k < kPageCount; ++k) btnPage_[k]->setState(int(k) == page ? 1 : 0);
}

void SynthelleView::toggleInstrBrowser() {
    btnBrowser_->setState(btnBrowser_->state() == 1 ? 0 : 1);
}

void SynthelleView::closeInstrBrowser() {
    btnBrowser_->setState(0);
}

} // namespace tonaro
