// Every parameter of the effect-set processors that the synth hosts (the equaliser, the
// brick-wall limiter, the phaser and the multi-delay) changes what they render, at every rate
// the engine takes. Each setting is rendered by a fresh processor from its parameter table.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "brimvale/effects/pluginset/ChannelBWLimiterKmx.h"
#include "brimvale/effects/pluginset/delays/MultiDelayKmx.h"
#include "brimvale/effects/pluginset/eq/HighEndEQKmx.h"
#include "brimvale/effects/pluginset/phaser/PhaserKmx.h"
#include "tests/brimvale/effects/pluginset/AuditSignal.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"
#include "tests/support/ControlAudit.h"

namespace {

using Brimvale::Kmx::PluginKmx;
using Brimvale::Param::ParameterDescriptor;
using Settings = std::vector<std::pair<uint32_t, double>>; // id, normalized value

constexpr int32_t kBlock = 512;
constexpr double kEngineRates[] = {44100.0, 48000.0, 96000.0};
constexpr double kTempo = 120.0; // the song's, as the host passes it in every block

/** A processor by name, with the settings under which every control acts, those that single
    controls need besides, and the controls ("title (id)") that change nothing by design, with
    the reason. */
struct AuditedProcessor {
    const char* name;
    std::function<PluginKmx*()> make;
    Settings setUp;
    std::map<uint32_t, Settings> controlSetUp;
    std::map<std::string, std::string> silentByDesign;
};

template <class Processor> std::function<PluginKmx*()> maker() {
    return [] { return new Processor(); };
}

const std::vector<AuditedProcessor>& processors() {
    namespace Set = Brimvale::PluginSet;
    static const std::vector<AuditedProcessor> list = {
        // Every band on and raised 12 dB, so that its frequency, Q and type are heard.
        {"Equaliser",
         maker<Set::HighendEQPlugin::HighEndEQKmx>(),
         {{0, 1.0}, {2, 0.75}, {4, 1.0}, {6, 0.75}, {8, 1.0}, {10, 0.75}, {12, 1.0}, {14, 0.75}},
         {},
         {{"Invert1 (58)", "a command the controller carries out on band 1; no sound of its own"},
          {"Invert2 (59)", "a command the controller carries out on band 2; no sound of its own"},
          {"Invert3 (60)", "a command the controller carries out on band 3; no sound of its own"},
          {"Invert4 (61)", "a command the controller carries out on band 4; no sound of its own"},
          {"Reset (68)", "a command the controller carries out; no sound of its own"},
          {"Show Spectrum (63)", "switches the analyser's messages to the view on"}}},
        // Peaks between samples matter only where the limiter holds the level down hard.
        {"BrickwallLimiter",
         maker<Set::DynamicsPlugin::ChannelBWLimiterKmx>(),
         {},
         {{16, {{0, 0.0}}}},
         {{"Gain Red Reset (11)", "resets the reduction meter's maximum"}}},
        // Free-running as the synth's module builds it; the sync note and the manual position
        // are heard in their own modes.
        {"Phaser", maker<Set::PhaserPlugin::PhaserKmx>(), {{16, 0.0}}, {{17, {{16, 1.0}}}, {7, {{6, 1.0}}}}, {}},
        // The delay time is heard with tempo sync off.
        // The delay time is heard with tempo sync off; switching sync is heard where the note
        // is not the time's own quarter.
        {"MultiDelay", maker<Set::DelaysPlugin::MultiDelayKmx>(), {}, {{25, {{20, 0.0}}}, {20, {{18, 0.3}}}}, {}},
    };
    return list;
}

/** One processor, prepared at the rate, with the audit's set-up and `extra` settings queued. */
struct Rendering {
    Rendering(const AuditedProcessor& p, double rate, const Settings& extra) : kmx(p.make()), rate(rate) {
        effecttest::prepare(*kmx, host, peer, rate, kBlock);
        context.state = Brimvale::Kmx::ProcessContext::kTempoValid | Brimvale::Kmx::ProcessContext::kPlaying;
        context.sampleRate = rate;
        context.tempo = kTempo;
        first.data.processContext = later.data.processContext = &context;
        for (const Settings* settings : {&p.setUp, &extra})
            for (const auto& [id, normalized] : *settings) first.change(id, normalized);
    }
    ~Rendering() {
        kmx->setProcessing(false);
        kmx->setActive(false);
        kmx->terminate();
        kmx->release();
        peer->release();
        host->release();
    }
    /** Both channels of the audit signal, rendered; each block is handed to `sink`, which may
        stop the rendering. */
    std::vector<float> render(const tonaro::test::BlockSink& sink = {}) {
        const std::vector<std::vector<float>>& signal = effecttest::auditSignal(rate);
        std::vector<float> both[2];
        for (size_t at = 0; at + kBlock <= signal[0].size(); at += kBlock) {
            effecttest::Block& b = at == 0 ? first : later;
            for (int c = 0; c < 2; ++c)
                std::copy_n(signal[size_t(c)].begin() + long(at), kBlock, b.in[size_t(c)].begin());
            context.projectTimeSamples = int64_t(at);
            context.projectTimeMusic = double(at) / rate * kTempo / 60.0;
            kmx->process(b.data);
            b.clearChanges();
            for (int c = 0; c < 2; ++c) both[c].insert(both[c].end(), b.out[size_t(c)].begin(), b.out[size_t(c)].end());
            if (sink && !sink(b.out[0].data(), b.out[1].data(), size_t(kBlock))) break;
        }
        both[0].insert(both[0].end(), both[1].begin(), both[1].end());
        return both[0];
    }

