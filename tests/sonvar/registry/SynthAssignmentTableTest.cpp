// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/assignments/ParameterAssignmentsDoc.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/effects/EQModule.h"
#include "sonvar/effects/MultiDelayModule.h"
#include "sonvar/registry/SynthAssignmentTable.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "sonvar/registry/VintarroDoc.h"

namespace {

using namespace Sonvar;

// Gives each test a controller of its own, initialized before the test body and torn down after
// it, while the audio library is started once for the whole suite.
class SynthAssignmentTableTest : public testing::Test {
protected:
    // Runs before the first fixture is constructed, so the library is up before any controller
    // exists; its counterpart runs after the last controller is gone.
    static void SetUpTestSuite() { ASSERT_TRUE(Brimvale::Synthelle::audioFxInit()); }
    static void TearDownTestSuite() { Brimvale::Synthelle::audioFxExit(); }
    // `controller` is declared further down but has its initializer run before this body, so the
    // pointer is already set here.
    SynthAssignmentTableTest() { controller->initialize(nullptr); }
    ~SynthAssignmentTableTest() override {
        // `terminate` comes first because the release may end the object's life.
        controller->terminate();
        controller->release();
    }
    // Gives null for a missing list as well as for a list of none or several, so a non-null result
    // proves exactly one assignment.
    ParameterAssignmentDoc* onlyAssignmentOf(int32_t id) {
        ParameterAssignmentsDoc* list = controller->assignments()->getAssignments(id, false);
        return list != nullptr && list->getAssignmentCount() == 1 ? list->getAssignment(0) : nullptr;
    }
    SynthellePlugController* controller = new SynthellePlugController;
};

TEST_F(SynthAssignmentTableTest, The290HostParametersEachHaveOneAssignmentAndTheOthersNone) {
    ParameterAssignmentsSetDoc* set = controller->assignments();
    // Together with the loop this closes the count: 290 lists, and 290 distinct ids that each have
    // one, leave no list for any other parameter.
    EXPECT_EQ(set->listCount(), 290);
    EXPECT_EQ(synthAssignments().size(), 290u);
    std::set<int32_t> ids;
    for (const SynthAssignment& row : synthAssignments()) {
        EXPECT_TRUE(ids.insert(row.synthId).second) << "twice: " << row.synthId;
        const int32_t index = synthParameterIndex(row.synthId);
        EXPECT_GE(index, 0) << row.synthId;
        // Host parameters fill the table's first 290 rows, so a valid id with an index of 290 or
        // more belongs to the layer controller's part.
        EXPECT_LT(index, 290) << row.synthId << " is no host row";
        EXPECT_NE(onlyAssignmentOf(row.synthId), nullptr) << row.synthId;
    }
    // Matrix sources, destinations and numbers, the arpeggio controllers, their data, the effect
    // order and the legacy LFO sync are the layer controller's own.
    for (int32_t id : {810, 811, 812, 813, 814, 964, 1130, 1131, 1132, 1133, 1139, 1142, 1145, 1147, 1150, 1160, 1162,
                       116, 117, 132, 133})
        EXPECT_EQ(set->getAssignments(id, false), nullptr) << id;
}

TEST_F(SynthAssignmentTableTest, EveryAssignmentResolvesInTheProgramTreeOrTheLayerDocument) {
    ParameterAssignmentsSetDoc* set = controller->assignments();
    // Resolved before the table below is compared, as the checks read the `target` that each
    // assignment holds afterwards.
    EXPECT_TRUE(set->resolveAll(controller->instanceDoc(), controller->layerDoc(), false));
    auto* program = controller->instanceDoc()->getBank()->getProgram(0);
    // Expected targets across the kinds of document: bus, zone, layer, MIDI modules and bus
    // inserts. `IObjectDoc` is their common base, which lets one table hold them all. Parameters
    // of one effect share a target and differ in the parameter id, as 790 and 785 do on insert 3.
    const struct {
        int32_t synthId;
        IObjectDoc* target;
        uint32_t parameter;
    } rows[] = {
        {0, program->getBus(0), 0xa},                         // "MasterVolume": the bus's volume
        {191, program->getZone(0), 0x13CA0002},               // "Mod16Depth"
        {66, program->getZone(0), 0x140002},                  // "FilterCutoff"
        {1, controller->layerDoc(), 1},                       // converted by the layer module
        {1100, program->getMidiModule(0), 0x12},              // "ArpEnable"
        {130, program->getMidiModule(2), 0x2},                // "LFO2Frequency"
        {651, program->getBus(0)->getInsert(6), 0x9},         // "EqMid2Freq"
        {790, program->getBus(0)->getInsert(3), 0x4},         // "ResoMix"
        {785, program->getBus(0)->getInsert(3), 0x87},        // "ResoLFO3PhaseSpread"
    };
    for (const auto& row : rows) {
        ParameterAssignmentDoc* assignment = onlyAssignmentOf(row.synthId);
        ASSERT_NE(assignment, nullptr) << row.synthId;
        EXPECT_EQ(assignment->target, row.target) << row.synthId;
        EXPECT_EQ(assignment->parameterId, row.parameter) << row.synthId;
        EXPECT_EQ(assignment->type, 0) << row.synthId;
        // The assignment spans the whole normalized range, with no narrowing at either end.
        EXPECT_EQ(assignment->minValue, 0.0);
        EXPECT_EQ(assignment->maxValue, 1.0);
    }
}

TEST_F(SynthAssignmentTableTest, FiveSynthParametersTakeTheTypesOfTheirTargets) {
    // Compares the pointers, so the row must use the very type object of its target and not merely
    // an equal one.
    EXPECT_EQ(findSynthParameter(515)->type, findMultiDelayParameterDef(26)->type) << "DelayTimeLR";
    const struct {
        int32_t synthId;
        int32_t eqId;
    } eq[] = {{643, 1}, {647, 5}, {651, 9}, {655, 13}};
    for (const auto& e : eq) {
        const ParameterDef* row = findSynthParameter(e.synthId);
        const ParameterDef* target = findEQParameterDef(e.eqId);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(row->type, target->type) << e.synthId;
        // The EQ rows receive these defaults when the first synth controller of the process is
        // made, which the fixture's constructor has ensured by now.
        EXPECT_EQ(row->defaultNormalized, target->defaultNormalized) << e.synthId;
        char16_t mine[128] = {}, theirs[128] = {};
        row->type->toString(0.37, mine, 128);
        target->type->toString(0.37, theirs, 128);
        EXPECT_EQ(std::u16string(mine), std::u16string(theirs)) << e.synthId;
    }
}

} // namespace
