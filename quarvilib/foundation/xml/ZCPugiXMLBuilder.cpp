/*
 * Loads a pugi document from memory or a file and prints it back out. The loading methods share
 * the same parse options and pass through Store, which keeps the full parse result and reduces it
 * to a code. Printing to a memory object goes through WriteToString.
 */
#include "quarvilib/foundation/xml/ZCPugiXMLBuilder.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/pugi_xml_std_str_writer.h"

namespace qrQuarviV12_6_0_140::PugiXML {

int ZCPugiXMLBuilder::Store(const pugi::xml_parse_result& result) {
    fResult = result;
    // The result tests true only for status_ok; otherwise the code is pugi's own status number.
    return result ? 0 : static_cast<int>(result.status);
}

int ZCPugiXMLBuilder::BuildFromSingleBuffer(const void* bytes, std::size_t size) {
    return Store(fDocument.load_buffer(bytes, size, kParseOptions));
}

int ZCPugiXMLBuilder::BuildFromConstZCStMemObj(const Utils::ZCStConstMemObj& buffer) {
    return BuildFromSingleBuffer(buffer.GetPtr(), buffer.GetPtrSize());
}

// Pugi parses inside the buffer and the document keeps pointing into it, so the buffer must stay
// alive and unchanged as long as the document is used.
int ZCPugiXMLBuilder::BuildFromZCStMemObj_inplace(Utils::ZCStMemObj& buffer) {
    return Store(fDocument.load_buffer_inplace(buffer.GetPtr(), buffer.GetPtrSize(), kParseOptions));
}

int ZCPugiXMLBuilder::BuildFromFile(const FM::ZCStPath& path) {
    return Store(fDocument.load_file(path.GetNativePathString().c_str(), kParseOptions));
}

void ZCPugiXMLBuilder::WriteToString(std::string& text) const {
    pugi_xml_std_str_writer writer(text);
    fDocument.print(writer, kIndent, pugi::format_indent, pugi::encoding_auto, 0);
}

void ZCPugiXMLBuilder::WriteToZCStMemObj(Utils::ZCStMemObj& buffer) const {
    std::string text;
    WriteToString(text);
    buffer.AppendAndReserve(text.data(), text.size());
}

int ZCPugiXMLBuilder::WriteToFile(const FM::ZCStPath& path) const {
    // save_file answers only success or failure, so every cause gives the same code.
    bool saved = fDocument.save_file(path.GetNativePathString().c_str(), kIndent, pugi::format_indent);
    return saved ? 0 : eFMWriteFailed;
}

} // namespace qrQuarviV12_6_0_140::PugiXML
