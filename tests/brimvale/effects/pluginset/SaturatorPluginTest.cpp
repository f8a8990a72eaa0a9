/*
 * Tests the tape and tube saturation plug-ins from the outside: the texts and remote control pages
 * of their controllers and, in the app build, whole effects made by name. The controller checks
 * run in both builds through ControllerRig, which owns the host and the controller. The app-only
 * part makes effects through the plug-in set's entry function, feeds them a sine and reads the
 * remote pages a second time as raw text, counting the cells instead of parsing their ids.
 */
#include "brimvale/effects/pluginset/ChSaturatorTubeCtrl.h"
#include "brimvale/effects/pluginset/ChannelSaturatorCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/pluginset/PluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"
#include "tests/brimvale/effects/pluginset/PluginTestSupport.h"

namespace {

using namespace Brimvale::PluginSet::SaturatorPlugin;

// `values` holds pairs of parameter id and normalized value; `texts` is matched to it by index and
// must have at least as many entries.
struct ControllerCase {
    const char* name;
    Brimvale::FUnknown* (*create)(void*);
    std::vector<int32_t> fourAndEightCells;
    std::vector<std::pair<uint32_t, double>> values;
    std::vector<const char*> texts;
};

/** The texts, remote cells and drive units of a saturation controller, in both builds. */
template <class Controller> void checkController(const ControllerCase& c, const char16_t* driveUnits) {
    // The rig takes over the created controller and terminates and releases it on leaving this
    // function, also when the ASSERT below returns early.
    plugintest::ControllerRig<Controller> rig(c.create(nullptr));
    for (size_t i = 0; i < c.values.size(); ++i)
        EXPECT_EQ(rig.text(c.values[i].first, c.values[i].second), c.texts[i]) << c.name << " " << c.values[i].first;
    // The 4-cell and 8-cell requests must list the same ids in the same order, so one expected
    // list serves both.
    for (const char* name : {"Generic 4 Cells", "Generic 8 Cells"}) {
        const auto [result, xml] = rig.representation(name);
        EXPECT_EQ(result, Brimvale::kResultOk) << c.name;
        EXPECT_EQ(plugintest::cellIds(xml), c.fourAndEightCells) << c.name << " " << name;
    }
    // The 2-cell page holds a single cell, for parameter 0, the drive.
    EXPECT_EQ(plugintest::cellIds(rig.representation("Generic 2 Cells").second), std::vector<int32_t>{0}) << c.name;
    // A cell count without a page is refused with kResultFalse, not with an empty page and
    // kResultOk.
    EXPECT_EQ(rig.representation("Generic 3 Cells").first, Brimvale::kResultFalse) << c.name;
    Brimvale::Kmx::ParameterInfo drive;
    ASSERT_EQ(rig.controller->describeParameter(0, drive), Brimvale::kResultOk);
    EXPECT_EQ(std::u16string(drive.units), std::u16string(driveUnits)) << c.name;
}

TEST(SaturatorControllers, TextsRemoteCellsAndTheDrivesUnit) {
    // Tape: drive in dB; tube: the drive is a linear gain, shown without a unit.
    checkController<ChannelSaturatorCtrl>({"Tape Saturation",
                                           &ChannelSaturatorCtrl::createInstance,
                                           {0, 2, 1, 5, 3, 4, 6},
                                           {{0, 0.5}, {2, 0.7}, {5, 0.2}, {8, 1.0}, {20, 0.1}, {4, 1.0}},
                                           {"12.0", "On", "Off", "3.0", "-20.0", "20000"}},
                                          u"dB");
    checkController<ChSaturatorTubeCtrl>({"Tube Saturation",
                                          &ChSaturatorTubeCtrl::createInstance,
                                          {0, 2, 3, 1, 4},
                                          {{0, 0.0}, {0, 1.0}, {4, 1.0}, {6, 0.0}, {18, 1.0}, {3, 0.5}},
                                          {"1.0", "12.0", "On", "-60.0", "0.0", "0.0"}},
                                         u"");
}

} // namespace

#if defined(BRIMVALE_SIDE_APP)

using namespace Brimvale;
using namespace Brimvale::Kmx;
using namespace Brimvale::PluginSet::SaturatorPlugin;

