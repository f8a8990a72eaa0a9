/*
 * Shows one stereo output bus as a mixer strip and passes touches on it to the audio controller,
 * the automator and the metronome. setBus() stores the bus with its number, and update() then
 * redraws the controls from the bus, the router, the automator and the metronome; the
 * "outputBusChanged" notice runs update() as well. Edits address the bus by its number, and
 * several are dropped while a rebuild refuses them. The strip's lock guards the bus pointer, so
 * methods take a copy through bus() or hold the lock while they read it.
 */
#include "View/Mixer/OutputChannelView.h"

#include <algorithm>
#include <cstdio>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {
constexpr uint32_t kMetronomeEntry = 973;
constexpr uint32_t kOutputStripeColor = 0x8E9BA1;
constexpr uint32_t kSpeakerColor = 0x555555;
constexpr uint16_t kPermanentHighlight = 2;
constexpr uint8_t kOutputBottomLeft = 0;
} // namespace

OutputChannelView::OutputChannelView(PWNodeGroup* parent, uint16_t z)
    : OutputChannelView(Pixwell::sharedInstance(), parent, z) {}

OutputChannelView::OutputChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : ChannelView(pixwell, parent, z) {
    PWTextureManager& textures = pixwell_.textureManager();
    colorStripe()->setColor(PWColor::colorWithHex(kOutputStripeColor));
    bg()->setState(kPermanentHighlight);
    icon()->addTexture(textures.addTextureNamed("icon_speaker"));
    icon()->setColor(PWColor::colorWithHex(kSpeakerColor));
    // The touch handlers for solo, arm and monitor are empty overrides in this class, so their
    // buttons are not shown.
    for (PWNode* hidden : {btnSolo(), btnArm(), btnMonitor()})
        hidden->setVisible(false);
    nameLabel()->setText(platform::L("Stereo Out"));
    // The inherited textures go first, so that indices 0 and 1 hold the pictures for the two
    // states update() sets: 0 for sounding, 1 for muted.
    btnMute()->removeAllTextures();
    btnMute()->setTextureNamed("btn_mute_ch_0", 0);
    btnMute()->setTextureNamed("btn_mute_ch_1", 1);
    volumeSlider()->setMaxValue(kMaxGain);
    volumeSlider()->setScaleType(PWSlider::kFourthPower);
    volumeSlider()->addBoard(nullptr, textures.addTextureNamed("slider_vertical_handle_master"));
    volumeSlider()->setState(1);
    btnMetronome_ =
        rootGroup()->addNodeAtZ(3, std::vector<std::string>{"btn_metronome_ch_0", "btn_metronome_ch_1"});
    // With automatic sizing off, the size set below stays whatever the texture measures. The
    // position comes later, in setFrame().
    btnMetronome_->setAutoSetSize(false);
    btnMetronome_->setAlignment(kOutputBottomLeft);
    btnMetronome_->setSize(GuiConstants::sharedInstance().getSize(kMetronomeEntry));
    setShowEffectBtn(true);
    update();
    // Registered last, when the nodes update() touches exist.
    busObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "outputBusChanged", nullptr, [this](const auto&) { update(); });
}

OutputChannelView::~OutputChannelView() {
    // The callback captures this, so it is unregistered while the members that update() reads are
    // still alive.
    busObserver_.reset();
}

std::shared_ptr<SNBus> OutputChannelView::bus() const {
    std::lock_guard guard(stripLock());
    return bus_;
}

void OutputChannelView::setBus(std::shared_ptr<SNBus> bus) {
    {
        std::lock_guard guard(stripLock());
        // Setting the same bus again changes nothing and skips the redraw.
        if (bus == bus_) return;
        bus_ = std::move(bus);
        // Without a bus the number becomes 0, which gives an empty label and makes isMaster()
        // false.
        busNumber_ = bus_ ? AudioController::sharedInstance().getNumberOfOutputBus(bus_.get()) : 0;
        // updateLevels() draws nothing for a bus whose metering is off.
        if (bus_) bus_->setLevelMetering(true);
    }
    // Called after the lock's scope has ended, because update() takes the same lock through bus().
    update();
}

