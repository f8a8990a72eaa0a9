#pragma once
// A processor that native process code is written for: a family and a model within it.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

class ZCFixedStringBase;
namespace XML {
class CXMLElement;
}

/** 0 for no family (also every name that is none of the three). */
enum EProcessorFamily : int32_t {
    kProcessorFamilyNone = 0,
    kProcessorFamily56k = 1,
    kProcessorFamilyPPC = 2,
    kProcessorFamilyX86 = 3,
};

/** The index of a model within its family; 0 is "Generic", -1 no model. */
enum EProcessorSpecific : int32_t {
    kProcessorSpecificNone = -1,
    kProcessorSpecificGeneric = 0,
};

/** A plain value of two 32-bit fields; nothing in it allocates or fails. */
struct SProcessorSpec {
    SProcessorSpec() = default;
    explicit SProcessorSpec(EProcessorFamily theFamily) : family(theFamily) {}
    SProcessorSpec(EProcessorFamily theFamily, EProcessorSpecific theSpecific)
        : family(theFamily), specific(theSpecific) {}
    SProcessorSpec(int32_t theFamily, int32_t theSpecific)
        : family(EProcessorFamily(theFamily)), specific(EProcessorSpecific(theSpecific)) {}

    /** The family is 1, 2 or 3. */
    bool IsValidFamily() const;
    /** A valid family, and the model index (unsigned) below the family's model count. */
    bool IsValidSpecific() const;
    bool IsValidSpec() const { return IsValidSpecific(); }

    bool operator==(const SProcessorSpec& other) const = default;

    EProcessorFamily family = kProcessorFamilyNone;
    EProcessorSpecific specific = kProcessorSpecificNone;
};
static_assert(sizeof(SProcessorSpec) == 8);

/** False (out untouched) across families; otherwise out is the one with the lower model index
    (b on a tie). */
bool WeakerProcessor(const SProcessorSpec& a, const SProcessorSpec& b, SProcessorSpec& out);

/** The family of a name ("56k", "PPC", "x86", case-sensitive); 0 for anything else. */
EProcessorFamily NameToProcessorFamily(const char* name);
/** The model index of a name or of the family's "Any..." alias; -1 for none of the family's. */
EProcessorSpecific NameToProcessorSpecific(EProcessorFamily family, const char* name);

/** "Unknown Processor family" outside 1 to 3. */
const char* ProcessorFamilyName(EProcessorFamily family);
const char* ProcessorFamilyName(const SProcessorSpec& spec);
/** "Unknown" for an index outside the family's models; the family's unknown name outside 1 to 3. */
const char* ProcessorSpecificName(const SProcessorSpec& spec);
/** out := family name, then "/" and the model name when the model is valid; answers out's text. */
const char* ProcessorName(const SProcessorSpec& spec, ZCFixedStringBase& out);

/** Reads the "family" and "specific" children in document order; a "specific" is parsed against
    the family held when it is met. */
void ReadFromXML_SProcessorSpec(const XML::CXMLElement* element, SProcessorSpec& spec);
/** Appends "family" and "specific" with their names. */
XML::CXMLElement* WriteToXML_SProcessorSpec(const SProcessorSpec& spec, XML::CXMLElement* element);

} // namespace qrQuarviV12_6_0_140
