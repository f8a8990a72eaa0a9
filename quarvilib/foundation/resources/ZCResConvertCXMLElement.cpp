/*
 * Turns stored XML bytes into a heap CXMLElement tree and back. Loading parses fRawData, hands the
 * tree over through fDataPtr and drops the bytes; storing prints the tree into fRawData again, and
 * Release deletes the tree.
 */
#include "quarvilib/foundation/resources/ZCResConvertCXMLElement.h"

#include <memory>
#include <sstream>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kTypeName = "CXMLElement";

} // namespace

int ZCResConvertCXMLElement::ConvertFromRawData(RM::ZCResData& data) const {
    const int result = CatchErrorCodes([&] {
        // The unique_ptr frees a half-built tree on an early return or an exception; ownership
        // passes to data only after both checks below succeed.
        auto element = std::make_unique<XML::CXMLElement>();
        int parsed = eNoErr;
        {
            XML::CXMLTreeBuilder builder(*element);
            parsed = builder.BuildFromZCStMemObj(data.fRawData);
        }
        if (parsed == eNoErr) parsed = element->GetErrorCode();
        if (parsed != eNoErr) return parsed;
        data.fDataPtr = element.release();
        data.fDataSize = 1;
        data.fDataTypeName = kTypeName;
        return int(eNoErr);
    });
    // Reached after a failed parse too, so the raw bytes cannot be parsed a second time.
    data.fRawData.DisposePtr();
    return result;
}

int ZCResConvertCXMLElement::DeconvertToRawData(RM::ZCResData& data) const {
    return CatchErrorCodes([&] {
        std::ostringstream text;
        // Without an element the text stays empty and fRawData is assigned zero bytes.
        if (data.fDataPtr != nullptr) text << *static_cast<const XML::CXMLElement*>(data.fDataPtr);
        const std::string written = std::move(text).str();
        data.fDataTypeName = kTypeName;
        return data.fRawData.Assign(written.data(), written.size());
    });
}

int ZCResConvertCXMLElement::Release(RM::ZCResData& data) const {
    delete static_cast<XML::CXMLElement*>(data.fDataPtr);
    data.fDataPtr = nullptr;
    data.fDataSize = 0;
    data.fDataTypeName << ":Released";
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
