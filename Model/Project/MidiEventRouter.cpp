/*
 * Takes a MIDI event for a track and passes it to the instrument, effects, keyboard display,
 * recording and MIDI output that should get it. route() filters the kinds and routeNow() asks
 * decide() where the event may go, then hands a Context to the play method for its kind, and last
 * to record() and sendToMidiOut(). MIDI input enters through routeInput(), and timed key-ups come
 * back through TrackMediator. Between events the router keeps the voices held by the sustain pedal
 * and whether held keys forbade idling, both under stateLock_. rebindPorts() and panic() work on
 * the whole song instead of one event.
 */
#include "Model/Project/MidiEventRouter.h"

#include <algorithm>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Trigger.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/Sonnery.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {

using platform::MonitorGuard;
using platform::NotificationCenter;

namespace {

constexpr float kMaxMidiValue = 127.0f;
constexpr uint8_t kMaxKey = 127;
constexpr uint8_t kSustainController = 64;
constexpr uint8_t kModWheelController = 1;
// Compared with >, so a value of 63 means pedal up and 64 means pedal down.
constexpr uint16_t kSustainThreshold = 63;
/** A late key is caught up when it came less than this after a grid step (or half a
    grid under 24 ticks). */
constexpr int32_t kMaxCatchUpTicks = 12;
constexpr int32_t kAllInstruments = 0x7FFFFFFF;
constexpr int kPanicUrgency = 2;
constexpr int kSustainReleaseUrgency = 0;

bool isNote(const MidiEvent& e) {
    return e.type() == MidiEvent::kNoteOn || e.type() == MidiEvent::kNoteOff;
}

bool isRouted(const MidiEvent& e) {
    // Lets through types 0 to 5 and 12; clock, start, continue, stop and song position are
    // dropped.
    return e.type() <= MidiEvent::kControlChange || e.type() == MidiEvent::kPolyAftertouch;
}

/** What a player plays now, which a render's file must not take. */
bool isPlayedInput(int32_t source) {
    return source == MidiEventRouter::kInputControls || source == MidiEventRouter::kOnScreen ||
           source == MidiEventRouter::kMidiInput || source == MidiEventRouter::kPreview;
}

bool isSampleBased(int32_t kind) {
    return kind == Instrument::kSampler || kind == Instrument::kDrumSampler;
}

/** Sources a player produces live: input controls, on-screen inputs, MIDI input and the
    hosted instrument's own output. */
bool isLiveSource(int32_t source) {
    // Differs from isPlayedInput() in two sources: the hosted instrument's output counts here and
    // a preview does not, so a preview is not transposed.
    return source == MidiEventRouter::kInputControls || source == MidiEventRouter::kOnScreen ||
           source == MidiEventRouter::kMidiInput || source == MidiEventRouter::kHostedInstrument;
}

/** Channel 1..16 of an event as the 0-based channel of a unit. */
uint8_t unitChannel(const MidiEvent& e) {
    // Channel 0 stays 0 instead of wrapping to 255.
    return e.channel() > 0 ? uint8_t(e.channel() - 1) : 0;
}

/** The channel argument of a node: 0-based for Audio Unit nodes, the event's 1..16 for
    inter-app nodes. */
uint8_t nodeChannel(const SNAudioUnitExtNode&, const MidiEvent& e) { return unitChannel(e); }
uint8_t nodeChannel(const SNInterAppNode&, const MidiEvent& e) { return e.channel(); }

/** Hands one event to an Audio Unit or inter-app node. */
template <typename Node> void sendToNode(Node& node, const MidiEvent& e) {
    const uint8_t channel = nodeChannel(node, e);
    // Limited before the cast to 8 bits, where a value of 300 would otherwise turn into 44. Pitch
    // bend below uses the full value instead.
    const auto value = uint8_t(std::min<uint16_t>(e.value(), kMaxKey));
    switch (e.type()) {
    case MidiEvent::kNoteOn:
    case MidiEvent::kNoteOff:
        // Velocity goes as a fraction of 127, so 100 becomes about 0.79.
        node.setKey(e.key(), e.type() == MidiEvent::kNoteOn, float(e.value()) / kMaxMidiValue, channel);
        break;
    case MidiEvent::kPitchBend:
        node.setPitchbend(e.value(), channel);
        break;
    case MidiEvent::kChannelAftertouch:
        node.setAftertouch(value, channel);
        break;
    case MidiEvent::kPolyAftertouch:
        node.setPolyAftertouch(value, e.key(), channel);
        break;
    case MidiEvent::kProgramChange:
        node.setProgramChange(value, channel);
        break;
    case MidiEvent::kControlChange:
        node.setCC(e.key(), value, channel);
        break;
    default:
        break;
    }
}

} // namespace

