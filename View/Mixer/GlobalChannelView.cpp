/*
 * Turns the inherited channel strip into song-wide switches by reusing its nodes, hiding several
 * of them and overriding the tap handlers. No button or mode value is stored here: handlers and
 * update() read the song, its tracks and the automator afresh, so the lights change only when
 * update() runs. Handlers that edit the model first ask whether the song is being rebuilt and stop
 * if so. Automation works on a set of integer target ids, which is reduced to one mode for display
 * and given one mode on a tap.
 */
#include "View/Mixer/GlobalChannelView.h"

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {
constexpr uint32_t kGlobalNameEntry = 967;
constexpr uint32_t kGlobalStripeColor = 0x0E456C;
constexpr uint32_t kGlobalBgColor = 0xC7CED5;
constexpr int32_t kMasterTargetId = -100;
constexpr int32_t kSendTargetBase = -10000;
// Gap between the ids of neighbouring tracks. Inserts take the numbers in between, so ids stay
// distinct only while a track has fewer than 100 inserts.
constexpr int32_t kTargetStep = 100;

Song& globalSong() {
    return Project::sharedInstance().song();
}

// Track numbers are 1-based, and numbers without a track are skipped, so the result can be shorter
// than the count.
std::vector<std::shared_ptr<TrackTemplate>> globalTracks() {
    Song& song = globalSong();
    std::vector<std::shared_ptr<TrackTemplate>> tracks;
    const uint16_t count = song.getTrackCount();
    for (uint16_t t = 1; t <= count; ++t)
        if (auto track = song.getTrackNumber(t)) tracks.push_back(std::move(track));
    return tracks;
}
} // namespace

GlobalChannelView::GlobalChannelView(PWNodeGroup* parent, uint16_t z)
    : GlobalChannelView(Pixwell::sharedInstance(), parent, z) {}

GlobalChannelView::GlobalChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : ChannelView(pixwell, parent, z) {
    colorStripe()->setColor(PWColor::colorWithHex(kGlobalStripeColor));
    bg()->setColor(PWColor::colorWithHex(kGlobalBgColor));
    icon()->setVisible(false);
    btnEffect()->setAutoSetSize(false);
    btnEffect()->setTextureNamed("btn_automator_ch_0", 0);
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (PWNode* hidden : {levelBar(0), levelBar(1), static_cast<PWNode*>(volumeSlider()),
                           static_cast<PWNode*>(volumeLabel()), static_cast<PWNode*>(panSlider()),
                           static_cast<PWNode*>(outputLabel()), static_cast<PWNode*>(numberLabel())})
        hidden->setVisible(false);
    nameLabel()->setAlignment(0);
    nameLabel()->setTextAlignment(PWLabel::kLeft);
    nameLabel()->setTrimming(false);
    nameLabel()->setText(platform::L("Global"));
    nameLabel()->setColor(PWColor::white());
    // Reaches this class's override; a virtual call made while the base constructor runs would
    // still get ChannelView's version.
    update();
}

void GlobalChannelView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    ChannelView::setFrame(frame);
    // Set after the base call so that this position wins over any the base gives the label.
    nameLabel()->setPosition(GuiConstants::sharedInstance().getPoint(kGlobalNameEntry));
}

std::set<int32_t> GlobalChannelView::getAllAutomationTargets() {
    std::set<int32_t> targets{kMasterTargetId};
    AudioController& controller = AudioController::sharedInstance();
    // Master inserts count downwards from -100, so the second one is -102. Without a master bus
    // the set still holds -100.
    if (const auto master = controller.getOutputBusNumber(1))
        for (int32_t i = 1; i <= master->getEffectCount(); ++i)
            targets.insert(kMasterTargetId - i);
    // Track inserts count upwards: track 3 gives 300, and its second insert 302.
    for (const auto& track : globalTracks()) {
        const int32_t base = kTargetStep * track->trackNumber();
        targets.insert(base);
        if (const auto bus = track->bus())
            for (int32_t j = 1; j <= bus->getEffectCount(); ++j)
                targets.insert(base + j);
    }
    // Sends lie below the master's range: send 1 is -10100, send 2 is -10200.
    for (int32_t i = 1; i <= controller.getSendBusCount(); ++i)
        targets.insert(kSendTargetBase - kTargetStep * i);
    return targets;
}

