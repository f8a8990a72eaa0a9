// The automation editor's types and targets: names, default types, the values shown when a
// lane does not play, value quantising and snapping, and the type list.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/AutomationEditor/AutomationEffectTypes.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// Types 1 to 3 exist on tracks and on the stereo output. Sends follow mute without a gap, so send
// index is t - 4, and the loop that fills a track's folder can run straight on from mute into the
// sends.
constexpr uint32_t kTypeVolume = 1, kTypePan = 2, kTypeMute = 3, kTypeFirstSend = 4;
// Octave is also the first number of the synth range, which includes both ends.
constexpr uint32_t kTypeSynthOctave = 100, kTypeFirstSynth = 100, kTypeLastSynth = 129, kTypeSynthDist = 110;
constexpr uint32_t kTypeDelayBeat = 11003, kTypeDelayTiming = 11004;
constexpr uint16_t kMaxTrackSends = 3;
constexpr float kMaxVolume = 3.9810717f;
// Nine tenths of kMaxVolume, so change the two together.
constexpr float kVolumeSnapAbove = 3.582964440483854f;
constexpr double kSnapHoldSeconds = 0.7;
constexpr int32_t kInstrumentSynth = 2;
// Effect rows sort by slot first, then by their place in the effect's list (a hosted unit's
// list may run to hundreds of parameters).
constexpr int32_t kSlotSortStride = 1000;

// Track n has target n * 100, and its insert slots, counted from 0, have n * 100 + slot + 1. Track
// 3 is 300 and its first insert is 301, so only whole hundreds are tracks.
bool isTrackTarget(int32_t g) {
    return g >= 100 && g % 100 == 0;
}

// Output bus b has target -100 * b. The lower bound keeps out the send effects, which start at
// -10100 and are whole hundreds too.
bool isOutputBusTarget(int32_t g) {
    return g >= -9999 && g <= -100 && g % 100 == 0;
}

// Replaces just the first %i, after translation, so a translator may place the number anywhere. A
// text without the placeholder comes back unchanged.
std::string numberedText(const char* format, int64_t n) {
    std::string pattern = platform::L(format);
    const size_t at = pattern.find("%i");
    if (at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
    return pattern;
}

} // namespace

// Names

std::string AutomationEditorView::typeRowId(uint32_t t, int32_t g) {
    // Joins both numbers into the row's id: pan on track 3 gives "2:300". typeListRowTapped parses
    // this text back and flagSelectedType compares it, so the format must change in all three
    // places.
    return std::to_string(t) + ":" + std::to_string(g);
}