/** One event on its way through a track. */
struct MidiEventRouter::Context {
    MidiTrack& track;
    std::shared_ptr<MidiEvent> event; // transposed for live sources
    // The key before transposition, so that the keyboard shows the key that was pressed and not
    // the one that sounds.
    uint8_t arrivedKey;
    int32_t source;
    Decisions decisions;
    int32_t cursor;
    // Starts as the cursor, or 0 during the count-in, and is moved back to the grid step by
    // catchUpLateNote().
    uint32_t recordPos;
    // Shared for the length of the event, so the instrument stays alive while it is in use; null
    // when the track has none.
    std::shared_ptr<Instrument> instr;
    bool unitHostConnected;
    bool interAppHostConnected;

    bool hostConnected() const { return unitHostConnected || interAppHostConnected; }
    int32_t instrKind() const { return instr ? instr->type() : -1; }
};

// Decisions

MidiEventRouter::Decisions MidiEventRouter::decide(const MidiTrack& track, const MidiEvent& event,
                                                   int32_t source, uint32_t sourceId, bool hostConnected) {
    Decisions d;
    const bool note = isNote(event);
    const bool effectsOn = track.isAnyMidiEffectEnabled();
    const bool effectsRecord = track.midiEffectRecordsToTrack();
    const auto& arp = track.arpeggiator();
    // The sources are tested as a range, so this depends on the order of their values.
    d.noteRepeat = arp && arp->enabled() && source >= kInputControls && source <= kMidiEffect;

    // Note repeat, the project reader and a muted track close MIDI output whatever else is set.
    // Past that, MIDI input alone depends on midiThru().
    if (d.noteRepeat || source == kProjectReader || track.mute())
        d.midiOut = false;
    else
        d.midiOut = source == kMidiInput ? track.midiThru() : true;

    d.notice = source != kProjectReader && source != kOnScreen && source != kNoteRepeat;

    // Notes taken by the note repeat are not recorded from here; playNote() can still have a late
    // one recorded through recordOverride. Other kinds go on to the tests below.
    if (note && d.noteRepeat)
        d.record = false;
    else if (source == kMidiEffect)
        d.record = effectsRecord;
    else
        d.record = source != kProjectReader && source != kSequencer && source != kPreview;

    // In a chain of effects the last enabled one plays the instrument; the output of an earlier
    // one goes on to the next effect. The hosted instrument's own output is not sent back to it.
    // Sequencer notes skip the instrument when effects are on and their output is not recorded, as
    // the effects are then to play them.
    if (source == kMidiEffect)
        d.playOnInstrument = !track.getNextEnabledMidiEffectAfter(uint8_t(sourceId)) && !d.noteRepeat;
    else
        d.playOnInstrument = source != kHostedInstrument && !d.noteRepeat &&
                             (source != kSequencer || !effectsOn || effectsRecord);

    // Sequencer events go through the effects only when the track holds the notes as played. If it
    // holds the effects' output, a second pass would apply the effects twice.
    if (hostConnected) {
        if (source == kMidiEffect)
            d.midiEffect = track.getNextEnabledMidiEffectAfter(uint8_t(sourceId));
        else if (isLiveSource(source) || (source == kSequencer && !effectsRecord))
            d.midiEffect = track.getFirstEnabledMidiEffect();
    }

    // Comes last because it overrides the choices made above: a played note goes to the effects
    // alone, and what is heard and shown comes from their output. Controllers and pitch bend are
    // not affected, as they are not notes.
    if (isLiveSource(source) && effectsOn && note && !track.midiEffectThru()) {
        // Either the played notes or the effects' output are recorded, not both.
        d.playOnInstrument = d.notice = d.midiOut = d.noteRepeat = false;
        d.record = !effectsRecord;
    }
    return d;
}

