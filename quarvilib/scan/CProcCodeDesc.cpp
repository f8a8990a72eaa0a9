#include "quarvilib/scan/CProcCodeDesc.h"

#include <cstring>

#include "quarvilib/scan/SDSPReqRes.h"
#include "quarvilib/scan/XMLField.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

namespace {

using SExternBuffDesc = CProcCodeDesc::SExternBuffDesc;

constexpr const char* kDSPCodeElement = "DSPCode";
constexpr const char* kIdleDSPCodeElement = "IdleDSPCode";
constexpr const char* kResIDAttribute = "resID";
constexpr const char* kCanRunOnElement = "CanRunOn";
constexpr const char* kCycleCountElement = "CycleCount";
constexpr const char* kProcessorSpecificElement = "ProcessorSpecific";
constexpr const char* kExternalReqElement = "ExternalReq";

bool IsNamed(const XML::CXMLElement* element, const char* name) {
    return std::strcmp(element->GetName().c_str(), name) == 0;
}

/** An empty element whose presence sets a flag bit. */
template <uint32_t Flag> constexpr XMLField<SExternBuffDesc> FlagField(const char* name) {
    return {name, [](const XML::CXMLElement*, SExternBuffDesc& buffer) { buffer.flags |= Flag; },
            [](const SExternBuffDesc& buffer, const char* childName, XML::CXMLElement* parent) {
                if ((buffer.flags & Flag) != 0) parent->push_back(new XML::CXMLElement(childName, ""));
            }};
}

constexpr XMLField<SExternBuffDesc> kBufferFields[] = {
    FourCCField<&SExternBuffDesc::memSpace>("memSpace"),
    NumberField<&SExternBuffDesc::theSize>("theSize"),
    NumberField<&SExternBuffDesc::accessCount>("accessCount"),
    FlagField<SExternBuffDesc::kFlagCyclic>("cyclic"),
    FlagField<SExternBuffDesc::kFlagDRAM>("DRAM"),
    NumberField<&SExternBuffDesc::memAlign>("memAlign"),
};

/** The family by its name; family 0 is written as the unknown family's name. */
constexpr XMLField<CProcCodeDesc> kFamilyField = {
    "ProcessorFamily",
    [](const XML::CXMLElement* child, CProcCodeDesc& desc) {
        desc.ProcessorFamily = NameToProcessorFamily(child->GetText().c_str());
    },
    [](const CProcCodeDesc& desc, const char* childName, XML::CXMLElement* parent) {
        parent->push_back(new XML::CXMLElement(childName, ProcessorFamilyName(desc.ProcessorFamily)));
    }};

// In the order they are written.
constexpr XMLField<CProcCodeDesc> kScalarFields[] = {
    FourCCField<&CProcCodeDesc::resType>("resType"),
    TextField<&CProcCodeDesc::ProcessFunctionName>("ProcessFunctionName"),
    NumberField<&CProcCodeDesc::resID>("resID"),
    NumberField<&CProcCodeDesc::IdleCodeResID>("IdleCodeResID"),
    kFamilyField,
    NumberField<&CProcCodeDesc::States>("States"),
    NumberField<&CProcCodeDesc::Coefs>("Coefs"),
    NumberField<&CProcCodeDesc::InternalP>("InternalP"),
    NumberField<&CProcCodeDesc::IdleInternalP>("IdleInternalP"),
    NumberField<&CProcCodeDesc::NumInputs>("NumInputs"),
    NumberField<&CProcCodeDesc::NumSideChainInputs>("NumSideChainInputs"),
    NumberField<&CProcCodeDesc::NumOutputs>("NumOutputs"),
    NumberField<&CProcCodeDesc::MaxSampleRate>("MaxSampleRate"),
    BoolField<&CProcCodeDesc::MIDIInput>("MIDIInput"),
};

XML::CXMLElement* AppendChild(XML::CXMLElement* parent, const char* name) {
    auto* child = new XML::CXMLElement(name, "");
    parent->push_back(child);
    return child;
}

} // namespace

bool SExternBuffDesc::operator==(const SExternBuffDesc& other) const {
    return memSpace == other.memSpace && theSize == other.theSize && accessCount == other.accessCount &&
           flags == other.flags && memAlign == other.memAlign;
}

int SExternBuffDesc::ReadFromXML(const XML::CXMLElement* element) {
    ReadXMLFields(element, kBufferFields, *this);
    return 0;
}

XML::CXMLElement* SExternBuffDesc::WriteToXML(XML::CXMLElement* element) const {
    return WriteXMLFields(kBufferFields, *this, element);
}

bool CProcCodeDesc::operator==(const CProcCodeDesc& other) const {
    return resType == other.resType && resID == other.resID &&
           std::strcmp(ProcessFunctionName.c_str(), other.ProcessFunctionName.c_str()) == 0 &&
           ProcessorFamily == other.ProcessorFamily && States == other.States && Coefs == other.Coefs &&
           InternalP == other.InternalP && MaxSampleRate == other.MaxSampleRate && NumInputs == other.NumInputs &&
           NumSideChainInputs == other.NumSideChainInputs && NumOutputs == other.NumOutputs &&
           ExternBuffs == other.ExternBuffs && CycleCounts == other.CycleCounts &&
           IdleCodeResID == other.IdleCodeResID && IdleInternalP == other.IdleInternalP &&
           MIDIInput == other.MIDIInput;
}

