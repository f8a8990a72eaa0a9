// The process XML of a component: any bytes that parse select descriptions for a component, or
// read as a process-code manager's own XML; a manager written once reads back into one that
// writes the same elements again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "quarvilib/scan/SDSPReqRes.h"

using namespace qrQuarviV12_6_0_140;

namespace {

std::string Written(const CProcessCodeManager& manager) {
    XML::CXMLElement element("ProcessCodeManager", "");
    manager.WriteToXML(&element);
    std::ostringstream text;
    text << element;
    return text.str();
}

// The manager passed in is not compared itself, as it may hold state that the XML does not carry.
// The copy read back once is the baseline: it is written and read again, and both its text and its
// operator== must agree with the second copy.
void CheckRoundTrip(const CProcessCodeManager& manager) {
    XML::CXMLElement element("ProcessCodeManager", "");
    manager.WriteToXML(&element);
    CProcessCodeManager once;
    once.ReadFromXML(&element);
    const std::string first = Written(once);
    XML::CXMLElement again("ProcessCodeManager", "");
    once.WriteToXML(&again);
    CProcessCodeManager twice;
    twice.ReadFromXML(&again);
    if (Written(twice) != first || !(twice == once)) __builtin_trap();
}

// Asks about 45 processors, families 0 to 4 with models -1 to 7 each. The answers are not checked;
// the calls only have to return. The record and the found processor are new for each pair, so no
// answer leaks into the next question.
void AskForProcessors(const CProcessCodeManager& manager) {
    SProcessorSpec spec;
    manager.FindWeakestProcessor(spec);
    for (int32_t family = 0; family <= 4; ++family) {
        for (int32_t model = -1; model <= 7; ++model) {
            ProcessMemory::SDSPReqRes record;
            SProcessorSpec found;
            manager.CanRunOnSpecificProcessor(SProcessorSpec(family, model), found);
            manager.GetDSPReqResForSpecificProcessor(SProcessorSpec(family, model), record);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XML::CXMLElement parsed;
    if (XML::CXMLTreeBuilder(parsed).BuildFromSingleBuffer(data, size) != 0) return 0;

    QuarviComponentInfo component;
    component.componentType = ZCFourCC("aufx");
    component.componentSubType = ZCFourCC("EQst");
    CProcessCodeManager selected;
    selected.SetResBase(1000);
    // The selection gets two copies of its own, so parsed still holds the input as it was read
    // when the second manager reads it below.
    XML::CXMLElement defaultTree(parsed);
    XML::CXMLElement rootTree(parsed);
    selected.ReadProcCodeDescForComponentFromXMLTrees(component, defaultTree, rootTree);
    AskForProcessors(selected);
    CheckRoundTrip(selected);

    CProcessCodeManager read;
    read.ReadFromXML(&parsed);
    AskForProcessors(read);
    CheckRoundTrip(read);
    return 0;
}