std::string OutputChannelView::busLabelText(uint8_t n) {
    if (n == 0) return {};
    // Zero-based index of the bus's left channel. Bus 1 gives 0 and "1/2", bus 4 gives 6 and
    // "7/8", bus 5 gives 8 and the short form "9+".
    const auto b = uint8_t(2 * n - 2);
    char text[16];
    if (b > 7)
        std::snprintf(text, sizeof text, "%u+", unsigned(b + 1));
    else
        std::snprintf(text, sizeof text, "%u/%u", unsigned(b + 1), unsigned(b + 2));
    return text;
}

void OutputChannelView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    ChannelView::setFrame(frame);
    btnMetronome_->setPosition(GuiConstants::sharedInstance().getPoint(kMetronomeEntry));
    // Hidden again after the base class has laid out the strip, so a layout that shows these
    // buttons has no lasting effect here.
    for (PWNode* hidden : {btnSolo(), btnArm(), btnMonitor()})
        hidden->setVisible(false);
}

void OutputChannelView::update() {
    // The button pointer is null until the constructor has made the node; a hidden strip keeps its
    // old contents.
    if (!visible() || !btnMetronome_) return;
    const auto b = bus();
    const std::string label = busLabelText(busNumber_);
    numberLabel()->setText(label);
    outputLabel()->setText(label);
    btnMute()->setState(b && b->mute() ? 1 : 0);
    btnEffect()->setVisible(isMaster());
    btnEffect()->setState(insertPopupActive() ? 1 : 0);
    if (isMaster()) {
        const int32_t m = Automator::sharedInstance().getModeForTarget(kMasterTarget);
        // Mode 0 leaves both buttons dark, mode 2 lights both, and any other mode lights read
        // alone.
        btnRead()->setState(m != 0 ? 1 : 0);
        btnWrite()->setState(m == 2 ? 1 : 0);
    }
    btnRead()->setVisible(isMaster());
    btnWrite()->setVisible(isMaster());
    const auto routed = Sonnery::sharedInstance().router().getOutputBusNumber(busNumber_);
    const auto buses = InstrLibrary::sharedInstance().metronome().getBuses();
    // The button is lit when the bus the router gives for this number is among the metronome's
    // buses. The list itself may be null.
    const bool clicks = routed && buses && std::find(buses->begin(), buses->end(), routed) != buses->end();
    btnMetronome_->setState(clicks ? 1 : 0);
    // Without a bus the strip shows the neutral values: gain 1.0 here and pan 0 below.
    const float gain = b ? b->gain() : 1.0f;
    volumeSlider()->setValue(gain);
    volumeLabel()->setText(TrackTemplate::getStringForVolume(gain));
    panSlider()->setValue(b ? b->pan() : 0.0f);
}

void OutputChannelView::updateLevels() {
    if (!enclosingGroupsVisible()) return;
    // Held until the levels are drawn, so setBus() cannot swap the bus in between.
    std::lock_guard guard(stripLock());
    if (!bus_ || !bus_->levelMetering()) return;
    const auto levels = bus_->levels();
    const auto clipping = bus_->clipping();
    drawLevels(levels.data(), clipping.data());
}

void OutputChannelView::muteBtnTouched() {
    AudioController& controller = AudioController::sharedInstance();
    const auto b = controller.getOutputBusNumber(busNumber_);
    // The refusal is asked for only when the bus exists, so a touch on a strip without one ends
    // silently.
    if (b && !actions().refusedWhileRebuilding()) controller.setOutputBus(busNumber_, !b->mute(), true);
}

void OutputChannelView::readWriteBtnTouched(bool write) {
    if (!isMaster() || actions().refusedWhileRebuilding()) return;
    Automator& automator = Automator::sharedInstance();
    // The next mode depends on the current mode and on which of the two buttons was touched. It is
    // set before the save, so the saved state includes it.
    automator.setMode(nextAutomationMode(automator.getModeForTarget(kMasterTarget), write), kMasterTarget);
    actions().save(kUndoAutomationMode, 0);
    update();
}

void OutputChannelView::effectBtnTouched() {
    if (insertPopupActive() || !btnEffect()->visible()) return;
    // Set before update(), which lights the effect button from this flag. While it stays set,
    // further touches on the effect and metronome buttons are ignored.
    setInsertPopupActive(true);
    update();
    // Output buses are posted with a negative track number: bus 1 goes out as -1.
    platform::post("showMixerInsertsView", platform::UserInfo{{"trackNumber", -int64_t(busNumber_)}});
}

