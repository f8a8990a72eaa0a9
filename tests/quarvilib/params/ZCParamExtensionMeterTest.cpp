// The meter extensions: holding, smoothing, peaks, clips, their XML and copies.
#include "quarvilib/params/ZCParamExtensionMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/meters/MeterGains.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/runtime/shell/qrShellUtils.h"
#include "quarvilib/params/meters/ZCParamExtensionAttenuationMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionBoostAttenMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"
#include "tests/quarvilib/support/SteppedClock.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::eMeterCallerControlSurface;
using qr::eMeterCallerGUI;

namespace {

/** A meter built from its "ExtensionClass" children, finished as the manager does. */
template <typename Meter = qr::ZCParamExtensionMeter> std::unique_ptr<Meter> MeterFrom(const char* children) {
    auto meter = std::make_unique<Meter>();
    qr::XML::CXMLElement element("ExtensionClass", "");
    std::string text(children);
    // Children are given as (parent, child, text) triples separated by ';'.
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ';')) {
        std::istringstream parts(item);
        std::string parent, child, value;
        parts >> parent >> child;
        std::getline(parts >> std::ws, value);
        qr::XML::CXMLElement* group = element.SubElement(parent.c_str());
        if (group == nullptr) {
            group = new qr::XML::CXMLElement(parent.c_str(), "");
            element.push_back(group);
        }
        group->push_back(new qr::XML::CXMLElement(child.c_str(), value.c_str()));
    }
    meter->ReadFromXML(&element);
    meter->FinishCreate();
    return meter;
}

class MeterTest : public ::testing::Test {
protected:
    tonaro::testing::SteppedClock clock_;
};

TEST_F(MeterTest, HeldValuesRestartAtEachReadAndEachCallerKeepsItsOwn) {
    auto meter = MeterFrom("Smoothing AttackTimeCoeff 0;Smoothing ReleaseTimeCoeff 0");
    for (const double value : {0.2, 0.9, 0.4}) meter->SetValue(value);
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerGUI), 0.9) << "the held maximum";
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerGUI), 0.4) << "restarted from the present value";
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerControlSurface), 0.0)
        << "not displayed in the control surface: the held value is never raised";
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerControlSurface), 0.4) << "the state of the previous read";

    auto surface = MeterFrom("Description DisplayInControlSurface ");
    surface->SetValue(0.7);
    surface->SetValue(0.1);
    EXPECT_DOUBLE_EQ(surface->GetValue(eMeterCallerControlSurface), 0.7);
    EXPECT_DOUBLE_EQ(surface->GetValue(eMeterCallerControlSurface), 0.1);
}

TEST_F(MeterTest, SmoothingMovesByTheCoefficientOfItsDirectionPerTick) {
    auto meter = MeterFrom("Smoothing AttackTimeCoeff 0;Smoothing ReleaseTimeCoeff 0.95");
    meter->SetValue(1.0);
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerGUI), 1.0) << "attack 0 shows a rise at once";
    meter->SetValue(0.0);
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerGUI), 1.0) << "the held maximum";
    clock_.stepTicks(1);
    EXPECT_NEAR(meter->GetValue(eMeterCallerGUI), 0.95, 1e-6) << "one tick of release";
    clock_.stepTicks(2);
    EXPECT_NEAR(meter->GetValue(eMeterCallerGUI), 0.95 * 0.95 * 0.95, 1e-6);
    EXPECT_NEAR(meter->GetSmoothValueNoReset(), 0.95 * 0.95 * 0.95, 1e-6);

    auto small = MeterFrom("Smoothing ReleaseTimeCoeff 0.95");
    small->SetValue(0.5);
    small->GetValue(eMeterCallerGUI);
    small->SetValue(0.5 - 1e-4);
    small->GetValue(eMeterCallerGUI);
    EXPECT_DOUBLE_EQ(small->GetValue(eMeterCallerGUI), 0.5 - 1e-4) << "a change of 1e-4 is shown unsmoothed";
}

