// The plug-in runtime's XML parser: any bytes parse or answer the parser's code, in one piece
// and in pieces alike, and the tree built writes back and is read by the tree's readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CMapNames.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/foundation/xml/ZCXPathUtils.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

void checkParseCode(int code) {
    if (code != eNoErr && code != eXMLParserFailed && code != eMemNullPointer) __builtin_trap();
}

std::string parsedAndWritten(const uint8_t* data, size_t size, bool inPieces) {
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    const int code = inPieces ? builder.BuildFromSingleBufferWithIdle(data, size)
                              : builder.BuildFromSingleBuffer(data, size);
    checkParseCode(code);
    std::string text;
    if (builder.WriteToString(text) != eNoErr) __builtin_trap();
    if (code == eNoErr && root.IsUsable()) {
        CMapNames index(&root, 3);
        std::vector<const CXMLElement*> found;
        index.FindElements("Param", found);
        ZCXPathUtils::Elements selected;
        ZCXPathUtils::GetXPathElements(&root, selected, "//Param[@ID=\"1\"]");
        ZURect<short> rect{};
        ReadFromXML_ZURect(&root, rect);
        std::vector<int> numbers;
        ReadFromXML_Int_Vector(&root, numbers);
        const CXMLElement copy(root);
        (void)copy.GetMemoryUsage();
    }
    return code == eNoErr && root.IsUsable() ? text : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string whole = parsedAndWritten(data, size, false);
    const std::string pieces = parsedAndWritten(data, size, true);
    // A document that parses whole parses the same in pieces of 1,024 bytes.
    if (!whole.empty() && whole != pieces) __builtin_trap();
    return 0;
}
