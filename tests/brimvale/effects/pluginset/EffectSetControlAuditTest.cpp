// Every control of every effect of the app's effect set changes what it renders, at every rate
// the engine takes. Each setting is rendered by a fresh effect, driven through its host
// interface as the app drives it.

#include "brimvale/sdk/pluginset/PluginSetEntry.h"

#if defined(BRIMVALE_SIDE_APP)

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/pluginset/IPluginFx.h"
#include "tests/brimvale/effects/pluginset/AuditSignal.h"
#include "tests/support/ControlAudit.h"

namespace {

using Brimvale::Kmx::IPluginFx;

constexpr int32_t kBlock = 512;
constexpr double kEngineRates[] = {44100.0, 48000.0, 96000.0};
const char* const kEffects[] = {"Input Filter",  "Noise Gate",      "Compressor",     "Standard Compressor",
                                "Chambra SE",    "Tape Saturation", "Tube Saturation"};

using Settings = std::vector<std::pair<uint32_t, double>>; // id, normalized value

/** What the audit of one effect needs: settings under which every control acts, settings that
    single controls need besides, and the controls ("Title (id)") that change nothing by design,
    with the reason. */
struct AuditNeeds {
    Settings setUp;
    std::map<uint32_t, Settings> controlSetUp;
    std::map<std::string, std::string> silentByDesign;
};

const AuditNeeds& needsOf(const std::string& effect) {
    static const std::map<std::string, AuditNeeds> needs = {
        // Both cuts on, so that their frequencies and slopes, and the bypass, are heard.
        {"Input Filter",
         {{{2, 1.0}, {4, 1.0}},
          {},
          {{"FastParamChange (8)", "sets how fast later changes fade (5 or 125 ms); a setting held from the "
                                   "start renders the same"}}}},
        {"Noise Gate", {{}, {}, {{"Live (8)", "the gate has no look-ahead; its algorithm ignores Live"}}}},
        // Manual make-up is heard only with the automatic make-up off.
        {"Compressor", {{}, {{4, {{10, 0.0}}}}, {{"Gain Red Reset (42)", "resets the reduction meter's maximum"}}}},
        {"Standard Compressor",
         {{},
          {{4, {{10, 0.0}}}},
          {{"Gain Red Reset (42)", "resets the reduction meter's maximum"},
           {"Live (8)", "the algorithm has no look-ahead; Live is stored and reported only"},
           {"MakeupMode (46)", "stored and reported only; this algorithm's automatic make-up has one rule"}}}},
    };
    static const AuditNeeds none;
    const auto found = needs.find(effect);
    return found == needs.end() ? none : found->second;
}

/** An effect of the set by name at a rate, stereo in place. */
struct AuditedEffect {
    /** With the effect's audit set-up and `extra` settings after it. */
    AuditedEffect(const char* name, double rate, const Settings& extra = {})
        : fx(Brimvale::Kmx::createPluginSetAudioEffect(name)), rate(rate) {
        fx->setSampleRate(rate);
        fx->setMaxSamplesPerBlock(kBlock);
        active = fx->activate() == 1;
        for (const Settings* settings : {&needsOf(name).setUp, &extra})
            for (const auto& [id, normalized] : *settings) fx->queueParameterChange(id, 0, normalized);
    }
    ~AuditedEffect() {
        if (fx) fx->shutdown();
    }
    /** Both channels of the audit signal, rendered; each block is handed to `sink`, which may
        stop the rendering. */
    std::vector<float> render(const tonaro::test::BlockSink& sink = {}) {
        std::vector<std::vector<float>> s = effecttest::auditSignal(rate);
        for (size_t at = 0; at < s[0].size(); at += kBlock) {
            const auto frames = int32_t(std::min<size_t>(kBlock, s[0].size() - at));
            float* channels[] = {s[0].data() + at, s[1].data() + at};
            fx->process(channels, 2, channels, 2, frames);
            if (sink && !sink(channels[0], channels[1], size_t(frames))) break;
        }
        std::vector<float> both = s[0];
        both.insert(both.end(), s[1].begin(), s[1].end());
        return both;
    }

    std::unique_ptr<IPluginFx> fx;
    double rate;
    bool active = false;
};

class EffectSetControlAudit : public ::testing::TestWithParam<std::tuple<const char*, double>> {};

TEST_P(EffectSetControlAudit, EveryParameterChangesTheRenderedSignal) {
    const char* name = std::get<0>(GetParam());
    const double rate = std::get<1>(GetParam());
    const AuditNeeds& needs = needsOf(name);
    AuditedEffect first(name, rate);
    ASSERT_NE(first.fx, nullptr) << name;
    ASSERT_TRUE(first.active) << name;
    const std::vector<float> reference = first.render();
    auto* host = dynamic_cast<Brimvale::Kmx::AudioFx*>(first.fx.get());
    ASSERT_NE(host, nullptr);
    Brimvale::Kmx::IEditController* controller = host->controller();
    ASSERT_NE(controller, nullptr) << name;
    std::vector<tonaro::test::AuditedControl> controls;
    for (int32_t index = 0; index < first.fx->parameterCount(); ++index) {
        const uint32_t id = first.fx->parameterIdAt(index);
        Brimvale::Kmx::ParameterInfo info;
        ASSERT_EQ(controller->describeParameter(index, info), Brimvale::kResultOk) << name << " " << index;
        if (info.flags & Brimvale::Kmx::kIsReadOnly) continue; // meters and status values
        const int32_t steps = first.fx->stepCount(id);
        const auto own = needs.controlSetUp.find(id);
        const Settings extra = own == needs.controlSetUp.end() ? Settings{} : own->second;
        // The value the control starts from: its default, or the audit's set-up value.
        double initial = first.fx->normalizedValue(id);
        for (const auto& [setId, normalized] : needs.setUp)
            if (setId == id) initial = normalized;
        std::vector<double> settings;
        for (int32_t k = 0, n = steps > 0 ? steps : 4; k <= n; ++k)
            if (std::fabs(double(k) / n - initial) > 1e-9) settings.push_back(double(k) / n);
        const char* title = first.fx->parameterTitle(id);
        controls.push_back(
            {std::string(title != nullptr ? title : "") + " (" + std::to_string(id) + ")", settings,
             [name, rate, id, extra](double setting, const tonaro::test::BlockSink& sink) {
                 Settings withSetting = extra;
                 withSetting.emplace_back(id, setting);
                 AuditedEffect(name, rate, withSetting).render(sink);
             },
             extra.empty() ? std::vector<float>{} : AuditedEffect(name, rate, extra).render()});
    }
    ASSERT_FALSE(controls.empty()) << name;
    const std::vector<std::string> unchanged =
        tonaro::test::silentControls(reference, controls, needs.silentByDesign);
    EXPECT_TRUE(unchanged.empty()) << name << " at " << rate << " Hz, controls that change nothing:"
                                   << tonaro::test::joined(unchanged);
}

INSTANTIATE_TEST_SUITE_P(AppEffectSet, EffectSetControlAudit,
                         ::testing::Combine(::testing::ValuesIn(kEffects), ::testing::ValuesIn(kEngineRates)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, double>>& info) {
                             std::string name = std::get<0>(info.param);
                             std::erase(name, ' ');
                             return name + "_" + std::to_string(int(std::get<1>(info.param)));
                         });

} // namespace

#endif
