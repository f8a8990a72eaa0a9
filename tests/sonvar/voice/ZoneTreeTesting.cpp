/*
 * Builds a small playable engine tree for tests and drives it block by block. The constructor
 * wires the processors together, zones are then hung under the layer, and run loads the host
 * events, renders into the shared output buffers and gives the engine its idle pass. Voices add a
 * fixed level, so the peak shows how many overlap. The destructor unhooks the tree before it drops
 * its references.
 */
#include "tests/sonvar/voice/ZoneTreeTesting.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/ZoneManager.h"

namespace zonetest {

using Brimvale::Kmx::Event;
using Sonvar::Voice;

void ConstantVoiceProcessor::process(Sonvar::BlockContext& context, int32_t offset, int32_t count, Voice& voice) {
    if (voice.state() == Voice::kStarting) voice.setState(Voice::kPlaying);
    // Checked before any writing, so the call that sees the release adds nothing to the output.
    if (voice.isReleased()) {
        voice.setState(Voice::kFree);
        return;
    }
    Brimvale::Kmx::ProcessData& data = context.processData;
    if (data.outputs == nullptr || data.numOutputs < 1) return;
    Brimvale::Kmx::BusBuffers& out = data.outputs[0];
    for (int32_t c = 0; c < out.numChannels; ++c) {
        float* channel = out.channelBuffers32[c] + offset;
        // Adds rather than assigns because voices share the bus: two over the same samples give
        // 0.5.
        for (int32_t i = 0; i < count; ++i) channel[i] += kLevel;
    }
    out.silenceFlags = 0;
}

void registerConstantVoices() {
    Sonvar::VoiceDataPool::registerVoiceProcessorSize("ConstantVoiceProcessor", int32_t(sizeof(ConstantVoiceProcessor)));
}

void StereoBuffers::clear() {
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
}

// Scans both buffers to their full length, not just the last block; run clears them first, so old
// signal does not count there.
float StereoBuffers::peak() const {
    float p = 0.0f;
    for (float v : left) p = std::max(p, std::abs(v));
    for (float v : right) p = std::max(p, std::abs(v));
    return p;
}

Event noteOn(int32_t offset, int16_t key, float velocity, int32_t noteId) {
    Event event;
    event.type = Event::kNoteOn;
    event.sampleOffset = offset;
    event.noteOn = {0, key, 0.0f, velocity, 0, noteId};
    return event;
}

Event noteOff(int32_t offset, int16_t key, int32_t noteId) {
    Event event;
    event.type = Event::kNoteOff;
    event.sampleOffset = offset;
    // The note id is the fourth value here but the last in noteOn, so the two lists are not
    // interchangeable.
    event.noteOff = {0, key, 0.0f, noteId, 0.0f};
    return event;
}

Event controller(int32_t offset, int32_t number) {
    return Sonvar::NoteEvents::controllerEvent(number, 0, 0, offset);
}

ZoneTree::ZoneTree(double rate) : sampleRate(rate) {
    registerConstantVoices();
    engine = new Sonvar::Engine(nullptr);
    instance = new Sonvar::InstanceProcessor;
    slot = new Sonvar::SlotProcessor;
    program = new Sonvar::ProgramProcessor;
    layer = new Sonvar::LayerProcessor;
    hostInput = new Sonvar::EventList(LockFree::NodePool::Growth::whenEmpty);
    hostOutput = new Sonvar::EventList(LockFree::NodePool::Growth::whenEmpty);
    // Linked from the bottom up, so the tree is complete before the engine receives its root.
    program->insertSubLayerProcessor(0, layer);
    slot->setProgramProcessor(program);
    instance->insertChildProcessor(0, slot);
    engine->initialize();
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = sampleRate;
    // Matches the 1024 samples per channel that output holds; a longer block would run past those
    // buffers.
    setup.maxSamplesPerBlock = 1024;
    engine->setupProcessing(setup, false);
    instance->setupProcessing(setup);
    engine->setProcessing(true);
    engine->setRootProcessor(instance);
    instance->collectGarbage(0);
}

ZoneTree::~ZoneTree() {
    engine->setProcessing(false);
    engine->setRootProcessor(nullptr);
    engine->onIdle();
    instance->removeChildProcessor(0);
    slot->setProgramProcessor(nullptr);
    slot->collectGarbage(0);
    slot->collectGarbage(0);
    // These are the references taken over by insertZone, so a test must not release a zone it has
    // added.
    for (Sonvar::ZoneProcessor* zone : zones) zone->release();
    layer->release();
    program->release();
    slot->release();
    instance->release();
    hostInput->release();
    hostOutput->release();
    engine->reset();
    engine->release();
}

ConstantZone* ZoneTree::addZone(int32_t low, int32_t high) {
    auto* zone = new ConstantZone;
    insertZone(zone, low, high);
    return zone;
}

Sonvar::ZoneProcessor* ZoneTree::insertZone(Sonvar::ZoneProcessor* zone, int32_t low, int32_t high) {
    zone->setKeyRange(low, high);
    // The constructor's setup ran before this zone existed, so the zone gets the same rate and
    // block size here, before it joins the layer.
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = sampleRate;
    setup.maxSamplesPerBlock = 1024;
    zone->setupProcessing(setup);
    // Using the current count as the index appends the zone.
    layer->insertZoneProcessor(layer->getZoneCount(), zone);
    zones.push_back(zone);
    instance->collectGarbage(0);
    return zone;
}

void ZoneTree::run(const std::vector<Event>& events, int32_t samples) {
    hostInput->clear();
    hostOutput->clear();
    for (Event event : events) hostInput->addEvent(event);
    // Voices add to what is there, so the previous block's signal would otherwise pile up.
    output.clear();
    process(samples);
    engine->onIdle();
    instance->collectGarbage(0);
}

// Clears nothing itself: events already in hostInput are handed to the engine again when this is
// called without run.
void ZoneTree::process(int32_t samples) {
    Brimvale::Kmx::ProcessData data;
    data.numSamples = samples;
    data.numOutputs = 1;
    data.outputs = &output.bus;
    if (audioInput != nullptr) {
        data.numInputs = 1;
        data.inputs = audioInput;
    }
    data.inputEvents = hostInput;
    data.outputEvents = hostOutput;
    engine->process(data);
}

int32_t ZoneTree::voicesOf(const Sonvar::ZoneProcessor* zone) const {
    int32_t n = 0;
    // The cast lets tests pass a const zone. Free voices met in the list are skipped: two playing
    // and one free give 2.
    for (const Voice* voice = const_cast<Sonvar::ZoneProcessor*>(zone)->voices().first(); voice != nullptr;
         voice = Sonvar::VoiceZoneList::next(voice))
        n += voice->isFree() ? 0 : 1;
    return n;
}

} // namespace zonetest
