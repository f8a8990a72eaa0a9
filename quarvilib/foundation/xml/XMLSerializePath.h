#pragma once
// A path as the text of the serializer's current element.

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
} // namespace qrQuarviV12_6_0_140::FM

namespace qrQuarviV12_6_0_140::XML {

class ZCXMLSerializer;

/** The native path text; reading rebuilds the path from it, a missing element leaves it. */
ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, FM::ZCStPath& path);

} // namespace qrQuarviV12_6_0_140::XML
