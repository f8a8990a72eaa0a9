/*
 * Stores and reads an id as attribute text, leaving the text format to FUID.
 */
#include "brimvale/base/FUIDAttribute.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUID.h"

namespace Brimvale {

bool writeFUIDAttribute(FAttributes& attributes, const char* name, const FUID& id) {
    // Four groups of 8 digits, 3 dashes and the terminator: 36.
    char text[36];
    id.toAttributeText(text);
    return attributes.setString8(name, text);
}

bool readFUIDAttribute(FAttributes& attributes, const char* name, FUID& id) {
    return id.fromAttributeText(attributes.getString8(name));
}

} // namespace Brimvale
