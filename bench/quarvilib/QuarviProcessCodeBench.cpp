// A component's process-code descriptions read from its two process XML resources: 40 final
// descriptions over two templates, selected by sub-type and type among other sub-components
// (goal: 2 ms). Once with the resources already loaded by another user of the container, and
// once loading and parsing them in every round.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/quarvilib/ResourceBenchBundle.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/scan/CProcessCodeManager.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kDescriptions = 40;
constexpr int kOtherSubComponents = 10;

std::string DescriptionXML(const std::string& id, int index) {
    const std::string n = std::to_string(index);
    return "<ProcessCodeDescription ID=\"" + id + "\"><ProcessFunctionName>Process" + n +
           "</ProcessFunctionName><resID>ResBase</resID><IdleDSPCode resID=\"" + n + "\"/><NumInputs>" + n +
           "</NumInputs><NumOutputs>2</NumOutputs><InternalP>" + n + "</InternalP>"
           "<CanRunOn><CycleCount>" + n + "00</CycleCount><ProcessorSpecific>Generic</ProcessorSpecific>"
           "<ProcessorSpecific>604e</ProcessorSpecific></CanRunOn>"
           "<ExternalReq OS=\"macOS iOS\"><memSpace>XMEM</memSpace><theSize>1024</theSize><cyclic/></ExternalReq>"
           "</ProcessCodeDescription>\n";
}

std::string SubComponentXML(const std::string& subType, const std::string& idPrefix) {
    std::string xml = "<SubComponent><SubComponentType>" + subType + "</SubComponentType><ProcessCodeMatch>"
                      "<thng>aufx</thng><ProcessCodeDescriptionID>Base</ProcessCodeDescriptionID>"
                      "<ProcessCodeDescriptionID>Stereo</ProcessCodeDescriptionID>";
    for (int i = 0; i < kDescriptions; ++i)
        xml += "<ProcessCodeDescriptionID final=\"yes\">" + idPrefix + std::to_string(i) + "</ProcessCodeDescriptionID>";
    return xml + "</ProcessCodeMatch></SubComponent>\n";
}

void WriteProcessXML(const std::filesystem::path& bundle) {
    const auto resources = bundle / "TheResources";
    std::ofstream(resources / "resource_config.yaml") << "Extensions: {DATA: .bin, ProcessXML: .xml}\n";
    std::filesystem::create_directories(resources / "ProcessXML");
    std::ofstream(resources / "ProcessXML" / "1000.xml")
        << "<ProcessXML><ProcessCodeDescription ID=\"Base\"><resType>DSPc</resType><ProcessorFamily>PPC"
           "</ProcessorFamily><States>64</States><Coefs>128</Coefs></ProcessCodeDescription>"
           "<ProcessCodeDescription ID=\"Stereo\" OS=\"macOS iOS\"><NumInputs>2</NumInputs></ProcessCodeDescription>"
           "</ProcessXML>\n";
    std::string root = "<ProcessXML>\n";
    for (int i = 0; i < kOtherSubComponents; ++i) root += SubComponentXML("OT" + std::to_string(10 + i), "Other");
    root += SubComponentXML("EQ??", "Eq");
    for (int i = 0; i < kDescriptions; ++i) root += DescriptionXML("Eq" + std::to_string(i), i);
    for (int i = 0; i < kDescriptions; ++i) root += DescriptionXML("Other" + std::to_string(i), i);
    std::ofstream(resources / "ProcessXML" / "1001.xml") << root << "</ProcessXML>\n";
}

void ReadDescriptions(benchmark::State& state, bool resourcesHeld) {
    RM::Init(0, "Bench");
    {
        const tonaro::bench::ResourceBenchBundle made(0);
        WriteProcessXML(made.bundle());
        ZTResContainerType* container = nullptr;
        if (RM::OpenResContainer(FM::ZCStPath(made.bundle().c_str()), 0, container, 0) != 0)
            state.SkipWithError("open failed");
        RM::ZCResContainerUser holder(container);
        XML::CXMLElement* tree = nullptr;
        if (resourcesHeld) {
            GetXMLResource(holder, ZCResKey(CProcessCodeManager::kProcessXMLType, CProcessCodeManager::kDefaultTreeID), tree);
            GetXMLResource(holder, ZCResKey(CProcessCodeManager::kProcessXMLType, CProcessCodeManager::kRootTreeID), tree);
        }
        QuarviComponentInfo component;
        component.componentType = ZCFourCC("aufx");
        component.componentSubType = ZCFourCC("EQst");
        for (auto _ : state) {
            RM::ZCResContainerUser user(container);
            CProcessCodeManager manager;
            manager.SetResBase(1000);
            if (manager.ReadProcCodeDescForComponent(component, user) != 0 ||
                manager.GetDescriptions().size() != std::size_t(kDescriptions))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(manager.GetDescriptions().data());
        }
        holder.ReleaseAllLoadedResources();
        RM::CloseResContainer(container);
    }
    RM::Dispose();
}

void ReadProcCodeDescForComponent(benchmark::State& state) {
    ReadDescriptions(state, true);
}
BENCHMARK(ReadProcCodeDescForComponent)->Unit(benchmark::kMicrosecond);

void ReadProcCodeDescForComponentLoadingResources(benchmark::State& state) {
    ReadDescriptions(state, false);
}
BENCHMARK(ReadProcCodeDescForComponentLoadingResources)->Unit(benchmark::kMicrosecond);

} // namespace
