// Texture loading: packed files ready for upload, and PNGs decoded and converted.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/Image.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"

namespace {

using namespace tonaro;

constexpr uint16_t kPackedSide = 1024;
constexpr int kPackedTextures = 200;
constexpr int kPngSide = 2048;

/** A folder of its own under the system's temporary folder, removed afterwards. */
struct ScratchFolder {
    ScratchFolder()
        : path(std::filesystem::temp_directory_path() / ("tonaro-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

/** A packed RGBA8888 texture per file, all 200 loaded into GL and released again. */
void BM_Load200PackedTextures(benchmark::State& state) {
    ScratchFolder folder;
    PWThread thread;
    std::vector<std::string> paths;
    const test::Bytes pixels = test::patternPixels(size_t(kPackedSide) * kPackedSide, 4);
    // Eight files reused in turn keep the disk use small; each load reads and uploads anew.
    for (int i = 0; i < 8; ++i) {
        paths.push_back((folder.path / ("t" + std::to_string(i) + ".pwt")).string());
        test::writeBytes(paths.back(), test::concat({test::headerChunk({.pixelFormat = 1,
                                                                        .width = kPackedSide,
                                                                        .height = kPackedSide,
                                                                        .contentWidth = kPackedSide,
                                                                        .contentHeight = kPackedSide}),
                                                     test::chunk("PIX", pixels)}));
    }
    for (auto _ : state) {
        for (int i = 0; i < kPackedTextures; ++i) {
            auto texture = PWTexture::initWithFilepath(paths[size_t(i) % paths.size()], &thread);
            benchmark::DoNotOptimize(texture->load());
            texture->unload();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackedTextures);
    state.SetBytesProcessed(state.iterations() * kPackedTextures * int64_t(pixels.size()));
}
BENCHMARK(BM_Load200PackedTextures)->Unit(benchmark::kMillisecond);

/** A 2048 x 2048 PNG with alpha decoded and converted (high quality: RGBA8888; else RGBA4444). */
void BM_DecodeAndConvertPng(benchmark::State& state) {
    ScratchFolder folder;
    platform::Image image(kPngSide, kPngSide);
    for (int y = 0; y < kPngSide; ++y)
        for (int x = 0; x < kPngSide; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = uint8_t(128 + (x + y) % 128);
        }
    const std::string path = (folder.path / "big.png").string();
    image.writePng(path);
    const bool highQuality = state.range(0) != 0;
    for (auto _ : state) {
        PWTexture texture(path);
        texture.setHighQuality(highQuality);
        std::vector<uint8_t> pixels;
        benchmark::DoNotOptimize(texture.convertImageToRaw(pixels));
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodeAndConvertPng)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
