/*
 * Appends, copies, moves and deletes the tracks of a song, keeping each track's number, engine
 * bus, sends and automation targets in step with its place in the list. A new or copied track is
 * built and connected to a bus first and put in the list afterwards. Automation is addressed by
 * track number, so moving a track swaps automation targets along with the list entries, and
 * copying one rewrites them to the new number. Changes to the list itself happen under the song's
 * tracks lock, which the playback thread also takes. Hosted audio units of a copy are queued on
 * the loader while the copy is built and created after it has joined the list.
 */
#include "Model/Project/SongTrackList.h"

#include <algorithm>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::MonitorGuard;

namespace {

constexpr uint32_t kTrackColors[16] = {0x428EBD, 0x5673BE, 0x6863C0, 0x8455BE, 0xA348BA, 0xB6429E,
                                       0xB43F71, 0xB53F41, 0xB56D41, 0xB49A44, 0xA9BC51, 0x78B941,
                                       0x4CAF44, 0x3BB45E, 0x38AD84, 0x38A8AA};

constexpr int32_t kInterAppInput = 2;
// Automation targets are track number times 100 plus k: k = 0 is the track itself and k from 1 up
// its inserts, so 302 is the second insert of track 3. An offset of 100 or more would run into the
// next track's block.
constexpr int32_t kTargetsPerTrack = 100;
constexpr uint8_t kMainOutput = 1;

// A track without a bus counts as having no effects, so callers need no check of their own.
uint16_t effectCount(const TrackTemplate& track) {
    return track.bus() ? track.bus()->getEffectCount() : 0;
}

/** Sets the level and state of the bus's feed to the target, adding the feed when missing. */
void setFeed(SNBus& from, const std::shared_ptr<SNBus>& to, float level, bool enabled) {
    SNBusFeed* feed = from.getBusFeedOfOutput(to.get());
    if (!feed) feed = from.addOutputBus(to);
    if (!feed) return;
    // The level is stored before the state, so a feed that is being switched on already has its
    // new level.
    feed->level.store(level);
    feed->enabled.store(enabled);
}

// Calls fn with each send bus the controller has, skipping empty places; the count is asked again
// on every round.
template <typename Fn> void forEachSendBus(Fn&& fn) {
    AudioController& controller = AudioController::sharedInstance();
    for (uint32_t i = 0; i < controller.getSendBusCount(); ++i)
        if (auto sendBus = controller.getSendBus(i)) fn(sendBus);
}

} // namespace

PWColor SongTrackList::getTrackColor(uint16_t index) {
    // The table wraps round: index 16 gives the first colour again, so track 17 looks like track
    // 1, since callers pass the track number minus one.
    return PWColor::colorWithHex(kTrackColors[index % 16]);
}

std::shared_ptr<MidiTrack> SongTrackList::addMidiTrackWithInstr(std::shared_ptr<Instrument> instr, bool effects) {
    auto track = addMidiTrackWithoutNotices(std::move(instr), effects);
    // Posted after the track has joined the list, so a listener that reads the list finds it
    // there; at the track limit nothing is posted.
    if (track) postMidiTracksAdded();
    return track;
}

void SongTrackList::postMidiTracksAdded() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("instrChanged");
    center.post("trackListChanged");
}

