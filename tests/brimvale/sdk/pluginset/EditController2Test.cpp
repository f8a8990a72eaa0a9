/*
 * Runs an edit controller over a table of eight parameter rows and checks the values it makes, the
 * row descriptions it hands to a host, its text conversion, and how edits and processor states
 * pass through it. The fixture joins a real host object, a recording edit handler and the
 * controller, and takes them down in the reverse of the order in which they depend on each other.
 * View edits are observed in the handler's list, while states are built by a real effect, altered
 * as bytes and fed back in. A separate test counts host references to show when controllers let go
 * of their shared class factory.
 */
#include "brimvale/sdk/pluginset/EditController2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/CurveData.h"
#include "brimvale/sdk/pluginset/EditController2Vu.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using namespace pktest;

namespace {

constexpr uint32_t kList = 3, kFreq = 4, kThreshold = 5, kPrivate = 6, kFlat = 7;

ParameterDescriptor withFormat(ParameterDescriptor d, const char* format) {
    // Copies at most one byte less than the field holds and fills the rest with zeros. The last
    // byte is not written, so the text ends properly as long as that byte was already zero.
    std::strncpy(d.format, format, sizeof(d.format) - 1);
    return d;
}

ParameterDescriptor withStep(ParameterDescriptor d, double step) {
    d.step = step;
    return d;
}

// Row positions matter as well as ids, because the description test addresses rows by index: 0 to
// 2 come from kTable, then list is 3, freq 4, threshold 5, private 6 and flat 7. Gain has its
// format emptied, so its text shows what is written without one.
const ParameterDescriptor kControllerTable[] = {
    kTable[0],
    withFormat(kTable[1], ""),
    kTable[2],
    row(kList, "list", 0, 4, 0, ParameterDescriptor::kTypeList, ParameterDescriptor::kAutomatable),
    withFormat(row(kFreq, "freq", 20, 20000, 1000, ParameterDescriptor::kTypeContinuous, 1), "%.0fHz"),
    row(kThreshold, "threshold", -60, 0, -20, ParameterDescriptor::kTypeContinuous, 1),
    row(kPrivate, "private", 0, 1, 0, ParameterDescriptor::kTypeSwitch, 0x20001),
    withStep(row(kFlat, "flat", 2, 2, 2, ParameterDescriptor::kTypeInteger, 0), 1),
};
// Has to match the table, three rows from kTable plus five of its own. It is also used as the
// first index past the end.
constexpr int32_t kControllerRows = 8;

// Keeps one char per UTF-16 unit, which is enough for the ASCII texts compared here. The input
// must end with a zero unit.
std::string text8(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(char(*text));
    return out;
}

class EditController2Test : public ::testing::Test {
protected:
    // The members below have initializers, so host, handler and controller already exist when this
    // body runs. The module context has to come first on the synth side, since initialize makes
    // the values.
    EditController2Test() {
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host)); // the synth side's values come from the module
        controller->initialize(static_cast<IHostApplication*>(host));
        controller->setEditHandler(handler);
    }
    // The controller ends before the handler and host it was given are released, and the host goes
    // last because the module context was set up with it.
    ~EditController2Test() override {
        controller->terminate();
        controller->release();
        handler->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }

    AudioHost* host = new AudioHost();
    sdktest::EditHandlerDouble* handler = new sdktest::EditHandlerDouble();
    EditController2* controller = new EditController2(kControllerTable, kControllerRows, nullptr, 0);
};

TEST_F(EditController2Test, MakesValuesForIntegerContinuousAndSwitchRowsOnly) {
    EXPECT_EQ(controller->parameterCount(), 7); // not the list row
    EXPECT_EQ(controller->valueList()->find(int32_t(kList)), nullptr);
    EXPECT_DOUBLE_EQ(controller->normalizedValue(kGain), 0.5);
    // 1000 Hz lies 980 above the minimum of a 19980 wide range, so the default normalizes to about
    // 0.049.
    EXPECT_NEAR(controller->normalizedValue(kFreq), (1000.0 - 20) / 19980, 1e-7);
    EXPECT_EQ(controller->normalizedValue(kList), 0.0);
    Brimvale::Binding::IValue2* found = nullptr;
    EXPECT_EQ(controller->findValueByTitle("threshold", &found), Brimvale::kResultOk);
    // Title and id lookups must lead to the same object, not to two values for one parameter.
    EXPECT_EQ(found, controller->valueList()->find(int32_t(kThreshold)));
    // A row without a value refuses to be set, and reading it gives 0.0 as above.
    EXPECT_EQ(controller->setNormalizedValue(kList, 0.5), Brimvale::kResultFalse);
}

