// Writing and reading back an attribute tree of 100,000 mixed entries through a memory stream.

#include <benchmark/benchmark.h>

#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"

using namespace Brimvale;

namespace {

constexpr int kEntries = 100000;
/** Entries per branch: the tree is a root of branch sets, so that building it stays linear. */
constexpr int kBranchSize = 100;

/** 100,000 entries in all: integers, texts, byte blocks and small nested sets, under branches. */
FAttributes* makeTree() {
    auto* tree = new FAttributes;
    FAttributes* branch = nullptr;
    for (int i = 0; i < kEntries; ++i) {
        if (i % kBranchSize == 0) {
            branch = new FAttributes;
            tree->addAttributes(("branch" + std::to_string(i / kBranchSize)).c_str(), branch);
        }
        const std::string name = "entry" + std::to_string(i);
        switch (i % 4) {
        case 0:
            branch->setInt(name.c_str(), i);
            break;
        case 1:
            branch->setString(name.c_str(), String(name.c_str()));
            break;
        case 2: {
            const uint8_t bytes[16] = {uint8_t(i)};
            branch->setBinary(name.c_str(), bytes, sizeof bytes);
            break;
        }
        default: {
            auto* nested = new FAttributes;
            nested->setInt("value", i);
            branch->setObject(name.c_str(), nested, FAttributes::kOwned);
            break;
        }
        }
    }
    return tree;
}

void writeAndReadBack(benchmark::State& state) {
    FAttributes* tree = makeTree();
    for (auto _ : state) {
        FMemoryStream stream;
        FBinArchive(stream, true).write(*tree);
        stream.seek(0, FStreamer::kSeekSet);
        FAttributes back;
        benchmark::DoNotOptimize(FBinArchive(stream, false).read(back));
    }
    tree->release();
}

} // namespace

BENCHMARK(writeAndReadBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