// Routing one event

void MidiEventRouter::route(MidiTrack& track, const std::shared_ptr<MidiEvent>& event, int32_t source,
                            uint32_t sourceId) {
    // The event must not be null here; routeInput() checks that before it calls.
    if (!isRouted(*event)) return;
    if (isPlayedInput(source))
        mediator_.mixdown().playLiveInput([&] { routeNow(track, event, source, sourceId); });
    else
        routeNow(track, event, source, sourceId);
}

void MidiEventRouter::routeNow(MidiTrack& track, const std::shared_ptr<MidiEvent>& event, int32_t source,
                               uint32_t sourceId) {
    Sonnery& root = mediator_.sonnery();
    const bool unitHost = root.audioUnitExt() && root.audioUnitExt()->isConnected();
    const bool interAppHost = root.interAppAudio() && root.interAppAudio()->connected();
    const int32_t cursor = mediator_.song().cursor();
    // Cursor, instrument and connections are read once, so that the steps below agree on them.
    // decide() gets the Audio Unit connection alone, so an inter-app connection by itself sends
    // nothing to MIDI effects.
    Context c{track,
              event,
              event->key(),
              source,
              decide(track, *event, source, sourceId, unitHost),
              cursor,
              uint32_t(std::max(cursor, 0)),
              track.instr(),
              unitHost,
              interAppHost};

    SNAudioBus* audiobus = root.audiobus();
    // With Audiobus as the output port, connected and its local playing off, the event skips the
    // play methods: no sound, no key shown, no pressed key noted. It can still be recorded, with
    // the key it arrived with.
    const bool sentOnly = c.decisions.midiOut && track.midiOutPort() == MidiTrack::kAudiobusMidiOutPort &&
                          audiobus && !audiobus->localOn() && audiobus->isConnectedMidi();
    bool recordOverride = false;
    if (!sentOnly) {
        const int transposition = mediator_.keyboard().transposition();
        // Of the routed kinds, notes and polyphonic aftertouch carry a note number in key; for a
        // control change it is the controller number, which must not be shifted.
        const bool transposes = isNote(*event) || event->type() == MidiEvent::kPolyAftertouch;
        if (transposition != 0 && transposes && isLiveSource(source)) {
            // The copy leaves the caller's event as it came. routeInput() passes one event to
            // several tracks, and without the copy the transposition would add up from track to
            // track.
            c.event = event->copy();
            // Limited to 0..127 before the cast: key 120 moved up by 12 gives 127, and key 3 moved
            // down by 12 gives 0.
            c.event->setKey(uint8_t(std::clamp(int(event->key()) + transposition, 0, int(kMaxKey))));
        }
        switch (c.event->type()) {
        case MidiEvent::kNoteOn:
        case MidiEvent::kNoteOff:
            playNote(c, recordOverride);
            break;
        case MidiEvent::kPitchBend:
            playPitchbend(c);
            break;
        case MidiEvent::kChannelAftertouch:
        case MidiEvent::kPolyAftertouch:
            playAftertouch(c);
            break;
        case MidiEvent::kProgramChange:
            playProgramChange(c);
            break;
        default:
            playController(c);
            break;
        }
    }
    // Runs after the play methods, since catchUpLateNote() may have set recordOverride and moved
    // recordPos.
    if (c.decisions.record || recordOverride) record(c);
    sendToMidiOut(c);
}

// Notes