void OutputChannelView::metronomeBtnTouched() {
    if (insertPopupActive() || !btnMetronome_->visible()) return;
    const auto routed = Sonnery::sharedInstance().router().getOutputBusNumber(busNumber_);
    if (!routed) return;
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    const auto buses = metronome.getBuses();
    if (buses && std::find(buses->begin(), buses->end(), routed) != buses->end())
        metronome.removeBus(routed);
    else
        metronome.addBus(routed);
    update();
}

void OutputChannelView::volumeSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    // Copied so that the callback holds the number itself and does not depend on this view.
    const uint8_t n = busNumber_;
    sliderDrag(
        *volumeSlider(), point, phase,
        [n](float v, bool write, bool onlyIfChanged) {
            AudioController::sharedInstance().setOutputBusGainWriteOnlyIfChanged(n, v, write, onlyIfChanged);
        },
        kVolumeType, kUndoVolume, 0);
    volumeLabel()->setText(TrackTemplate::getStringForVolume(volumeSlider()->value()));
}

void OutputChannelView::panSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    const uint8_t n = busNumber_;
    sliderDrag(
        *panSlider(), point, phase,
        [n](float v, bool write, bool onlyIfChanged) {
            AudioController::sharedInstance().setOutputBusPanWriteOnlyIfChanged(n, v, write, onlyIfChanged);
        },
        kPanType, kUndoPan, 0);
}

void OutputChannelView::volumeSliderDoubleTapped() {
    // Comes before the early return, so the slider is released even when the gain is already 1.0
    // or the edit is refused.
    volumeSlider()->setTouched(false);
    const auto b = bus();
    if (!b || b->gain() == 1.0f || actions().refusedWhileRebuilding()) return;
    AudioController& controller = AudioController::sharedInstance();
    // The present gain is written before the new one: from 0.5, the calls pass 0.5 and then 1.0.
    // Both values therefore go through the write path, old one first.
    controller.setOutputBusGainWriteOnlyIfChanged(busNumber_, b->gain(), true, true);
    controller.setOutputBusGainWriteOnlyIfChanged(busNumber_, 1.0f, true, true);
    touchEndedForAutomationType(kVolumeType);
    actions().save(kUndoVolume, 0);
}

void OutputChannelView::panSliderDoubleTapped() {
    panSlider()->setTouched(false);
    const auto b = bus();
    if (!b || b->pan() == 0.0f || actions().refusedWhileRebuilding()) return;
    AudioController& controller = AudioController::sharedInstance();
    // Same order as for volume: the present pan first, then the centre, 0.
    controller.setOutputBusPanWriteOnlyIfChanged(busNumber_, b->pan(), true, true);
    controller.setOutputBusPanWriteOnlyIfChanged(busNumber_, 0.0f, true, true);
    touchEndedForAutomationType(kPanType);
    actions().save(kUndoPan, 0);
}

void OutputChannelView::clippingLightsTouched() {
    if (const auto b = bus()) b->resetClipping();
    updateLevels();
}

// Ends a write pass: if the master is playing with write on for this type, overwriting stops and
// reading is switched on. In other cases the automator is left alone.
void OutputChannelView::touchEndedForAutomationType(uint32_t type) {
    if (!isMaster() || !actions().playing()) return;
    Automator& automator = Automator::sharedInstance();
    if (!automator.getWriteForType(type, kMasterTarget)) return;
    automator.setOverwrite(false, type, kMasterTarget);
    automator.setRead(true, true, type, kMasterTarget);
}

void OutputChannelView::touchEnded(const PWTouch& touch) {
    ChannelView::touchEnded(touch);
    const auto [p, q] = stripPoints(touch);
    // A touch that moved amply along either axis counts as a drag and does not toggle the
    // metronome.
    if (!touch.movedAmplyX() && !touch.movedAmplyY() && tapOn(btnMetronome_, p, q)) metronomeBtnTouched();
    // Comes last, so it holds whatever the base class did with the touch; an output strip selects
    // no track.
    setAllowSelection(false);
}

} // namespace tonaro
