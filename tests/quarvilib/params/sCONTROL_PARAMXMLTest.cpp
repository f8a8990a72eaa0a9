/*
 * Checks the description that stands between a parameter's XML element and its record: reading an
 * element into it, building a record from it, describing an existing record and writing the
 * description back to XML. Reading accumulates, so a second element read into the same description
 * acts as a child that extends or overrides its parent, and tests that need a fresh start call
 * MembersDefaults first. Functions, draw classes and extensions appear in the XML as names, which
 * the description resolves through registries given to its constructor. Counted helper classes
 * show whether clones and originals are freed.
 */
#include "quarvilib/params/sCONTROL_PARAMXML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/ScaleFunctions.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "tests/quarvilib/params/ParamsTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::CountedData;
using tonaro::testing::CountedExtension;
using tonaro::testing::CountedGraph;
using tonaro::testing::ParseXML;
using XML::CXMLElement;

namespace {

// Registered under its own name, so a test can follow the name from XML to the function pointer in
// the record and back.
double Thirds(double delta) { return delta / 3; }
double Squared(double state, const sSCALE_INFO*) { return state * state; }
// Inverse of Squared for values from zero up. Negative input is raised to zero first, because the
// square root of a negative number is NaN.
double Root(double realWorld, const sSCALE_INFO*) { return std::sqrt(std::max(realWorld, 0.0)); }

// Builds a new set at each call, so two descriptions share no registry but know the same names.
// CountedGraph stands under two keys because a DrawClass element may give a DataType or leave it
// out: Type Counted with DataType double looks up Counted_double, without it Counted.
ParamNameRegistries Registries() {
    ParamNameRegistries registries;
    InsertFrameworkDisplayFunctions(registries.m_DisplayFunctions);
    registries.m_ScaleFunctions[ZTRegistryName("squared")] = {Squared, Root};
    registries.m_MouseDeltaFunctions[ZTRegistryName("Thirds")] = Thirds;
    AddGraphDataFactories(registries.m_DrawClasses);
    registries.m_DrawClasses[ZTRegistryName("Counted_double")] = ZCGraphDataBase::factory<CountedGraph>;
    registries.m_DrawClasses[ZTRegistryName("Counted")] = ZCGraphDataBase::factory<CountedGraph>;
    registries.m_ParamExtensions[ZTRegistryName("Counted")] = ZCParamExtension::factory<CountedExtension>;
    return registries;
}

/** The element of every kind the reader knows, and some it does not. */
const char* const kFullParameter = R"(<Parameter Name="Cutoff">
  <Scale>
    <Minimum>20</Minimum><Maximum>20000</Maximum><Var>2</Var><Resolution>0.5</Resolution>
    <NumberOfStates>501</NumberOfStates><OmitFromMap>4 -5</OmitFromMap><OmitFromMap>6</OmitFromMap>
    <ScaleType>logarithmic</ScaleType>
  </Scale>
  <Flags><NoDisplay/><Drag/><SetupsCommon/><Lab value="false"/><Mystery/></Flags>
  <ResetValue Type="RealWorld">1000</ResetValue>
  <InitialValue Type="double">0.5</InitialValue>
  <MouseAcceleration Type="double">0.25</MouseAcceleration>
  <Label>Cut</Label><Units>Hz</Units>
  <MouseDeltaFunction>Thirds</MouseDeltaFunction>
  <DisplayFunction>DisplayFloat0WithHz</DisplayFunction>
  <DisplayStrings><RealWorld String="two" Value="2"/><RealWorld String="none"/><RealWorld String="neg" Value="-1"/></DisplayStrings>
  <ExtensionClass Type="Counted" Colour="red"/>
  <DrawClass Type="Counted" DataType="double"><DataSize>3</DataSize></DrawClass>
  <LinkGroups>1, 2 3</LinkGroups>
  <LinkGroupsThisParamControls>
    <Group><GroupNumbers>7 8</GroupNumbers><LinkEnabledValue>0.5</LinkEnabledValue><LinkFunction>FollowTheLeaderFunction</LinkFunction></Group>
    <Group><GroupNumbers>9</GroupNumbers></Group>
    <Group><GroupNumbers>10</GroupNumbers><LinkFunction>Abs</LinkFunction></Group>
  </LinkGroupsThisParamControls>
  <Unknown>ignored</Unknown>
</Parameter>)";