void MidiEventRouter::playNote(Context& c, bool& recordOverride) {
    const MidiEvent& e = *c.event;
    if (c.decisions.noteRepeat) {
        Arpeggiator& arp = *c.track.arpeggiator();
        const bool playing = mediator_.playing();
        arp.setPlaybackRunning(playing);
        arp.triggerKey(c.event);
        // A key-up, or a key pressed while the song is stopped, is left to the arpeggiator: the
        // notice and the pressed keys below are not reached.
        if (e.type() != MidiEvent::kNoteOn || !playing) return;
        catchUpLateNote(c, recordOverride);
        if (!recordOverride) return; // on the grid: the note repeat alone plays it
        // Reached for a late note that missed its grid step. It is played directly, although
        // decide() had turned playOnInstrument off for the note repeat.
        playNoteOnInstrument(c);
    } else if (c.decisions.playOnInstrument) {
        playNoteOnInstrument(c);
    }
    if (c.decisions.midiEffect) {
        // The engine may be idle, so it is woken before the effect gets the note.
        mediator_.sonnery().setIdle(false);
        sendToNode(*c.decisions.midiEffect, e);
    }
    if (c.decisions.notice) showKey(c.track.trackNumber(), c.arrivedKey, e.type() == MidiEvent::kNoteOn);
    // Notes generated by effects or the note repeat are not held keys; counting them would keep
    // the engine from idling.
    if (c.source != kMidiEffect && c.source != kNoteRepeat) {
        updatePressedKeys(c);
        updateIdling(c.track);
    }
}

void MidiEventRouter::showKey(uint16_t trackNumber, uint8_t key, bool down) {
    if (mediator_.sonnery().renderingOffline()) return; // an offline mixdown shows no keyboard
    // Only playback is coalesced. With the song stopped each change gets its own notice, so a
    // quick down and up are both posted, where a frame of playback would post just the last state.
    if (mediator_.playing())
        keyNotices_.keyChanged(trackNumber, key, down);
    else
        KeyboardKeyNotices::postNow(trackNumber, key, down);
}

void MidiEventRouter::catchUpLateNote(Context& c, bool& recordOverride) {
    const Arpeggiator& arp = *c.track.arpeggiator();
    const int32_t grid = arp.grid();
    const Song& song = mediator_.song();
    const QuantParams q = song.getSnapQuantParamsForTicks(uint16_t(grid), arp.tuplet());
    const int32_t step = int32_t(MidiNote::quantizeTick(uint32_t(std::max(c.cursor, 0)), q));
    const int32_t late = c.cursor - step;
    // The two cases meet at a grid of 24, where both give 12. A grid of 16 gives a limit of 8, so
    // a key 7 ticks late is caught up and one 8 ticks late is not.
    const int32_t limit = grid < 2 * kMaxCatchUpTicks ? grid / 2 : kMaxCatchUpTicks;
    // late is negative when the cursor was quantized to a step still ahead; that note is left to
    // the note repeat.
    if (c.cursor < 0 || late < 0 || late >= limit) return;
    // The cursor is not negative here, so recordPos equals it and becomes the step itself: cursor
    // 103 with step 96 is 7 late and is recorded at 96.
    c.recordPos -= uint32_t(late);
    // The length counts from the grid step and not from the key press: a note of 0.25 s that came
    // 0.02 s late has 0.23 s left.
    const double keyUpAfter = arp.getNoteLengthSeconds() - song.convertTicksToSeconds(late);
    // The player's own key-up ends in playNote() without reaching the instrument, so a timer has
    // to supply one.
    scheduleKeyUp(c.track.trackId(), c.event->key(), kNoteRepeat, keyUpAfter);
    recordOverride = true;
}

