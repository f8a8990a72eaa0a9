#pragma once
// Reading YAML from outside text: the documents of a stream, guarded against a parser that no
// longer advances. Any thread.

#include <iosfwd>
#include <string>
#include <vector>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/node/node.h>

namespace qrQuarviV12_6_0_140::Utils {

/** More documents than this in one text is taken for a parser that no longer advances
    (yaml-cpp 0.7 loops on a stray "," at the top of a document, building a node each time). */
inline constexpr int kMaxYamlDocuments = 10000;

/** Hands each document of the stream to `handler`; false when there are more than
    kMaxYamlDocuments. Throws what the parser throws. */
bool HandleYamlDocuments(std::istream& stream, YAML::EventHandler& handler);

/** Every document of the text, as YAML::LoadAll gives them; throws YAML::ParserException when
    there are more than kMaxYamlDocuments, and what the parser throws. */
std::vector<YAML::Node> LoadYamlDocuments(const std::string& text);
std::vector<YAML::Node> LoadYamlDocuments(std::istream& stream);

} // namespace qrQuarviV12_6_0_140::Utils
