/*
 * Checks how a parameter record owns and copies the objects attached to it, notifies its
 * controllers and turns mouse movement into steps. Helper classes count their live graph objects,
 * extensions and extension data, and the fixture demands after a test that these counts are back
 * at zero, so a leak fails the test that caused it. Controls that write into one shared log make
 * the order of notifications visible. Counts read inside a test include the test's own local
 * objects as well as the record's clones, so adding a local graph object changes the expected
 * numbers.
 */
#include "quarvilib/params/sCONTROL_PARAM.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "tests/quarvilib/params/ParamsTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::CountedData;
using tonaro::testing::CountedExtension;
using tonaro::testing::CountedGraph;

namespace {

/** Records the calls of a parameter record, in order, into one shared log. */
class RecordingControl final : public ZCGUIControl {
public:
    // The log is held by reference, so it has to outlive the control. Two controls given the same
    // log leave their calls in one sequence, which is how a test sees the order between them.
    RecordingControl(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void UpdatePointer(int64_t key) override { m_Log.push_back(m_Name + " pointer " + std::to_string(key)); }
    void UpdateDisabledMode(int64_t key) override { m_Log.push_back(m_Name + " disabled " + std::to_string(key)); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// The tests compare the pointer a record stores with the address of this function or of Doubled;
// they do not check a result computed by either.
double Halved(double delta) { return delta / 2; }
double Doubled(double delta) { return delta * 2; }

struct RecordFixture : ::testing::Test {
    // Runs after the test body has returned, so records and graph objects local to the body are
    // already destroyed when the counts are read. A counted object kept in a fixture member would
    // fail here, because members live until after TearDown.
    void TearDown() override {
        EXPECT_EQ(CountedGraph::sLive, 0) << "every graph object freed";
        EXPECT_EQ(CountedExtension::sLive, 0) << "every extension freed";
        EXPECT_EQ(CountedData::sLive, 0) << "every extension data freed";
    }
    // Callers often pass Graph(...).get() straight to a setter. The temporary owner frees the
    // object at the end of that statement, so the record must have cloned it by then; a stored
    // pointer would dangle.
    std::unique_ptr<CountedGraph> Graph(std::vector<double> values) {
        auto graph = std::make_unique<CountedGraph>(container);
        graph->GetElements() = std::move(values);
        return graph;
    }
    // Data goes into the record together with its owner, while a graph object is passed as a plain
    // pointer and cloned.
    static std::unique_ptr<CountedData> Data(int value) {
        auto data = std::make_unique<CountedData>();
        data->m_Value = value;
        return data;
    }
    // The cast is unchecked and the result is dereferenced, so the setup must hold data, and that
    // data must be CountedData.
    static int ValueOf(const sCONTROL_PARAM& record, EPluginSetup setup) {
        return static_cast<const CountedData*>(record.GetParamExtensionData(setup))->m_Value;
    }
    // Returns the elements by value, so a result does not depend on the record keeping its object.
    // The setup must hold a graph object, since null would be dereferenced.
    static std::vector<double> ElementsOf(const sCONTROL_PARAM& record, EPluginSetup setup) {
        return static_cast<const CountedGraph*>(record.GetGraphDataObject(setup))->GetElements();
    }
    ZTResContainerType* container = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(RecordFixture, CopiesCopyEveryMemberAndOwnTheirObjects) {
    RecordingControl control("c", log);
    sCONTROL_PARAM source;
    source.m_sName = "Freq";
    source.SetGraphDataObject(eSetupA, Graph({1, 2}).get());
    source.SetGraphDataObject(eSetupB, Graph({3}).get());
    source.SetParamExtensionData(eSetupA, Data(10));
    source.SetParamExtensionData(eSetupB, Data(20));
    auto extension = std::make_unique<CountedExtension>();
    // The extension points at the source's setup A data before the record takes it over. A copy
    // that took over this pointer unchanged would point into the source's data.
    extension->SetDataPtr(source.GetParamExtensionData(eSetupA));
    source.SetParamExtension(std::move(extension));
    source.AddController(7, &control);
    source.m_CurrentImageIndex[0] = 3;
    source.SetMouseDeltaFunc(Halved);
    source.m_LinkGroups = {1, 2};
    source.m_ControlledLinkGroups = {{{4}, 0.5, "Follow"}};
    source.SetMouseAccelerationValue(0.25);
    source.m_SubViewRegistration[0] = 9;
    source.m_SubViewControls = {5};
    // Both drag values differ from the -1 and 0 expected in a copy, so a copy that carried them
    // along would be noticed.
    source.m_dDragStartState = 400;
    source.m_dDragStartRealWorld = 4;

    // Reads the source at each call, so the source must stay unchanged until the last one. A
    // failed ASSERT leaves only this lambda, and the test goes on with the next way of copying.
    const auto expectCopyOfSource = [&](const sCONTROL_PARAM& c, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_STREQ(c.m_sName.c_str(), "Freq");
        EXPECT_NE(c.GetGraphDataObject(eSetupA), source.GetGraphDataObject(eSetupA));
        EXPECT_EQ(ElementsOf(c, eSetupA), (std::vector<double>{1, 2}));
        EXPECT_EQ(ElementsOf(c, eSetupB), (std::vector<double>{3}));
        EXPECT_NE(c.GetParamExtensionData(eSetupA), source.GetParamExtensionData(eSetupA));
        EXPECT_EQ(ValueOf(c, eSetupA), 10);
        EXPECT_EQ(ValueOf(c, eSetupB), 20);
        ASSERT_NE(c.GetParamExtension(), nullptr);
        EXPECT_NE(c.GetParamExtension(), source.GetParamExtension());
        EXPECT_EQ(c.GetParamExtension()->GetDataPtr(), c.GetParamExtensionData(eSetupA))
            << "the copied extension points at the copy's own setup A data";
        ASSERT_EQ(c.GetControllers().size(), 1u);
        EXPECT_EQ(c.GetControllers()[0].m_Key, 7);
        EXPECT_EQ(c.m_CurrentImageIndex[0], 3);
        EXPECT_EQ(c.GetMouseDeltaFunc(), &Halved);
        EXPECT_EQ(c.m_LinkGroups, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(c.m_ControlledLinkGroups, source.m_ControlledLinkGroups);
        EXPECT_EQ(c.GetMouseAccelerationValue(), 0.25);
        EXPECT_EQ(c.m_SubViewRegistration[0], 9u);
        EXPECT_EQ(c.m_SubViewControls, (std::vector<uint64_t>{5}));
        EXPECT_EQ(c.m_dDragStartState, -1.0) << "a copy has no drag in progress";
        EXPECT_EQ(c.m_dDragStartRealWorld, 0.0);
    };
    expectCopyOfSource(sCONTROL_PARAM(source), "constructed");
    sCONTROL_PARAM assigned;
    // Gives the target graph objects in both setups, so the assignment has something to free. If
    // it left them alive, the count at the end would be 6 instead of 4.
    assigned.SetGraphDataObject(Graph({9}).get());
    assigned = source;
    expectCopyOfSource(assigned, "assigned");
    sCONTROL_PARAM& same = assigned;
    // An assignment that released the target's objects before cloning would destroy what it is
    // about to copy, so the contents are compared once more afterwards.
    assigned = same;
    expectCopyOfSource(assigned, "assigned to itself");
    EXPECT_EQ(CountedGraph::sLive, 4) << "the source's and the assigned copy's graph objects are left";
}

// The inner block ends the life of the record and of the local graph object before the last count
// is read, so that count covers the record's destructor too.
TEST_F(RecordFixture, GraphObjectsAreClonedPerSetupAndFreedWhenReplaced) {
    {
        sCONTROL_PARAM record;
        auto graph = Graph({1});
        // Without a setup argument the object goes to both setups. Together with the local one
        // that makes 1 + 2 = 3 live objects.
        record.SetGraphDataObject(graph.get());
        EXPECT_EQ(CountedGraph::sLive, 3) << "one clone per setup";
        EXPECT_NE(record.GetGraphDataObject(eSetupA), record.GetGraphDataObject(eSetupB));
        record.SetGraphDataObject(eSetupB, Graph({2, 3}).get());
        EXPECT_EQ(CountedGraph::sLive, 3) << "the replaced one is freed";
        EXPECT_EQ(record.GetGraphSize(eSetupB), 2u);
        EXPECT_EQ(record.GetGraphSizeInBytes(eSetupB), 2 * sizeof(double));
        EXPECT_EQ(static_cast<double*>(record.GetGraph(eSetupB))[1], 3);
        // Before the swap A holds {1} and B holds {2, 3}, so both lengths and values show that the
        // two changed places.
        record.SwapGraphDataObject(eSetupA, eSetupB);
        EXPECT_EQ(ElementsOf(record, eSetupA), (std::vector<double>{2, 3}));
        EXPECT_EQ(ElementsOf(record, eSetupB), (std::vector<double>{1}));
        // The sizes are 2 in A and 1 in B at this point. The call names no setup and brings both
        // to 4.
        EXPECT_EQ(record.ResizeGraph(4), 0);
        EXPECT_EQ(record.GetGraphSize(eSetupA), 4u);
        EXPECT_EQ(record.GetGraphSize(eSetupB), 4u);
        // Leaves the local object and B's clone, 2 in all. A cleared setup answers with a null
        // graph and size 0. Clearing without a setup then takes B's clone too, and only the local
        // object remains.
        record.ClearGraphDataObject(eSetupA);
        EXPECT_EQ(record.GetGraph(eSetupA), nullptr);
        EXPECT_EQ(record.GetGraphSize(eSetupA), 0u);
        EXPECT_EQ(CountedGraph::sLive, 2);
        record.ClearGraphDataObject();
        EXPECT_EQ(CountedGraph::sLive, 1);
        // Fills the record again, so that its destructor has graph objects, an extension and data
        // to free at the end of the block.
        record.SetGraphDataObject(graph.get());
        record.SetParamExtension(std::make_unique<CountedExtension>());
        record.SetParamExtensionData(eSetupA, Data(1));
        record.SetParamExtensionData(eSetupA, Data(2));
        EXPECT_EQ(CountedData::sLive, 1) << "replaced data is freed";
    }
    EXPECT_EQ(CountedGraph::sLive, 0);
}

// A registration is the pair of key and control, so one control may stand under several keys and
// is then notified once for each of them.
TEST_F(RecordFixture, ControllersKeepRegistrationOrder) {
    RecordingControl first("first", log);
    RecordingControl second("second", log);
    ZCBaseControl notDrawn;
    sCONTROL_PARAM record;
    record.AddController(1, &first);
    record.AddController(1, &first);
    record.AddController(2, &second);
    record.AddController(3, &first);
    record.AddController(4, &notDrawn);
    record.AddController(5, nullptr);
    ASSERT_EQ(record.GetControllers().size(), 3u) << "same pair once; a control that is not drawn, or null, never";
    EXPECT_TRUE(record.ControllerExists(3, &first));
    EXPECT_FALSE(record.ControllerExists(2, &first));
    record.UpdateControllers();
    EXPECT_EQ(log, (std::vector<std::string>{"first pointer 1", "second pointer 2", "first pointer 3"}));

    // Both halves of the pair must match. Key 2 belongs to the second control, and the first is
    // registered under 1 and 3, so nothing is removed and the result is -1.
    EXPECT_EQ(record.RemoveController(2, &first), -1);
    EXPECT_EQ(record.GetControllers().size(), 3u);
    EXPECT_EQ(record.RemoveController(1, &first), 0);
    // Drops the three pointer entries, so the next comparison sees the disabled calls alone.
    // Removing key 1 must leave the other two in their old order.
    log.clear();
    record.UpdateDisabledMode(true, eSetupB);
    EXPECT_EQ(record.bDisabled[eSetupB], 1);
    EXPECT_EQ(log, (std::vector<std::string>{"second disabled 2", "first disabled 3"}));

    ZTParamFlags flags;
    flags.set(eFlagConstantDisabled);
    record.SetFlags(flags);
    record.UpdateDisabledMode(false, eSetupA);
    EXPECT_EQ(record.bDisabled[eSetupA], 1) << "a constantly disabled parameter stays disabled";
}

TEST_F(RecordFixture, CopySetupCopiesValuesGraphAndExtensionData) {
    sCONTROL_PARAM record;
    record.SetParamExtension(std::make_unique<CountedExtension>());
    record.dState[eSetupA] = 250;
    record.SetGraphDataObject(eSetupA, Graph({5}).get());
    record.SetParamExtensionData(eSetupA, Data(1));
    record.SetParamExtensionData(eSetupB, Data(2));
    // The address tells the two ways of copying apart: copied content keeps the object at this
    // address, a replacement would not.
    ZCParamExtension::Data* target = record.GetParamExtensionData(eSetupB);

    record.CopySetup(eSetupA, eSetupB);
    EXPECT_EQ(record.dState[eSetupB], 250);
    EXPECT_EQ(ElementsOf(record, eSetupB), (std::vector<double>{5}));
    EXPECT_EQ(record.GetParamExtensionData(eSetupB), target) << "both had data: the content is copied";
    EXPECT_EQ(ValueOf(record, eSetupB), 1);

    record.SetParamExtensionData(eSetupA, nullptr);
    record.ClearGraphDataObject(eSetupA);
    record.CopySetup(eSetupA, eSetupB);
    EXPECT_EQ(record.GetGraphDataObject(eSetupB), nullptr) << "a source without graph object clears the target's";
    EXPECT_EQ(record.GetParamExtensionData(eSetupB), nullptr) << "only the target had data: it is deleted";

    record.SetParamExtensionData(eSetupB, Data(3));
    // Setup A lost its data above, so this hands the extension a null pointer before the copy
    // gives A data of its own.
    record.GetParamExtension()->SetDataPtr(record.GetParamExtensionData(eSetupA));
    record.CopySetup(eSetupB, eSetupA);
    EXPECT_EQ(ValueOf(record, eSetupA), 3) << "only the source had data: the target gets a copy";
    EXPECT_NE(record.GetParamExtensionData(eSetupA), record.GetParamExtensionData(eSetupB));
}

TEST_F(RecordFixture, ExtensionNeverPointsAtFreedData) {
    sCONTROL_PARAM record;
    record.SetParamExtension(std::make_unique<CountedExtension>());
    record.SetParamExtensionData(eSetupA, Data(1));
    record.GetParamExtension()->SetDataPtr(record.GetParamExtensionData(eSetupA));
    // Frees the object the extension points at. The record has to move that pointer to the new
    // data, or the extension would keep a dangling one.
    record.SetParamExtensionData(eSetupA, Data(2));
    EXPECT_EQ(record.GetParamExtension()->GetDataPtr(), record.GetParamExtensionData(eSetupA));
}

TEST_F(RecordFixture, ResetMembersReleasesObjectsAndKeepsTheLists) {
    RecordingControl control("c", log);
    sCONTROL_PARAM record;
    record.SetScaleToggle(4);
    record.SetGraphDataObject(Graph({1}).get());
    record.SetParamExtension(std::make_unique<CountedExtension>());
    record.SetParamExtensionData(eSetupB, Data(1));
    record.AddController(1, &control);
    record.m_LinkGroups = {3};
    record.m_SubViewControls = {8};
    record.m_SubViewRegistration[1] = 2;
    record.SetMouseAccelerationValue(2);
    record.SetMouseDeltaFunc(Doubled);
    record.m_dDragStartState = 10;
    record.m_CurrentImageIndex[1] = 6;

    record.ResetMembers();
    // The record is still alive here, so the zero is the work of ResetMembers and not of the
    // destructor.
    EXPECT_EQ(CountedGraph::sLive + CountedExtension::sLive + CountedData::sLive, 0);
    EXPECT_EQ(record.ParamType, eParamTypeNotSet);
    EXPECT_EQ(record.GetControllers().size(), 1u);
    EXPECT_EQ(record.m_LinkGroups, (std::vector<int32_t>{3}));
    EXPECT_EQ(record.m_SubViewControls, (std::vector<uint64_t>{8}));
    EXPECT_EQ(record.m_SubViewRegistration[1], sCONTROL_PARAM::kNoSubView);
    EXPECT_EQ(record.GetMouseAccelerationValue(), -1.0);
    EXPECT_EQ(record.GetMouseDeltaFunc(), nullptr);
    EXPECT_EQ(record.m_dDragStartState, -1.0);
    EXPECT_EQ(record.m_CurrentImageIndex[1], -1);
}

TEST_F(RecordFixture, DefaultMouseDeltaFollowsAccelerationAndType) {
    struct Case {
        bool discrete;
        double acceleration;
        double delta;
        double step;
    };
    // An acceleration of -1 selects the built-in step: a toggle turns 25 into 20, -25 into -20 and
    // 3 into 6, while a linear scale passes 25 through. With 0.5 the type no longer matters and 25
    // * 0.5 = 12.5 comes out for both.
    const Case cases[] = {
        {true, -1, 25, 20}, {true, -1, -25, -20}, {true, -1, 3, 6}, {false, -1, 25, 25},
        {false, 0.5, 25, 12.5}, {true, 0.5, 25, 12.5},
    };
    for (const Case& c : cases) {
        sCONTROL_PARAM record;
        if (c.discrete)
            record.SetScaleToggle(4);
        else
            record.SetScaleLin(0, 1, 1);
        record.SetMouseAccelerationValue(c.acceleration);
        EXPECT_DOUBLE_EQ(record.DefaultMouseDelta(c.delta), c.step) << c.discrete << " " << c.acceleration;
    }
    sCONTROL_PARAM record;
    record.SetMouseDeltaFunc(Doubled);
    record.SetMouseDeltaFunc(nullptr);
    EXPECT_EQ(record.GetMouseDeltaFunc(), &Doubled) << "null keeps the previous function";
}
