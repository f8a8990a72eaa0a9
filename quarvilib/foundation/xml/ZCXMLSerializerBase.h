#pragma once
// The root of the serializer tree, through which a record can be handed any serializer.

namespace qrQuarviV12_6_0_140::XML {

/** Abstract root of the serializers. */
class ZCXMLSerializerBase {
public:
    ZCXMLSerializerBase() = default;
    ZCXMLSerializerBase(const ZCXMLSerializerBase&) = delete;
    ZCXMLSerializerBase& operator=(const ZCXMLSerializerBase&) = delete;
    virtual ~ZCXMLSerializerBase() = default;
};

} // namespace qrQuarviV12_6_0_140::XML
