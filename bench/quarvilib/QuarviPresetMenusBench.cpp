// The preset menus and the browser's search: the load menu's items for 2,000 presets in 40
// groups (goal 20 ms) and a search whose 2,000 hits expand from the cache (goal 10 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr int kPresets = 2000;
constexpr int kGroups = 40;

struct BenchAlgorithm {
    BenchAlgorithm() { algorithm.SetAlgType(qr::ZCFourCC("Tst1")); }
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
};

std::string presetName(int i) { return "Preset " + std::to_string(i); }
// Preset 5 is in "Group 5/Sub 2" and preset 45 in "Group 5/Sub 0". As 40 and 3 share no factor,
// there are 120 different paths, and each group meets all three subs.
std::string groupName(int i) { return "Group " + std::to_string(i % kGroups) + "/Sub " + std::to_string(i % 3); }

void BM_LoadMenuOf2000PresetsIn40Groups(benchmark::State& state) {
    BenchAlgorithm bench;
    qr::CPublicAlg alg(&bench.algorithm);
    qr::Preset::CPresetInfoPtrVec list;
    for (int i = 0; i < kPresets; ++i) {
        // The presets carry just a name, a group and a section, with no parameter data. The list
        // owns them until it is cleared after the loop.
        auto* preset = new qr::Preset::CPresetInfo;
        preset->name = presetName(i).c_str();
        preset->group = groupName(i).c_str();
        preset->section = qr::Preset::eFactorySection;
        list.push_back(preset);
    }
    // The current preset is a copy and not an element of the list: "Preset 1000" in "Group 0/Sub
    // 1".
    const qr::Preset::CPresetInfo current(*list[kPresets / 2]);
    std::size_t top = 0;
    for (auto _ : state) {
        qr::Preset::CPresetMenu menu(&alg, &current, false);
        // A new data object for each pass keeps the items of earlier menus out of the count.
        qr::PluginViewManager::ZCPopupMenuData data;
        menu.CreateMenuItems_PresetInfoVec(data, list);
        top = data.children.size();
        benchmark::DoNotOptimize(top);
    }
    // 40 top-level children show that the part after the slash became a level of its own; flat
    // paths would give 120.
    if (top != kGroups) std::abort();
    qr::Preset::ClearPresetInfoPtrVec(list);
}
BENCHMARK(BM_LoadMenuOf2000PresetsIn40Groups)->Unit(benchmark::kMillisecond);

// The fields are known by position, so their order matters: the name is at index 2, the file path
// at 3 and the group at 6. The cached list and the hits use the same form.
nlohmann::json entry(int i) {
    return nlohmann::json::array({"Tst1", "Test", presetName(i), "/presets/Factory.xps", "Factory", 0, groupName(i), 0, "", 0, 0});
}

void BM_SearchOver2000Presets(benchmark::State& state) {
    BenchAlgorithm bench;
    qr::Browser::ZCPresetBrowser& browser = bench.algorithm.PresetBrowser();
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < kPresets; ++i) entries.push_back(entry(i));
    const std::string list = qr::Browser::Serialise(nlohmann::json{{"results", entries}});
    // The cache is filled before any search, under the same "Factory" that each entry carries at
    // index 4.
    browser.InsertToAllPresetsMap(nlohmann::json::parse(R"({"args":["Factory"]})"), list);
    nlohmann::json hits = nlohmann::json::array();
    // The hits come in reverse, 1999 down to 0, so the search does not follow the order in which
    // the entries were inserted.
    for (int i = kPresets - 1; i >= 0; --i) hits.push_back(entry(i));
    const std::string request = qr::Browser::Serialise(nlohmann::json{{"request_id", "1"}, {"results", hits}});
    std::string text;
    for (auto _ : state) {
        // The call takes the request and leaves its answer in the same string, so each pass starts
        // from a new copy, whose cost is part of the time.
        text = request;
        browser.GetSearchPresetsDetails(text);
        benchmark::DoNotOptimize(text.data());
    }
    // The text left by the last pass is parsed here, outside the timing, and must still hold 2,000
    // results.
    if (nlohmann::json::parse(text)["results"].size() != kPresets) std::abort();
}
BENCHMARK(BM_SearchOver2000Presets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
