// Preset files: a 2,000-preset factory file listed, headers only (goal 150 ms), and a
// 500-parameter preset written and read back (goal 5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** A temporary folder, removed with the object. */
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-preset-bench-XXXXXX").string();
        // The X characters are replaced in place, so root_ has to be taken from the string
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // Joins the name to the folder's path and touches nothing on disk.
    std::filesystem::path operator/(const char* name) const { return root_ / name; }

private:
    std::filesystem::path root_;
};

// Writers and readers below share this description, so the section and format given for reading
// match those the presets were made with.
qr::Preset::CPresetsFileInfo origin(const std::filesystem::path& path) {
    qr::Preset::CPresetsFileInfo info{qr::FM::ZCStPath(path.c_str())};
    info.section = qr::Preset::eFactorySection;
    info.format = qr::Preset::eXMLFileFormat;
    return info;
}

/** A test algorithm of type "Tst1" without resources, and its facade. */
struct BenchAlgorithm {
    // The type is the same "Tst1" that the listing and reading calls pass.
    BenchAlgorithm() { algorithm.SetAlgType(qr::ZCFourCC("Tst1")); }
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    // The facade holds on to the algorithm above it, so it is declared after it and destroyed
    // before it.
    qr::CPublicAlg alg{&algorithm};
};

// The caller owns the returned preset. Here it goes into a pointer vector that is later emptied
// through ClearPresetInfoPtrVec.
qr::Preset::CPresetInfo* presetWithParameters(const std::filesystem::path& path, int count) {
    auto* preset = new qr::Preset::CPresetInfo(origin(path));
    preset->name = "Bench";
    auto data = std::make_unique<qr::Preset::sPresetData>();
    data->setup = qr::eSetupA;
    data->dataType = qr::Preset::sPresetData::eRealWorld;
    // Steps of one eighth have exact binary forms: value 0 is -7, value 56 is 0 and value 499 is
    // 55.375.
    for (int i = 0; i < count; ++i) data->realWorldValues.push_back(i * 0.125 - 7.0);
    // The usage list and numParameters must both agree with the number of values pushed above.
    data->usage.assign(std::size_t(count), qr::Preset::sPresetData::eParamUsed);
    data->numParameters = unsigned(count);
    preset->presetData.push_back(std::move(data));
    return preset;
}

void BM_FactoryFileListedHeadersOnly(benchmark::State& state) {
    BenchFolder folder;
    const auto path = folder / "Factory.xps";
    BenchAlgorithm bench;
    const qr::CPublicAlg& alg = bench.alg;
    {
        // The source presets live in their own block and are released before the timing starts;
        // the loop works from the file.
        qr::Preset::CPresetInfoPtrVec presets;
        for (int i = 0; i < 2000; ++i) {
            presets.push_back(presetWithParameters(path, 40));
            // The name replaces the "Bench" set by the helper. The groups take 100 presets each:
            // preset 57 goes to "Group 17".
            presets.back()->name = ("Preset " + std::to_string(i)).c_str();
            presets.back()->group = ("Group " + std::to_string(i % 20)).c_str();
        }
        if (qr::Preset::CPresetAPI::WritePresetsDataToFile(alg, presets, qr::FM::ZCStPath(path.c_str())) != 0)
            std::abort();
        qr::Preset::ClearPresetInfoPtrVec(presets);
    }
    for (auto _ : state) {
        // Each pass fills an empty vector and clears it at the end, so that presets of earlier
        // passes neither pile up nor upset the count.
        qr::Preset::CPresetInfoPtrVec list;
        qr::Preset::CPresetAPI::GetPresetList(alg, origin(path), list, qr::ZCFourCC("Tst1"), qr::ZCFourCC("TsAl"), -1,
                                              false);
        if (list.size() != 2000) std::abort();
        qr::Preset::ClearPresetInfoPtrVec(list);
    }
}
BENCHMARK(BM_FactoryFileListedHeadersOnly)->Unit(benchmark::kMillisecond);

void BM_FiveHundredParameterPresetWrittenAndRead(benchmark::State& state) {
    BenchFolder folder;
    const auto path = folder / "User.xps";
    BenchAlgorithm bench;
    const qr::CPublicAlg& alg = bench.alg;
    // One preset is written again and again to the same path. Since the check below wants exactly
    // one back, each write has to replace the file's content and not add to it.
    qr::Preset::CPresetInfoPtrVec one{presetWithParameters(path, 500)};
    for (auto _ : state) {
        if (qr::Preset::CPresetAPI::WritePresetsDataToFile(alg, one, qr::FM::ZCStPath(path.c_str())) != 0) std::abort();
        qr::Preset::CPresetInfoPtrVec read;
        qr::Preset::CPresetAPI::ReadAllPresetsInfo(alg, origin(path), read, qr::ZCFourCC("Tst1"), true,
                                                   qr::ZCFourCC("TsAl"), -1);
        // The count is tested first, so read[0] is not touched when the list came back empty.
        if (read.size() != 1 || read[0]->presetData[0]->realWorldValues.size() != 500) std::abort();
        qr::Preset::ClearPresetInfoPtrVec(read);
    }
    // The written preset is needed by each pass, so it is released after the loop.
    qr::Preset::ClearPresetInfoPtrVec(one);
}
BENCHMARK(BM_FiveHundredParameterPresetWrittenAndRead)->Unit(benchmark::kMillisecond);

} // namespace
