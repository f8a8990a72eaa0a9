#pragma once
// The converter of XML resources into the framework's element trees.

#include "quarvilib/foundation/resources/ZCResConvertObj.h"

namespace qrQuarviV12_6_0_140 {

/** The data is a heap XML::CXMLElement owned by the resource (size 1, "CXMLElement"); the raw
    bytes are freed once the tree is built. */
class ZCResConvertCXMLElement : public RM::ZCResConvertObj {
public:
    explicit ZCResConvertCXMLElement(ZCFourCC identifier) : RM::ZCResConvertObj(identifier) {}

    /** Parses the raw bytes into a new element; a document that does not parse (or ends before
        its root's end tag) answers the parser's code and leaves no element. */
    int ConvertFromRawData(RM::ZCResData& data) const override;
    /** The raw bytes become the element's indented XML text (no declaration). */
    int DeconvertToRawData(RM::ZCResData& data) const override;
    /** Destroys the element; the type name gains ":Released". */
    int Release(RM::ZCResData& data) const override;
};

} // namespace qrQuarviV12_6_0_140
