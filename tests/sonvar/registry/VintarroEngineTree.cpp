/*
 * Builds a playing engine tree around the synth's processor and takes it apart again. The
 * constructor fills the start-up tables, adds a zone, three LFOs and a bus with its inserts,
 * connects recording controllers to the targets, and finally initialises the synth processor and
 * runs one block. Tests then read pending values straight from a target's scheduled changes, and
 * reported ones from its controller once deliverReports has run. Teardown starts with the synth
 * processor and the controllers and ends with the tree.
 */
#include "tests/sonvar/registry/VintarroEngineTree.h"

#include "sonvar/core/EngineContext.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/EQModule.h"
#include "sonvar/effects/MultiDelayModule.h"
#include "sonvar/effects/PhaserModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/registry/LayerModuleDoubles.h"

namespace SonvarTesting {

namespace {

Brimvale::Kmx::ProcessSetup blockSetup() {
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = 44100.0; // the components' own rate: the zone keeps the layout's shared defaults
    setup.maxSamplesPerBlock = 1024;
    return setup;
}

} // namespace

std::optional<double> ReportingController::last(int32_t id) const {
    // Searched from the newest report back, since the same id may have been reported several
    // times.
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
        if (it->id == id) return it->value;
    }
    return std::nullopt;
}

VintarroEngineTree::VintarroEngineTree() {
    Sonvar::buildStartupTables();
    Sonvar::registerSynthZoneVoiceSize();
    tree = std::make_unique<zonetest::ZoneTree>();
    Brimvale::Kmx::ProcessSetup setup = blockSetup();
    Sonvar::ProgramProcessor* program = tree->program;

    zone = new Sonvar::OrbinZoneProcessor;
    zone->setKeyRange(0, 127);
    zone->setupProcessing(setup);
    program->insertZoneProcessor(0, zone);
    // The tree's own list takes the zone as well. The destructor below has no step for it, unlike
    // the bus, the LFOs and the inserts.
    tree->zones.push_back(zone);

    for (int32_t i = 0; i < 3; ++i) {
        monoLfos[i] = createdAs<Sonvar::MonoLfoAlgo>(Sonvar::MonoLfoAlgo::createInstance);
        monoLfos[i]->setupProcessing(setup);
        program->insertMidiModule(i, monoLfos[i]);
    }

    bus = new Sonvar::BusProcessor;
    bus->setupProcessing(setup);
    program->insertBus(0, bus);
    using E = Sonvar::EffectModuleProcessor;
    inserts[kResonator] = createdAs<E>(Sonvar::ResonatorProcessor::createInstance);
    inserts[kEq] = createdAs<E>(Sonvar::HHighEndEQKmx::createInstance);
    inserts[kPhaser] = createdAs<E>(Sonvar::HPhaserKmx::createInstance);
    inserts[kMod] = createdAs<E>(Sonvar::ChorusFlangerProcessor::createInstance);
    inserts[kEnsemble] = createdAs<E>(Sonvar::VintageEnsembleProcessor::createInstance);
    inserts[kDelay] = createdAs<E>(Sonvar::HMultiDelay::createInstance);
    inserts[kReverb] = createdAs<E>(Sonvar::AlgorithmicReverbProcessor::createInstance);
    for (int32_t i = 0; i < kInsertCount; ++i) {
        inserts[i]->setupProcessing(setup);
        bus->insertModuleProcessor(i, inserts[i]);
    }
    tree->instance->collectGarbage(0);

    // The casts give the braced list one element type, which could not be deduced from three
    // different pointer types. The bus gets no controller, so asking controllerOf for it records a
    // failure.
    for (Sonvar::ModuleProcessor* target :
         {static_cast<Sonvar::ModuleProcessor*>(zone), static_cast<Sonvar::ModuleProcessor*>(program),
          static_cast<Sonvar::ModuleProcessor*>(tree->instance)})
        attachController(target);
    for (Sonvar::MonoLfoAlgo* lfo : monoLfos) attachController(lfo);
    for (Sonvar::EffectModuleProcessor* insert : inserts) attachController(insert);

    // Made last, when the targets it writes to are in place and have their controllers.
    vintarro = new Sonvar::VintarroProcessor;
    vintarro->initialize(&tree->engine->context());
    tree->run({}, 64); // the audio side takes up the tree
}

VintarroEngineTree::~VintarroEngineTree() {
    vintarro->release();
    for (auto& [target, controller] : controllers_) {
        // Disconnected before the release, so that the target is not left connected to a
        // controller that has gone. The reference released is the one attachController got from
        // new.
        target->disconnect(controller);
        controller->release();
    }
    Sonvar::ProgramProcessor* program = tree->program;
    // From the last position to the first, so that a removal cannot shift an insert that is still
    // to go.
    for (int32_t i = kInsertCount - 1; i >= 0; --i) bus->removeModuleProcessor(i);
    program->removeBus(0);
    for (int32_t i = 2; i >= 0; --i) program->removeMidiModule(i);
    tree->instance->collectGarbage(0);
    // The references kept in this struct are given up only after the modules have been taken out
    // of the tree.
    for (Sonvar::EffectModuleProcessor* insert : inserts) insert->release();
    for (Sonvar::MonoLfoAlgo* lfo : monoLfos) lfo->release();
    bus->release();
    tree.reset();
}

void VintarroEngineTree::attachController(Sonvar::ModuleProcessor* target) {
    auto* controller = new ReportingController;
    target->connect(controller);
    controllers_.emplace_back(target, controller);
}

ReportingController& VintarroEngineTree::controllerOf(Sonvar::ModuleProcessor* target) {
    for (auto& [processor, controller] : controllers_) {
        if (processor == target) return *controller;
    }
    // A reference has to be returned even when nothing matches, so the failure is recorded and an
    // empty static is handed out; the test carries on from there.
    static ReportingController none;
    ADD_FAILURE() << "no controller for the target";
    return none;
}

// Null queues, other ids and queues without points are passed over. Of several points the last one
// counts: with 0.2 and then 0.7 queued the result is 0.7. An empty result means that nothing is
// waiting, which is how a test can tell that a block has taken the change.
std::optional<double> VintarroEngineTree::scheduled(Sonvar::ModuleProcessor* target, int32_t id) {
    Sonvar::ParameterChanges& changes = target->scheduledChanges();
    for (int32_t i = 0; i < changes.queueCount(); ++i) {
        Brimvale::Kmx::IParamValueQueue* queue = changes.queueAt(i);
        if (queue == nullptr || int32_t(queue->parameterId()) != id || queue->pointCount() == 0) continue;
        int32_t offset = 0;
        double value = 0;
        queue->point(queue->pointCount() - 1, offset, value);
        return value;
    }
    return std::nullopt;
}

void VintarroEngineTree::deliverReports() {
    tree->engine->onIdle();
}

} // namespace SonvarTesting
