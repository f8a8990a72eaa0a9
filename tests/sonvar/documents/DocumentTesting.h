#pragma once
// Module classes, parameter tables and container processors for the document tests.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterSet.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "tests/sonvar/core/ModuleFactoriesScope.h"
#include "tests/sonvar/documents/TestModuleFactory.h"

namespace SonvarTesting {

inline const Brimvale::FUID kTestModuleClassId{0xD0C70001, 0x11, 0x22, 0x33};
inline const Brimvale::FUID kTestModuleControllerClassId{0xD0C70002, 0x11, 0x22, 0x33};
inline const Brimvale::FUID kUnknownModuleClassId{0xD0C7FFFF, 0x11, 0x22, 0x33};
inline const char* const kTestModuleName = "TestModule";

inline Sonvar::ParameterTypeFloat& testFloatType() {
    static Sonvar::ParameterTypeFloat type(u"", u"", 3, 0.0, 10.0, 0.0f);
    return type;
}
inline Sonvar::ParameterTypeOffOn& testSwitchType() {
    static Sonvar::ParameterTypeOffOn type;
    return type;
}
inline Sonvar::ParameterTypeString& testTextType() {
    static Sonvar::ParameterTypeString type(u"");
    return type;
}

struct TestRow {
    int32_t id;
    enum Kind { kFloat, kSwitch, kText } kind;
    int32_t flags;
    double defaultNormalized;
};

/** A table kept for the process (controllers keep pointers into it). */
inline const std::vector<Sonvar::ParameterDef>& makeTable(const std::vector<TestRow>& rows) {
    auto* defs = new std::vector<Sonvar::ParameterDef>;
    for (const TestRow& row : rows) {
        Sonvar::ParameterType* type = row.kind == TestRow::kFloat ? static_cast<Sonvar::ParameterType*>(&testFloatType())
                                      : row.kind == TestRow::kSwitch ? static_cast<Sonvar::ParameterType*>(&testSwitchType())
                                                                      : static_cast<Sonvar::ParameterType*>(&testTextType());
        const int32_t flags = row.flags | (row.kind == TestRow::kText ? Sonvar::ParameterDef::kDataValued : 0);
        Sonvar::ParameterDef def;
        def.set(row.id, u"Title", "key", type, 0, flags, row.defaultNormalized, 0.0);
        defs->push_back(def);
    }
    return *defs;
}

/** Ids 0x1F (float), 2 (switch), 0x30 (text), 5 (not saved), 6 (read-only), 7 (never copied). */
inline const std::vector<Sonvar::ParameterDef>& testModuleTable() {
    static const std::vector<Sonvar::ParameterDef>& table = makeTable({{0x1F, TestRow::kFloat, 0, 0.5},
                                                                        {2, TestRow::kSwitch, 0, 0.0},
                                                                        {0x30, TestRow::kText, 0, 0.0},
                                                                        {5, TestRow::kFloat, 0x800000, 0.0},
                                                                        {6, TestRow::kFloat, 0x2, 0.0},
                                                                        {7, TestRow::kFloat, 0x1000000, 0.0}});
    return table;
}

/** The layer table of the whole test program (one table per class id and process): parameter
    41 among others, mute and solo, the six program defaults, the preload levels (plain 0 … 10),
    "Propagate Quick Controls", the quick-control values and their bypasses. */
inline const std::vector<Sonvar::ParameterDef>& testLayerTable() {
    static const std::vector<Sonvar::ParameterDef>& table = [] {
        std::vector<TestRow> rows = {{21, TestRow::kFloat, 0, 0.5},  {41, TestRow::kFloat, 0, 0.0},
                                     {24, TestRow::kSwitch, 0, 0.0}, {25, TestRow::kSwitch, 0, 0.0},
                                     {35, TestRow::kFloat, 0, 0.0},  {50, TestRow::kSwitch, 0, 1.0},
                                     {57, TestRow::kFloat, 0, 0.5},  {62, TestRow::kFloat, 0, 0.5},
                                     {63, TestRow::kFloat, 0, 0.5},  {71, TestRow::kFloat, 0, 0.0},
                                     {72, TestRow::kFloat, 0, 1.0},  {0x10019, TestRow::kFloat, 0, 0.5},
                                     {0x200C8, TestRow::kSwitch, 0, 0.0}};
        for (int32_t i = 0; i < 11; ++i) {
            rows.push_back({0x20001 + i, TestRow::kFloat, 0, 0.5});
            rows.push_back({0x2012C + i, TestRow::kSwitch, 0, 0.0});
        }
        return std::cref(makeTable(rows));
    }();
    return table;
}

/** Registered before any test runs, so that every layer controller of the program uses it. */
inline const bool kTestLayerTableRegistered = [] {
    Sonvar::registerDocumentControllerTable(Sonvar::kLayerProcessorClassId, testLayerTable().data(),
                                            int32_t(testLayerTable().size()));
    return true;
}();

/** The test layer table for the scope's life, as the synth's start and exit hold the real one:
    registered at the start; at the end every parameter set goes (the layer class's among them,
    laid out by this table, which a synth made later would otherwise find) and the table
    registered before is back. Made before the scope's documents and ended after them: a
    controller left would keep a freed set. */
class TestLayerTableScope {
public:
    TestLayerTableScope() {
        Sonvar::findDocumentControllerTable(Sonvar::kLayerProcessorClassId, previous_);
        Sonvar::registerDocumentControllerTable(Sonvar::kLayerProcessorClassId, testLayerTable().data(),
                                                int32_t(testLayerTable().size()));
    }
    ~TestLayerTableScope() {
        // The matrices' shared default row keeps a controller of its own.
        Sonvar::ModulationMatrixDoc::releaseDefaultRow();
        Sonvar::ParameterSet::clearParameterSets();
        Sonvar::registerDocumentControllerTable(Sonvar::kLayerProcessorClassId, previous_.defs, previous_.count);
    }
    TestLayerTableScope(const TestLayerTableScope&) = delete;
    TestLayerTableScope& operator=(const TestLayerTableScope&) = delete;

private:
    Sonvar::DocumentControllerTable previous_;
};

/** For tests whose documents make layer controllers and that need nothing more. */
struct LayerTableFixture : ::testing::Test {
    TestLayerTableScope layerTable;
};

inline Sonvar::ModuleController* newTestController(const std::vector<Sonvar::ParameterDef>& table = testModuleTable(),
                                                   const Brimvale::FUID& classId = kTestModuleClassId) {
    auto* controller = new Sonvar::ModuleController(classId, int32_t(table.size()), table.data(), nullptr);
    controller->initialize(nullptr);
    return controller;
}

/** A container processor for one engine index of a container document. */
class TestContainerProcessor final : public Sonvar::ModuleProcessor, public Sonvar::ModuleContainerProcessor {
public:
    TestContainerProcessor() : ModuleContainerProcessor(*this, false) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override {
        if (asked == ModuleContainerProcessor::iid)
            return answerInterface(static_cast<ModuleContainerProcessor*>(this), obj);
        return ModuleProcessor::findInterface(asked, obj);
    }
    /** Refuses MIDI modules from then on. */
    bool refusesModules = false;
    bool insertMidiModule(int32_t index, Sonvar::MidiModuleProcessor* module) override {
        return !refusesModules && ModuleContainerProcessor::insertMidiModule(index, module);
    }

protected:
    int32_t processChildren(Sonvar::BlockContext&) override { return 0; }
};

/** Registers the test module factory and the test layer table, and clears the registries
    afterwards. */
struct ModuleClassesFixture : LayerTableFixture {
    ModuleClassesFixture() {
        Sonvar::eventNodePool().refill();
        factory = new TestModuleFactory(kTestModuleClassId, kTestModuleControllerClassId, kTestModuleName,
                                        testModuleTable());
        Sonvar::registerModuleFactory(factory);
    }
    ModuleFactoriesScope factories;
    TestModuleFactory* factory;
};

/** Holds one reference and drops it at the end of the scope. */
template <class T> struct Ref {
    T* p;
    explicit Ref(T* object) : p(object) {}
    ~Ref() {
        if (p != nullptr) p->release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

} // namespace SonvarTesting
