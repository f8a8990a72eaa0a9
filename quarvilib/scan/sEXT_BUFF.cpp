/*
 * Maps a buffer record to and from XML children through one shared field table, so reading and
 * writing cannot disagree on names.
 */
#include "quarvilib/scan/sEXT_BUFF.h"

#include "quarvilib/scan/XMLField.h"

namespace qrQuarviV12_6_0_140::ProcessMemory {

namespace {

// The row order is the order in which children are written. A field added to the record is neither
// read nor stored until it has a row here.
constexpr XMLField<sEXT_BUFF> kFields[] = {
    FourCCField<&sEXT_BUFF::MemSpace>("MemSpace"),
    NumberField<&sEXT_BUFF::Count>("Count"),
    NumberField<&sEXT_BUFF::Flags>("Flags"),
    NumberField<&sEXT_BUFF::Offset>("Offset"),
    NumberField<&sEXT_BUFF::refCon>("refCon"),
    NumberField<&sEXT_BUFF::localOfs>("localOfs"),
    NumberField<&sEXT_BUFF::lNumAccessesPerSample>("lNumAccessesPerSample"),
    NumberField<&sEXT_BUFF::lNumWaitStates>("lNumWaitStates"),
    NumberField<&sEXT_BUFF::memAlign>("memAlign"),
};

} // namespace

void ReadFromXML_sEXT_BUFF(const XML::CXMLElement* element, sEXT_BUFF& buffer) {
    ReadXMLFields(element, kFields, buffer);
}

XML::CXMLElement* WriteToXML_sEXT_BUFF(const sEXT_BUFF& buffer, XML::CXMLElement* element) {
    return WriteXMLFields(kFields, buffer, element);
}

} // namespace qrQuarviV12_6_0_140::ProcessMemory
