/*
 * Passes the four channels of a colour through one loop that serves reading and writing alike,
 * with a convertor bound to each channel carrying the value in either direction.
 */
#include "quarvilib/foundation/xml/XMLSerializeColor.h"

#include "quarvilib/foundation/xml/ZCXMLSerializer.h"
#include "quarvilib/foundation/xml/ZTIntConvertor.h"

namespace qrQuarviV12_6_0_140::XML {

ZCXMLSerializer& SerializeXML(ZCXMLSerializer& serializer, ZCRGBAColor& color) {
    struct Channel {
        const char* name;
        // A reference, so the loop's copy of a Channel still reaches the colour's own byte.
        unsigned char& value;
    };
    for (Channel channel : {Channel{"red", color.red}, Channel{"green", color.green}, Channel{"blue", color.blue},
                            Channel{"alpha", color.alpha}}) {
        ZTIntConvertor<unsigned char> convertor(channel.value);
        serializer.attrib_content(channel.name, &convertor);
    }
    return serializer;
}

} // namespace qrQuarviV12_6_0_140::XML
