/*
 * Turns stored XML bytes into a pugixml document and back, the loaded document's strings pointing
 * into the bytes it was parsed from. That sharing sets the order of the steps: the bytes stay
 * after a load, the document is detached before they are overwritten, and Release ends both.
 */
#include "quarvilib/foundation/resources/ZCResConvertPugiXML.h"

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/xml/ZCPugiXMLBuilder.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kTypeName = "pugi::xml_document";

/** Whether the document's first element name points into the raw bytes (an in-place parse). */
bool LivesIn(const pugi::xml_document& document, const Utils::ZCStMemObj& raw) {
    // With four raw bytes and a name starting at offset 1, first + 1 lies below first + 4, so the
    // answer is true. A document without an element yields an empty name outside the buffer, hence
    // false.
    const char* name = document.document_element().name();
    const char* first = static_cast<const char*>(raw.GetPtr());
    return first != nullptr && name >= first && name < first + raw.GetPtrSize();
}

} // namespace

int ZCResConvertPugiXML::ConvertFromRawData(RM::ZCResData& data) const {
    return CatchErrorCodes([&] {
        auto document = std::make_unique<pugi::xml_document>();
        const int parsed = PugiXML::ZCPugiXMLBuilder(*document).BuildFromZCStMemObj_inplace(data.fRawData);
        if (parsed != eNoErr) return parsed;
        data.fDataPtr = document.release();
        data.fDataSize = 1;
        data.fDataTypeName = kTypeName;
        return int(eNoErr);
    });
}

int ZCResConvertPugiXML::DeconvertToRawData(RM::ZCResData& data) const {
    return CatchErrorCodes([&] {
        data.fDataTypeName = kTypeName;
        auto* document = static_cast<pugi::xml_document*>(data.fDataPtr);
        // Nothing to print: the raw bytes stay as they are and the call succeeds.
        if (document == nullptr) return int(eNoErr);
        if (LivesIn(*document, data.fRawData)) {
            // Each reset copies nodes and strings into the target's own memory. Going out to
            // detached and back keeps the address in fDataPtr valid, while Assign below may then
            // replace the old bytes.
            pugi::xml_document detached;
            detached.reset(*document);
            document->reset(detached);
        }
        std::string text;
        PugiXML::ZCPugiXMLBuilder(*document).WriteToString(text);
        return data.fRawData.Assign(text.data(), text.size());
    });
}

int ZCResConvertPugiXML::Release(RM::ZCResData& data) const {
    delete static_cast<pugi::xml_document*>(data.fDataPtr);
    data.fRawData.DisposePtr();
    data.fDataPtr = nullptr;
    data.fDataSize = 0;
    data.fDataTypeName << ":Released";
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
