#pragma once
// Control-mapping page tables: per plug-in sub-type, pages of mappings from a hardware or host
// control to a plug-in control, stored as XML in a plug-in's "PageTable" resources. Every field
// is an attribute of its record's element; lists are repeated child elements in list order.
// Main thread: read and written with the plug-in's resources.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140 {

/** Texts hold at most 63 characters. Flags are written as "True" and read as set only from
    exactly "True"; a missing attribute reads as empty, clear or 0. Reading a list appends fresh
    records after those already held. */
using ZCControlMappingText = ZCFixedString<63>;

class ZCControlMappingInfo final : public XML::ZCXMLable {
public:
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    ZCControlMappingText fMappingType;
    ZCControlMappingText fMappingValue;
    bool fIsGraph = false;
    bool fIsMeter = false;
};

class ZCControlMapping final : public XML::ZCXMLable {
public:
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    ZCControlMappingText fControl;
    ZCControlMappingText fPluginControl;
    std::vector<ZCControlMappingInfo> fInfos; // "MappingInfo" elements
};

class ZCControlMappingPage final : public XML::ZCXMLable {
public:
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    ZCControlMappingText fGroup;
    ZCControlMappingText fChannel;
    std::vector<ZCControlMapping> fMappings; // "Mapping" elements
};

class ZCControlMappingPageTable final : public XML::ZCXMLable {
public:
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    ZCControlMappingText fSection;
    ZCControlMappingText fPluginSubType;
    bool fNotifyOnLinkedParams = false;
    uint32_t fPageSize = 0;
    std::vector<ZCControlMappingPage> fPages; // "Page" elements
};

/** Serialises into the element its caller hands it: "version" and one "PageTable" child per
    table. */
class ZCControlMappingPageTableList final : public XML::ZCXMLable {
public:
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    ZCControlMappingText fVersion;
    std::vector<ZCControlMappingPageTable> fTables; // "PageTable" elements
};

} // namespace qrQuarviV12_6_0_140
