#pragma once
// One variant of a component's native process code: where it is, the processor family it runs
// on and its cycles per model, its memory needs and channel counts.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZTPtrSTLAllocator.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/scan/ProcessorFamilies.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

struct SDSPReqRes;

class CProcCodeDesc : public CXMLable {
public:
    /** One external memory buffer the code needs. */
    class SExternBuffDesc : public CXMLable {
    public:
        static constexpr uint32_t kFlagCyclic = 1u << 0;
        static constexpr uint32_t kFlagDRAM = 1u << 1;

        bool operator==(const SExternBuffDesc& other) const;
        /** "memSpace", "theSize", "accessCount", "memAlign"; an element "cyclic" or "DRAM" sets
            its flag (reading never clears one). */
        int ReadFromXML(const XML::CXMLElement* element) override;
        XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

        ZCFourCC memSpace = ZCFourCC::kUnknownCode;
        uint32_t theSize = 0;
        uint32_t accessCount = 0;
        uint32_t flags = 0;
        uint32_t memAlign = 0;
    };

    using ExternBuffVector = std::vector<SExternBuffDesc, Utils::ZTPtrSTLAllocator<SExternBuffDesc>>;
    /** Cycle counts by model index of the family; kCannotRun where the code does not run. */
    using CycleTable = std::vector<int32_t, Utils::ZTPtrSTLAllocator<int32_t>>;
    static constexpr int32_t kCannotRun = -1;

    bool operator==(const CProcCodeDesc& other) const;

    // XML. Reading changes only the fields the element's children name, so a description can be
    // read on top of a template.
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    // Processors.
    /** spec's family := ProcessorFamily; true with the first model the code runs on, else false
        with spec's model unchanged. */
    bool FindWeakestProcessor(SProcessorSpec& spec) const;
    /** The requested model's count, else the "Generic" count; found gets the family and the model
        used. count is kCannotRun (and the answer false) when neither fits or the family differs. */
    bool CyclesForSpecificProcessor(const SProcessorSpec& requested, SProcessorSpec& found, int32_t& count) const;
    /** Fills the record for the requested processor when the code runs on it; answers whether it
        does. DSPReqResFlags and cycleCount are set in every case. */
    bool DSPReqResForSpecificProcessor(const SProcessorSpec& requested, SDSPReqRes& record) const;
    /** The accessCount of all external buffers added up. */
    uint32_t ExtAccessCount() const;

    ZCFourCC resType = ZCFourCC::kUnknownCode;
    int16_t resID = 0;
    ZCFixedString<63> ProcessFunctionName;
    EProcessorFamily ProcessorFamily = kProcessorFamilyNone;
    uint32_t States = 0;
    uint32_t Coefs = 0;
    uint32_t InternalP = 0;
    uint32_t MaxSampleRate = 0;
    uint32_t NumInputs = 0;
    uint32_t NumSideChainInputs = 0;
    uint32_t NumOutputs = 0;
    ExternBuffVector ExternBuffs;
    CycleTable CycleCounts;
    int16_t IdleCodeResID = 0;
    uint32_t IdleInternalP = 0;
    bool MIDIInput = false;

private:
    void ReadCanRunOn(const XML::CXMLElement* element);
    void WriteCanRunOn(XML::CXMLElement* element) const;
};

} // namespace qrQuarviV12_6_0_140::ProcessMemory