std::shared_ptr<MidiTrack> SongTrackList::addMidiTrackWithoutNotices(std::shared_ptr<Instrument> instr,
                                                                     bool effects) {
    // The number of a new track is the count plus one, because it goes to the end: with 3 tracks
    // in the song it becomes number 4.
    const uint16_t count = song_.getTrackCount();
    if (count >= kMaxTracks) return nullptr;
    auto track = std::make_shared<MidiTrack>();
    track->setTrackNumber(static_cast<uint16_t>(count + 1));
    track->setInstr(instr, true);
    // Attack and release start from the instrument's defaults, or from zero when the track has no
    // instrument.
    track->setAttackDuration(instr ? instr->defaultAttack() : 0.0f);
    track->setReleaseDuration(instr ? instr->defaultRelease() : 0.0f);
    track->setAttackOffset(0.0f);
    track->setColor(getTrackColor(static_cast<uint16_t>(track->trackNumber() - 1)));
    // An instrument with a missing or empty name is treated like none, and the track gets the
    // numbered default name.
    if (instr && instr->name() && !instr->name()->empty())
        track->setName(instr->name());
    else
        track->setName(formatText("%s %u", platform::L("MIDI Track").c_str(), unsigned(track->trackNumber())));
    // The track is connected before it is appended, so other threads reading the list do not meet
    // it half built.
    connectNewTrack(*track, effects);
    appendToList(track);
    return track;
}

std::shared_ptr<SoundLane> SongTrackList::addSoundLaneWithEffects(bool effects) {
    const uint16_t count = song_.getTrackCount();
    if (count >= kMaxTracks) return nullptr;
    auto track = std::make_shared<SoundLane>();
    track->setTrackNumber(static_cast<uint16_t>(count + 1));
    // The name is made from the track number, which therefore has to be set first.
    track->autoSetName();
    track->setColor(getTrackColor(static_cast<uint16_t>(track->trackNumber() - 1)));
    connectNewTrack(*track, effects);
    appendToList(track);
    platform::NotificationCenter::defaultCenter().post("trackListChanged");
    return track;
}

// The bus has to come first: the sends are skipped for a track without one, and the inserts are
// placed on it.
void SongTrackList::connectNewTrack(TrackTemplate& track, bool effects) {
    addInsertBusForTrack(&track);
    if (effects) EffectMediator::addDefaultInsertsForTrack(&track);
    addSendBusesForTrack(&track);
    track.addOutputBusNumber(kMainOutput);
}

void SongTrackList::appendToList(const std::shared_ptr<TrackTemplate>& track) {
    // Growing the vector can move its elements, so it must not happen while another thread walks
    // the list.
    MonitorGuard lock(song_.tracksLock());
    song_.tracks().push_back(track);
}

std::shared_ptr<SNBus> SongTrackList::addInsertBusForTrack(TrackTemplate* track) {
    if (!track) return nullptr;
    auto bus = std::make_shared<SNBus>();
    bus->setRenderOrder(0);
    bus->setLevelMetering(true);
    // The pointer goes to the router before the move into the track, which leaves the local one
    // empty.
    Sonnery::sharedInstance().router().addBus(bus);
    track->setBus(std::move(bus));
    return track->bus();
}

void SongTrackList::addSendBusesForTrack(TrackTemplate* track) {
    if (!track || !track->bus()) return;
    SNBus& bus = *track->bus();
    forEachSendBus([&](const std::shared_ptr<SNBus>& sendBus) { setFeed(bus, sendBus, kNewSendLevel, false); });
}

// A track that already feeds the send bus gets its feed updated instead of a second one, so
// calling this again changes levels and states without adding feeds. Tracks without a bus are
// passed over.
void SongTrackList::addSendBusForAllTracks(const std::shared_ptr<SNBus>& sendBus, float level, bool enabled) {
    if (!sendBus) return;
    MonitorGuard lock(song_.tracksLock());
    for (const auto& t : song_.tracks())
        if (t->bus()) setFeed(*t->bus(), sendBus, level, enabled);
}

// Duplication