// Expected flags are the host's, not the row's: the list row gains 0x8 beside its automatable bit,
// and 0x20001 comes out as 0x1. Step counts follow the range, so 0 to 4 gives 4 steps, while the
// flat row from 2 to 2 gives -1.
TEST_F(EditController2Test, DescribesRowsWithHostFlagsAndStepCounts) {
    struct Case {
        int32_t index;
        int32_t flags;
        int32_t steps;
    } cases[] = {
        {0, 0x10001, 1}, // bypass
        {2, 0x1, 3},     // integer 0..3
        {3, 0x9, 4},     // list
        {5, 0x1, 0},     // continuous, step 0.1
        {6, 0x1, 1},     // private bit cleared
        {7, 0x0, -1},    // empty range
    };
    for (const Case& c : cases) {
        ParameterInfo info;
        ASSERT_EQ(controller->describeParameter(c.index, info), Brimvale::kResultOk) << c.index;
        EXPECT_EQ(info.flags, c.flags) << c.index;
        EXPECT_EQ(info.stepCount, c.steps) << c.index;
    }
    ParameterInfo info;
    ASSERT_EQ(controller->describeParameterById(kThreshold, info), Brimvale::kResultOk);
    EXPECT_EQ(text8(info.title), "threshold");
    EXPECT_EQ(text8(info.shortTitle), kAppSide ? "threshold" : ""); // the app side names the row
    // The default of -20 is 40 above the minimum of -60, in a range 60 wide.
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 40.0 / 60);
    EXPECT_EQ(controller->describeParameter(kControllerRows, info), Brimvale::kResultFalse);
    EXPECT_EQ(controller->describeParameterById(99, info), Brimvale::kResultFalse);

    // Results follow the order of the requested ids, not that of the table: freq is row 4 and gain
    // row 1, yet freq comes out first. The return value counts the ids found, and an unknown id
    // still takes up its slot.
    ParameterDescriptor filtered[3] = {};
    const int32_t ids[] = {int32_t(kFreq), int32_t(kGain), 42};
    EXPECT_EQ(EditController2::filterDescriptors(kControllerTable, kControllerRows, filtered, ids, 3), 2);
    EXPECT_EQ(filtered[0].id, kFreq);
    EXPECT_EQ(filtered[1].id, kGain);
    EXPECT_EQ(filtered[2].type, ParameterDescriptor::kTypePlaceholder); // 42 has no row
}