    PluginKmx* kmx;
    double rate;
    Brimvale::Kmx::AudioHost* host = new Brimvale::Kmx::AudioHost();
    effecttest::RecordingPeer* peer = new effecttest::RecordingPeer();
    effecttest::Block first{kBlock}, later{kBlock};
    Brimvale::Kmx::ProcessContext context;
};

/** The normalized settings a row is moved to: each of its steps, or five across a range. All
    of them: a processor may start from other values than its table's defaults. */
std::vector<double> settingsOf(const ParameterDescriptor& row) {
    const double span = row.maximum - row.minimum;
    int32_t steps = 4;
    if (row.type == ParameterDescriptor::kTypeSwitch) steps = 1;
    else if ((row.type == ParameterDescriptor::kTypeInteger || row.type == ParameterDescriptor::kTypeList) &&
             row.step > 0.0 && span / row.step <= 16.0)
        steps = int32_t(std::lround(span / row.step));
    std::vector<double> settings;
    for (int32_t k = 0; k <= steps; ++k) settings.push_back(double(k) / steps);
    return settings;
}

class EffectSetProcessorAudit : public ::testing::TestWithParam<std::tuple<AuditedProcessor, double>> {};

TEST_P(EffectSetProcessorAudit, EveryParameterChangesTheRenderedSignal) {
    const AuditedProcessor& p = std::get<0>(GetParam());
    const double rate = std::get<1>(GetParam());
    Rendering reference(p, rate, {});
    const std::vector<float> unchanged = reference.render();
    Brimvale::Param::ParameterInfoAccessor& table = reference.kmx->parameterTable();
    std::vector<tonaro::test::AuditedControl> controls;
    for (int32_t index = 0; index < table.count(); ++index) {
        const ParameterDescriptor* row = table.descriptorAt(index);
        if (row == nullptr || row->type == ParameterDescriptor::kTypePlaceholder ||
            (row->flags & (ParameterDescriptor::kReadOnly | ParameterDescriptor::kPrivate)))
            continue;
        const uint32_t id = row->id;
        const auto own = p.controlSetUp.find(id);
        const Settings extra = own == p.controlSetUp.end() ? Settings{} : own->second;
        controls.push_back({std::string(row->title) + " (" + std::to_string(id) + ")", settingsOf(*row),
                            [&p, rate, id, extra](double setting, const tonaro::test::BlockSink& sink) {
                                Settings withSetting = extra;
                                withSetting.emplace_back(id, setting);
                                Rendering(p, rate, withSetting).render(sink);
                            },
                            extra.empty() ? std::vector<float>{} : Rendering(p, rate, extra).render()});
    }
    ASSERT_FALSE(controls.empty()) << p.name;
    const std::vector<std::string> silent = tonaro::test::silentControls(unchanged, controls, p.silentByDesign);
    EXPECT_TRUE(silent.empty()) << p.name << " at " << rate << " Hz, controls that change nothing:"
                                << tonaro::test::joined(silent);
}

INSTANTIATE_TEST_SUITE_P(SynthEffectSet, EffectSetProcessorAudit,
                         ::testing::Combine(::testing::ValuesIn(processors()), ::testing::ValuesIn(kEngineRates)),
                         [](const ::testing::TestParamInfo<std::tuple<AuditedProcessor, double>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

} // namespace