std::shared_ptr<TrackTemplate> SongTrackList::duplicateTrack(const std::shared_ptr<TrackTemplate>& source,
                                                             bool* iaaNotCopied) {
    // Builds the copy in stages: settings of its kind, regions, number and looks, then bus,
    // inserts, sends and outputs, and at last its place in the list and its automation. Nothing
    // has been added to the song or the engine when it returns early.
    const uint16_t count = song_.getTrackCount();
    if (!source || count >= kMaxTracks) return nullptr;
    bool iaaLeftOut = false, copyIcon = false;
    // The copy's hosted units are queued on the loader and created once the copy is in place.
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    // Comes before the copying below, since copyMidiTrack and copyInsertEffects both queue units
    // on this loader.
    loader.reset();
    auto copy = copyKindOf(*source, iaaLeftOut, copyIcon);
    if (!copy) return nullptr;
    {
        // The source may be edited or played meanwhile, so its region list is walked under its
        // lock. Each region is copied, so the two tracks do not share region objects.
        MonitorGuard regionsGuard(source->regionsLock());
        for (const auto& r : source->regions()) copy->addRegion(r->shallowCopy());
    }
    copy->setTrackNumber(static_cast<uint16_t>(count + 1));
    copy->setColor(source->color());
    copy->setName(source->name());
    if (copyIcon) copy->setIcon(source->icon());

    // Lives to the end of the function and so spans the new bus, its inserts and its sends.
    SNRouter::BusBatch buses(Sonnery::sharedInstance().router());
    SNBus& bus = *addInsertBusForTrack(copy.get());
    if (const auto& from = source->bus()) {
        bus.setGain(from->gain());
        bus.setPan(from->pan());
    }
    // Mute and solo are set through the song instead of on the copy directly, and just when the
    // source has them.
    if (source->mute()) song_.setTrackMute(copy, true);
    if (source->solo()) song_.setTrackSolo(copy, true);
    if (source->bus()) copyInsertEffects(*source->bus(), bus, iaaLeftOut);
    copySends(source->bus().get(), bus);
    for (uint8_t number : source->getOutputBusNumbers()) copy->addOutputBusNumber(number);
    // Events are calculated before the copy joins the list, so it arrives there ready to play.
    copy->calculateEventsAndNotify(true);
    appendToList(copy);
    loader.initAUsAfterLoading();
    // Works by track numbers, so the copy must have its final number by now. The source's insert
    // count bounds the targets to copy, matching the inserts, which kept their indices.
    copyAutomation(source->trackNumber(), copy->trackNumber(), effectCount(*source));
    // The caller's flag is raised here but not cleared, so it has to start out false.
    if (iaaLeftOut && iaaNotCopied) *iaaNotCopied = true;
    return copy;
}

std::shared_ptr<TrackTemplate> SongTrackList::copyKindOf(const TrackTemplate& source, bool& iaaNotCopied,
                                                         bool& copyIcon) {
    if (const auto* lane = dynamic_cast<const SoundLane*>(&source)) return copySoundLane(*lane, iaaNotCopied, copyIcon);
    if (const auto* midi = dynamic_cast<const MidiTrack*>(&source)) return copyMidiTrack(*midi, iaaNotCopied, copyIcon);
    return nullptr;
}

std::shared_ptr<TrackTemplate> SongTrackList::copySoundLane(const SoundLane& source, bool& iaaNotCopied,
                                                            bool& copyIcon) {
    auto copy = std::make_shared<SoundLane>();
    // An inter-app node can be connected to one track only.
    if (source.inputType() == kInterAppInput) {
        iaaNotCopied = true;
        return copy;
    }
    // Asks for the input to be connected but not forced: if the source's input equals that of a
    // new lane, nothing is switched.
    copy->setInputType(source.inputType(), source.inputId(), source.stereo(), true, false);
    copy->setMonitoring(source.isMonitoring(), false);
    copyIcon = true;
    return copy;
}

