#pragma once
// One external memory buffer of a plug-in's DSP requirements, as it crosses to the host.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}

namespace ProcessMemory {

/** 48 bytes in this order; the host sets Offset, refCon and localOfs. */
struct sEXT_BUFF {
    ZCFourCC MemSpace = ZCFourCC::kUnknownCode;
    int32_t Count = 0;
    int32_t Flags = 0;
    int32_t Offset = 0;
    int64_t refCon = 0;
    int64_t localOfs = 0;
    int32_t lNumAccessesPerSample = 0;
    int32_t lNumWaitStates = 0;
    int32_t memAlign = 0;

    bool operator==(const sEXT_BUFF& other) const = default;
};
static_assert(sizeof(sEXT_BUFF) == 48);

/** Reads the children named after the fields, in document order; others are ignored. */
void ReadFromXML_sEXT_BUFF(const XML::CXMLElement* element, sEXT_BUFF& buffer);
/** Appends all nine fields as children, in the record's order. */
XML::CXMLElement* WriteToXML_sEXT_BUFF(const sEXT_BUFF& buffer, XML::CXMLElement* element);

} // namespace ProcessMemory
} // namespace qrQuarviV12_6_0_140
