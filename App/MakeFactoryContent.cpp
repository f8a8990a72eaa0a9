// tonaro_factory: makes the factory content into the resource folder named on the command
// line. The build runs it with TONARO_HOME set to a scratch home of its own.

#include <cstdio>
#include <filesystem>

#include "App/FactoryArchives.h"
#include "Model/File/FileManager.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path scratch = tonaro::FileManager::sharedInstance().tempDir() / "factory-content";
    if (!tonaro::FactoryArchives::writeAll(argv[1], scratch)) {
        std::fprintf(stderr, "factory content not made in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