std::shared_ptr<TrackTemplate> SongTrackList::copyMidiTrack(const MidiTrack& source, bool& iaaNotCopied,
                                                            bool& copyIcon) {
    auto copy = std::make_shared<MidiTrack>();
    const auto instr = source.instr();
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    const std::string trackName = source.name().value_or("");
    // A hosted unit is not cloned. Its saved state goes into a record with the copy and the
    // instrument id, from which the loader sets up the unit later; without a node the state is
    // empty.
    if (instr && instr->type() == Instrument::kAudioUnit) {
        const auto& node = instr->auNode();
        copy->setInstr(InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(node, nullptr), true);
        const std::vector<uint8_t> state = node ? node->saveState(true) : std::vector<uint8_t>();
        loader.addAudioUnitInstrToInit(
            std::make_shared<AudioUnitToLoad>(copy, instr->instrId(), state.data(), state.size(), trackName),
            instr->instrId());
    } else if (instr) {
        copy->setInstr(InstrLibrary::sharedInstance().getCopyOfInstr(*instr, copy.get()), true);
        if (instr->type() == Instrument::kInterApp) iaaNotCopied = true;
    }
    const auto copiedInstr = copy->instr();
    // The icon suits the copy if both instruments are of the same type. Two tracks without an
    // instrument compare as -1 and -1, which also counts as equal.
    copyIcon = (copiedInstr ? copiedInstr->type() : -1) == (instr ? instr->type() : -1);
    // The source's MIDI effects, each in its slot with its flag and state.
    for (uint8_t slot = 0; slot < source.getMidiEffectCount(); ++slot) {
        const auto node = source.getMidiEffect(slot);
        // Empty slots are skipped without closing the gap: effects in slots 0 and 2 are queued for
        // slots 0 and 2.
        if (!node) continue;
        const std::vector<uint8_t> state = node->saveState(true);
        auto record = std::make_shared<AudioUnitToLoad>(copy, node->blueprintId(), state.data(), state.size(), trackName);
        record->setIsMidiEffect(true);
        record->setSlot(slot);
        record->setEnabled(source.isMidiEffectEnabled(slot));
        loader.addAudioUnitInstrToInit(std::move(record), node->blueprintId());
    }
    copy->setMidiEffectRecordsToTrack(source.midiEffectRecordsToTrack());
    copy->setMidiEffectThru(source.midiEffectThru());

    copy->setInputType(source.inputType());
    copy->setAttackDuration(source.attackDuration());
    copy->setReleaseDuration(source.releaseDuration());
    copy->setAttackOffset(source.attackOffset());
    copy->setPitchbendRange(source.pitchbendRange());
    copy->setMidiThru(source.midiThru());
    copy->setMidiInPort(source.midiInPort());
    copy->setMidiInPortName(source.midiInPortName());
    copy->setMidiInChannel(source.midiInChannel());
    copy->setMidiOutPort(source.midiOutPort());
    copy->setMidiOutPortName(source.midiOutPortName());
    copy->setMidiOutChannel(source.midiOutChannel());
    source.copyDrumPadsToTrack(*copy);
    source.copyChordPadsToTrack(*copy);
    copy->copyChordButtonsFromTrack(source);
    if (const auto& arp = source.arpeggiator()) {
        // The copy has no arpeggiator until one is added, and the setters below need it.
        copy->addArpeggiator();
        copy->arpeggiator()->setEnabled(arp->enabled());
        copy->arpeggiator()->setMode(arp->mode());
        copy->arpeggiator()->setGrid(arp->grid());
        copy->arpeggiator()->setTuplet(arp->tuplet());
    }
    return copy;
}

