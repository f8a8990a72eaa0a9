/*
 * Drives a parser made for one read; references are bound after the document element was seen and
 * before the parser drops its tables.
 */
#include "brimvale/base/FXmlArchive.h"

#include "brimvale/base/BufferPool.h"
#include "brimvale/base/FXmlArchiveParser.h"

namespace Brimvale {

FXmlArchive::~FXmlArchive() {
    BufferPool::shared().trim(0);
}

bool FXmlArchive::readText(const char* documentName, FAttributes& target) {
    FXmlArchiveParser parser(stream_, target);
    // The parser reads this pointer back as const char* only.
    FXmlParser::Context document{FXmlArchiveParser::kDocument, const_cast<char*>(documentName)};
    if (!parser.parseChildren(&document) || !parser.documentSeen()) return false;
    parser.bindReferences();
    return true;
}

} // namespace Brimvale
