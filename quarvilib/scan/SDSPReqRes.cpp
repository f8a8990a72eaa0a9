/*
 * Moves a record of DSP requirements between memory and XML. One table pairs the scalar fields
 * with their element names and serves both directions, so a field added there is read and written
 * alike. The processor and the buffers are nested elements, which both functions handle beside the
 * table. Reading changes the record in place, and a null element leaves it as it was.
 */
#include "quarvilib/scan/SDSPReqRes.h"

#include <cstring>

#include "quarvilib/scan/XMLField.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

namespace {

constexpr const char* kProcSpecElement = "procSpec";
constexpr const char* kExtBuffElement = "extBuff";

// An entry binds a member to its element name at compile time. The names are the stored format:
// after renaming one, XML written before no longer fills that field.
constexpr XMLField<SDSPReqRes> kFields[] = {
    NumberField<&SDSPReqRes::DSPReqResFlags>("DSPReqResFlags"),
    NumberField<&SDSPReqRes::internalX>("internalX"),
    NumberField<&SDSPReqRes::internalY>("internalY"),
    NumberField<&SDSPReqRes::internalP>("internalP"),
    NumberField<&SDSPReqRes::MaxSampleRate>("MaxSampleRate"),
    NumberField<&SDSPReqRes::NumInputs>("NumInputs"),
    NumberField<&SDSPReqRes::NumSideChainInputs>("NumSideChainInputs"),
    NumberField<&SDSPReqRes::NumOutputs>("NumOutputs"),
    NumberField<&SDSPReqRes::FirstSideChainChannel>("FirstSideChainChannel"),
    NumberField<&SDSPReqRes::cycleCount>("cycleCount"),
    NumberField<&SDSPReqRes::resID>("resID"),
    NumberField<&SDSPReqRes::idleCodeResID>("idleCodeResID"),
    NumberField<&SDSPReqRes::idleInternalP>("idleInternalP"),
};

} // namespace

void ReadFromXML_SDSPReqRes(const XML::CXMLElement* element, SDSPReqRes& record) {
    if (element == nullptr) return;
    ReadXMLFields(element, kFields, record);
    bool buffersReplaced = false;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const char* name = child->GetName().c_str();
        if (std::strcmp(name, kProcSpecElement) == 0) {
            ReadFromXML_SProcessorSpec(child, record.procSpec);
        } else if (std::strcmp(name, kExtBuffElement) == 0) {
            // Cleared at the first buffer met rather than up front, so an element without buffers
            // keeps those held: with three held, reading two leaves two, and reading none leaves
            // three.
            if (!buffersReplaced) record.extBuffs.clear();
            buffersReplaced = true;
            ReadFromXML_sEXT_BUFF(child, record.extBuffs.emplace_back());
        }
    }
}

// The given element comes back in every case, null included.
XML::CXMLElement* WriteToXML_SDSPReqRes(const SDSPReqRes& record, XML::CXMLElement* element) {
    if (element == nullptr) return element;
    WriteXMLFields(kFields, record, element);
    auto* procSpec = new XML::CXMLElement(kProcSpecElement, "");
    element->push_back(procSpec);
    WriteToXML_SProcessorSpec(record.procSpec, procSpec);
    for (const sEXT_BUFF& buffer : record.extBuffs) {
        auto* child = new XML::CXMLElement(kExtBuffElement, "");
        element->push_back(child);
        WriteToXML_sEXT_BUFF(buffer, child);
    }
    return element;
}

} // namespace qrQuarviV12_6_0_140::ProcessMemory
