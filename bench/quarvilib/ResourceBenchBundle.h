/*
 * Creates a complete bundle on disk when the object is made and deletes it when the object goes,
 * so the bundle's path is valid for the object's lifetime only. The constructor makes a unique
 * root folder, then the resource folders, then the two description files and the numbered
 * resources. Callers reach the result through bundle(), which names a folder inside the root.
 */
#pragma once
// A plug-in bundle of the benchmarks: N small resources of one type ("DATA", extension ".bin")
// in a temporary folder, removed at exit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tonaro::bench {

class ResourceBenchBundle {
public:
    explicit ResourceBenchBundle(int resources) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarvilib-res-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const auto folder = bundle() / "TheResources" / "DATA";
        // This also creates Bench.bundle and TheResources, so it must come before the files: an
        // ofstream does not create missing folders.
        std::filesystem::create_directories(folder);
        std::ofstream(bundle() / "Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>\n";
        std::ofstream(bundle() / "TheResources" / "resource_config.yaml") << "Extensions: {DATA: .bin}\n";
        for (int i = 0; i < resources; ++i)
            std::ofstream(folder / (std::to_string(i) + ".bin")) << "resource " << i;
    }
    ~ResourceBenchBundle() {
        // With an error code remove_all reports a failure instead of throwing it out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would share the root folder, and the first of the two to be destroyed would delete it
    // under the other.
    ResourceBenchBundle(const ResourceBenchBundle&) = delete;
    ResourceBenchBundle& operator=(const ResourceBenchBundle&) = delete;

    std::filesystem::path bundle() const { return root_ / "Bench.bundle"; }

private:
    std::filesystem::path root_;
};

} // namespace tonaro::bench
