// A plug-in folder of 50 bundles with 20 components each scanned by the maker's folder scanner:
// descriptions, affiliations, versions, sub-components and their process code (goal: 200 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/scan/ZCQuarviPluginFolderScanner.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kBundles = 50;
constexpr int kSubTypes = 10; // each published as two types: 20 components per bundle

// The parent folders are made first because an output stream doesn't create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

/** The folder of bundles inside a temporary home, removed afterwards. */
class ScanBenchFolder {
public:
    ScanBenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-scan-bench-XXXXXX").string();
        // On failure home_ stays empty, the state the destructor tests before it removes anything.
        if (!mkdtemp(pattern.data())) return;
        home_ = pattern;
        // The final 1 replaces a value already present in the environment, so the scan sees this
        // temporary home whatever the caller had set.
        setenv("TONARO_HOME", home_.c_str(), 1); // read first by the feature flags of the scan
        std::string process = "<ProcessXML><SubComponent>";
        // Counting from 100 keeps each code at four characters, B100 to B109, all distinct within
        // a bundle.
        for (int i = 0; i < kSubTypes; ++i)
            process += "<SubComponentType Name='Quarvi Band " + std::to_string(i) + "'>B" + std::to_string(100 + i) +
                       "</SubComponentType>";
        // Two type codes stand beside the ten subtypes, which gives the 20 components. The match
        // names two descriptions: Main is defined in this same text, while Base comes from the
        // separate templates file, so reading a component's process code involves both files.
        process += "<ProcessCodeMatch><thng>aufx</thng><thng>aumf</thng><ProcessCodeDescriptionID>Base"
                   "</ProcessCodeDescriptionID><ProcessCodeDescriptionID final='yes'>Main</ProcessCodeDescriptionID>"
                   "</ProcessCodeMatch></SubComponent><ProcessCodeDescription ID='Main'><ProcessFunctionName>Band"
                   "</ProcessFunctionName><NumInputs>2</NumInputs><NumOutputs>2</NumOutputs>"
                   "</ProcessCodeDescription></ProcessXML>";
        const std::string templates = "<ProcessXML><ProcessCodeDescription ID='Base'><resType>DSPc</resType>"
                                      "<ProcessorFamily>PPC</ProcessorFamily></ProcessCodeDescription></ProcessXML>";
        for (int b = 0; b < kBundles; ++b) {
            const auto resources = folder() / ("Plugin" + std::to_string(b) + ".bundle") / "TheResources";
            // The three keys are the names of the resource folders written below, each with the
            // extension its files carry.
            WriteText(resources / "resource_config.yaml",
                      "Extensions:\n  InfoXML: .xml\n  ProcessXML: .xml\n  Affiliations: .txt\n");
            WriteText(resources / "InfoXML" / "1000.xml",
                      "<QuarviComponentInfo><shortName>Plugin" + std::to_string(b) +
                          "</shortName><pluginInternalVersion>12.6.0.140</pluginInternalVersion>"
                          "<pluginAPIVersion>3.0.0.0</pluginAPIVersion></QuarviComponentInfo>");
            WriteText(resources / "ProcessXML" / "1000.xml", templates);
            WriteText(resources / "ProcessXML" / "1001.xml", process);
            // The filter asks for ksQR, the second entry, so a bundle passes only if the list is
            // read beyond its first code.
            WriteText(resources / "Affiliations" / "1.txt", "abcd,ksQR");
        }
    }
    ~ScanBenchFolder() {
        // Removal errors go into this variable and are dropped, so the destructor doesn't throw.
        std::error_code error;
        if (!home_.empty()) std::filesystem::remove_all(home_, error);
    }
    std::filesystem::path folder() const { return home_ / "Plugins"; }

private:
    std::filesystem::path home_;
};

void ScanFolderOfBundles(benchmark::State& state) {
    // Declared before the resource manager is initialised and destroyed after it is disposed, so
    // the folder exists for the whole scan.
    const ScanBenchFolder made;
    RM::Init(0, "Bench");
    ZSC::ZCScanFilter filter;
    filter.AddComponentType(ZCFourCC("aufx"));
    // Both types are needed: with only one of them the expected count would be halved.
    filter.AddComponentType(ZCFourCC("aumf"));
    filter.AddAffiliation(ZCFourCC("ksQR"));
    filter.SetMinAllowedInternalVersion(ZCVersion(12));
    filter.SetMaxAllowedInternalVersion(ZCVersion(13));
    filter.SetMinAllowedAPIVersion(ZCVersion(3));
    filter.SetMaxAllowedAPIVersion(ZCVersion(4));
    ZSC::ZCQuarviPluginFolderScanner scanner;
    scanner.SetPluginScanFilterForFolder(filter);
    scanner.SetPluginFolderPath(FM::ZCStPath(made.folder().c_str()));
    for (auto _ : state) {
        // A new result object for each pass keeps components from adding up across passes.
        ZSC::ZCPluginDiskScannerResults results;
        // A complete scan yields 50 bundles times 2 types times 10 subtypes, or 1000 components.
        // Any other number marks the run as failed instead of reporting the time of a partial
        // scan.
        if (scanner.ScanFolderForComponents(results) != 0 || results.GetNumComponents() != kBundles * 2 * kSubTypes)
            state.SkipWithError("scan failed");
        benchmark::DoNotOptimize(results.data());
    }
    RM::Dispose();
}
BENCHMARK(ScanFolderOfBundles)->Unit(benchmark::kMillisecond);

} // namespace