namespace {

constexpr int32_t kFrames = 512;

// `parameters` leaves out 13 further parameters that the effect reports as well: 8 for the tape
// means a parameterCount of 21, 6 for the tube means 19.
struct EffectCase {
    const char* name;
    int32_t parameters;
    uint32_t firstId, switchId, meterId;
};

class SaturatorEffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(SaturatorEffectTest, TheAppMakesItByNameAndItSaturatesASine) {
    const EffectCase c = GetParam();
    std::unique_ptr<IPluginFx> fx(Brimvale::createPluginSetAudioEffect(c.name));
    ASSERT_EQ(fx->activate(), 1);
    EXPECT_EQ(fx->parameterCount(), c.parameters + 13);
    EXPECT_EQ(fx->parameterIdAt(0), c.firstId);
    // A switch given a value between its two states shows the nearer one: 0.2 reads Off and 0.7
    // reads On.
    EXPECT_STREQ(fx->valueText(c.switchId, 0.2), "Off");
    EXPECT_STREQ(fx->valueText(c.switchId, 0.7), "On");
    EXPECT_STREQ(fx->valueText(c.meterId, 1.0), "3.0");
    fx->queueParameterChange(0, 0, 1.0); // full drive
    std::vector<float> l(kFrames), r(kFrames);
    float peak = 0.0f;
    for (int32_t b = 0; b < 40; ++b) {
        // The phase runs on from block to block through b * kFrames + i, so the sine has no jump
        // at the block borders.
        for (int32_t i = 0; i < kFrames; ++i)
            l[size_t(i)] = r[size_t(i)] = 0.5f * std::sin(0.05f * float(b * kFrames + i));
        float* channels[2] = {l.data(), r.data()};
        EXPECT_EQ(fx->process(channels, 2, channels, 2, kFrames), 1);
        for (float x : l) {
            // std::max(peak, x) keeps `peak` when x is not a number, so such a sample has to be
            // caught here before the peak is taken.
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
    }
    // The bounds are wide on purpose of both cases: they tell a sounding, limited output from
    // silence or runaway gain.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 2.0f);
    fx->shutdown();
}

INSTANTIATE_TEST_SUITE_P(Cases, SaturatorEffectTest,
                         ::testing::Values(EffectCase{"Tape Saturation", 8, 0, 2, 8},
                                           EffectCase{"Tube Saturation", 6, 0, 4, 6}));

/** The bytes a controller writes for a remote representation, and its answer. */
template <class Controller> std::pair<tresult, std::string> representation(const char* name) {
    // The tape effect is made whichever controller is asked for, and it is shut down only after
    // the controller has been released.
    std::unique_ptr<IPluginFx> fx(Brimvale::createPluginSetAudioEffect("Tape Saturation"));
    auto* controller = new Controller();
    controller->initialize(static_cast<IHostApplication*>(AudioHost::instance()));
    // The zero fill ends the text: the string built below stops at the first byte the controller
    // did not write.
    std::vector<char> buffer(8192, 0);
    auto* stream = new MemStream(buffer.data(), int32_t(buffer.size()));
    RepresentationInfo info;
    std::strncpy(info.name, name, sizeof(info.name) - 1);
    const tresult result = controller->getXmlRepresentationStream(info, stream);
    stream->release();
    controller->terminate();
    controller->release();
    fx->shutdown();
    return {result, std::string(buffer.data())};
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int32_t count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(SaturatorCtrlTest, RemoteRepresentationsExistForTheGenericCellCountsOnly) {
    const auto [tape4, tapeXml] = representation<ChannelSaturatorCtrl>("Generic 4 Cells");
    EXPECT_EQ(tape4, kResultOk);
    EXPECT_EQ(count(tapeXml, "<cell"), 7);
    EXPECT_EQ(count(tapeXml, "Page 1"), 1);
    // The closing quote in the key keeps id 2 from matching an id such as 20. Parameter 2 comes
    // before parameter 1 on the page, so the order is not that of the ids.
    EXPECT_LT(tapeXml.find("parameterID=\"2\""), tapeXml.find("parameterID=\"1\""));
    const auto [tube8, tubeXml] = representation<ChSaturatorTubeCtrl>("Generic 8 Cells");
    EXPECT_EQ(tube8, kResultOk);
    EXPECT_EQ(count(tubeXml, "<cell"), 5);
    const auto [two, twoXml] = representation<ChSaturatorTubeCtrl>("Generic 2 Cells");
    EXPECT_EQ(two, kResultOk);
    EXPECT_EQ(count(twoXml, "<cell"), 1);
    const auto [other, otherXml] = representation<ChannelSaturatorCtrl>("Generic 16 Cells");
    EXPECT_EQ(other, kResultFalse);
    // An empty string here means that the zeroed buffer still starts with a zero, so no text was
    // written for the refused request.
    EXPECT_TRUE(otherXml.empty());
}

} // namespace

#endif
