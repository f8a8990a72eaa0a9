/*
 * Reads and writes a tree of records through one SerializeXML per level, so both directions share
 * the same attribute and element names. Each level handles its own attributes and then passes its
 * child list, if it has one, to SerializeList, going from tables to pages, mappings and mapping
 * infos. The serializer's IsReading decides the direction, and only the flag and list helpers act
 * differently for it.
 */
#include "quarvilib/runtime/shell/ZCControlMappingPageTableList.h"

#include <cstring>

#include "quarvilib/foundation/xml/ZCStlContainerXMLSerializer.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"
#include "quarvilib/foundation/xml/ZTIntConvertor.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kTrueWord = "True";

/** A flag as the attribute "True" (an empty text writes no attribute); only "True" reads as set. */
void SerializeFlag(XML::ZCXMLSerializer& serializer, const char* name, bool& flag) {
    // When reading, the text starts out empty, so a flag already set in the record cannot leak
    // into the result.
    ZCFixedString<15> text(flag && !serializer.IsReading() ? kTrueWord : "");
    serializer.attrib_content(name, text);
    // The comparison is exact and overwrites the flag either way; "true" or "1" clears it.
    if (serializer.IsReading()) flag = std::strcmp(text.c_str(), kTrueWord) == 0;
}

/** Writing: one child per record in order. Reading: one fresh record per child, appended. */
template <typename Record>
void SerializeList(XML::ZCXMLSerializer& serializer, std::vector<Record>& records, const char* childName) {
    if (!serializer.IsReading()) {
        XML::ZCStlContainerXMLSerializer<Record>(records, childName).SerializeXML(serializer);
        return;
    }
    // The children are gathered in a separate vector, so records already held stay untouched in
    // front. A list of two that reads three children ends with five, the new ones at indices 2 to
    // 4.
    std::vector<Record> read;
    XML::ZCStlContainerXMLSerializer<Record>(read, childName).SerializeXML(serializer);
    records.insert(records.end(), read.begin(), read.end());
}

} // namespace

// The attribute names are the stored format: renaming one here makes existing resources lose that
// value on reading.
void ZCControlMappingInfo::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.attrib_content("MAPPING_TYPE", fMappingType);
    serializer.attrib_content("MAPPING_VALUE", fMappingValue);
    SerializeFlag(serializer, "IS_GRAPH", fIsGraph);
    SerializeFlag(serializer, "IS_METER", fIsMeter);
}

void ZCControlMapping::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.attrib_content("CONTROL", fControl);
    serializer.attrib_content("PLUGIN_CONTROL", fPluginControl);
    SerializeList(serializer, fInfos, "MappingInfo");
}

void ZCControlMappingPage::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.attrib_content("GROUP", fGroup);
    serializer.attrib_content("CHANNEL", fChannel);
    SerializeList(serializer, fMappings, "Mapping");
}

void ZCControlMappingPageTable::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.attrib_content("SECTION", fSection);
    serializer.attrib_content("PLUGIN_SUBTYPE", fPluginSubType);
    SerializeFlag(serializer, "NOTIFY_ON_LINKED_PARAMS", fNotifyOnLinkedParams);
    // The page size is the one number among text attributes, so it passes through a convertor
    // bound to the field, which has to live until the call returns.
    XML::ZTIntConvertor<uint32_t> pageSize(fPageSize);
    serializer.attrib_content("pageSize", &pageSize);
    SerializeList(serializer, fPages, "Page");
}

// Reading into a list that already holds tables adds to them, so a caller that wants only the new
// content starts from an empty object.
void ZCControlMappingPageTableList::SerializeXML(XML::ZCXMLSerializer& serializer) {
    serializer.attrib_content("version", fVersion);
    SerializeList(serializer, fTables, "PageTable");
}

} // namespace qrQuarviV12_6_0_140
