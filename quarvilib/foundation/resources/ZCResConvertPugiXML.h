#pragma once
// The converter of XML resources into pugixml documents.

#include "quarvilib/foundation/resources/ZCResConvertObj.h"

namespace qrQuarviV12_6_0_140 {

/** The data is a heap pugi::xml_document owned by the resource (size 1, "pugi::xml_document").
    A loaded document is parsed in place, so its raw bytes stay allocated and unmoved with it. */
class ZCResConvertPugiXML : public RM::ZCResConvertObj {
public:
    explicit ZCResConvertPugiXML(ZCFourCC identifier) : RM::ZCResConvertObj(identifier) {}

    /** Parses the raw bytes in place; pugixml's status when they do not parse. */
    int ConvertFromRawData(RM::ZCResData& data) const override;
    /** The raw bytes become exactly the document's XML text (no declaration, one space per
        level), however often it is called. It is printed into a buffer of its own; a document
        that lives in the raw bytes is first copied out of them. */
    int DeconvertToRawData(RM::ZCResData& data) const override;
    /** Destroys the document and frees the raw bytes; the type name gains ":Released". */
    int Release(RM::ZCResData& data) const override;
};

} // namespace qrQuarviV12_6_0_140
