#include "quarvilib/foundation/xml/ZCXMLTemplatizer.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/pugi_xml_std_str_writer.h"

namespace qrQuarviV12_6_0_140::PugiXML {

namespace {

constexpr const char* kIndent = ZCPugiXMLBuilder::kIndent;

int TextToInt(const ZCFixedStringBase& text) { return std::atoi(text.c_str()); }

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/** The end of the run of word characters from `at`. */
std::size_t WordEnd(const std::string& text, std::size_t at) {
    while (at < text.size() && IsWordCharacter(text[at])) ++at;
    return at;
}

/** A variable "$(name)" or "$(name=default)" that starts at `at`. */
struct VariableUse {
    std::size_t length = 0; // 0: none starts there
    std::string_view name;
    std::string_view defaultValue; // the whole use when it names none
};

VariableUse VariableAt(const std::string& text, std::size_t at) {
    if (text.compare(at, 2, "$(") != 0) return {};
    const std::size_t nameEnd = WordEnd(text, at + 2);
    if (nameEnd == at + 2 || nameEnd >= text.size()) return {};
    const std::string_view all(text);
    VariableUse use;
    use.name = all.substr(at + 2, nameEnd - at - 2);
    if (text[nameEnd] == '=') {
        const std::size_t valueEnd = WordEnd(text, nameEnd + 1);
        if (valueEnd == nameEnd + 1 || valueEnd >= text.size() || text[valueEnd] != ')') return {};
        use.length = valueEnd + 1 - at;
        use.defaultValue = all.substr(nameEnd + 1, valueEnd - nameEnd - 1);
        return use;
    }
    if (text[nameEnd] != ')') return {};
    use.length = nameEnd + 1 - at;
    use.defaultValue = all.substr(at, use.length);
    return use;
}

/** Counts one instance level for the life of the object. */
class InstanceLevel final {
public:
    explicit InstanceLevel(int& depth) : fDepth(depth) {
        if (fDepth >= ZCXMLTemplatizer::kMaxInstanceDepth) throw static_cast<int>(eXMLNestingTooDeep);
        ++fDepth;
    }
    ~InstanceLevel() { --fDepth; }
    InstanceLevel(const InstanceLevel&) = delete;
    InstanceLevel& operator=(const InstanceLevel&) = delete;

private:
    int& fDepth;
};

} // namespace

ZCXMLTemplatizer::ZCXMLTemplatizer()
    : fBuilder(fOwnDocument), fDocument(fOwnDocument) {}

ZCXMLTemplatizer::ZCXMLTemplatizer(pugi::xml_document& document)
    : fBuilder(document), fDocument(document) {}

int ZCXMLTemplatizer::read_from_mem_obj(const Utils::ZCStConstMemObj& buffer) {
    return fBuilder.BuildFromConstZCStMemObj(buffer);
}

int ZCXMLTemplatizer::read_from_file(const FM::ZCStPath& path) { return fBuilder.BuildFromFile(path); }

int ZCXMLTemplatizer::read_from_str(const std::string& text) {
    return fBuilder.BuildFromSingleBuffer(text.data(), text.size());
}

int ZCXMLTemplatizer::resolve_doc_to_stream(std::ostream& out) {
    const std::size_t kept = fVariables.size();
    std::ostringstream expansion;
    int code = CatchErrorCodes([&] {
        pugi::xml_node root = fDocument.document_element();
        WriteStartTag(root, expansion);
        fVariables.emplace_back();
        fVariables.emplace_back();
        int depth = fDepth > kMaxWrapperDepth ? kMaxWrapperDepth : fDepth;
        for (pugi::xml_node child : root.children()) ProcessNode(child, depth, expansion);
        WriteEndTag(root, expansion);
        return eNoErr;
    });
    fInstanceDepth = 0;
    fExpansionSteps = 0;
    fExpandedBytes = 0;
    if (code != eNoErr) {
        fVariables.resize(kept + 2);
        return code;
    }
    out << expansion.str();
    return eNoErr;
}

std::ostream& ZCXMLTemplatizer::write_to_ostream(std::ostream& out) {
    if (resolve_doc_to_stream(out) != eNoErr) out.setstate(std::ios::failbit);
    return out;
}

int ZCXMLTemplatizer::write_to_mem_obj(Utils::ZCStMemObj& buffer) {
    std::string text;
    int code = write_to_str(text);
    if (code == eNoErr) buffer.Assign(text.data(), text.size());
    return code;
}

int ZCXMLTemplatizer::write_to_str(std::string& text) {
    std::ostringstream out;
    int code = resolve_doc_to_stream(out);
    if (code == eNoErr) text = out.str();
    return code;
}

int ZCXMLTemplatizer::write_to_file(const FM::ZCStPath& path) {
    std::string text;
    int code = write_to_str(text);
    if (code != eNoErr) return code;
    std::ofstream file(path.GetNativePathString().c_str(), std::ios::binary | std::ios::trunc);
    if (file) file << text;
    return eNoErr;
}

void ZCXMLTemplatizer::templates_to_stream(std::ostream& out) const {
    for (const auto& [name, node] : fTemplates) {
        out << "---\n" << name.c_str() << ":\n";
        node.print(out, kIndent, pugi::format_indent, pugi::encoding_auto, 0);
        out << "\n...\n";
    }
}

bool ZCXMLTemplatizer::is_accum_var(const char* name) const {
    return !fVariables.empty() && fVariables[0].count(Text(name)) != 0;
}

void ZCXMLTemplatizer::WriteStartTag(const pugi::xml_node& node, std::ostream& out) {
    out << '<' << node.name();
    for (pugi::xml_attribute attribute : node.attributes()) {
        out << ' ' << attribute.name() << "=\"" << attribute.value() << '"';
    }
    out << ">\n";
}

void ZCXMLTemplatizer::WriteEndTag(const pugi::xml_node& node, std::ostream& out) {
    out << "</" << node.name() << ">\n";
}

void ZCXMLTemplatizer::ProcessNode(const pugi::xml_node& node, int depth, std::ostream& out) {
    if (depth == 0) {
        ProcessSegment(node, out);
        return;
    }
    WriteStartTag(node, out);
    for (pugi::xml_node child : node.children()) ProcessNode(child, depth - 1, out);
    WriteEndTag(node, out);
}

void ZCXMLTemplatizer::ProcessSegment(const pugi::xml_node& node, std::ostream& out) {
    const char* name = node.name();
    if (std::strcmp(name, "AccumVar") == 0) {
        fVariables[0][Text(node.text().get())] = node.attribute("init") ? node.attribute("init").value() : "0";
    } else if (std::strcmp(name, "ConfigVar") == 0) {
        fVariables[1][Text(node.text().get())] = node.attribute("init").value();
    } else if (std::strcmp(name, "Template") == 0) {
        // Templates outlive the document they came from, so they are kept as copies.
        Text templateName(node.attribute("Name").value());
        if (fTemplates.count(templateName) == 0) fTemplates.emplace(templateName, fTemplateStore.append_copy(node));
    } else if (std::strcmp(name, "Instance") == 0) {
        ExpandInstance(node, out);
    } else if (std::strcmp(name, "InstanceArray") == 0) {
        ExpandInstanceArray(node, out);
    } else {
        node.print(out, kIndent, pugi::format_indent, pugi::encoding_auto, 0);
    }
}

ZCXMLTemplatizer::Variables ZCXMLTemplatizer::AttributeMap(const pugi::xml_node& node) {
    Variables attributes;
    for (pugi::xml_attribute attribute : node.attributes()) attributes[Text(attribute.name())] = attribute.value();
    return attributes;
}

pugi::xml_node ZCXMLTemplatizer::FindTemplate(const Variables& attributes) const {
    auto name = attributes.find(Text("Template"));
    if (name == attributes.end()) return {};
    auto found = fTemplates.find(name->second);
    return found == fTemplates.end() ? pugi::xml_node() : found->second;
}

void ZCXMLTemplatizer::CountStep() {
    if (++fExpansionSteps > kMaxExpansionSteps) throw static_cast<int>(eXMLNestingTooDeep);
}

void ZCXMLTemplatizer::ExpandInstance(const pugi::xml_node& instance, std::ostream& out) {
    InstanceLevel level(fInstanceDepth);
    CountStep();
    fVariables.push_back(AttributeMap(instance));
    pugi::xml_node found = FindTemplate(fVariables.back());
    for (pugi::xml_node child : found.children()) {
        if (std::strcmp(child.name(), "Instance") == 0) {
            ExpandInstance(child, out);
        } else {
            WriteSubstituted(child, out);
        }
    }
    fVariables.pop_back();
}

void ZCXMLTemplatizer::ExpandInstanceArray(const pugi::xml_node& array, std::ostream& out) {
    InstanceLevel level(fInstanceDepth);
    Variables attributes = AttributeMap(array);
    const int count = TextToInt(attributes[Text("ArraySize")]);
    const Text indexName = attributes[Text("ArrayVar")];
    fVariables.push_back(std::move(attributes));
    const Text startText = Resolve(indexName, Text("0"));
    fVariables.back()[indexName] = startText;
    const int start = TextToInt(startText);
    pugi::xml_node found = FindTemplate(fVariables.back());
    for (pugi::xml_node child : found.children()) {
        for (int i = 0; i < count; ++i) {
            CountStep();
            Text index;
            index << static_cast<int>(static_cast<uint32_t>(start) + static_cast<uint32_t>(i));
            fVariables.back()[indexName] = index;
            if (std::strcmp(child.name(), "Instance") == 0) {
                ExpandInstance(child, out);
            } else if (std::strcmp(child.name(), "InstanceArray") == 0) {
                ExpandInstanceArray(child, out);
            } else {
                WriteSubstituted(child, out);
            }
        }
    }
    fVariables.pop_back();
}

void ZCXMLTemplatizer::WriteSubstituted(const pugi::xml_node& node, std::ostream& out) {
    fScratch.clear();
    pugi_xml_std_str_writer writer(fScratch);
    node.print(writer, kIndent, pugi::format_indent, pugi::encoding_auto, 0);
    fResolved.clear();
    Substitute(fScratch, fResolved);
    fExpandedBytes += fResolved.size();
    if (fExpandedBytes > kMaxExpandedBytes) throw static_cast<int>(eXMLNestingTooDeep);
    out << fResolved;
}

void ZCXMLTemplatizer::Substitute(const std::string& text, std::string& resolved) const {
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t dollar = text.find('$', position);
        if (dollar == std::string::npos) {
            resolved.append(text, position, std::string::npos);
            return;
        }
        resolved.append(text, position, dollar - position);
        const VariableUse use = VariableAt(text, dollar);
        if (use.length == 0) {
            resolved += '$';
            position = dollar + 1;
            continue;
        }
        Text name(std::string(use.name).c_str());
        Text defaultValue(std::string(use.defaultValue).c_str());
        resolved += Resolve(name, defaultValue).c_str();
        position = dollar + use.length;
    }
}

ZCXMLTemplatizer::Text ZCXMLTemplatizer::Resolve(const Text& name, const Text& defaultValue) const {
    if (fVariables[0].count(name) != 0) {
        uint32_t sum = 0;
        for (const Variables& variables : fVariables) {
            auto found = variables.find(name);
            if (found != variables.end()) sum += static_cast<uint32_t>(TextToInt(found->second));
        }
        Text value;
        value << static_cast<int>(sum);
        return value;
    }
    for (auto variables = fVariables.rbegin(); variables != fVariables.rend(); ++variables) {
        auto found = variables->find(name);
        if (found != variables->end()) return found->second;
    }
    return defaultValue;
}

} // namespace qrQuarviV12_6_0_140::PugiXML