struct ParamXMLFixture : ::testing::Test {
    // The description is a fixture member and is destroyed only after TearDown. Resetting it first
    // releases its extension and graph object; otherwise they would still be counted here.
    void TearDown() override {
        description.MembersDefaults();
        EXPECT_EQ(CountedGraph::sLive + CountedExtension::sLive + CountedData::sLive, 0) << "nothing left behind";
    }
    // The element lives only for this call, so the description may not keep pointers into it.
    // Nothing is reset beforehand: repeated calls build on what earlier ones read.
    int Read(const std::string& xml) {
        const CXMLElement element = ParseXML(xml);
        return description.ReadFromXML(&element);
    }
    ZTResContainerType* container = nullptr;
    // Uses the container, so it has to be declared after it; members are initialised in the order
    // of declaration.
    sCONTROL_PARAMXML description{container, Registries()};
};

} // namespace

TEST_F(ParamXMLFixture, ParameterElementGivesEveryMember) {
    ASSERT_EQ(Read(kFullParameter), 0);
    const sCONTROL_PARAMXML& d = description;
    EXPECT_STREQ(d.m_Name.c_str(), "Cutoff");
    EXPECT_EQ(d.m_Minimum, 20);
    EXPECT_EQ(d.m_Maximum, 20000);
    EXPECT_EQ(d.m_Var, 2);
    EXPECT_EQ(d.m_Resolution, 0.5);
    EXPECT_EQ(d.m_NumStates, 501);
    // The values of repeated OmitFromMap elements are appended: 4 and -5 from the first, 6 from
    // the second.
    EXPECT_EQ(d.m_OmitFromMap, (std::vector<int32_t>{4, -5, 6}));
    EXPECT_STREQ(d.m_ScaleType.c_str(), "logarithmic");
    // Three bits for NoDisplay, Drag and SetupsCommon. Lab is given as false and Mystery is not a
    // known flag, so neither adds a bit.
    EXPECT_EQ(d.m_Flags.to_value(), (1u << 1) | (1u << 3) | (1u << 18));
    EXPECT_STREQ(d.m_ResetValueType.c_str(), "RealWorld");
    EXPECT_EQ(d.m_ResetValue, 1000);
    EXPECT_STREQ(d.m_InitialValueType.c_str(), "double");
    EXPECT_EQ(d.m_InitialValue, 0.5);
    EXPECT_STREQ(d.m_MouseAccelerationType.c_str(), "double");
    EXPECT_EQ(d.m_MouseAcceleration, 0.25);
    EXPECT_STREQ(d.m_Label.c_str(), "Cut");
    EXPECT_STREQ(d.m_Units.c_str(), "Hz");
    EXPECT_STREQ(d.m_MouseDeltaFuncName.c_str(), "Thirds");
    EXPECT_STREQ(d.m_DisplayFuncName.c_str(), "DisplayFloat0WithHz");
    // Value is the index into the list: "two" with 2 lands at position 2 and makes the list three
    // long. The negative index does not lengthen it.
    ASSERT_EQ(d.m_DisplayStrings.size(), 3u);
    EXPECT_STREQ(d.m_DisplayStrings[2].c_str(), "two");
    ASSERT_NE(d.m_Extension, nullptr);
    // The unchecked cast holds because CountedExtension is the only extension class in the
    // registries. The colour shows that the extension read its own attributes.
    EXPECT_EQ(static_cast<CountedExtension*>(d.m_Extension.get())->Colour(), "red");
    ASSERT_NE(d.m_GraphData, nullptr);
    EXPECT_EQ(d.m_GraphData->GetGraphSize(), 3u) << "the graph object read its element";
    EXPECT_EQ(d.m_LinkGroups, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(d.m_ControlledLinkGroups.size(), 2u) << "a group without link function adds nothing";
    EXPECT_EQ(d.m_ControlledLinkGroups[0].m_GroupNumbers, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(d.m_ControlledLinkGroups[0].m_LinkEnabledValue, 0.5);
    EXPECT_STREQ(d.m_ControlledLinkGroups[0].m_LinkFunction.c_str(), "FollowTheLeader") << "cut at 15";
    // This is the third group of the element, moved up because the second was dropped. It names no
    // LinkEnabledValue and so keeps -1.
    EXPECT_EQ(d.m_ControlledLinkGroups[1].m_LinkEnabledValue, -1.0);
}

// In each case a parent and then a child are read into one description, and the result must be the
// parent's content with the child's changes applied.
TEST_F(ParamXMLFixture, ParentsAreExtendedAndOverridden) {
    struct Case {
        const char* parent;
        const char* child;
        uint32_t flags;
        bool extension;
    };
    // A flag given as off is removed from the parent's set, and ResetAllFlags set to true empties
    // that set. Set to yes it does not, so bit 1 survives in the third row. DeleteParentValue is a
    // reserved extension type that removes the parent's extension; an unregistered type or a
    // missing one leaves it in place.
    const Case cases[] = {
        {"<Flags><NoDisplay/><AlwaysUpdate/></Flags>", R"(<Flags><NoDisplay value="off"/></Flags>)", 1u << 4, false},
        {"<Flags><NoDisplay/></Flags>", R"(<Flags ResetAllFlags="true"/>)", 0, false},
        {"<Flags><NoDisplay/></Flags>", R"(<Flags ResetAllFlags="yes"><Drag value="no"/></Flags>)", 1u << 1, false},
        {"<Flags/>", R"(<Flags><DontUpdateWhileDrag value="1"/></Flags>)", 1u << 3, false},
        {R"(<ExtensionClass Type="Counted"/>)", R"(<ExtensionClass Type="DeleteParentValue"/>)", 0, false},
        {R"(<ExtensionClass Type="Counted"/>)", R"(<ExtensionClass Type="Unregistered"/>)", 0, true},
        {R"(<ExtensionClass Type="Counted"/>)", "<ExtensionClass/>", 0, true},
    };
    for (const Case& c : cases) {
        description.MembersDefaults();
        Read(std::string("<Parameter Name=\"P\">") + c.parent + "</Parameter>");
        Read(std::string("<Parameter>") + c.child + "</Parameter>");
        EXPECT_EQ(description.m_Flags.to_value(), c.flags) << c.child;
        EXPECT_EQ(description.m_Extension != nullptr, c.extension) << c.child;
        // The name is not inherited: the child has no Name attribute, so the parent's "P" gives
        // way to the default name.
        EXPECT_STREQ(description.m_Name.c_str(), "Unknown Name");
    }
}

TEST_F(ParamXMLFixture, ValueElementsNeedTheirType) {
    Read(R"(<Parameter><InitialValue Type="state">300</InitialValue></Parameter>)");
    // The description is not reset between the two reads, so the 300 from the first is still there
    // when the element without Type arrives.
    Read("<Parameter><InitialValue>0.5</InitialValue></Parameter>");
    EXPECT_EQ(description.m_InitialValue, 300) << "without Type the value is kept";
    EXPECT_TRUE(description.m_InitialValueType.empty()) << "and the type emptied";
}

TEST_F(ParamXMLFixture, DisplayStringsGrowToTheirIndexWithinABound) {
    Read(R"(<Parameter><DisplayStrings><RealWorld String="five" Value="5"/></DisplayStrings></Parameter>)");
    // Index 5 needs 5 + 1 = 6 entries; those before it are filled with empty strings.
    ASSERT_EQ(description.m_DisplayStrings.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(description.m_DisplayStrings[std::size_t(i)].empty());
    EXPECT_STREQ(description.m_DisplayStrings[5].c_str(), "five");
    // Growing the list to this index would take two billion strings of fixed size. The index is
    // ignored and the list stays as the first read left it.
    Read(R"(<Parameter><DisplayStrings><RealWorld String="far" Value="2000000000"/></DisplayStrings></Parameter>)");
    EXPECT_EQ(description.m_DisplayStrings.size(), 6u) << "an index past the bound asks for no memory";
}

TEST_F(ParamXMLFixture, DrawClassKeyJoinsTypeAndDataType) {
    Read(R"(<Parameter><DrawClass Type="GraphData" DataType="double"/></Parameter>)");
    ASSERT_NE(description.m_GraphData, nullptr);
    // The key here is GraphData_double, which no line of Registries adds by hand; it comes from
    // AddGraphDataFactories. The dynamic cast confirms that the element type fits the key.
    EXPECT_NE(dynamic_cast<ZCGraphData<double>*>(description.m_GraphData.get()), nullptr);
    Read(R"(<Parameter><DrawClass Type="GraphData"/></Parameter>)");
    EXPECT_NE(description.m_GraphData, nullptr) << "an unregistered key changes nothing";
}

// Text such as inf or nan parses as a floating-point number, so it has to be refused explicitly.
// The read reports the error, and the member concerned stays at its default.
TEST_F(ParamXMLFixture, NumbersThatAreNotFiniteAreRefused) {
    const char* cases[] = {
        "<Scale><Minimum>inf</Minimum></Scale>",
        "<Scale><Resolution>nan</Resolution></Scale>",
        R"(<InitialValue Type="RealWorld">-inf</InitialValue>)",
        R"(<Scale><ScaleType Type="toggleRanges"><RealWorld>1 nan</RealWorld></ScaleType></Scale>)",
        ("<LinkGroupsThisParamControls><Group><GroupNumbers>1</GroupNumbers><LinkEnabledValue>inf"
         "</LinkEnabledValue><LinkFunction>F</LinkFunction></Group></LinkGroupsThisParamControls>"),
    };
    for (const char* c : cases) {
        description.MembersDefaults();
        EXPECT_EQ(Read(std::string("<Parameter>") + c + "</Parameter>"), eNotANumber) << c;
        EXPECT_EQ(description.m_Minimum, 0) << c;
        EXPECT_EQ(description.m_Resolution, 1) << c;
        EXPECT_EQ(description.m_InitialValue, 0) << c;
        // In the toggleRanges row the valid 1 in front of nan is not kept either: one bad number
        // discards the list.
        EXPECT_TRUE(description.m_RealWorld.empty()) << c;
    }
    // Finite values out of the scale's range are limited as LimitRealWorld does.
    description.MembersDefaults();
    // Huge but finite, so the read accepts it and the limit applies only when the record is built.
    // The scale runs from the default minimum 0 to 10, which makes the real-world value 10 and
    // puts the state at the top, 1000.
    Read(R"(<Parameter><Scale><Maximum>10</Maximum><ScaleType>linear</ScaleType></Scale>)"
         R"(<InitialValue Type="RealWorld">1e300</InitialValue></Parameter>)");
    sCONTROL_PARAM record;
    description.WriteDataToMembers(record);
    EXPECT_EQ(record.dInitialRealWorld, 10);
    EXPECT_EQ(record.dState[eSetupA], 1000);
}

// Calls the preparation step directly, without building a record, so its effect on the two lists
// can be read from the description.
TEST_F(ParamXMLFixture, ToggleMapIsEvenedOutAndOmitsValues) {
    struct Case {
        std::vector<double> states;
        std::vector<double> realWorlds;
        int displayStrings;
        std::vector<int32_t> omit;
        std::vector<double> statesAfter;
        std::vector<double> realWorldsAfter;
    };
    // In the first row omitting 2 removes that real-world value and shortens the states from the
    // end, so they stay 0, 1, 2 without a gap. States in steps of 2, or three display strings for
    // four values, switch the omission off. An empty list is filled from the other one: real-world
    // values repeat the states, and states count up from 0. Two filled lists of different length,
    // as with 3 and 2, are both cleared. In the last row 9 is not in the map and is passed over,
    // while 1 is still omitted.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}, 4, {2}, {0, 1, 2}, {0, 1, 3}},
        {{0, 2, 4, 6}, {0, 1, 2, 3}, 4, {2}, {0, 2, 4, 6}, {0, 1, 2, 3}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}, 3, {2}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {{0, 1, 2}, {}, 0, {}, {0, 1, 2}, {0, 1, 2}},
        {{}, {5, 6}, 0, {}, {0, 1}, {5, 6}},
        {{0, 1, 2}, {5, 6}, 0, {}, {}, {}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}, 4, {9, 1}, {0, 1, 2}, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        description.MembersDefaults();
        description.m_ScaleType = "toggleMap";
        description.m_State = c.states;
        description.m_RealWorld = c.realWorlds;
        description.m_DisplayStrings.assign(std::size_t(c.displayStrings), ZCFixedString<127>("name"));
        description.m_OmitFromMap = c.omit;
        description.handleToggleMapWriteToParam();
        EXPECT_EQ(description.m_State, c.statesAfter);
        EXPECT_EQ(description.m_RealWorld, c.realWorldsAfter);
    }
    description.MembersDefaults();
    description.m_State = description.m_RealWorld = {0, 1, 2, 3};
    // Different names show which entry is touched. The list keeps its length and "d" its position,
    // although the state and real-world lists each lose an entry.
    description.m_DisplayStrings = {"a", "b", "c", "d"};
    description.m_OmitFromMap = {2};
    description.handleToggleMapWriteToParam();
    EXPECT_TRUE(description.m_DisplayStrings[2].empty()) << "the omitted value's display string is emptied";
    EXPECT_STREQ(description.m_DisplayStrings[3].c_str(), "d");
}

TEST_F(ParamXMLFixture, WriteDataToMembersBuildsTheRecord) {
    ASSERT_EQ(Read(kFullParameter), 0);
    sCONTROL_PARAM record;
    // A recognisable old list, so the test can tell whether the display strings were copied or
    // exchanged.
    record.m_svDisplayNames = {"previous"};
    ASSERT_EQ(description.WriteDataToMembers(record), 0);
    EXPECT_STREQ(record.m_sName.c_str(), "Cutoff");
    EXPECT_STREQ(record.m_sDisplayFuncName.c_str(), "DisplayFloat0WithHz");
    EXPECT_STREQ(record.m_scale_type.c_str(), "logarithmic");
    // State 1000 is the top of the scale and must give the maximum. The logarithmic calculation is
    // not expected to hit 20000 exactly, hence the tolerance.
    EXPECT_NEAR(record.ScaleFunc(1000, &record.fScale), 20000, 0.5);
    EXPECT_EQ(record.m_nStatesNum, 501);
    // The states span 0 to 1000, and 501 of them leave 500 intervals: 1000 / 500 = 2.
    EXPECT_EQ(record.m_dStateStep, 2);
    // The initial value 0.5 has the type double, a fraction of the whole range, so it becomes
    // state 0.5 * 1000 = 500. Both setups start from it.
    EXPECT_EQ(record.dInitialState, 500);
    EXPECT_EQ(record.dState[eSetupB], 500);
    EXPECT_EQ(record.GetFlags(), description.m_Flags);
    ZCFixedString<31> text;
    record.GetDisplayFunc()(0, 632, text);
    EXPECT_STREQ(text.c_str(), "632 Hz");
    EXPECT_EQ(record.GetMouseDeltaFunc(), &Thirds);
    EXPECT_EQ(record.GetMouseAccelerationValue(), 0.25);
    EXPECT_STREQ(record.mUnitsString.c_str(), "Hz");
    ASSERT_EQ(record.m_svDisplayNames.size(), 3u) << "the display strings move into the record";
    // The lists are exchanged, so the description no longer holds its strings afterwards. Writing
    // it to a second record would pass on the first record's old list instead.
    ASSERT_EQ(description.m_DisplayStrings.size(), 1u) << "and the record's previous list comes back";
    EXPECT_EQ(record.m_LinkGroups, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(record.m_ControlledLinkGroups.size(), 2u);
    ASSERT_NE(record.GetParamExtension(), nullptr);
    // The record gets an extension of its own, and the description keeps the original, so neither
    // depends on the lifetime of the other.
    EXPECT_NE(record.GetParamExtension(), description.m_Extension.get());
    EXPECT_NE(record.GetParamExtensionData(eSetupA), nullptr);
    EXPECT_NE(record.GetParamExtensionData(eSetupB), nullptr);
    EXPECT_EQ(record.GetParamExtension()->GetDataPtr(), record.GetParamExtensionData(eSetupA));
    EXPECT_EQ(record.GetGraphSize(eSetupA), 3u);
    EXPECT_NE(record.GetGraphDataObject(eSetupA), record.GetGraphDataObject(eSetupB));
    EXPECT_EQ(CountedGraph::sLive, 3) << "the description's object and one clone per setup";
}

TEST_F(ParamXMLFixture, WriteDataToMembersHandlesSpecialNames) {
    // For a toggle, Resolution gives the number of states, 3 here. DisplayTheSame is not looked up
    // like an ordinary display function: it sets a flag, and the display function then returns the
    // string last set on the record.
    Read(R"(<Parameter><Scale><Resolution>3</Resolution><ScaleType>toggle</ScaleType></Scale>)"
         R"(<Flags><ConstantDisabled/></Flags><DisplayFunction>DisplayTheSame</DisplayFunction></Parameter>)");
    sCONTROL_PARAM record;
    description.WriteDataToMembers(record);
    EXPECT_TRUE(record.GetFlags().test(eFlagKeepValueText)) << "DisplayTheSame keeps the value text";
    EXPECT_EQ(record.bDisabled[eSetupA], 1);
    EXPECT_EQ(record.bDisabled[eSetupB], 1);
    EXPECT_EQ(record.m_nStatesNum, 3);
    record.SetValueString("by the algorithm");
    ZCFixedString<31> text;
    record.GetDisplayFunc()(0, 0, text);
    EXPECT_STREQ(text.c_str(), "by the algorithm");

    // Clears the flags and the display function of the first half, which would otherwise carry
    // over into the next description.
    description.MembersDefaults();
    Read(R"(<Parameter><Scale><Minimum>2</Minimum><ScaleType>squared</ScaleType></Scale>)"
         R"(<DisplayFunction>NotRegistered</DisplayFunction></Parameter>)");
    sCONTROL_PARAM user;
    description.WriteDataToMembers(user);
    // A scale type that is not built in is looked up by name in the registry, which supplies the
    // function and its inverse as a pair. Both must arrive in the record, each in its own place.
    EXPECT_EQ(user.ScaleFunc, &Squared);
    EXPECT_EQ(user.InverseScaleFunc, &Root);
    // The text is filled beforehand because an empty result could otherwise come from a function
    // that never wrote to it.
    text = "left over";
    user.GetDisplayFunc()(0, 5, text);
    EXPECT_TRUE(text.empty()) << "an unregistered display function displays nothing";
}

TEST_F(ParamXMLFixture, DegenerateScalesFromXMLFallBackToUnitLinear) {
    // Each row lacks something its scale needs: the logarithm has no value at a minimum of 0, a
    // single state leaves no interval to divide the range by, and two states cannot be paired with
    // three real-world values. The last row has no ranges at all.
    const char* cases[] = {
        "<Resolution>0</Resolution><ScaleType>linear</ScaleType>",
        "<Minimum>0</Minimum><Maximum>100</Maximum><ScaleType>logarithmic</ScaleType>",
        "<NumberOfStates>1</NumberOfStates><ScaleType>linear</ScaleType>",
        "<Resolution>0</Resolution><ScaleType>toggle</ScaleType>",
        R"(<ScaleType Type="linearRanges"><State>0 1000</State><RealWorld>1 2 3</RealWorld></ScaleType>)",
        R"(<ScaleType Type="toggleRanges"/>)",
    };
    for (const char* c : cases) {
        description.MembersDefaults();
        Read(std::string("<Parameter><Scale>") + c + "</Scale></Parameter>");
        sCONTROL_PARAM record;
        // The error is reported, yet the record is still filled with a working scale: linear,
        // reaching 1 at state 1000. Callers that ignore the result get that scale and not a
        // half-built one.
        EXPECT_EQ(description.WriteDataToMembers(record), eOutOfRangeNumber) << c;
        EXPECT_STREQ(record.m_scale_type.c_str(), "linear") << c;
        EXPECT_EQ(record.ScaleFunc(1000, &record.fScale), 1) << c;
    }
}

TEST_F(ParamXMLFixture, WritingThenReadingGivesTheSameDescription) {
    // The values differ from the defaults, so a member the writer forgot would be noticed on
    // reading back. The 0.1 has no exact binary form and is compared exactly, so the written text
    // needs enough digits to restore the same double.
    ASSERT_EQ(Read(R"(<Parameter Name="Mode">
      <Scale><Minimum>-1.5</Minimum><Maximum>3</Maximum><Var>0.25</Var><Resolution>1</Resolution>
        <ScaleType Type="toggleMap"><State>0 1 2</State><RealWorld>-1.5 0.1 3</RealWorld></ScaleType></Scale>
      <Flags><DisplayOnlyParam/><NoDisplay/><Drag/><PositiveTextEntryToNegative/><AlwaysUpdate/><DontSaveToPreset/>
        <DontReadFromPreset/><DontRecordUndo/><ConstantDisabled/><AvoidValidation/><LoadFromHostOnly/></Flags>
      <InitialValue Type="state">1</InitialValue><ResetValue Type="RealWorld">3</ResetValue>
      <Label>M</Label><Units>u</Units><DisplayFunction>DisplayOnOff</DisplayFunction>
      <MouseDeltaFunction>Thirds</MouseDeltaFunction><ExtensionClass Type="Counted" Colour="blue"/>
      <DrawClass Type="Counted"><DataSize>4</DataSize></DrawClass>
      <MouseAcceleration Type="double">2</MouseAcceleration></Parameter>)"),
              0);
    CXMLElement written("Parameter", "");
    description.WriteToXML(&written);
    std::string text;
    // The text is only shown when a check fails. The second description reads the element tree
    // itself, not this string.
    XML::CXMLTreeBuilder(written).WriteToString(text);

    // A new description rather than a reset one, so nothing of the first read can stand in for a
    // value missing from the XML. It needs the same registered names to create the extension and
    // the graph object.
    sCONTROL_PARAMXML again(container, Registries());
    ASSERT_EQ(again.ReadFromXML(&written), 0) << text;
    EXPECT_STREQ(again.m_Name.c_str(), "Mode");
    EXPECT_EQ(again.m_Minimum, -1.5);
    EXPECT_EQ(again.m_Maximum, 3);
    EXPECT_EQ(again.m_Var, 0.25);
    EXPECT_STREQ(again.m_ScaleType.c_str(), "toggleMap");
    EXPECT_EQ(again.m_State, description.m_State);
    EXPECT_EQ(again.m_RealWorld, description.m_RealWorld);
    EXPECT_EQ(again.m_Flags, description.m_Flags) << text;
    EXPECT_EQ(again.m_InitialValue, 1);
    EXPECT_STREQ(again.m_InitialValueType.c_str(), "state");
    EXPECT_EQ(again.m_ResetValue, 3);
    EXPECT_STREQ(again.m_ResetValueType.c_str(), "RealWorld");
    EXPECT_STREQ(again.m_Label.c_str(), "M");
    EXPECT_STREQ(again.m_Units.c_str(), "u");
    EXPECT_STREQ(again.m_DisplayFuncName.c_str(), "DisplayOnOff");
    EXPECT_STREQ(again.m_MouseDeltaFuncName.c_str(), "Thirds");
    ASSERT_NE(again.m_Extension, nullptr);
    EXPECT_EQ(static_cast<CountedExtension*>(again.m_Extension.get())->Colour(), "blue");
    ASSERT_NE(again.m_GraphData, nullptr) << text;
    EXPECT_EQ(again.m_GraphData->GetGraphSize(), 4u);
    EXPECT_EQ(again.m_MouseAcceleration, 2);
    EXPECT_STREQ(again.m_MouseAccelerationType.c_str(), "double");
}

TEST_F(ParamXMLFixture, WriterLeavesOutWhatIsDefault) {
    // Lab is a flag the reader knows but the writer does not list. With no other flag set, an
    // empty Flags element would be left, and it must not be written.
    Read(R"(<Parameter Name="Plain"><Scale><ScaleType>linear</ScaleType></Scale><Flags><Lab/></Flags>
            <InitialValue Type="state">0</InitialValue></Parameter>)");
    CXMLElement written("Parameter", "");
    description.WriteToXML(&written);
    std::vector<std::string> names;
    for (const CXMLElement* child : written.GetSubElements())
        names.push_back(child->GetName().c_str());
    // The order matters as well as the names, since the vectors are compared element by element.
    // MouseAcceleration is written even though the element that was read did not contain it.
    EXPECT_EQ(names, (std::vector<std::string>{"Scale", "InitialValue", "MouseAcceleration"}))
        << "no Flags for flags the writer does not list, no ResetValue equal to the initial value";
    EXPECT_EQ(written.SubElement("Scale")->SubElement("Var"), nullptr);
    ZCFixedString<31> type;
    written.SubElement("InitialValue")->GetAttrib("Type", type);
    EXPECT_STREQ(type.c_str(), "state");
}

// Goes the way back from a record to a description. The second description starts from its
// defaults, so what it holds afterwards was taken from the record.
TEST_F(ParamXMLFixture, ReadDataFromMembersDescribesARecord) {
    Read(kFullParameter);
    sCONTROL_PARAM record;
    description.WriteDataToMembers(record);
    sCONTROL_PARAMXML described(container, Registries());
    described.ReadDataFromMembers(record);
    EXPECT_STREQ(described.m_Name.c_str(), "Cutoff");
    EXPECT_STREQ(described.m_MouseDeltaFuncName.c_str(), "Thirds");
    EXPECT_STREQ(described.m_DisplayFuncName.c_str(), "DisplayFloat0WithHz");
    EXPECT_STREQ(described.m_ScaleType.c_str(), "logarithmic");
    EXPECT_EQ(described.m_Minimum, 20);
    EXPECT_NEAR(described.m_Maximum, 20000, 1e-6);
    EXPECT_EQ(described.m_NumStates, 501);
    // The element gave the initial value as a double, but a record is described by its real-world
    // value, so both type and number differ from what was read.
    EXPECT_STREQ(described.m_InitialValueType.c_str(), "RealWorld");
    EXPECT_EQ(described.m_InitialValue, record.dInitialRealWorld);
    EXPECT_EQ(described.m_ResetValue, record.dResetRealWorld);
    EXPECT_STREQ(described.m_MouseAccelerationType.c_str(), "double");
    EXPECT_EQ(described.m_MouseAcceleration, -1.0);
    EXPECT_EQ(described.m_LinkGroups, record.m_LinkGroups);
    EXPECT_NE(described.m_Extension, nullptr);
    EXPECT_NE(described.m_GraphData, nullptr);
    ZTParamFlags keep;
    keep.set(eFlagKeepValueText);
    record.SetFlags(keep);
    // Only the flags of the record changed since the first description. KeepValueText takes
    // precedence, so the name is now DisplayTheSame where it was DisplayFloat0WithHz before.
    described.ReadDataFromMembers(record);
    EXPECT_STREQ(described.m_DisplayFuncName.c_str(), "DisplayTheSame");
}