// Half of the freq range is 20 + 0.5 * 19980 = 10010, and a quarter of the gain range of -20 to 20
// is -10. A switch turns on from 0.5 upwards, so 0.49 still reads as off.
TEST_F(EditController2Test, WritesAndParsesValueTexts) {
    char16_t text[128];
    struct Case {
        uint32_t id;
        double normalized;
        const char* text;
    } cases[] = {
        {kFreq, 0.5, "10010Hz"}, {kGain, 0.25, "-10.0"}, {kBypass, 0.5, "On"}, {kBypass, 0.49, "Off"},
    };
    for (const Case& c : cases) {
        controller->valueToText(c.id, c.normalized, text);
        EXPECT_EQ(text8(text), c.text) << c.id;
    }
    double normalized = -1;
    EXPECT_EQ(controller->textToValue(kFreq, u"1000", normalized), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(normalized, (1000.0 - 20) / 19980);
    // Parsing skips the leading word, takes the comma as a decimal point and ignores the unit: 3.5
    // is 23.5 above -20, in a range 40 wide. A switch's own text is not parsed back, as the last
    // check shows.
    EXPECT_EQ(controller->textToValue(kGain, u"Gain 3,5 dB", normalized), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(normalized, 23.5 / 40);
    EXPECT_EQ(controller->textToValue(kBypass, u"On", normalized), Brimvale::kResultFalse);
}

TEST_F(EditController2Test, ViewEditsReachTheHostButAppliedStatesAreNotEchoed) {
    Brimvale::Binding::IValue2* gain = controller->valueList()->find(int32_t(kGain));
    // The second argument asks for the change to be announced, which is how it reaches the
    // handler: (30 + 20) / 40 = 1.25.
    gain->setFloatValue(30.0f, true); // beyond the value's range: 1.25 normalized
    ASSERT_EQ(handler->performed.size(), 1u);
    EXPECT_EQ(handler->performed[0], kAppSide ? 1.25 : 1.0); // the app side passes it on unchanged

    // A processor state: ten records counted at 140 bytes, gain twice (the first applies).
    GainEffect* effect = new GainEffect();
    effect->prepare();
    // A block of zero frames carries the parameter changes alone, without audio.
    Block change(0);
    change.change(kGain, 0.75);
    change.change(kMode, 1.0);
    effect->process(change.data);
    Brimvale::FDynamicMemoryStream stream;
    effect->getState(&stream);
    effect->terminate();
    effect->release();
    std::vector<uint8_t> bytes(stream.getData(), stream.getData() + stream.getSize());
    // Four bytes of count come first, then records of 140 bytes, so the second record, gain, spans
    // bytes 144 to 283.
    const std::vector<uint8_t> gainRecord(bytes.begin() + 4 + 140, bytes.begin() + 4 + 280);
    // Makes room for one more record at the end; the altered copy is written over it below.
    bytes.insert(bytes.end(), gainRecord.begin(), gainRecord.end());
    std::vector<uint8_t> patched = gainRecord;
    const double other = -19.0;
    // The value sits after 128 bytes of name and 4 bytes of id, hence offset 132.
    std::memcpy(patched.data() + 132, &other, 8);
    std::copy(patched.begin(), patched.end(), bytes.end() - 140);
    const int32_t count = 4 * 140;
    // The leading count is in bytes, not records: 560 covers four records of 140.
    std::memcpy(bytes.data(), &count, 4);
    Brimvale::FDynamicMemoryStream state;
    state.write(bytes.data(), int32_t(bytes.size()), nullptr);
    // Writing left the position at the end, so it goes back to the start for the controller to
    // read.
    state.seek(0, 0, nullptr);

    // Drops the view edit recorded above, so an entry found afterwards could only come from
    // applying the state.
    handler->performed.clear();
    ASSERT_EQ(controller->applyComponentState(&state), Brimvale::kResultOk);
    EXPECT_TRUE(handler->performed.empty());
    // The first gain record holds 0.75, which is -20 + 0.75 * 40 = 10. Had the later duplicate
    // won, this would be -19.
    EXPECT_FLOAT_EQ(controller->valueList()->find(int32_t(kGain))->getFloatValue(), 10.0f);
    EXPECT_EQ(controller->valueList()->find(int32_t(kMode))->getInt(), 3);
}

TEST_F(EditController2Test, CurveDataTakesTheNormalizedValuesOfListedIds) {
    auto* curve = new CurveData(3, {int32_t(kGain), int32_t(kList), int32_t(kThreshold)}, controller);
    controller->fillCurveData(*curve, {int32_t(kGain), int32_t(kList), int32_t(kThreshold)});
    float value = -1;
    curve->valueForId(int32_t(kGain), value);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // The variable still holds 0.5 from the gain, so reading 0.0 shows that the listed id was
    // answered by the curve.
    curve->valueForId(int32_t(kList), value);
    EXPECT_EQ(value, 0.0f); // no value: untouched
    curve->valueForId(int32_t(kThreshold), value);
    EXPECT_FLOAT_EQ(value, 40.0f / 60);
    curve->release();
}

TEST_F(EditController2Test, KnowsTheHostByNameIgnoringCase) {
    bool named = false;
    ASSERT_EQ(controller->isHostNamed("krnvwrapper", named), Brimvale::kResultOk);
    EXPECT_TRUE(named);
    controller->isHostNamed("Cadenzo", named);
    EXPECT_FALSE(named);
}

} // namespace

namespace {

TEST(EditController2Sharing, MeteringControllersEachHoldTheSharedClassFactoryUntilTheyEnd) {
    if constexpr (!kAppSide) GTEST_SKIP() << "the synth side's factory belongs to the module";
    auto* host = new AudioHost();
    // Reads the reference count without changing it: release returns what is left after the extra
    // reference is given back.
    auto references = [host] {
        host->retain();
        return host->release();
    };
    const uint32_t before = references();
    auto* first = new EditController2Vu(kTable, kRows, nullptr, 0, nullptr, 0);
    auto* second = new EditController2Vu(kTable, kRows, nullptr, 0, nullptr, 0);
    auto* plain = new EditController2(kTable, kRows, nullptr, 0);
    first->initialize(static_cast<IHostApplication*>(host));
    second->initialize(static_cast<IHostApplication*>(host)); // asks again
    plain->initialize(static_cast<IHostApplication*>(host));  // takes the shared one
    // Three kept contexts, two shared-factory references and one per value list.
    EXPECT_EQ(references(), before + 8);
    EXPECT_EQ(plain->parameterCount(), kRows);
    // The shared factory outlives the first metering controller because the second still holds it,
    // and it goes when that one terminates too.
    first->terminate();
    EXPECT_NE(EditController2::sharedHostClasses(), nullptr);
    second->terminate();
    EXPECT_EQ(EditController2::sharedHostClasses(), nullptr); // never used once released
    EXPECT_EQ(plain->parameterCount(), kRows);                // its list keeps its own reference
    plain->terminate();
    // The count is back while the three controllers still exist, so terminate gives the host
    // references up, not the final release.
    EXPECT_EQ(references(), before);
    first->release();
    second->release();
    plain->release();
    host->release();
}

} // namespace