// Rebuilds the source bus's inserts on the other bus at the same indices. The order matters for
// the sound and for the automation, whose targets are counted by insert position.
void SongTrackList::copyInsertEffects(const SNBus& from, SNBus& to, bool& iaaNotCopied) {
    for (uint16_t i = 0; i < from.getEffectCount(); ++i) {
        const auto effect = from.getEffectAtIndex(i);
        if (!effect) continue;
        auto copy = EffectMediator::getDefaultEffectOfType(*effect);
        copy->setEnabled(effect->enabled());
        copy->setPreFader(effect->preFader());
        copy->setDryWet(effect->dryWet());
        // An inter-app effect is inserted without its node, which serves one bus only.
        const auto& original = *effect;
        if (typeid(original) == typeid(SNEffectIAA)) iaaNotCopied = true;
        // Compares the exact type, so classes derived from SNEffectAU do not match; this check is
        // what permits the static_cast of the original below.
        if (typeid(original) == typeid(SNEffectAU)) {
            // The unit itself is created by the loader, with the source unit's state.
            if (const auto node = static_cast<const SNEffectAU&>(original).node()) {
                const std::vector<uint8_t> state = node->saveState(true);
                AudioUnitLoader::sharedInstance().addAudioUnitEffectToInit(
                    std::make_shared<AudioUnitToLoad>(std::static_pointer_cast<SNEffectAU>(copy), node->blueprintId(),
                                                      state.data(), state.size(), std::string()),
                    node->blueprintId());
            }
        }
        // Parameters travel through a stream: the source writes them and the copy reads them back,
        // so no knowledge of the effect's type is needed here.
        std::stringstream params;
        effect->getParams(params);
        copy->setParams(params);
        // Comes last because the move gives the copy away, fully set up, to the bus.
        EffectMediator::addEffect(std::move(copy), i, &to, true);
    }
}

void SongTrackList::copySends(SNBus* from, SNBus& to) {
    forEachSendBus([&](const std::shared_ptr<SNBus>& sendBus) {
        // Without a source bus, or without a feed to this send bus, the copy gets the same send as
        // a new track: level 0.5, disabled.
        const SNBusFeed* feed = from ? from->getBusFeedOfOutput(sendBus.get()) : nullptr;
        if (feed)
            setFeed(to, sendBus, feed->level.load(), feed->enabled.load());
        else
            setFeed(to, sendBus, kNewSendLevel, false);
    });
}

void SongTrackList::copyAutomation(uint16_t sourceNumber, uint16_t copyNumber, uint16_t effectCount) {
    Automator& automator = song_.automator();
    const int32_t source = sourceNumber * kTargetsPerTrack, target = copyNumber * kTargetsPerTrack;
    // Runs from 0, the track's own target, to the insert count inclusive. Copying track 3 with two
    // inserts to number 8 takes 300, 301 and 302 to 800, 801 and 802, each with its mode and its
    // automation.
    for (int32_t k = 0; k <= effectCount; ++k) {
        automator.setMode(automator.getModeForTarget(source + k), target + k);
        for (const auto& lane : automator.getAutomations(0, source + k, true)) {
            lane->targetId = target + k; // a deep copy of our own
            automator.addAutomation(lane.get());
        }
    }
}

// Walks the track to its place by swapping neighbours, so the tracks it passes each shift by one
// and keep their order. With five tracks, m = 2 and d = 2 swap list places 1 and 2, then 2 and 3,
// and the track ends as number 4.
void SongTrackList::moveTrackNumber(uint16_t m, int16_t d) {
    {
        MonitorGuard lock(song_.tracksLock());
        auto& tracks = song_.tracks();
        const int64_t c = static_cast<int64_t>(tracks.size());
        // Returns, without a notice, for a number outside the list, a zero distance, the first
        // track going up or the last going down.
        if (m == 0 || (m == 1 && d < 0) || c < m || d == 0 || (d > 0 && m == c)) return;
        const int64_t step = d >= 1 ? 1 : -1;
        // Zero-based place to reach, held within the list: track 2 of 5 moved by 10 stops at index
        // 4. It lies on the side step points to, so the loop arrives at it exactly.
        const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(m) - 1 + d, 0, c - 1);
        Automator& automator = song_.automator();
        for (int64_t i = m - 1; i != target;) {
            const int64_t j = i + step;
            if (j < 0 || j >= c) break;
            auto& a = tracks[static_cast<size_t>(i)];
            auto& b = tracks[static_cast<size_t>(j)];
            const int32_t ti = static_cast<int32_t>((i + 1) * 100), tj = static_cast<int32_t>((j + 1) * 100);
            automator.swapTargetId(ti, tj);
            // Uses the larger insert count of the two tracks, so the automation of the one with
            // more inserts moves completely. Swapping tracks 2 and 3 with one and three inserts
            // exchanges 201 to 203 with 301 to 303.
            for (int32_t k = std::max(effectCount(*a), effectCount(*b)); k >= 1; --k)
                automator.swapTargetId(ti + k, tj + k);
            std::swap(a, b);
            // Numbers follow the places after each swap, which keeps number = index + 1 at every
            // step.
            tracks[static_cast<size_t>(i)]->setTrackNumber(static_cast<uint16_t>(i + 1));
            tracks[static_cast<size_t>(j)]->setTrackNumber(static_cast<uint16_t>(j + 1));
            i = j;
        }
    }
    platform::NotificationCenter::defaultCenter().post("trackListChanged");
}

