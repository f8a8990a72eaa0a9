// Every control of every built-in effect changes what it renders, at every rate the engine
// takes; a full-scale sine through an effect at its defaults stays at full scale unless the
// effect's own gain law lifts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "tests/Model/Effects/EffectTestSupport.h"
#include "tests/support/ControlAudit.h"

namespace tonaro::testing {
namespace {

constexpr uint32_t kBlock = 512;
constexpr float kEngineRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr float kFullScale = 1.0f;

/** What the audit of one effect needs beyond its row. */
struct AuditNeeds {
    std::map<std::string, int> choices;                  // byte fields: the number of choices
    std::function<void(SNEffectTemplate&)> setUp;        // a setting under which every control acts
    std::map<std::string, std::string> silentByDesign;   // parameter -> why it changes nothing here
};

/** By effect name; effects not listed need nothing. */
const std::map<std::string, AuditNeeds>& auditNeeds() {
    static const std::map<std::string, AuditNeeds> needs = {
        // Closing fully above the pad of the loop, so that it closes between the drum hits while
        // the pad still sounds and its times and levels are heard.
        {"Gate",
         {{},
          [](SNEffectTemplate& e) {
              auto& gate = static_cast<SNDravikGate&>(e);
              gate.setThreshold(0.8f);
              gate.setRange(0.0f);
          },
          {}}},
        {"StereoWidth", {{{"mode", 4}}, nullptr, {}}},
        {"AmpSim", {{{"model", 8}, {"stereo", 2}}, nullptr, {}}},
        {"BitReduction", {{{"mode", 2}}, nullptr, {}}},
        {"TalkBox", {{{"sync", 2}, {"vowel", 9}}, nullptr, {}}},
        {"WahPedal",
         {{{"sync", 2}, {"mode", 3}}, [](SNEffectTemplate& e) { static_cast<SNDravikWahPedal&>(e).setMode(2); }, {}}},
        {"TapeDelay", {{{"sync", 2}}, nullptr, {}}},
        {"StereoDelay", {{{"sync", 2}}, nullptr, {}}},
        {"LongDelay", {{{"sync", 2}}, nullptr, {}}},
    };
    return needs;
}

const AuditNeeds& needsOf(const std::string& effect) {
    static const AuditNeeds none;
    const auto found = auditNeeds().find(effect);
    return found == auditNeeds().end() ? none : found->second;
}

std::shared_ptr<SNEffectTemplate> makeStereo(const EffectRow& row, float rate) {
    auto e = row.make();
    e->setSampleRate(rate);
    e->setChannels(2);
    e->setEnabled(true);
    return e;
}

/** Stereo with the setting under which the audit moves the effect's controls. */
std::shared_ptr<SNEffectTemplate> makeForAudit(const EffectRow& row, float rate) {
    auto e = makeStereo(row, rate);
    if (const auto& setUp = needsOf(row.name).setUp) setUp(*e);
    return e;
}

/** Both channels of the loop and a second of silence after it, rendered block by block into
    `sink` up to where it stops the rendering. */
void render(SNEffectTemplate& effect, float rate, const tonaro::test::BlockSink& sink) {
    StereoSignal s = testLoopWithSilence(rate, 1.0f, 1.0f);
    renderInBlocks(effect, s, kBlock, sink);
}

/** Both channels of the loop and a second of silence after it, rendered. */
std::vector<float> rendered(SNEffectTemplate& effect, float rate) {
    StereoSignal s = testLoopWithSilence(rate, 1.0f, 1.0f);
    renderInBlocks(effect, s, kBlock);
    std::vector<float> both = s.left;
    both.insert(both.end(), s.right.begin(), s.right.end());
    return both;
}

class EffectControlAudit : public ::testing::TestWithParam<std::tuple<EffectRow, float>> {};

TEST_P(EffectControlAudit, EveryParameterChangesTheRenderedLoop) {
    const EffectRow& row = std::get<0>(GetParam());
    const float rate = std::get<1>(GetParam());
    const AuditNeeds& needs = needsOf(row.name);
    const std::vector<float> reference = rendered(*makeForAudit(row, rate), rate);
    std::vector<tonaro::test::AuditedControl> controls;
    for (const EffectParam& p : row.params) {
        std::vector<double> settings;
        if (p.byteField) {
            const auto choices = needs.choices.find(p.name);
            ASSERT_NE(choices, needs.choices.end()) << row.name << "." << p.name << " needs its number of choices";
            for (int c = 0; c < choices->second; ++c) settings.push_back(c);
        } else {
            settings = {0.0, 0.25, 0.5, 0.75, 1.0};
        }
        std::erase(settings, double(p.defaultValue));
        controls.push_back(
            {p.name, settings, [&row, &p, rate](double setting, const tonaro::test::BlockSink& sink) {
                 auto e = makeForAudit(row, rate);
                 p.set(*e, float(setting));
                 render(*e, rate, sink);
             }});
    }
    const std::vector<std::string> silent = tonaro::test::silentControls(reference, controls, needs.silentByDesign);
    EXPECT_TRUE(silent.empty()) << row.name << " at " << rate << " Hz, controls that change nothing:"
                                << tonaro::test::joined(silent);
}

/** The effects whose own gain laws lift a steady full-scale sine at their defaults: the
    largest peak they may give, in dB over full scale, and the law that gives it. */
struct GainingEffect {
    float limitDb;
    const char* law;
};
const std::map<std::string, GainingEffect>& gainingEffects() {
    static const std::map<std::string, GainingEffect> effects = {
        {"Enhancer", {6.5f, "bass gain e^(1.6 lowDepth) - 1 and high gain e^highDepth - 1 add to the input"}},
        {"StereoWidth", {0.05f, "gain factor 0.5008 doubles the channel sum: 1.0016"}},
        {"AmpSim", {7.5f, "drive e^(6 drive), 20 at the default, into the model's output filter and cabinet taps"}},
        {"BitReduction", {0.5f, "the held value moves 1.5 times the distance to each new sample"}},
        {"WahPedal", {7.5f, "the resonator at resonance 0.5 (damping 0.215)"}},
        {"TalkBox", {17.5f, "the formant resonators (damping 0.07) at a formant frequency"}},
        {"TapeDelay", {4.0f, "the dry signal plus four heads and feedback 0.8"}},
        {"StereoDelay", {6.5f, "the dry signal plus echoes at feedback 0.75, in phase on a beat"}},
        {"LongDelay", {6.5f, "the dry signal plus echoes at feedback 0.5, in phase on a beat"}},
        {"Phaser", {3.3f, "the all-pass chain's feedback 0.485"}},
        {"PanTremolo", {4.6f, "the gain curve's ceiling shapeFactor / 8 + 1.5 = 1.6875 at shape 0.5"}},
        {"RotarySpeaker", {6.9f, "dry gain 0.5 plus the driven, phased treble and the drum-modulated bass"}},
        {"HallReverb", {5.4f, "the dry signal plus the tank's build-up of a steady tone"}},
        {"NonLinearReverb", {0.6f, "the dry signal plus the gated tail's build-up of a steady tone"}},
        {"EarlyReflections", {5.1f, "the dry signal plus reflections of a steady tone"}},
    };
    return effects;
}

class FullScaleSineAtDefaults : public ::testing::TestWithParam<EffectRow> {};

TEST_P(FullScaleSineAtDefaults, StaysAtFullScaleUnlessItsGainLawLiftsIt) {
    const EffectRow& row = GetParam();
    const auto gaining = gainingEffects().find(row.name);
    const float limitDb = gaining == gainingEffects().end() ? 0.0f : gaining->second.limitDb;
    for (float hz : {100.0f, 1000.0f, 5000.0f}) {
        auto e = makeStereo(row, 48000.0f);
        StereoSignal s = makeSine(48000.0f, 48000 * 2, hz, kFullScale);
        renderInBlocks(*e, s, kBlock);
        const double peakDb = 20.0 * std::log10(double(peakOf(s, 0, s.frames())));
        EXPECT_LE(peakDb, limitDb + 0.001) << row.name << " at " << hz << " Hz; "
                                           << (gaining == gainingEffects().end() ? "no gain law" : gaining->second.law);
    }
}

/** The mean of both channels over the second half of the signal. */
double meanOfSecondHalf(const StereoSignal& s) {
    double sum = 0.0;
    for (size_t i = s.frames() / 2; i < s.frames(); ++i) sum += double(s.left[i]) + double(s.right[i]);
    return sum / double(s.frames());
}

TEST(BuiltInEffectLevels, WhatTheirGainLawsGiveAtTheirDefaults) {
    // The bit reduction's mask truncates towards minus infinity: half a step of 1/16 as DC.
    // The pan and tremolo's gain curve peaks at its ceiling 1.6875. The enhancer's high band
    // cancels the input near 5 kHz.
    struct Case {
        const char* effect;
        float hz, amplitude;
        bool dc; // else the peak of the second half
        double expectedDb, toleranceDb;
    };
    const Case cases[] = {{"BitReduction", 1000.0f, 0.5f, true, -29.5, 1.0},
                          {"PanTremolo", 1000.0f, 1.0f, false, 4.54, 0.05},
                          {"Enhancer", 5000.0f, 1.0f, false, -21.0, 1.5}};
    for (const Case& c : cases) {
        const auto row = std::find_if(familyRows().begin(), familyRows().end(),
                                      [&](const EffectRow& r) { return r.name == c.effect; });
        ASSERT_NE(row, familyRows().end()) << c.effect;
        auto e = makeStereo(*row, 44100.0f);
        StereoSignal s = makeSine(44100.0f, 44100, c.hz, c.amplitude);
        renderInBlocks(*e, s, kBlock);
        const double level = c.dc ? std::fabs(meanOfSecondHalf(s)) : double(peakOf(s, s.frames() / 2, s.frames()));
        EXPECT_NEAR(20.0 * std::log10(level), c.expectedDb, c.toleranceDb) << c.effect;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInEffects, FullScaleSineAtDefaults, ::testing::ValuesIn(familyRows()),
                         [](const ::testing::TestParamInfo<EffectRow>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(BuiltInEffects, EffectControlAudit,
                         ::testing::Combine(::testing::ValuesIn(familyRows()), ::testing::ValuesIn(kEngineRates)),
                         [](const ::testing::TestParamInfo<std::tuple<EffectRow, float>>& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

} // namespace
} // namespace tonaro::testing
