// A plug-in image's first use: the lazy decode of a 512 x 512 RGBA PNG resource (goal: 15 ms),
// and its size from the resource attribute "size", which decodes nothing (goal: 2 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "tests/quarvilib/gui/PngBytes.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr std::int16_t kDecodedID = 1;
constexpr std::int16_t kAttributeID = 2;

/** A bundle with PNG_ 1 (512 x 512 RGBA) and the attribute "size" of PNG_ 2, opened through
    a running resource manager; everything goes at the end. */
class ImageBenchBundle {
public:
    ImageBenchBundle() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-image-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const auto bundle = root_ / "Bench.bundle";
        std::filesystem::create_directories(bundle / "TheResources" / "PNG_");
        std::ofstream(bundle / "Info.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>\n";
        std::ofstream(bundle / "TheResources" / "resource_config.yaml")
            << "Extensions: {PNG_: .png}\nAttributes:\n  \"PNG_:2:size\": \"512,512\"\n";
        const auto png = guitest::EncodePng(512, 512, 4);
        std::ofstream(bundle / "TheResources" / "PNG_" / "1.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (RM::Init(0, "ImageBench") != 0 ||
            RM::OpenResContainer(FM::ZCStPath(bundle.c_str()), 0, container, 0) != 0)
            std::abort();
    }
    ~ImageBenchBundle() {
        RM::CloseResContainer(container);
        RM::Dispose();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ImageBenchBundle(const ImageBenchBundle&) = delete;
    ImageBenchBundle& operator=(const ImageBenchBundle&) = delete;

    ZTResContainerType* container = nullptr;

private:
    std::filesystem::path root_;
};

void LazyDecodeOf512x512PNG(benchmark::State& state) {
    ImageBenchBundle bundle;
    for (auto _ : state) {
        ZCBaseImage image(bundle.container);
        image.SetResID(kDecodedID);
        image.LoadFromResource();
        if (!image.HasPixels()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.IsPixelTransparent({100, 100}));
    }
}
BENCHMARK(LazyDecodeOf512x512PNG)->Unit(benchmark::kMillisecond);

/** With `decided`, the type is set first, which leaves out the look for a "webp" resource. */
void DefaultImageSizeFromTheAttribute(benchmark::State& state, bool decided) {
    ImageBenchBundle bundle;
    for (auto _ : state) {
        ZCBaseImage image(bundle.container);
        image.SetResID(kAttributeID);
        if (decided) image.SetResType(ZCBaseImage::kPNGType);
        benchmark::DoNotOptimize(image.GetDefaultImageSize());
        if (image.HasPixels()) state.SkipWithError("decoded");
    }
}
BENCHMARK_CAPTURE(DefaultImageSizeFromTheAttribute, undecided, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DefaultImageSizeFromTheAttribute, typeDecided, true)->Unit(benchmark::kMicrosecond);

} // namespace