void SongTrackList::deleteTrack(const std::shared_ptr<TrackTemplate>& track) {
    if (!track) return;
    // Read once at the start: the choice of neighbour and the renumbering at the end both rely on
    // it.
    const uint16_t n = track->trackNumber();
    if (track->solo()) song_.setTrackSolo(track, false);
    // Deleting a track does not create the engine if there is none. Where there is one, the voices
    // stop before the bus they play into is removed.
    if (Sonnery* root = Sonnery::instanceIfCreated()) {
        root->player().stopSourcesWithTrackId(static_cast<int32_t>(track->trackId()), -1, -1, -1, 1);
        if (track->bus()) root->removeBus(track->bus().get());
    }
    std::shared_ptr<SNBus> bus; // let go of after the lock
    {
        // The playback thread reads the bus of each track under the lock as it plays them.
        MonitorGuard lock(song_.tracksLock());
        bus = track->bus();
        track->setBus(nullptr);
    }

    // Noted before the selection below changes, since that would lose the answer.
    const bool wasSelectedMidi = song_.selectedMidiTrack() && song_.selectedMidiTrack() == track;
    if (song_.selectedTrack() == track) {
        // The track is still in the list here, so a count of one means that it is the last one and
        // nothing remains to select.
        if (song_.getTrackCount() <= 1) {
            song_.setSelectedTrack(nullptr);
            if (wasSelectedMidi) song_.setSelectedMidiTrack(nullptr);
        } else {
            // Picks the track before, or the second for the first: deleting 5 selects 4, deleting
            // 1 selects 2.
            auto next = song_.getTrackNumber(n == 1 ? 2 : static_cast<uint16_t>(n - 1));
            song_.setSelectedTrack(next);
            if (wasSelectedMidi) {
                auto midi = std::dynamic_pointer_cast<MidiTrack>(next);
                // If the neighbour is not a MIDI track, the first other MIDI track in the list is
                // selected as such. When there is none, the MIDI selection stays empty.
                if (!midi) {
                    song_.setSelectedMidiTrack(nullptr);
                    MonitorGuard lock(song_.tracksLock());
                    for (const auto& t : song_.tracks()) {
                        if (t->trackNumber() == n) continue;
                        if ((midi = std::dynamic_pointer_cast<MidiTrack>(t))) break;
                    }
                }
                song_.setSelectedMidiTrack(midi);
            }
        }
    }

    if (auto* midi = dynamic_cast<MidiTrack*>(track.get())) midi->deleteAllMidiEffects();

    MonitorGuard lock(song_.tracksLock());
    auto& tracks = song_.tracks();
    // Closes the gap in the numbers: deleting 2 of 4 turns 3 into 2 and 4 into 3. Tracks marked as
    // having no number keep that mark.
    for (const auto& t : tracks)
        if (t->trackNumber() > n && t->trackNumber() != TrackTemplate::kNoTrackNumber)
            t->setTrackNumber(static_cast<uint16_t>(t->trackNumber() - 1));
    tracks.erase(std::remove(tracks.begin(), tracks.end(), track), tracks.end());
}

} // namespace tonaro
