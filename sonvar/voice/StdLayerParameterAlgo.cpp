#include "sonvar/voice/StdLayerParameterAlgo.h"

#include <algorithm>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/VelocityCurves.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

void StdLayerParameterAlgo::setParameterValue(int32_t parameterId, double value) {
    if (parameterId == 1) bypass_ = value >= 0.5;
}

bool StdLayerParameterAlgo::inRange(int32_t key, int32_t slotTranspose, float velocity) const {
    const int32_t shifted = key + slotTranspose;
    const float v = velocity * 127.0f;
    return shifted >= settings_.lowKey && shifted <= settings_.highKey && key + totalTranspose(slotTranspose) <= 127 &&
           key + totalTranspose(slotTranspose) >= 0 && v >= float(settings_.lowVelocity) - 0.2f &&
           v <= float(settings_.highVelocity) + 0.2f;
}

void StdLayerParameterAlgo::resetNoteState() {
    std::fill(std::begin(sounding_), std::end(sounding_), 0);
    std::fill(std::begin(transposeAtNoteOn_), std::end(transposeAtNoteOn_), 0);
    keyOn_.reset();
    sustainHeld_.reset();
}

void StdLayerParameterAlgo::emit(Event& event) {
    if (EventList* output = currentOutput()) output->addEvent(event);
}

void StdLayerParameterAlgo::releaseSustained(BlockContext& context, int32_t offset) {
    NoteIdTable* ids = context.getNoteIdTable();
    for (int32_t key = 0; key < kKeys; ++key) {
        if (!sustainHeld_.test(size_t(key))) continue;
        if (keyOn_.test(size_t(key))) continue; // played again while held: it keeps sounding
        Event off;
        off.type = NoteEvents::kNoteOff;
        off.sampleOffset = offset;
        off.noteOff = {0, int16_t(std::clamp(key + transposeAtNoteOn_[key], 0, 127)), 0.0f,
                       ids != nullptr ? ids->newNoteId() : -1, 0.0f};
        sounding_[key] = std::max(0, sounding_[key] - 1);
        if (!settings_.midiMute) emit(off);
    }
    sustainHeld_.reset();
}

void StdLayerParameterAlgo::trackKeySwitch(const Event& event) {
    const int32_t key = event.noteOff.pitch - (settings_.keySwitchTranspose ? settings_.keySwitchStart : 0);
    if (key < 0 || key >= kKeys) return;
    MIDILayerCommunicationData& record = *record_;
    if (event.type == NoteEvents::kKeyDown) {
        record.heldKeys.set(size_t(key));
        record.switchKeys.set(size_t(key));
        record.insertSorted({key, event.sampleOffset});
        record.switchReceived = true;
    } else {
        record.heldKeys.reset(size_t(key));
    }
}

int32_t StdLayerParameterAlgo::selectedKeySwitch() const {
    MIDILayerCommunicationData& record = *record_;
    if (settings_.keySwitchMode != 0) return record.activeSwitch;
    return record.switchQueue.empty() ? -1 : record.switchQueue.back().key;
}

int32_t StdLayerParameterAlgo::processEvents(BlockContext& context) {
    if (bypass_) {
        passEvents(context);
        return 0;
    }
    EventList* input = currentInput();
    if (settings_.midiMute && !previousMute_) {
        Event allOff = NoteEvents::controllerEvent(123, 0, 0, 0);
        emit(allOff);
    }
    previousMute_ = settings_.midiMute;
    if (input == nullptr || input == currentOutput()) return 0;
    const int32_t slotTranspose = context.slotProcessor != nullptr ? context.slotProcessor->transpose() : 0;
    NoteIdTable* ids = context.getNoteIdTable();
    const int32_t count = input->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* source = input->eventAt(i);
        if (source == nullptr) continue;
        Event event = *source;
        if (event.type == NoteEvents::kNoteOn) {
            const int32_t key = event.noteOn.pitch;
            const int32_t total = totalTranspose(slotTranspose);
            event.noteOn.velocity = applyVelocityCurve(settings_.velocityCurve, event.noteOn.velocity);
            if (key < 0 || key >= kKeys || !inRange(key, slotTranspose, source->noteOn.velocity)) continue;
            if (keyOn_.test(size_t(key)) && transposeAtNoteOn_[key] != total) continue;
            keyOn_.set(size_t(key));
            if (total != 0 && ids != nullptr) event.noteOn.noteId = ids->mapEventNoteId(*source, false, false);
            transposeAtNoteOn_[key] = total;
            ++sounding_[key];
            event.noteOn.pitch = int16_t(key + total);
            if (!settings_.midiMute) emit(event);
            continue;
        }
        if (event.type == NoteEvents::kNoteOff) {
            const int32_t key = event.noteOff.pitch;
            if (key < 0 || key >= kKeys) continue;
            event.noteOff.velocity = applyVelocityCurve(settings_.velocityCurve, event.noteOff.velocity);
            const bool held = keyOn_.test(size_t(key));
            if (!held && !inRange(key, slotTranspose, 1.0f)) continue;
            keyOn_.reset(size_t(key));
            if (settings_.sustainOn && previousSustain_) {
                if (sounding_[key] > 0) sustainHeld_.set(size_t(key));
                continue;
            }
            sounding_[key] = std::max(0, sounding_[key] - 1);
            if (transposeAtNoteOn_[key] != 0 && ids != nullptr) event.noteOff.noteId = ids->mapEventNoteId(*source, false, false);
            event.noteOff.pitch = int16_t(std::clamp(key + transposeAtNoteOn_[key], 0, 127));
            if (!settings_.midiMute) emit(event);
            continue;
        }
        if (event.type == NoteEvents::kController) {
            const int32_t number = NoteEvents::controllerNumber(event);
            if (number == 64) {
                const bool down = event.noteOn.pitch >= 64;
                if (!down && previousSustain_ && settings_.sustainOn) releaseSustained(context, event.sampleOffset);
                previousSustain_ = down;
            }
            if (number == 120 || number == 123) std::fill(std::begin(sounding_), std::end(sounding_), 0);
        }
        if (event.type == NoteEvents::kRepedal && settings_.repedalOn) continue;
        if (settings_.keySwitchOn && (event.type == NoteEvents::kKeyDown || event.type == NoteEvents::kKeyUp))
            trackKeySwitch(event);
        emit(event);
    }
    if (settings_.keySwitchOn) {
        record_->keySwitchMode = settings_.keySwitchMode;
        record_->fallbackSwitch = settings_.defaultKeySwitch;
        record_->findActiveSwitch(false);
        record_->keepLastSwitch();
    }
    return 0;
}

} // namespace Sonvar
