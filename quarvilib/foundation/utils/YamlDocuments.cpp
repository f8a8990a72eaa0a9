/*
 * Splits YAML text into its documents in two passes. LoadYamlDocuments first runs the parser with
 * a handler that discards the events, and builds nodes only if that pass stays within
 * kMaxYamlDocuments. The stream overload gathers its input into a string first, because the text
 * is read twice.
 */
#include "quarvilib/foundation/utils/YamlDocuments.h"

#include <sstream>

#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/node/parse.h>
#include <yaml-cpp/parser.h>

namespace qrQuarviV12_6_0_140::Utils {

namespace {

/** Takes the events and keeps nothing: the first pass only counts the documents. */
class IgnoredEvents final : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

} // namespace

bool HandleYamlDocuments(std::istream& stream, YAML::EventHandler& handler) {
    YAML::Parser parser(stream);
    // The count is checked after each document: 10000 pass, and the 10001st returns false even if
    // it was the last.
    for (int documents = 0; parser.HandleNextDocument(handler);)
        if (++documents > kMaxYamlDocuments) return false;
    return true;
}

std::vector<YAML::Node> LoadYamlDocuments(const std::string& text) {
    // Counted first without building nodes: the building is what grows without bound.
    std::istringstream counted(text);
    IgnoredEvents ignored;
    if (!HandleYamlDocuments(counted, ignored))
        throw YAML::ParserException(YAML::Mark::null_mark(), "the YAML parser does not advance");
    return YAML::LoadAll(text);
}

std::vector<YAML::Node> LoadYamlDocuments(std::istream& stream) {
    std::ostringstream text;
    // An empty stream only sets failbit on `text`; str() then still gives an empty string.
    text << stream.rdbuf();
    return LoadYamlDocuments(text.str());
}

} // namespace qrQuarviV12_6_0_140::Utils