void MidiEventRouter::playNoteOnInstrument(Context& c) {
    const MidiEvent& e = *c.event;
    MidiTrack& track = c.track;
    Trigger& trigger = mediator_.trigger();
    const uint32_t noteId = e.idNumber();
    const bool pedal = track.sustainPedal();
    if (e.type() == MidiEvent::kNoteOn) {
        const uint32_t voice = trigger.playMidiTrack(&track, &e, noteId, noteId == 0);
        // A voice that sounds for a key pressed again must leave the sustained set, or lifting the
        // pedal would stop it while the key is still down.
        if (voice != 0 && noteId == 0 && pedal) {
            std::lock_guard<std::mutex> lock(stateLock_);
            auto found = sustainedVoices_.find(track.trackId());
            if (found != sustainedVoices_.end()) found->second.erase(voice);
        }
    } else if (pedal && isSampleBased(c.instrKind())) {
        // Under the pedal a key-up stops no sampler voice. The voices it would have ended are kept
        // by track until releaseSustainedVoices() stops them. Other instruments take the normal
        // stop below even with the pedal down.
        const auto voices = mediator_.sonnery().player().getSourceIdsForTrackId(int32_t(track.trackId()),
                                                                                int32_t(noteId), e.key());
        std::lock_guard<std::mutex> lock(stateLock_);
        sustainedVoices_[track.trackId()].insert(voices.begin(), voices.end());
    } else {
        trigger.stopMidiTrack(&track, e.key(), int32_t(noteId), e.channel());
    }
    // Insert effects hosted on the track's bus get the note as well, whichever kind of instrument
    // played it.
    if (c.hostConnected()) {
        mediator_.sonnery().setIdle(false);
        sendToInserts(c);
    }
}

void MidiEventRouter::updatePressedKeys(Context& c) {
    const MidiEvent& e = *c.event;
    MonitorGuard lock(c.track.pressedKeysLock());
    auto& keys = c.track.pressedKeys();
    const auto sameKey = [&](const std::shared_ptr<MidiEvent>& k) { return k->key() == e.key(); };
    // Matches by key number alone, so the note-off clears the key whatever its channel or id.
    if (e.type() == MidiEvent::kNoteOff)
        std::erase_if(keys, sameKey);
    else if (std::none_of(keys.begin(), keys.end(), sameKey))
        keys.push_back(e.copy());
}

void MidiEventRouter::updateIdling(MidiTrack& track) {
    bool anyPressed;
    {
        // This lock is released before stateLock_ is taken, so the two are not nested here.
        MonitorGuard lock(track.pressedKeysLock());
        anyPressed = !track.pressedKeys().empty();
    }
    Sonnery& root = mediator_.sonnery();
    bool forbidden = false;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        // heldKeys_ remembers that the ban on idling came from here. It is set only if idling was
        // still allowed, so a ban made elsewhere is not claimed.
        if (anyPressed && root.idleAllowed()) {
            root.setIdleAllowed(false);
            heldKeys_ = true;
            forbidden = true;
        }
        // Lifts only the ban made above, and only once no key of this track is pressed and the
        // song is stopped.
        if (heldKeys_ && !root.idleAllowed() && !anyPressed && !mediator_.playing()) {
            root.setIdleAllowed(true);
            heldKeys_ = false;
        }
    }
    // A silence check may have idled the engine just before the forbid: the held key wakes it.
    // Outside stateLock_, as the wake-up waits for the render cycle.
    if (forbidden) root.setIdle(false);
}

// Other kinds

void MidiEventRouter::playPitchbend(Context& c) {
    // The track, the player and the notice take the bend as -1..1, with 8192 as 0; hosted nodes
    // get the 14-bit value from the event.
    const float bend = MidiEvent::convertPitchbendInt16ToFloat(c.event->value());
    c.track.setPitchbend(bend);
    if (c.decisions.playOnInstrument) {
        const int32_t kind = c.instrKind();
        // A hosted instrument gets the bend through its node, any other through the player.
        if (kind == Instrument::kInterApp || kind == Instrument::kAudioUnit)
            sendToInstrumentNode(c);
        else
            mediator_.sonnery().player().setPitchbend(bend, int32_t(c.track.trackId()), -1);
        if (c.hostConnected()) sendToInserts(c);
    }
    if (c.decisions.midiEffect) sendToNode(*c.decisions.midiEffect, *c.event);
    if (c.decisions.notice) postNotice("drawPitchWheel", c.track, "pitchbendFloat", bend);
}