int CProcCodeDesc::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    bool buffersReplaced = false;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (const XMLField<CProcCodeDesc>* field = FindXMLField<CProcCodeDesc>(kScalarFields, child->GetName().c_str())) {
            field->read(child, *this);
        } else if (IsNamed(child, kDSPCodeElement) || IsNamed(child, kIdleDSPCodeElement)) {
            child->GetAttrib(kResIDAttribute, resID);
        } else if (IsNamed(child, kCanRunOnElement)) {
            ReadCanRunOn(child);
        } else if (IsNamed(child, kExternalReqElement)) {
            if (!buffersReplaced) ExternBuffs.clear();
            buffersReplaced = true;
            ExternBuffs.emplace_back().ReadFromXML(child);
        }
    }
    return 0;
}

void CProcCodeDesc::ReadCanRunOn(const XML::CXMLElement* element) {
    int32_t count = 0;
    XML::ReadFromXML_Int(element->SubElement(kCycleCountElement), count);
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (!IsNamed(child, kProcessorSpecificElement)) continue;
        const EProcessorSpecific model = NameToProcessorSpecific(ProcessorFamily, child->GetText().c_str());
        if (model == kProcessorSpecificNone) continue;
        const auto index = std::size_t(model);
        if (CycleCounts.size() <= index) CycleCounts.resize(index + 1, kCannotRun);
        CycleCounts[index] = count;
    }
}

XML::CXMLElement* CProcCodeDesc::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    WriteXMLFields(kScalarFields, *this, element);
    WriteCanRunOn(element);
    for (const SExternBuffDesc& buffer : ExternBuffs) buffer.WriteToXML(AppendChild(element, kExternalReqElement));
    return element;
}

void CProcCodeDesc::WriteCanRunOn(XML::CXMLElement* element) const {
    for (std::size_t index = 0; index < CycleCounts.size(); ++index) {
        const int32_t count = CycleCounts[index];
        const SProcessorSpec spec(ProcessorFamily, EProcessorSpecific(index));
        if (count == kCannotRun || !spec.IsValidSpec()) continue;
        XML::CXMLElement* canRunOn = AppendChild(element, kCanRunOnElement);
        canRunOn->push_back(new XML::CXMLElement(kProcessorSpecificElement, ProcessorSpecificName(spec)));
        if (count != 0) canRunOn->push_back(new XML::CXMLElement(kCycleCountElement, count, std::dec));
    }
}

bool CProcCodeDesc::FindWeakestProcessor(SProcessorSpec& spec) const {
    spec.family = ProcessorFamily;
    for (std::size_t index = 0; index < CycleCounts.size(); ++index) {
        if (CycleCounts[index] == kCannotRun) continue;
        spec.specific = EProcessorSpecific(index);
        return true;
    }
    return false;
}

bool CProcCodeDesc::CyclesForSpecificProcessor(const SProcessorSpec& requested, SProcessorSpec& found,
                                               int32_t& count) const {
    count = kCannotRun;
    if (requested.family != ProcessorFamily) return false;
    found.family = ProcessorFamily;
    const auto index = std::size_t(uint32_t(requested.specific));
    if (index < CycleCounts.size() && CycleCounts[index] != kCannotRun) {
        found.specific = requested.specific;
        count = CycleCounts[index];
    } else if (!CycleCounts.empty() && CycleCounts[0] != kCannotRun) {
        found.specific = kProcessorSpecificGeneric;
        count = CycleCounts[0];
    }
    return count != kCannotRun;
}

bool CProcCodeDesc::DSPReqResForSpecificProcessor(const SProcessorSpec& requested, SDSPReqRes& record) const {
    SProcessorSpec found;
    const bool runs = CyclesForSpecificProcessor(requested, found, record.cycleCount);
    if (runs) {
        record.procSpec = requested;
        record.internalX = States;
        record.internalY = Coefs;
        record.internalP = InternalP;
        record.idleInternalP = IdleInternalP;
        record.MaxSampleRate = MaxSampleRate;
        record.NumInputs = NumInputs;
        record.NumSideChainInputs = NumSideChainInputs;
        record.NumOutputs = NumOutputs;
        record.FirstSideChainChannel = NumSideChainInputs != 0 ? NumInputs - NumSideChainInputs : 0;
        record.resID = resID;
        record.idleCodeResID = IdleCodeResID;
        if (!ExternBuffs.empty()) {
            record.extBuffs.clear();
            for (const SExternBuffDesc& buffer : ExternBuffs) {
                sEXT_BUFF& entry = record.extBuffs.emplace_back();
                entry.MemSpace = buffer.memSpace;
                entry.Count = int32_t(buffer.theSize);
                entry.Flags = int32_t(buffer.flags);
                entry.lNumAccessesPerSample = int32_t(buffer.accessCount);
                entry.memAlign = int32_t(buffer.memAlign);
            }
        }
    }
    record.DSPReqResFlags = 0;
    return runs;
}

uint32_t CProcCodeDesc::ExtAccessCount() const {
    uint32_t sum = 0;
    for (const SExternBuffDesc& buffer : ExternBuffs) sum += buffer.accessCount;
    return sum;
}

} // namespace qrQuarviV12_6_0_140::ProcessMemory