TEST_F(MeterTest, AReleaseNeverRaisesTheValueWhenTheClockStepsBack) {
    auto meter = MeterFrom("Smoothing ReleaseTimeCoeff 0.9");
    meter->SetValue(1.0);
    meter->GetValue(eMeterCallerGUI);
    meter->SetValue(0.0);
    meter->GetValue(eMeterCallerGUI);
    double shown = meter->GetValue(eMeterCallerGUI);
    for (const double step : {-120.0, -1.0, 0.0, 3.0}) {
        clock_.stepTicks(step);
        const double next = meter->GetValue(eMeterCallerGUI);
        EXPECT_LE(next, shown) << "step " << step;
        EXPECT_GE(next, 0.0) << "never past the value";
        shown = next;
    }
}

TEST_F(MeterTest, MillisecondTimesBecomeCoefficientsAtSixtyTicksASecond) {
    auto meter = MeterFrom("Smoothing AttackTimeMilisec 100;Smoothing ReleaseTimeMilisec 0");
    EXPECT_NEAR(meter->GetAttackCoefficient(), std::pow(0.36787944117, 1.0 / 6.0), 1e-12);
    EXPECT_EQ(meter->GetReleaseCoefficient(), 0.0);
    EXPECT_NEAR(qr::msToDspCoef(10, 48000), std::pow(0.36787944117, 1.0 / 480.0), 1e-12);
    EXPECT_EQ(qr::qrShellUtils::GainTodb(0.0), -144.0);
    EXPECT_EQ(qr::qrShellUtils::GainTodb(6.3e-8), -144.0);
    EXPECT_NEAR(qr::qrShellUtils::dbToGain(-6), 0.501187, 1e-6);
}

TEST_F(MeterTest, PeaksFollowEachKindsRuleAndOnlyLevelPeaksAreTimed) {
    struct Case {
        const char* name;
        std::unique_ptr<qr::ZCParamExtensionMeter> meter;
        std::vector<double> values;
        std::vector<double> peaks;
    };
    Case cases[] = {
        {"level", MeterFrom(""), {0.3, 0.8, 0.5}, {0.3, 0.8, 0.8}},
        {"attenuation", MeterFrom<qr::ZCParamExtensionAttenuationMeter>(""), {0.8, 0.4, 0.6}, {0.8, 0.4, 0.4}},
        {"boost/atten", MeterFrom<qr::ZCParamExtensionBoostAttenMeter>(""), {0.5, -0.2, -0.6, -0.3, 0.3},
         {0.5, -0.2, -0.6, -0.6, 0.3}},
    };
    for (Case& c : cases) {
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            c.meter->SetValue(c.values[i]);
            EXPECT_DOUBLE_EQ(c.meter->GetPeak(), c.peaks[i]) << c.name << " after " << c.values[i];
        }
        c.meter->ResetPeak();
        EXPECT_DOUBLE_EQ(c.meter->GetPeak(), c.meter->GetOrigin()) << c.name;
        EXPECT_TRUE(c.meter->GetNeedsUpdate());
    }
    auto level = MeterFrom("");
    clock_.stepMillis(250);
    level->SetValue(0.5);
    EXPECT_DOUBLE_EQ(level->GetLastPeakTimeMillis(), 1'000'250.0);
    clock_.stepMillis(10);
    level->SetValue(0.4);
    EXPECT_DOUBLE_EQ(level->GetLastPeakTimeMillis(), 1'000'250.0) << "not raised: not stamped";
    auto attenuation = MeterFrom<qr::ZCParamExtensionAttenuationMeter>("");
    attenuation->SetValue(0.2);
    EXPECT_EQ(attenuation->GetLastPeakTimeMillis(), 0.0);
}

