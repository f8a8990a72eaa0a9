/*
 * Parser base whose two operations ignore their context and read nothing.
 */
#include "brimvale/base/FXmlParser.h"

namespace Brimvale {

bool FXmlParser::parseChildren(Context* /*context*/) {
    return false;
}

int32_t FXmlParser::finishText(Context* /*context*/) {
    return 0;
}

} // namespace Brimvale