std::string AutomationEditorView::getNameOfAutomationType(uint32_t t, int32_t g, bool shorten) const {
    const uint32_t n = automator().getValueCountForType(t, g);
    std::string name = automator().getNameOfType(t, g);
    if (shorten) {
        std::string prefix;
        // Integer division turns an insert target into its track number: 305 gives "Track 3 ".
        // Targets of 0 and those below -9999 keep their full name.
        if (g >= 1)
            prefix = platform::L("Track ") + std::to_string(g / 100) + " ";
        else if (g >= -9999 && g <= -1)
            prefix = platform::L("Master ");
        // rfind with start 0 can match only at the beginning, so the same words later in the name
        // stay.
        if (!prefix.empty() && name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    }
    // The star marks a type that already has automation values on this target.
    if (n > 0 && !name.empty()) name += " *";
    return name;
}

uint32_t AutomationEditorView::getDefaultTypeForTarget(int32_t g) const {
    // A type already automated on the target wins over the fixed defaults below.
    const std::vector<uint32_t> existing = automator().getAutomationTypesForTarget(g);
    if (!existing.empty()) return existing.front();
    if (g >= -9999 && g % 100 == 0 && (g < -99 || g > 99)) return kTypeVolume;
    if (g >= -9999 && g % 100 <= 0) return 0;
    // Left over are track inserts such as 301 and the send effects below -9999. The temporary
    // shared_ptr keeps the effect alive until the call returns.
    return AutomationEffectTypes::defaultTypeForEffect(EffectMediator::getEffectWithTargetId(g).get());
}

float AutomationEditorView::getStaticValueForType(uint32_t t, int32_t g) const {
    if (isOutputBusTarget(g)) {
        // The range check in isOutputBusTarget limits the number to 1 to 99, so it fits the
        // uint8_t.
        const std::shared_ptr<SNBus> bus = AudioController::sharedInstance().getOutputBusNumber(uint8_t((-g) / 100));
        if (!bus) return 0;
        if (t == kTypeVolume) return bus->gain();
        if (t == kTypePan) return bus->pan();
        if (t == kTypeMute) return bus->mute() ? 1.0f : 0.0f;
        return 0;
    }
    // Inserts and send effects go to the effect itself; a target whose effect no longer exists
    // shows 0.
    if (!isTrackTarget(g)) {
        const std::shared_ptr<SNEffectTemplate> effect = EffectMediator::getEffectWithTargetId(g);
        return effect ? EffectMediator::getCurrentValueOfEffect(effect.get(), EffectMediator::getParamForAutomationType(t))
                      : 0.0f;
    }
    if (t >= kTypeFirstSynth && t <= kTypeLastSynth)
        return TrackMediator::getCurrentValueOfTrackNumber(uint16_t(g / 100),
                                                           TrackMediator::getSynthelleParamForAutomationType(t));
    const std::shared_ptr<TrackTemplate> track = Project::sharedInstance().song().selectedTrack();
    if (!track || !track->bus()) return 0;
    const std::shared_ptr<SNBus>& bus = track->bus();
    if (t == kTypeVolume) return bus->gain();
    if (t == kTypePan) return bus->pan();
    if (t == kTypeMute) return track->mute() ? 1.0f : 0.0f;
    if (t >= kTypeFirstSend && t < kTypeFirstSend + kMaxTrackSends) {
        const std::shared_ptr<SNBus> send = AudioController::sharedInstance().getSendBus(t - kTypeFirstSend);
        // The send level sits on the feed from the track's bus to the send bus, not on either bus.
        // Without a send bus or a feed the value is 0.
        const SNBusFeed* feed = send ? bus->getBusFeedOfOutput(send.get()) : nullptr;
        return feed ? feed->level.load() : 0.0f;
    }
    return 0;
}

std::string AutomationEditorView::valueText(float v) const {
    const uint32_t t = type();
    const int32_t g = targetId();
    // Tracks, output buses and target 0 leave this null. Both dynamic_casts below then give null
    // as well, and the text comes from the automator.
    const std::shared_ptr<SNEffectTemplate> effect =
        g != 0 && !isTrackTarget(g) && !isOutputBusTarget(g) ? EffectMediator::getEffectWithTargetId(g) : nullptr;
    constexpr uint32_t kStripParamBase = 173;
    // The strip formats just the types with default curve 2. Its own parameter numbers start at 0,
    // so parameter 175 becomes 2; both sides are cast to int first so that the subtraction is
    // signed.
    if (auto* strip = dynamic_cast<SNBrimvaleChannelStrip*>(effect.get());
        strip && Automator::getDefaultCurveForType(t) == 2)
        return strip->getStringForParam(int(EffectMediator::getParamForAutomationType(t)) - int(kStripParamBase), v,
                                        true);
    if (auto* reverb = dynamic_cast<SNBrimvaleChambraSE*>(effect.get())) {
        // Pairs of automation type and the reverb's own parameter number. They follow no common
        // offset, hence the table; a type not listed falls through to the automator's text.
        constexpr std::pair<uint32_t, int> kReverbParams[] = {{10000, 5}, {10008, 3}, {10009, 4},
                                                              {10011, 1}, {10022, 0}, {10023, 2}};
        for (const auto& [reverbType, param] : kReverbParams)
            if (reverbType == t) return reverb->getStringForParam(param, v, true);
    }
    return automator().getStringForValue(v, t, g);
}

// Values

float AutomationEditorView::getValueFromY(float y, bool allowQuantize) const {
    // The node's own position is taken off first, so that it receives a y measured from its
    // origin.
    const float v = automationNode_->getValueFromY(y - float(automationNode_->position().y));
    return allowQuantize ? quantizeValue(v) : v;
}

float AutomationEditorView::quantizeValue(float v) const {
    switch (type()) {
    case kTypeMute:
        return v >= 0.5f ? 1.0f : 0.0f;
    case kTypeSynthOctave:
        // Steps of one sixth: 0.4 becomes 2.4, rounds to 2 and returns 0.333.
        return std::nearbyint(v * 6) / 6;
    case kTypeDelayBeat: {
        // Rounds to a whole number from 1 to 64, then goes up to the next power of two: 4.4 gives
        // 4, but 4.6 rounds to 5 and gives 8. The clamp also ends the doubling at 64.
        const float beats = std::clamp(std::rint(v), 1.0f, 64.0f);
        float power = 1;
        while (power < beats) power *= 2;
        return power;
    }
    case kTypeDelayTiming:
        return std::clamp(std::rint(v), 1.0f, 3.0f);
    default:
        return v;
    }
}

// Pulls pan to its ends and centre, and volume to 0, 1 and the maximum, when v comes close. Other
// types pass through unchanged.
float AutomationEditorView::snapValue(float v) {
    float r = v;
    if (type() == kTypePan) {
        if (v < -0.95f) r = -1;
        else if (v > 0.95f) r = 1;
        else if (v > -0.05f && v < 0.05f) r = 0;
    } else if (type() == kTypeVolume) {
        if (v < 0.00005f) r = 0;
        else if (v > kVolumeSnapAbove) r = kMaxVolume;
        else if (v > 0.75f && v < 1.25f) r = 1.0f;
    }
    // The exchange lets just the first snap start the timer; later ones within the 0.7 seconds
    // neither restart nor extend it. The snapped value is returned either way, and a value already
    // exactly on a snap point starts nothing.
    if (r != v && !snapTimerActive_.exchange(true))
        platform::DispatchQueue::global(platform::QueuePriority::Low)
            .after(platform::Seconds(kSnapHoldSeconds), whileAlive([this] { snapTimerActive_.store(false); }));
    return r;
}

// Type list

bool AutomationEditorView::typeListShown() const {
    // Reads the flag, not the group's visibility: while the list fades out it is still visible but
    // already counts as closed.
    return typeListOpen_.load();
}

void AutomationEditorView::updateTypeList() {
    // A closed list can be left stale, because opening it rebuilds it.
    if (typeListShown()) rebuildTypeList();
}

std::shared_ptr<PWListRow> AutomationEditorView::addFolder(int64_t id, const std::string& title, int32_t sort) {
    auto row = std::make_shared<PWListRow>();
    row->setRowId(id);
    row->setFolder(true);
    // Each rebuild makes new folders, so one the user had closed is open again afterwards.
    row->setFolderOpened(true);
    row->setData({dummyIcon_, title});
    // Both columns carry the sort number, so sorting by column 0 orders by it and not by the
    // title.
    row->setSortData({sort, sort});
    typeList_->addRow(row);
    return row;
}

std::shared_ptr<PWListRow> AutomationEditorView::addTypeListRowToFolder(const std::shared_ptr<PWListRow>& folder,
                                                                        uint32_t t, int32_t g, int32_t sort,
                                                                        bool shorten) {
    auto row = std::make_shared<PWListRow>();
    // A recorded type can be listed twice, under Recorded and in its own folder, and both rows
    // then have the same id.
    row->setRowId(typeRowId(t, g));
    row->setParentFolder(folder);
    row->setFolderLevel(1);
    row->setData({dummyIcon_, getNameOfAutomationType(t, g, shorten)});
    row->setSortData({sort, sort});
    row->setDisabled(automator().getValueCountForType(t, g) > 0);
    typeList_->addRow(row);
    return row;
}

void AutomationEditorView::addTypeListRowToFolder(const std::shared_ptr<PWListRow>& folder,
                                                  const SNEffectTemplate* effect, int32_t g, int32_t sortBase) {
    // With sort base 20 for the second slot, an entry at offset 3 sorts at 20003, after the first
    // slot's rows, which start from 10000.
    for (const AutomationEffectTypes::Entry& entry : AutomationEffectTypes::typesForEffect(effect))
        addTypeListRowToFolder(folder, entry.type, g, sortBase * kSlotSortStride + entry.offset, true);
}

void AutomationEditorView::rebuildTypeList() {
    // Rebuilds come from the touch queue and from notifications of other threads.
    std::lock_guard rebuilding(typeListRebuildLock_);
    PWThread& render = pixwell_.textureManager().renderThread();
    // New frames are blocked first and the running one is awaited second; the other way round, a
    // frame could start in between and draw rows while they are deleted. A return added before
    // rendering is allowed again would leave it switched off.
    render.setAllowRendering(false);
    render.waitUntilAfterRendering();
    typeList_->deleteAllRows();
    std::vector<uint32_t> types;
    std::vector<int32_t> targets;
    // The two vectors run in parallel: entry i of each together names one lane.
    automator().getAutomationTypes(&types, &targets);
    if (!types.empty()) {
        const auto recorded = addFolder(kRecordedFolder, platform::L("Recorded"), 1);
        for (size_t i = 0; i < types.size(); ++i)
            addTypeListRowToFolder(recorded, types[i], targets[i], int32_t(i + 1), false);
    }
    const uint16_t allSends = AudioController::sharedInstance().getSendBusCount();
    uint16_t sends = allSends;
    const std::shared_ptr<TrackTemplate> track = timeline_->track();
    if (track && !track->frozenByTrack()) {
        // The limit also shortens the Send Effects folder. With five send buses, three are listed
        // beside a track, but all five when there is no track or it is frozen.
        sends = std::min(allSends, kMaxTrackSends);
        addTrackFolders(*track, sends);
    }
    addSendAndMasterFolders(sends);
    // Sorting comes after all folders are added; their sort numbers 1 to 7 set the final order,
    // not the order of the calls.
    typeList_->sortAfterColumn(0, true);
    typeList_->setPosition({0, 0});
    typeList_->autoSetScrollMinMaxPos();
    render.setAllowRendering(true);
    // The new rows carry no selection, so it is set again from the current type and target.
    flagSelectedType();
}

void AutomationEditorView::addTrackFolders(const TrackTemplate& track, uint16_t sends) {
    const int32_t n = track.trackNumber();
    const int32_t g = n * 100;
    const auto own = addFolder(g, numberedText("Track %i", n), 2);
    // With two sends this runs over types 1 to 5. The caller has already limited sends to three.
    for (uint32_t t = kTypeVolume; t <= kTypeMute + sends; ++t) addTypeListRowToFolder(own, t, g, int32_t(t), true);
    addTrackInserts(track);
    const auto* midi = dynamic_cast<const MidiTrack*>(&track);
    const std::shared_ptr<Instrument> instr = midi ? midi->instr() : nullptr;
    if (instr && instr->type() == kInstrumentSynth && dynamic_cast<const Synthelle*>(instr->synth().get())) {
        const auto synth = addFolder(g, platform::L("Synthelle"), 4);
        for (uint32_t t = kTypeFirstSynth; t <= kTypeLastSynth; ++t)
            if (t != kTypeSynthDist) addTypeListRowToFolder(synth, t, g, int32_t(t), true);
    }
}

void AutomationEditorView::addTrackInserts(const TrackTemplate& track) {
    const std::shared_ptr<SNBus>& bus = track.bus();
    if (!bus) return;
    const int32_t g = int32_t(track.trackNumber()) * 100;
    const uint16_t count = bus->getEffectCount();
    // The first two slots are special: they count only if enabled or automated, whereas a third
    // effect is enough to show the folder.
    bool shown = count > 2;
    for (uint16_t s = 0; s < std::min<uint16_t>(count, 2) && !shown; ++s) {
        const auto effect = bus->getEffectAtIndex(s);
        shown = (effect && effect->enabled()) || automator().getAutomationCountForType(0, g + s + 1) > 0;
    }
    if (!shown) return;
    const auto folder = addFolder(g, numberedText("Track %i Inserts", track.trackNumber()), 3);
    for (uint16_t s = 0; s < count; ++s) {
        const auto effect = bus->getEffectAtIndex(s);
        // From the third slot on, effects are listed even when switched off.
        if (!effect || (s < 2 && !effect->enabled())) continue;
        addTypeListRowToFolder(folder, effect.get(), g + s + 1, 10 * (s + 1));
    }
}

void AutomationEditorView::addSendAndMasterFolders(uint16_t sends) {
    AudioController& audio = AudioController::sharedInstance();
    if (audio.getSendBusCount() > 0) {
        const auto folder = addFolder(-10000, platform::L("Send Effects"), 5);
        // The second send effect gets -10200, clear of the output bus targets, so the editor looks
        // it up as an effect.
        for (uint16_t b = 0; b < sends; ++b)
            addTypeListRowToFolder(folder, audio.getSendEffect(b).get(), -10100 - 100 * b, 10 * (b + 1));
    }
    const auto stereo = addFolder(-100, platform::L("Stereo Out"), 6);
    for (uint32_t t = kTypeVolume; t <= kTypeMute; ++t) addTypeListRowToFolder(stereo, t, -100, int32_t(t), true);
    const std::shared_ptr<SNBus> master = audio.getOutputBusNumber(1);
    const uint16_t count = master ? master->getEffectCount() : 0;
    if (count == 0) return;
    const auto last = master->getEffectAtIndex(uint16_t(count - 1));
    // The last effect on the master bus is listed only while enabled. With three effects and the
    // last one off, the folder holds two slots; with a single one that is off there is no folder.
    const bool lastEnabled = last && last->enabled();
    if (count <= 1 && !lastEnabled) return;
    const auto folder = addFolder(-100, platform::L("Master Inserts"), 7);
    for (uint16_t s = 0; s < count; ++s) {
        if (s == count - 1 && !lastEnabled) break;
        addTypeListRowToFolder(folder, master->getEffectAtIndex(s).get(), -101 - s, 10 * (s + 1));
    }
}

void AutomationEditorView::flagSelectedType() {
    if (const auto selected = typeList_->getSelectedRow()) selected->setSelected(false);
    const std::string id = typeRowId(type(), targetId());
    std::shared_ptr<PWListRow> match;
    int32_t index = -1;
    // The search does not stop at the first hit, so of two rows with the same id the later one is
    // selected.
    for (uint32_t i = 0; i < typeList_->getRowCount(); ++i) {
        const auto row = typeList_->getRowAtIndex(i);
        if (row && row->rowId() == PWListRow::Id{id}) {
            match = row;
            index = int32_t(i);
        }
    }
    // The edited type may have no row in the list; then nothing stays selected.
    if (!match) return;
    match->setSelected(true);
    typeList_->scrollToRow(uint32_t(index));
}

void AutomationEditorView::typePulldownTouched() {
    // Ends a fade still under way, so that the hiding at the end of a fade-out cannot strike a
    // list that was just reopened.
    groupTypeList_->finishAnimations();
    if (typeListShown()) {
        PWAnimation fade = PWAnimation::fade(0.2f, 1, 0);
        fade.setHideWhenFinished(true);
        groupTypeList_->addAnimation(fade);
        typeListOpen_.store(false);
        setDrawMode(savedDrawMode_);
        setSelectMode(savedSelectMode_);
        return;
    }
    // Set before the rebuild, so that a change reported by another thread meanwhile passes the
    // check in updateTypeList and is not lost.
    typeListOpen_.store(true);
    rebuildTypeList();
    groupTypeList_->setVisible(true);
    groupTypeList_->addAnimation(PWAnimation::fade(0.2f, 0, 1));
    // Both modes must be saved before they are switched off, since closing the list restores them.
    savedDrawMode_ = drawMode();
    savedSelectMode_ = selectMode();
    setDrawMode(false);
    setSelectMode(false);
}

void AutomationEditorView::typeListRowTapped(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    if (row->folder()) {
        row->setFolderOpened(!row->folderOpened());
        // Opening or closing a folder changes the height of the list, so the scroll range has to
        // follow.
        typeList_->autoSetScrollMinMaxPos();
        updateScrollbars();
    } else {
        // A rebuild on another thread may have replaced the tapped row by one of the same id.
        std::lock_guard rebuilding(typeListRebuildLock_);
        const PWListRow::Id id = row->rowId();
        // Looks in the tapped row's folder first. After a rebuild that folder is gone from the
        // list too, so the second search goes by id alone.
        auto current = typeList_->getRowWithId(id, row->parentFolder().get());
        if (current != row) current = typeList_->getRowWithId(id);
        // Tapping the row that is already selected changes nothing.
        if (current && current != typeList_->getSelectedRow()) {
            if (const auto selected = typeList_->getSelectedRow()) selected->setSelected(false);
            current->setSelected(true);
            if (const auto* text = std::get_if<std::string>(&id)) {
                uint32_t t = 0;
                int32_t g = 0;
                // Both numbers must parse before the type is switched: "2:300" gives type 2 on
                // target 300.
                if (std::sscanf(text->c_str(), "%u:%d", &t, &g) == 2) setAutomationType(t, g);
            }
        }
    }
    pixwell_.textureManager().renderThread().setRequireRendering(true);
}

} // namespace tonaro