void MidiEventRouter::playAftertouch(Context& c) {
    if (c.decisions.playOnInstrument) {
        // Does nothing unless the instrument is a connected hosted one, so built-in instruments
        // get no aftertouch from here. Inserts and MIDI effects are still served below.
        sendToInstrumentNode(c);
        if (c.hostConnected()) sendToInserts(c);
    }
    if (c.decisions.midiEffect) sendToNode(*c.decisions.midiEffect, *c.event);
}

void MidiEventRouter::playProgramChange(Context& c) {
    sendToInstrumentNode(c);
    if (c.hostConnected()) sendToInserts(c);
    if (c.decisions.midiEffect) sendToNode(*c.decisions.midiEffect, *c.event);
}

void MidiEventRouter::playController(Context& c) {
    const MidiEvent& e = *c.event;
    const float value = float(e.value()) / kMaxMidiValue;
    if (c.decisions.playOnInstrument) {
        sendToInstrumentNode(c);
        // The synth takes the controller as 0..1, so 127 arrives as 1; nodes get the whole number.
        if (c.instrKind() == Instrument::kSynth && c.instr->synth())
            c.instr->synth()->setMidiCC(e.key(), value);
        if (c.hostConnected()) sendToInserts(c);
    }
    if (c.decisions.midiEffect) sendToNode(*c.decisions.midiEffect, e);
    // The pedal belongs to the track, so it is followed even when the controller is not played on
    // the instrument.
    if (e.key() == kSustainController) {
        const bool down = e.value() > kSustainThreshold;
        // Set before the voices are released: a key-up that starts in between sees the pedal up
        // and stops its own voices, instead of adding them to a set that has just been emptied.
        c.track.setSustainPedal(down);
        if (!down && isSampleBased(c.instrKind())) releaseSustainedVoices(c.track);
        if (c.decisions.notice) NotificationCenter::defaultCenter().postAsync("keyboardToolsChanged");
    } else if (e.key() == kModWheelController && c.decisions.notice) {
        postNotice("drawModWheel", c.track, "mod", value);
    }
}

void MidiEventRouter::releaseSustainedVoices(MidiTrack& track) {
    std::set<uint32_t> voices;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        auto found = sustainedVoices_.find(track.trackId());
        if (found == sustainedVoices_.end()) return;
        // The set is taken out under the lock and its voices are stopped after the lock is
        // released, so the player is not called with stateLock_ held. A second pedal-up finds no
        // entry and returns.
        voices.swap(found->second);
        sustainedVoices_.erase(found);
    }
    SNPlayer& player = mediator_.sonnery().player();
    for (uint32_t voice : voices)
        player.stopSourceWithId(voice, kSustainReleaseUrgency);
}

// Destinations

void MidiEventRouter::sendToInstrumentNode(Context& c) {
    if (!c.instr) return;
    // Both kinds need their own host connection and a node. Anything else falls through without
    // effect, so callers need not check the kind first.
    if (c.instr->type() == Instrument::kInterApp && c.interAppHostConnected && c.instr->interAppNode())
        sendToNode(*c.instr->interAppNode(), *c.event);
    else if (c.instr->type() == Instrument::kAudioUnit && c.unitHostConnected && c.instr->auNode())
        sendToNode(*c.instr->auNode(), *c.event);
}

void MidiEventRouter::sendToInserts(Context& c) {
    const auto& bus = c.track.bus();
    if (!bus) return;
    const uint16_t count = bus->getEffectCount();
    for (uint16_t i = 0; i < count; ++i) {
        const auto effect = bus->getEffectAtIndex(i);
        // Empty slots and effects switched off are passed over, and the two hosted kinds below are
        // sent to only while their own host is connected. Other effects get nothing.
        if (!effect || !effect->enabled()) continue;
        if (auto* unit = dynamic_cast<SNEffectAU*>(effect.get()); unit && c.unitHostConnected && unit->node())
            sendToNode(*unit->node(), *c.event);
        else if (auto* iaa = dynamic_cast<SNEffectIAA*>(effect.get());
                 iaa && c.interAppHostConnected && iaa->node())
            sendToNode(*iaa->node(), *c.event);
    }
}

