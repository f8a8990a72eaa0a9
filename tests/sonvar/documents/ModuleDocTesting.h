#pragma once
// An engine with two contexts (direct and recording), module classes for effects and zones,
// processors that record what they are handed, and an event log, for the module-document tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/Observer.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ModuleDocEvents.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/voice/ZoneProcessor.h"
#include "tests/sonvar/documents/DocumentTesting.h"
#include "tests/sonvar/documents/TestActionHistory.h"

namespace SonvarTesting {

inline const Brimvale::FUID kTestEffectClassId{0xD0C70011, 0x11, 0x22, 0x33};
inline const Brimvale::FUID kTestEffectControllerClassId{0xD0C70012, 0x11, 0x22, 0x33};
inline const Brimvale::FUID kTestZoneClassId{0xD0C70021, 0x11, 0x22, 0x33};
inline const Brimvale::FUID kTestZoneControllerClassId{0xD0C70022, 0x11, 0x22, 0x33};

/** A zone processor that keeps the parameter changes handed to it. */
class RecordingZoneProcessor final : public Sonvar::ZoneProcessor {
public:
    bool prepareParameterChange(int32_t id, double value) override {
        changes.push_back({id, value});
        return true;
    }
    struct Change {
        int32_t id;
        double value;
    };
    std::vector<Change> changes;
};

/** Every event a document sends: its kind and mask, and the first pointer field. */
struct EventLog final : Brimvale::Observer {
    struct Entry {
        int32_t kind;
        uint64_t mask;
        void* previous;
    };
    int32_t notify(void*, const Brimvale::SubjectEvent* event) override {
        if (event->getType() == Brimvale::SubjectEvent::kChildChanged) {
            entries.push_back({event->getType(), 0, static_cast<const Brimvale::ChildChangedEvent*>(event)->child()});
            return 0;
        }
        const auto* doc = static_cast<const Sonvar::DocEvent*>(event);
        void* previous = nullptr;
        if (const auto* dest = dynamic_cast<const Sonvar::AudioDestinationChangedEvent*>(doc)) previous = dest->previous;
        if (const auto* source = dynamic_cast<const Sonvar::MidiSourceChangedEvent*>(doc)) previous = source->previous;
        if (const auto* send = dynamic_cast<const Sonvar::SendDestChangedEvent*>(doc)) previous = send->previous;
        if (const auto* range = dynamic_cast<const Sonvar::RangeChangedEvent*>(doc)) ranges.push_back(*range);
        entries.push_back({doc->getType(), doc->mask(), previous});
        return 0;
    }
    /** The entries of one kind. */
    std::vector<Entry> of(int32_t kind) const {
        std::vector<Entry> found;
        for (const Entry& entry : entries) {
            if (entry.kind == kind) found.push_back(entry);
        }
        return found;
    }
    std::vector<Entry> entries;
    std::vector<Sonvar::RangeChangedEvent> ranges;
};

/** The two roads every edit takes: the direct members (no edit host) and the undo context of a
    recording edit host. */
enum class Road { kDirect, kUndoable };
inline const char* roadName(Road road) { return road == Road::kDirect ? "direct" : "undoable"; }

/** Module classes for effects and zones beside the test module, and one engine with a direct and
    a recording context. */
struct ModuleDocFixture : ModuleClassesFixture {
    ModuleDocFixture() {
        effectFactory = new TestModuleFactory(kTestEffectClassId, kTestEffectControllerClassId, "TestEffect",
                                              testModuleTable());
        effectFactory->makeProcessor = [] { return new Sonvar::EffectModuleProcessor; };
        Sonvar::registerModuleFactory(effectFactory);
        zoneFactory =
            new TestModuleFactory(kTestZoneClassId, kTestZoneControllerClassId, "TestZone", testModuleTable());
        zoneFactory->makeProcessor = [] { return new RecordingZoneProcessor; };
        Sonvar::registerModuleFactory(zoneFactory);
        engine->initialize();
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = 48000.0;
        setup.maxSamplesPerBlock = 1024;
        engine->setupProcessing(setup, false);
        direct->setEngine(engine);
        recording->setEngine(engine);
    }
    ~ModuleDocFixture() override {
        // Recorded edits hold documents whose processors reach the engine.
        for (auto* action : recording->actions) action->release();
        recording->actions.clear();
        engine->reset();
        engine->release();
    }
    Sonvar::ObjectContext* contextFor(Road road) {
        return road == Road::kDirect ? direct.p : static_cast<Sonvar::ObjectContext*>(recording.p);
    }
    /** A root layer in the context of the road, to hold the documents under test. */
    Sonvar::LayerDoc* newLayer(Road road) {
        auto* layer = new Sonvar::LayerDoc;
        layer->setObjectContext(contextFor(road));
        return layer;
    }
    int32_t recorded() const { return int32_t(recording->actions.size()); }
    /** Undoes the last recorded action not undone yet (a new action starts again from the end). */
    void undoLast() {
        if (recording->actions.size() != seenActions_) undoNext_ = seenActions_ = recording->actions.size();
        recording->actions[--undoNext_]->rollBack();
    }
    std::string lastTitle() {
        Brimvale::String title(recording->actions.back()->title());
        return title.text8();
    }

    size_t seenActions_ = 0;
    size_t undoNext_ = 0;
    TestModuleFactory* effectFactory;
    TestModuleFactory* zoneFactory;
    Sonvar::Engine* engine = new Sonvar::Engine(nullptr);
    Ref<Sonvar::ObjectContext> direct{new Sonvar::ObjectContext};
    Ref<RecordingContext> recording{new RecordingContext};
};

inline Sonvar::EffectModuleDoc* newEffect(const char* name, bool withModule = true) {
    auto* effect = new Sonvar::EffectModuleDoc;
    effect->setName(Brimvale::String(name));
    if (withModule) effect->createModule(kTestEffectClassId, kTestEffectControllerClassId);
    return effect;
}

inline Sonvar::ZoneDoc* newZone(const char* name, bool withModule = true) {
    auto* zone = new Sonvar::ZoneDoc;
    zone->setName(Brimvale::String(name));
    if (withModule) zone->createModule(kTestZoneClassId, kTestZoneControllerClassId);
    return zone;
}

inline Sonvar::BusDoc* newBus(const char* name) {
    auto* bus = new Sonvar::BusDoc;
    bus->setName(Brimvale::String(name));
    return bus;
}

/** Builds the processors of engine indexes 0 … count−1. */
inline void realise(Sonvar::IMultiProcessor& doc, int32_t count) {
    for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(doc.createProcessor(i)) << i;
}

} // namespace SonvarTesting
