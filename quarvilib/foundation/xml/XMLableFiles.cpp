/*
 * Carries a record to or from a file through a temporary root element: the record deals only with
 * elements, the tree builder only with the file.
 */
#include "quarvilib/foundation/xml/XMLableFiles.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140::XML {

int WriteZCXMLableToFile(const FM::ZCStPath& path, const ZCXMLable& record, const char* rootName) {
    return CatchErrorCodes([&] {
        CXMLElement root(rootName, "");
        // Thrown before the builder is given the path, so an existing file stays untouched.
        if (record.WriteToXML(&root) == nullptr) throw static_cast<int>(eXMLNestingTooDeep);
        return CXMLTreeBuilder(root).WriteToDataFork(path);
    });
}

int ReadZCXMLableFromFile(const FM::ZCStPath& path, ZCXMLable& record) {
    return CatchErrorCodes([&] {
        CXMLElement root("Untitled", "");
        int code = CXMLTreeBuilder(root).BuildFromFile(path);
        int readCode = record.ReadFromXML(&root);
        // A parse error takes precedence; the record's own code is answered only after a
        // successful parse.
        return code != eNoErr ? code : readCode;
    });
}

} // namespace qrQuarviV12_6_0_140::XML