void MidiEventRouter::record(Context& c) {
    // Keys played up to half a beat before the start still count. With 480 ticks per beat, a key
    // at -100 is recorded and one at -240 is not; recordPos then puts it at tick 0.
    const int32_t countInWindow = -int32_t(mediator_.song().ticksPerBeat() / 2);
    if (!c.track.armed() || c.cursor <= countInWindow || !mediator_.recording()) return;
    c.event->setPos(c.recordPos);
    c.track.recordEvent(c.event);
}

void MidiEventRouter::sendToMidiOut(Context& c) {
    MidiIO& io = mediator_.midiIO();
    const uint8_t port = c.track.midiOutPort();
    const uint8_t channel = c.track.midiOutChannel();
    // Channel 0 on the track means no output, just as kNoPort does.
    if (!c.decisions.midiOut || !io.hasConnection() || port == MidiTrack::kNoPort || channel == 0) return;
    // Sent as a copy, as the event itself may just have been recorded and must keep its own
    // channel.
    MidiEvent out = *c.event;
    out.setChannel(channel);
    io.midiOut(out, port);
}

void MidiEventRouter::postNotice(const char* name, const MidiTrack& track, const char* key,
                                 double value) const {
    NotificationCenter::defaultCenter().postAsync(
        name, nullptr, {{"trackNumber", int64_t(track.trackNumber())}, {key, value}});
}

// MIDI input

void MidiEventRouter::routeInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) {
    if (!event || !isRouted(*event)) return;
    MidiIO& io = mediator_.midiIO();
    const bool onlyArmed = mediator_.settings().midiInOnlyForArmedTracks();
    for (const auto& track : mediator_.song().getMidiTracksWithInputChannel(event->channel(), port)) {
        if (onlyArmed && !track->armed()) continue;
        // A track that listens to any port skips a note-on whose key is down on some port but not
        // on the one it came from. If no port has it down, the note is played.
        if (event->type() == MidiEvent::kNoteOn && track->midiInPort() == MidiTrack::kAnyPortOrChannel) {
            // Held input keys are recorded with velocity 0, so any velocity is asked for.
            const auto held = [&](uint32_t p) {
                return io.isInputKeyDown(event->key(), MidiIO::kAnyVelocity, event->channel(), p);
            };
            if (held(MidiIO::kAnyPort) != 0 && held(port) == 0) continue;
        }
        // The same event object goes to the matching tracks in turn, so its id is set back to 0,
        // the value for notes from outside, before each pass.
        event->setIdNumber(0);
        route(*track, event, kMidiInput, 0);
    }
}

void MidiEventRouter::scheduleKeyUp(uint32_t trackId, uint8_t key, int32_t source, double seconds) {
    // Holds the track's id and not a reference, as the track may be gone when the timer fires.
    const auto fire = [trackId, key, source] {
        auto keyUp = std::make_shared<MidiEvent>();
        keyUp->setType(MidiEvent::kNoteOff);
        keyUp->setKey(key);
        TrackMediator::triggerMidiTrackId(trackId, keyUp, source, 0);
    };
    // A note already past its length gives a negative time, which becomes 0.
    platform::RunLoop::main().addTimer(platform::Seconds(std::max(seconds, 0.0)), platform::Seconds(0), fire);
}

// Ports

