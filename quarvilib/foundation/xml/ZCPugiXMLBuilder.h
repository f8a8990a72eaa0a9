#pragma once
// Loads pugixml documents from buffers and files and writes them back.

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace qrQuarviV12_6_0_140 {
namespace FM {
class ZCStPath;
} // namespace FM
namespace Utils {
class ZCStConstMemObj;
class ZCStMemObj;
} // namespace Utils
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::PugiXML {

/** Works on a document owned by the caller. Loads trim character data and embed it in the
    element values; they answer 0 or pugixml's (positive) status. */
class ZCPugiXMLBuilder final {
public:
    static constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_trim_pcdata | pugi::parse_embed_pcdata;
    static constexpr const char* kIndent = " ";

    explicit ZCPugiXMLBuilder(pugi::xml_document& document) : fDocument(document) {}

    int BuildFromSingleBuffer(const void* bytes, std::size_t size);
    int BuildFromConstZCStMemObj(const Utils::ZCStConstMemObj& buffer);
    /** The document points into the buffer and changes it: the buffer must outlive it. */
    int BuildFromZCStMemObj_inplace(Utils::ZCStMemObj& buffer);
    int BuildFromFile(const FM::ZCStPath& path);
    /** Appends the document's XML text, without declaration. */
    void WriteToString(std::string& text) const;
    void WriteToZCStMemObj(Utils::ZCStMemObj& buffer) const;
    /** With an XML declaration; 0 or eFMWriteFailed. */
    int WriteToFile(const FM::ZCStPath& path) const;
    const pugi::xml_parse_result& GetParseResult() const { return fResult; }

private:
    int Store(const pugi::xml_parse_result& result);

    pugi::xml_document& fDocument;
    pugi::xml_parse_result fResult;
};

} // namespace qrQuarviV12_6_0_140::PugiXML
