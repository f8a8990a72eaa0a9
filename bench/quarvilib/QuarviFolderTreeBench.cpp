// Listing a folder tree of 10,000 files the way the preset menus list theirs: every folder in
// name order with its "List Order.txt" first, then the files numbered (goal: 200 ms).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "quarvilib/foundation/files/ZCStFolderIterator.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kOrderedPerFolder = 20; // the order file names the last twenty files first
constexpr const char* kOrderFile = "List Order.txt";

/** The tree, made once in a temporary folder of its own and removed at exit. */
class PresetTree {
public:
    PresetTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarvilib-tree-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::ofstream rootOrder(root_ / kOrderFile);
        rootOrder << "List Order:\n";
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = "Bank " + std::to_string(f);
            if (f % 10 == 9) rootOrder << "  - " << folder << "\n";
            std::filesystem::create_directories(root_ / folder);
            std::ofstream order(root_ / folder / kOrderFile);
            order << "List Order:\n";
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string name = "Preset " + std::to_string(i) + ".xps";
                std::ofstream(root_ / folder / name) << "<preset/>";
                if (i >= kFilesPerFolder - kOrderedPerFolder) order << "  - " << name << "\n";
            }
        }
    }
    ~PresetTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

const PresetTree& tree() {
    static const PresetTree made;
    return made;
}

void BM_FolderTreeWithIdsAndOrderFiles(benchmark::State& state) {
    const ZCStPath root(tree().root().c_str());
    OnlyFoldersXPSAndText filter;
    for (auto _ : state) {
        std::vector<SFolderItem> items;
        const int32_t result = ZCStFolderIterator::GetFolderTree(root, filter, items, kOrderFile, false);
        std::vector<ZCStPath> files;
        int counter = 0;
        ZCStFolderIterator::SetIDsAndGetFlatFolderList(items, files, counter);
        if (result != 0 || counter != kFolders * kFilesPerFolder)
            state.SkipWithError("the tree was not listed whole");
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_FolderTreeWithIdsAndOrderFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
