// Zip bundles as the import unpacks them: every entry extracted into a fresh folder, which
// is emptied again.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "Model/File/FileManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr float kZipFuzzFreeMb = 64.0f; // bounds what one input may write

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    static FileManager* files = [] { // lives for the process
        fuzz::home();
        auto* made = new FileManager();
        made->setAvailableDiskMbForTesting([] { return kZipFuzzFreeMb; });
        return made;
    }();
    const auto archive = fuzz::writeInput(data, size, "Fuzz.zip");
    const auto destination = fuzz::home() / "Unzipped";
    files->unzipFile(archive, destination, true, true);
    std::error_code ec;
    std::filesystem::remove_all(destination, ec);
    return 0;
}
