#pragma once
// A vector of records in XML: one child element of a given name per record.

#include <cstddef>
#include <vector>

#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140::XML {

/** Record is a ZCXMLable with a default constructor. Writing gives one element per record in
    order; reading fills the records in place and appends one for each further element, so
    records beyond the elements found stay as they were. */
template <typename Record> class ZCStlContainerXMLSerializer final {
public:
    ZCStlContainerXMLSerializer(std::vector<Record>& records, const char* childName)
        : fRecords(records), fChildName(childName) {}

    void SerializeXML(ZCXMLSerializer& serializer) {
        int count = serializer.get_num_array_elements(fChildName, static_cast<int>(fRecords.size()));
        for (int i = 0; i < count; ++i) {
            if (static_cast<std::size_t>(i) == fRecords.size()) fRecords.emplace_back();
            serializer.element_name(fChildName, i);
            serializer.element_content(fRecords[static_cast<std::size_t>(i)]);
            serializer.element_end();
        }
    }

private:
    std::vector<Record>& fRecords;
    const char* fChildName;
};

} // namespace qrQuarviV12_6_0_140::XML