TEST_F(MeterTest, KindsDifferInDefaultsLegalValuesAndGuiCoefficients) {
    const auto level = MeterFrom("");
    const auto attenuation = MeterFrom<qr::ZCParamExtensionAttenuationMeter>("");
    const auto boost = MeterFrom<qr::ZCParamExtensionBoostAttenMeter>("");
    EXPECT_EQ(level->GetReadResetValue(true), -1.0);
    EXPECT_EQ(level->GetReadResetValue(false), 0.0);
    EXPECT_EQ(attenuation->GetReadResetValue(true), 2.0);
    EXPECT_EQ(attenuation->GetReadResetValue(false), 1.0);
    EXPECT_EQ(boost->GetReadResetValue(true), 0.0);
    EXPECT_EQ(attenuation->GetStateValue(), 1.0) << "rests at its origin, the maximum";
    EXPECT_EQ(boost->GetPeak(), 0.0) << "FinishCreate starts the peak at the origin";
    EXPECT_EQ(attenuation->GetMeterInfo().orientation, 1);
    EXPECT_EQ(boost->GetMeterInfo().orientation, 2);
    EXPECT_EQ(boost->GetRangeMin(), -1.0);

    const double margin = double(1e-5f);
    struct Case {
        const qr::ZCParamExtensionMeter* meter;
        double x;
        bool legal;
    };
    const Case cases[] = {
        {level.get(), -0.001, false}, {level.get(), 0.0, true}, {level.get(), 50.0, true},
        {attenuation.get(), -margin, true}, {attenuation.get(), -2 * margin, false},
        {attenuation.get(), 1.0 + margin, true}, {attenuation.get(), 1.0 + 2 * margin, false},
        {boost.get(), -1.0 - margin, true}, {boost.get(), 1.1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.meter->IsLegalValue(c.x), c.legal) << c.x;

    auto scaled = MeterFrom("Dsp Multiplier 2");
    scaled->SetValueFromProcess(0.25);
    EXPECT_DOUBLE_EQ(scaled->GetStateValue(), 0.5);
    scaled->SetValueFromProcess(-1.0);
    EXPECT_DOUBLE_EQ(scaled->GetStateValue(), 0.5) << "an illegal value is dropped";

    auto gainReduction =
        MeterFrom<qr::ZCParamExtensionAttenuationMeter>("Smoothing AttackTimeCoeff 0.5;Smoothing ReleaseTimeCoeff 0.9");
    gainReduction->SetValue(0.5);
    EXPECT_NEAR(gainReduction->GetValue(eMeterCallerGUI), 0.5, 1e-6) << "first read after a long time";
    gainReduction->SetValue(1.0);
    EXPECT_NEAR(gainReduction->GetValue(eMeterCallerGUI), 0.5, 1e-6) << "the held minimum";
    clock_.stepTicks(1);
    EXPECT_NEAR(gainReduction->GetValue(eMeterCallerGUI), 1.0 - 0.5 * 0.9, 1e-6) << "rising: release coefficient";
    clock_.stepTicks(1);
    gainReduction->SetValue(0.0);
    EXPECT_NEAR(gainReduction->GetValue(eMeterCallerGUI), 0.55 * 0.5, 1e-6) << "falling: attack coefficient";
}

TEST_F(MeterTest, ClipsLightAtTheirLevelAndResetJustBelowIt) {
    auto meter = MeterFrom<qr::ZCParamExtensionMeterWithClip>("Description DisplayInControlSurface ");
    EXPECT_TRUE(meter->HasClip());
    EXPECT_EQ(meter->GetMeterInfo().hasClip, 1);
    meter->SetValue(0.99);
    EXPECT_FALSE(meter->GetClip());
    meter->SetValue(1.0);
    EXPECT_TRUE(meter->GetClip());
    meter->SetValue(1.2);
    meter->SetNeedsUpdate(false);
    meter->ResetClip();
    EXPECT_FALSE(meter->GetClip());
    EXPECT_DOUBLE_EQ(meter->GetStateValue(), 0.999);
    EXPECT_DOUBLE_EQ(meter->GetValue(eMeterCallerControlSurface), 0.999);
    EXPECT_TRUE(meter->GetNeedsUpdate());
}

TEST_F(MeterTest, NeedsUpdateClearsOnlyOnceTheDisplayCaughtUp) {
    auto meter = MeterFrom("Smoothing ReleaseTimeCoeff 0.95");
    meter->SetValue(1.0);
    meter->GetValue(eMeterCallerGUI);
    meter->SetValue(0.0);
    meter->GetValue(eMeterCallerGUI);
    clock_.stepTicks(1);
    meter->GetValue(eMeterCallerGUI);
    meter->SetNeedsUpdate(false);
    EXPECT_TRUE(meter->GetNeedsUpdate()) << "still falling";
    auto still = MeterFrom("");
    still->SetNeedsUpdate(false);
    EXPECT_FALSE(still->GetNeedsUpdate());
    still->SetValue(0.0);
    EXPECT_FALSE(still->GetNeedsUpdate()) << "an unchanged value marks nothing";
}

TEST_F(MeterTest, XMLIsReadTolerantlyAndWrittenInTheFixedOrder) {
    auto meter = MeterFrom<qr::ZCParamExtensionMeterWithClip>(
        "Description Orientation TopRight;Description Orientation Sideways;Description MeterType CompLim_Gain;"
        "Dsp StateOffset 12;Dsp Multiplier 0.5;Range Min -1;Range Max 2;Range Origin 0.25;"
        "Smoothing AttackTimeCoeff 0.1;Smoothing ReleaseTimeCoeff abc;Clip ClipLevel 0.8;Unknown X 1");
    EXPECT_EQ(meter->GetOrientation(), 1) << "an unknown text changes nothing";
    EXPECT_EQ(meter->GetMeterType(), 2);
    EXPECT_EQ(meter->GetStatesReadOffset(), 12);
    EXPECT_EQ(meter->GetMultiplier(), 0.5);
    EXPECT_EQ(meter->GetRangeMin(), -1.0);
    EXPECT_EQ(meter->GetOrigin(), 0.25);
    EXPECT_EQ(meter->GetStateValue(), 0.25) << "finished at the origin";
    EXPECT_EQ(meter->GetReleaseCoefficient(), 0.0) << "no number reads 0";
    EXPECT_EQ(meter->GetClipLevel(), 0.8);
    EXPECT_FALSE(meter->IsReadResetGiven());

    qr::XML::CXMLElement resets("ExtensionClass", "");
    auto* dsp = new qr::XML::CXMLElement("Dsp", "");
    resets.push_back(dsp);
    auto* native = new qr::XML::CXMLElement("ReadResetVal", "3.5");
    native->AddAttrib("Type", "Native");
    auto* other = new qr::XML::CXMLElement("ReadResetVal", "9");
    other->AddAttrib("Type", "Other");
    auto* untyped = new qr::XML::CXMLElement("ReadResetVal", "7");
    dsp->push_back(native);
    dsp->push_back(other);
    dsp->push_back(untyped);
    qr::ZCParamExtensionMeter reader;
    reader.ReadFromXML(&resets);
    EXPECT_TRUE(reader.IsReadResetGiven());
    EXPECT_EQ(reader.GetReadResetValue(true), 3.5);
    EXPECT_EQ(reader.GetReadResetValue(false), 0.0);

    qr::XML::CXMLElement written("ExtensionClass", "");
    written.AddAttrib("Type", "Old");
    meter->WriteToXML(&written);
    std::ostringstream text;
    text << written;
    const std::string expected =
        "<ExtensionClass Type=\"MeterWithClip\">\n"
        "    <Description>\n"
        "        <Orientation>TopRight</Orientation>\n"
        "        <MeterType>CompLim_Gain</MeterType>\n"
        "    </Description>\n"
        "    <Smoothing>\n"
        "        <AttackTimeCoeff>0.100000</AttackTimeCoeff>\n"
        "        <ReleaseTimeCoeff>0.000000</ReleaseTimeCoeff>\n"
        "    </Smoothing>\n"
        "    <Range>\n"
        "        <Min>-1.000000</Min>\n"
        "        <Max>2.000000</Max>\n"
        "        <Origin>0.250000</Origin>\n"
        "    </Range>\n"
        "    <Dsp>\n"
        "        <ReadResetVal Type=\"Native\">-1.000000</ReadResetVal>\n"
        "        <ReadResetVal Type=\"DSP\">0.000000</ReadResetVal>\n"
        "        <Multiplier>0.500000</Multiplier>\n"
        "    </Dsp>\n"
        "    <Clip>\n"
        "        <ClipLevel>0.800000</ClipLevel>\n"
        "    </Clip>\n"
        "</ExtensionClass>\n";
    EXPECT_EQ(text.str(), expected);

    qr::ZCParamExtensionMeterWithClip again;
    again.ReadFromXML(&written);
    qr::XML::CXMLElement rewritten("ExtensionClass", "");
    again.WriteToXML(&rewritten);
    std::ostringstream second;
    second << rewritten;
    EXPECT_EQ(second.str(), expected) << "the written form reads back to itself";

    auto surface = MeterFrom<qr::ZCParamExtensionAttenuationMeter>("Description DisplayInControlSurface ");
    qr::XML::CXMLElement plain("ExtensionClass", "");
    surface->WriteToXML(&plain);
    EXPECT_EQ(plain.GetAttribString("Type"), "Meter") << "the derived kinds write the plain type";
    ASSERT_NE(plain.SubElement("Description")->SubElement("DisplayInControlSurface"), nullptr);
    EXPECT_STREQ(plain.SubElement("Description")->SubElement("DisplayInControlSurface")->SubElementText(
                     "OrderInControlSurface"),
                 "0");
}

TEST_F(MeterTest, CopiesKeepTheKindAndEveryMemberAndNoMeterHasSetupData) {
    auto meter = MeterFrom<qr::ZCParamExtensionMeterWithClip>("Dsp StateOffset 4;Clip ClipLevel 0.5");
    meter->SetValue(0.7);
    const std::unique_ptr<qr::ZCParamExtension> copy = meter->CreateCopy();
    auto* clip = dynamic_cast<qr::ZCParamExtensionMeterWithClip*>(copy.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetStatesReadOffset(), 4);
    EXPECT_EQ(clip->GetClipLevel(), 0.5);
    EXPECT_TRUE(clip->GetClip());
    EXPECT_EQ(clip->GetStateValue(), 0.7);
    EXPECT_EQ(meter->CreateData(), nullptr);
    EXPECT_NE(dynamic_cast<qr::ZCParamExtensionBoostAttenMeter*>(qr::ZCParamExtensionBoostAttenMeter().CreateCopy().get()),
              nullptr);
    const qr::QuarviMeterInfo info = qr::ZCParamExtensionMeter().GetMeterInfo();
    EXPECT_EQ(info.index, -1);
    EXPECT_EQ(info.meterType, 5);
    EXPECT_EQ(info.name[0], '\0');
}

TEST_F(MeterTest, ProcessReadsAndDisplayReadsRunOnTwoThreads) {
    auto meter = MeterFrom<qr::ZCParamExtensionMeterWithClip>("Description DisplayInControlSurface ;Clip ClipLevel 2");
    constexpr int kValues = 20000;
    std::thread process([&] {
        for (int i = 1; i <= kValues; ++i) meter->SetValueFromProcess(double(i) / kValues);
    });
    std::vector<double> seen;
    for (int i = 0; i < kValues / 4; ++i) {
        seen.push_back(meter->GetValue(i % 2 == 0 ? eMeterCallerGUI : eMeterCallerControlSurface));
        meter->SetNeedsUpdate(false);
        seen.push_back(meter->GetPeak());
    }
    process.join();
    for (const double value : seen) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
    EXPECT_EQ(meter->GetPeak(), 1.0);
    EXPECT_EQ(meter->GetValue(eMeterCallerControlSurface), 1.0) << "the last value is never lost";
    EXPECT_FALSE(meter->GetClip());
}

} // namespace
