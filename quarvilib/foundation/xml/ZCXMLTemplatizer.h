#pragma once
// Expands the template language of plug-in resource XML into plain XML text.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/ZCPugiXMLBuilder.h"

namespace qrQuarviV12_6_0_140::PugiXML {

/** Below the document element (after `set_depth` levels of plain wrappers), "AccumVar" and
    "ConfigVar" declare variables, "Template" names a block, "Instance" and "InstanceArray"
    expand it with $(name) and $(name=default) replaced; every other element is copied as it
    is. Templates and variables stay for the templatizer's life. Instances nested deeper than
    kMaxInstanceDepth, more than kMaxExpansionSteps instance expansions and array elements, or
    more than kMaxExpandedBytes of expanded text end the expansion with eXMLNestingTooDeep and
    no output. Used by one thread at a time. */
class ZCXMLTemplatizer final {
public:
    using Text = ZCFixedString<127>;
    using Variables = std::map<Text, Text>;
    static constexpr int kMaxInstanceDepth = 64;
    static constexpr int kMaxWrapperDepth = 100;
    static constexpr std::size_t kMaxExpansionSteps = 250000;
    static constexpr std::size_t kMaxExpandedBytes = std::size_t(16) << 20;

    ZCXMLTemplatizer();
    /** Works on the caller's document, which must outlive the templatizer. */
    explicit ZCXMLTemplatizer(pugi::xml_document& document);
    ZCXMLTemplatizer(const ZCXMLTemplatizer&) = delete;
    ZCXMLTemplatizer& operator=(const ZCXMLTemplatizer&) = delete;

    /** Levels below the document element copied as wrappers (at most 100). */
    void set_depth(int depth) { fDepth = depth; }
    int read_from_mem_obj(const Utils::ZCStConstMemObj& buffer);
    int read_from_file(const FM::ZCStPath& path);
    int read_from_str(const std::string& text);

    /** Writes the expansion, or nothing: 0 or eXMLNestingTooDeep. */
    int resolve_doc_to_stream(std::ostream& out);
    /** As resolve_doc_to_stream; a failed expansion sets the stream's failbit. */
    std::ostream& write_to_ostream(std::ostream& out);
    /** The buffer or string receives the whole text, or stays as it was on failure. */
    int write_to_mem_obj(Utils::ZCStMemObj& buffer);
    int write_to_str(std::string& text);
    /** Creates or empties the file; a file that cannot be opened receives nothing. */
    int write_to_file(const FM::ZCStPath& path);
    void templates_to_stream(std::ostream& out) const;
    bool is_accum_var(const char* name) const;

private:
    void ProcessNode(const pugi::xml_node& node, int depth, std::ostream& out);
    void ProcessSegment(const pugi::xml_node& node, std::ostream& out);
    void ExpandInstance(const pugi::xml_node& instance, std::ostream& out);
    void ExpandInstanceArray(const pugi::xml_node& array, std::ostream& out);
    void WriteSubstituted(const pugi::xml_node& node, std::ostream& out);
    void Substitute(const std::string& text, std::string& resolved) const;
    /** Counts one expansion step, throwing eXMLNestingTooDeep past the budget. */
    void CountStep();
    Text Resolve(const Text& name, const Text& defaultValue) const;
    pugi::xml_node FindTemplate(const Variables& attributes) const;
    static Variables AttributeMap(const pugi::xml_node& node);
    static void WriteStartTag(const pugi::xml_node& node, std::ostream& out);
    static void WriteEndTag(const pugi::xml_node& node, std::ostream& out);

    pugi::xml_document fOwnDocument;
    ZCPugiXMLBuilder fBuilder;
    pugi::xml_document& fDocument;
    pugi::xml_document fTemplateStore;
    std::map<Text, pugi::xml_node> fTemplates; // nodes of fTemplateStore
    std::vector<Variables> fVariables; // accumulators, configuration, then one per instance
    std::string fScratch;
    std::string fResolved;
    int fDepth = 0;
    int fInstanceDepth = 0;
    std::size_t fExpansionSteps = 0;
    std::size_t fExpandedBytes = 0;
};

} // namespace qrQuarviV12_6_0_140::PugiXML