// One target at 0 decides the result at once, while a mix of 1 and 2 gives 1. The set always holds
// the master, so the answer 2 never comes from an empty loop.
int32_t GlobalChannelView::getGlobalAutomationMode() {
    const Automator& automator = Automator::sharedInstance();
    bool allWrite = true;
    for (int32_t target : getAllAutomationTargets()) {
        const int32_t mode = automator.getModeForTarget(target);
        if (mode == 0) return 0;
        allWrite &= mode == 2;
    }
    return allWrite ? 2 : 1;
}

void GlobalChannelView::update() {
    // A hidden strip keeps its old button states until update() runs again while it is shown.
    if (!visible() || !enclosingGroupsVisible()) return;
    const int32_t g = getGlobalAutomationMode();
    btnRead()->setState(g != 0 ? 1 : 0);
    btnWrite()->setState(g == 2 ? 1 : 0);
    const auto tracks = globalTracks();
    // Without tracks the lights start false and stay off, as an "all" test over nothing would
    // otherwise light them.
    const bool any = !tracks.empty();
    bool armAll = any, muteAll = any, soloAll = any;
    bool monitorAll = any && globalSong().getSoundLaneCount() > 0;
    for (const auto& track : tracks) {
        // If all tracks are frozen, mute, solo and arm therefore light up.
        if (track->frozenByTrack()) continue;
        armAll &= track->armed();
        muteAll &= track->mute();
        soloAll &= track->solo();
        // Other kinds of track have no say in the monitor light.
        if (const auto* lane = dynamic_cast<const SoundLane*>(track.get()))
            monitorAll &= lane->isMonitoring();
    }
    btnMute()->setState(muteAll ? 1 : 0);
    btnSolo()->setState(soloAll ? 1 : 0);
    btnArm()->setState(armAll ? 1 : 0);
    btnMonitor()->setVisible(globalSong().getSoundLaneCount() > 0);
    btnMonitor()->setState(monitorAll ? 1 : 0);
}

void GlobalChannelView::muteBtnTouched() {
    if (actions().refusedWhileRebuilding()) return;
    Song& song = globalSong();
    // A mixed state is cleared first: with one of five tracks muted, a tap unmutes all, and the
    // next tap mutes all.
    song.muteAllTracks(!song.isAnyTrackMute());
    actions().saveInBackground();
}

void GlobalChannelView::soloBtnTouched() {
    if (actions().refusedWhileRebuilding()) return;
    Song& song = globalSong();
    song.soloAllTracks(!song.isAnyTrackSolo());
    actions().saveInBackground();
}

void GlobalChannelView::readWriteBtnTouched(bool write) {
    if (actions().refusedWhileRebuilding()) return;
    // The next mode is worked out once from the combined mode, so targets that differed before all
    // end up the same.
    const int32_t mode = nextAutomationMode(getGlobalAutomationMode(), write);
    Automator& automator = Automator::sharedInstance();
    for (int32_t target : getAllAutomationTargets())
        automator.setMode(mode, target);
    actions().save(kUndoAutomationMode, 0);
    update();
}

void GlobalChannelView::effectBtnTouched() {
    const auto selected = globalSong().selectedTrack();
    // Same id scheme as the automation targets: track 3 gives 300, and no selection gives 0.
    const int64_t target = selected ? int64_t(kTargetStep) * selected->trackNumber() : 0;
    platform::post("showAutomationEditor", platform::UserInfo{{"type", int64_t(0)}, {"target", target}});
}

void GlobalChannelView::armBtnTouched() {
    if (actions().refusedWhileRebuilding()) return;
    const auto tracks = globalTracks();
    // Decided in full before any track changes. One unarmed, unfrozen track means arm the rest
    // too, so a mixed state is completed here, unlike mute and solo, which clear it.
    bool arm = false;
    for (const auto& track : tracks)
        if (!track->frozenByTrack() && !track->armed()) arm = true;
    for (const auto& track : tracks)
        if (!track->frozenByTrack()) TrackMediator::setTrack(track, arm, false);
    platform::postLater("trackArmedChanged", platform::QueuePriority::Low);
}

void GlobalChannelView::monitorBtnTouched() {
    // update() hides the button when the song has no sound lanes, and a hidden button must not
    // act.
    if (!btnMonitor()->visible() || actions().refusedWhileRebuilding()) return;
    Song& song = globalSong();
    song.monitorAllSoundLanes(!song.areAllTracksMonitoring(), true);
}

} // namespace tonaro
