#pragma once
// The DSP requirements of a plug-in instance for one processor: what the host asks the plug-in for.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/utils/ZTPtrSTLAllocator.h"
#include "quarvilib/scan/ProcessorFamilies.h"
#include "quarvilib/scan/sEXT_BUFF.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}

namespace ProcessMemory {

using ExtBuffVector = std::vector<sEXT_BUFF, Utils::ZTPtrSTLAllocator<sEXT_BUFF>>;

/** Filled from a process-code description for the processor in procSpec. Sizes count words. */
struct SDSPReqRes {
    uint32_t DSPReqResFlags = 0;
    uint32_t internalX = 0; // state words
    uint32_t internalY = 0; // coefficient words
    uint32_t internalP = 0; // code words
    uint32_t MaxSampleRate = 0;
    uint32_t NumInputs = 0;
    uint32_t NumSideChainInputs = 0;
    uint32_t NumOutputs = 0;
    uint32_t FirstSideChainChannel = 0;
    ExtBuffVector extBuffs;
    int32_t cycleCount = 0;
    int32_t resID = 0;
    SProcessorSpec procSpec;
    int32_t idleCodeResID = 0;
    uint32_t idleInternalP = 0;

    bool operator==(const SDSPReqRes& other) const = default;
};

/** Reads the children named after the fields, in document order; "procSpec" holds the processor
    and each "extBuff" one buffer (the first one met replaces the buffers held). */
void ReadFromXML_SDSPReqRes(const XML::CXMLElement* element, SDSPReqRes& record);
/** Appends the scalar fields, "procSpec" and one "extBuff" per buffer. */
XML::CXMLElement* WriteToXML_SDSPReqRes(const SDSPReqRes& record, XML::CXMLElement* element);

} // namespace ProcessMemory
} // namespace qrQuarviV12_6_0_140
