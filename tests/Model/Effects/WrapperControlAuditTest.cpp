// Every parameter that the catalogue's index space offers on the wrappers and the engine's
// building blocks changes what the effect renders, at every rate the engine takes: the
// parameters as the editor panels and automation set them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectParameters.h"
#include "tests/Model/Effects/EffectTestSupport.h"
#include "tests/support/ControlAudit.h"

namespace tonaro::testing {
namespace {

constexpr uint32_t kBlock = 512;
constexpr float kEngineRates[] = {44100.0f, 48000.0f, 96000.0f};

using Settings = std::vector<std::pair<uint32_t, float>>; // index, value

/** By class name: the indices set before every rendering so that each control acts, those
    that single controls need besides, and the indices that change nothing by design, with
    the reason. */
struct WrapperNeeds {
    Settings setUp;
    std::map<uint32_t, Settings> controlSetUp;
    std::map<std::string, std::string> silentByDesign;
};

const std::map<std::string, WrapperNeeds>& wrapperNeeds() {
    static const std::map<std::string, WrapperNeeds> needs = {
        // Every band an enabled, raised bell, so that its frequency and Q are heard; the types
        // of bands 1 and 4 are moved from there.
        {"SNBrimvaleVeritone",
         {{{103, 1}, {107, 0}, {104, 6}, {108, 1}, {109, 6}, {113, 1}, {114, 6}, {118, 1}, {122, 0}, {119, 6}},
          {},
          {}}},
        // A threshold the loop crosses, so that the release is heard.
        {"SNBrimvaleBrickwall", {{{128, -12.0f}}, {}, {}}},
        // Filter, gate and saturation switched in (they start bypassed), the low cut raised so
        // that switching the filter out is heard; manual make-up only with automatic make-up off.
        {"SNBrimvaleChannelStrip",
         {{{173, 0}, {174, 0.25f}, {184, 0}, {193, 0}},
          {{183, {{177, 0}}}},
          {{"0", "the strip applies no mix: its modules process the whole signal"}}}},
        // The filter on; the grid is heard in what a stutter repeats; a cycle of four steps needs
        // short steps to come round within the loop.
        {"SNBrimvaleBeatloom",
         {{{172, 1}},
          {{171, {{161, 1}}}, {165, {{171, 0.0625f}}}},
          {{"0", "the loop-mashing insert applies no mix"}}}},
    };
    return needs;
}

const WrapperNeeds& needsOf(const std::string& className) {
    static const WrapperNeeds none;
    const auto found = wrapperNeeds().find(className);
    return found == wrapperNeeds().end() ? none : found->second;
}

/** The values an index is moved to on the class: its range in a few steps, or its choices. */
std::vector<float> settingsOf(const std::string& className, uint32_t index) {
    const bool brickwall = className == "SNBrimvaleBrickwall";
    if (brickwall && (index == 4 || index == 128)) return {-20.0f, -15.0f, -10.0f, -5.0f, 0.0f};
    if (brickwall && (index == 6 || index == 129)) return {3.0f, 30.0f, 100.0f, 300.0f, 1000.0f};
    switch (index) {
    case 104: case 109: case 114: case 119: return {-24.0f, -12.0f, -3.0f, 0.5f, 12.0f, 24.0f};
    case 105: case 110: case 115: case 120: return {20.0f, 200.0f, 2000.0f, 20000.0f};
    case 106: case 111: case 116: case 121: return {0.0f, 3.0f, 6.0f, 12.0f};
    case 107: case 122: case 123: return {0.0f, 1.0f, 2.0f};
    case 101: return {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
    case 102: return {1.0f, 2.0f, 3.0f};
    case 171: return {0.0625f, 0.125f, 0.25f, 0.5f};
    case 103: case 108: case 113: case 118: case 172: case 12: return {0.0f, 1.0f};
    default: return (index >= 152 && index <= 170) ? std::vector<float>{0.0f, 1.0f}
                                                   : std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    }
}

const EffectCatalogue::Entry& entryNamed(const std::string& className) {
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryForClassName(className);
    EXPECT_NE(entry, nullptr) << className;
    return *entry;
}

/** With the class's audit set-up and `extra` settings after it. */
std::shared_ptr<SNEffectTemplate> makeForAudit(const std::string& className, float rate, const Settings& extra = {}) {
    auto e = entryNamed(className).make();
    e->setSampleRate(rate);
    e->setChannels(2);
    e->setEnabled(true);
    for (const Settings* settings : {&needsOf(className).setUp, &extra})
        for (const auto& [index, value] : *settings) EffectParameters::set(*e, index, value);
    return e;
}

/** The loop and half a second of silence after it, rendered block by block into `sink` up to
    where it stops the rendering. */
void render(SNEffectTemplate& effect, float rate, const tonaro::test::BlockSink& sink) {
    StereoSignal s = testLoopWithSilence(rate, 1.0f, 0.5f);
    renderInBlocks(effect, s, kBlock, sink);
}

/** Both channels of the loop and half a second of silence after it, rendered. */
std::vector<float> rendered(SNEffectTemplate& effect, float rate) {
    StereoSignal s = testLoopWithSilence(rate, 1.0f, 0.5f);
    renderInBlocks(effect, s, kBlock);
    std::vector<float> both = s.left;
    both.insert(both.end(), s.right.begin(), s.right.end());
    return both;
}

const char* const kWrappers[] = {"SNBrimvaleVeritone", "SNBrimvaleBrickwall", "SNBrimvaleChannelStrip",
                                 "SNBrimvaleChambraSE", "SNBrimvaleBeatloom", "SNPhaseInverter",
                                 "SNDelay", "SNFilter"};

class WrapperControlAudit : public ::testing::TestWithParam<std::tuple<const char*, float>> {};

TEST_P(WrapperControlAudit, EveryIndexOfTheClassChangesTheRenderedLoop) {
    const std::string className = std::get<0>(GetParam());
    const float rate = std::get<1>(GetParam());
    const auto probe = makeForAudit(className, rate);
    const std::vector<float> reference = rendered(*makeForAudit(className, rate), rate);
    std::vector<tonaro::test::AuditedControl> controls;
    for (uint32_t index = 0; index <= EffectParameters::kLastIndex; ++index) {
        if (!EffectParameters::isParameter(index)) continue;
        const std::optional<float> start = EffectParameters::get(*probe, index);
        if (!start) continue;
        const auto own = needsOf(className).controlSetUp.find(index);
        const Settings extra = own == needsOf(className).controlSetUp.end() ? Settings{} : own->second;
        std::vector<double> settings;
        for (float v : settingsOf(className, index))
            if (v != *start) settings.push_back(v);
        controls.push_back(
            {std::to_string(index), settings,
             [className, rate, index, extra](double setting, const tonaro::test::BlockSink& sink) {
                 auto e = makeForAudit(className, rate, extra);
                 EffectParameters::set(*e, index, float(setting));
                 render(*e, rate, sink);
             },
             extra.empty() ? std::vector<float>{} : rendered(*makeForAudit(className, rate, extra), rate)});
    }
    const std::vector<std::string> silent =
        tonaro::test::silentControls(reference, controls, needsOf(className).silentByDesign);
    EXPECT_TRUE(silent.empty()) << className << " at " << rate << " Hz, indices that change nothing:"
                                << tonaro::test::joined(silent);
}

INSTANTIATE_TEST_SUITE_P(CatalogueWrappers, WrapperControlAudit,
                         ::testing::Combine(::testing::ValuesIn(kWrappers), ::testing::ValuesIn(kEngineRates)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, float>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

} // namespace
} // namespace tonaro::testing