void MidiEventRouter::rebindPorts() {
    MidiIO& io = mediator_.midiIO();
    // Held keys are released while the tracks still have their old port numbers; once these
    // change, a key-up could go to a different port than its key-down.
    io.releaseMidiInKeys();
    io.releaseMidiOutKeys();
    Song& song = mediator_.song();
    {
        MonitorGuard lock(song.tracksLock());
        for (const auto& t : song.tracks()) {
            auto* track = dynamic_cast<MidiTrack*>(t.get());
            if (!track) continue;
            const uint32_t in = track->midiInPort();
            // Only a track that stored a port name is looked up again. The any and virtual ports
            // are fixed values and stay as they are.
            if (track->midiInPortName() && in != MidiIO::kAnyPort && in != MidiIO::kVirtualPort) {
                const std::string& name = *track->midiInPortName();
                // The old number tells which kind of port the name belongs to: below 256 it is
                // looked up in Core MIDI, from 256 up in Audiobus.
                track->setMidiInPort(in < 256 ? io.getCoreMidiPortIdOfName(name, true)
                                              : io.getAudiobusInputPortIdOfName(name));
            }
            // The output number has 8 bits, so there is no second range as for inputs: Audiobus is
            // a single fixed value and is left alone.
            const uint8_t out = track->midiOutPort();
            if (track->midiOutPortName() && out != MidiIO::kAudiobusPort && out != MidiIO::kAnyPort &&
                out != MidiIO::kVirtualPort)
                track->setMidiOutPort(
                    uint8_t(io.getCoreMidiPortIdOfName(*track->midiOutPortName(), false) & 0xFF));
        }
    }
    // Posted after the loop has released the tracks lock, so observers do not run under it.
    NotificationCenter::defaultCenter().post("trackIOChanged");
}

// Panic

void MidiEventRouter::panic() {
    Sonnery& root = mediator_.sonnery();
    root.player().stopSourcesWithTrackId(-1, kAllInstruments, -1, -1, kPanicUrgency);
    root.player().silenceAllSynths();
    // No key counts as held after a panic, so the engine may idle again.
    root.setIdleAllowed(true);
    auto& center = NotificationCenter::defaultCenter();
    center.post("releaseAllButTouchedKeys");
    center.post("releaseAllTouchedKeys");
    mediator_.midiIO().midiPanic();

    const bool hostConnected = (root.interAppAudio() && root.interAppAudio()->connected()) ||
                               (root.audioUnitExt() && root.audioUnitExt()->isConnected());
    Song& song = mediator_.song();
    // Held for the whole loop, so the track list must not be locked again from another thread by
    // anything called here that this thread waits for.
    MonitorGuard lock(song.tracksLock());
    for (const auto& t : song.tracks()) {
        if (auto* track = dynamic_cast<MidiTrack*>(t.get())) {
            if (track->arpeggiator() && track->arpeggiator()->enabled())
                track->arpeggiator()->releaseAllKeys();
            if (const auto instr = track->instr()) {
                if (instr->type() == Instrument::kInterApp && instr->interAppNode())
                    instr->interAppNode()->releaseAllKeys();
                if (instr->type() == Instrument::kAudioUnit && instr->auNode())
                    instr->auNode()->releaseAllKeys();
            }
            // An effect slot may have no node, hence the test.
            for (uint8_t slot = 0; slot < track->getMidiEffectCount(); ++slot)
                if (const auto node = track->getMidiEffect(slot)) node->releaseAllKeys();
            // Taken inside the tracks lock. Code that needs both must keep this order, or two
            // threads could block each other.
            MonitorGuard keys(track->pressedKeysLock());
            track->pressedKeys().clear();
        }
        // Inserts are released on tracks of any kind, not just MIDI tracks, so this stands outside
        // the block above.
        if (!hostConnected || !t->bus()) continue;
        // Unlike sendToInserts(), there is no enabled() test: an effect switched off while a key
        // was down still needs the release.
        for (const auto& effect : t->bus()->copyEffectsToArray()) {
            if (auto* unit = dynamic_cast<SNEffectAU*>(effect.get()); unit && unit->node())
                unit->node()->releaseAllKeys();
            else if (auto* iaa = dynamic_cast<SNEffectIAA*>(effect.get()); iaa && iaa->node())
                iaa->node()->releaseAllKeys();
        }
    }
}

} // namespace tonaro
