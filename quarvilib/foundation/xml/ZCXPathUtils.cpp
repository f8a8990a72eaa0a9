#include "quarvilib/foundation/xml/ZCXPathUtils.h"

#include <string>
#include <string_view>

#include <boost/tokenizer.hpp>

#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

constexpr char kDefaultSeparator = '/';
constexpr char kDescendantMark = '!';
constexpr std::size_t kShortestStep = 2;

/** Reads `Name[@attr="value` (the closing quote and bracket may be missing). */
ZCXPathUtils::Step parseStepWithTest(std::string_view piece) {
    ZCXPathUtils::Step step;
    const std::size_t bracket = piece.find('[');
    if (bracket == std::string_view::npos) {
        AssignFixedText(step.first, piece);
        return step;
    }
    const std::string_view name = piece.substr(0, bracket);
    if (name.empty()) return step;
    AssignFixedText(step.first, name);
    std::string_view rest = piece.substr(bracket + 1);
    if (!rest.starts_with('@')) return step;
    rest.remove_prefix(1);
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos || equals == 0) return step;
    const std::string_view attribName = rest.substr(0, equals);
    rest.remove_prefix(equals + 1);
    if (!rest.starts_with('"')) return step;
    rest.remove_prefix(1);
    const std::string_view value = rest.substr(0, rest.find('"'));
    if (value.empty()) return step;
    AssignFixedText(step.second.first, attribName);
    AssignFixedText(step.second.second, value);
    return step;
}

bool passes(const CXMLElement& element, const ZCXPathUtils::AttribTest& test) {
    if (test.first.empty()) return true;
    ZCFixedString<127> value;
    return element.GetAttrib(test.first.c_str(), value) && value == test.second;
}

/** The depth of a step and its name without the descendant mark. */
int stepDepth(ZCFixedString<63>& name, bool first) {
    if (!name.empty() && name.c_str()[0] == kDescendantMark) {
        name.erase(0, 1);
        return ZCXPathUtils::kSearchAllDepth;
    }
    return first ? ZCXPathUtils::kSearchAllDepth : ZCXPathUtils::kStepDepth;
}

template <typename Set> int runQuery(Set start, Set& result, const char* path, const char* separator) {
    ZCXPathUtils::Steps steps;
    ZCXPathUtils::ParseXpathExpression(path, steps, separator);
    Set working = std::move(start);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ZCFixedString<63> name = steps[i].first;
        const int depth = stepDepth(name, i == 0);
        result.clear();
        ZCXPathUtils::GetXPathElements1(working, result, name, steps[i].second, depth);
        working = result;
    }
    return 0;
}

} // namespace

int ZCXPathUtils::ParseXpathExpression(const char* path, Steps& steps, const char* separator) {
    if (!path) return 0;
    std::string text(path);
    const std::size_t descendant = text.find("//");
    if (descendant != std::string::npos) text.replace(descendant, 2, "/!");
    const char separators[2] = {separator && *separator ? *separator : kDefaultSeparator, '\0'};
    const boost::char_separator<char> split(separators);
    const boost::tokenizer<boost::char_separator<char>> pieces(text, split);
    for (const std::string& piece : pieces) {
        if (piece.size() < kShortestStep) continue;
        if (piece.find('@') == std::string::npos) {
            Step& step = steps.emplace_back();
            AssignFixedText(step.first, piece);
        } else {
            steps.push_back(parseStepWithTest(piece));
        }
    }
    return 0;
}

int ZCXPathUtils::GetXPathElements(CXMLElement* element, Elements& result, const char* path,
                                   const char* separator) {
    return runQuery(Elements{element}, result, path, separator);
}

int ZCXPathUtils::GetXPathElements(CXMLElement* element, ChildRefs& result, const char* path) {
    return runQuery(ChildRefs{{element, 0}}, result, path, nullptr);
}

int ZCXPathUtils::GetXPathElements1(const Elements& workingSet, Elements& result,
                                    const ZCFixedStringBase& name, const AttribTest& test, int depth) {
    for (CXMLElement* element : workingSet)
        GetXPathElements2(element, result, name, test, depth);
    return 0;
}

int ZCXPathUtils::GetXPathElements1(const ChildRefs& workingSet, ChildRefs& result,
                                    const ZCFixedStringBase& name, const AttribTest& test, int depth) {
    for (const ChildRef& child : workingSet)
        GetXPathElements2(child, result, name, test, depth);
    return 0;
}

int ZCXPathUtils::GetXPathElements2(CXMLElement* element, Elements& result, const ZCFixedStringBase& name,
                                    const AttribTest& test, int depth) {
    if (depth <= 0 || !element) return 0;
    if (!(element->GetName() == name)) {
        for (CXMLElement* child : element->GetSubElements())
            GetXPathElements2(child, result, name, test, depth - 1);
    } else if (passes(*element, test)) {
        result.push_back(element);
    }
    return 0;
}

int ZCXPathUtils::GetXPathElements2(const ChildRef& child, ChildRefs& result, const ZCFixedStringBase& name,
                                    const AttribTest& test, int depth) {
    if (depth <= 0 || !child.first || child.second < 0 ||
        std::size_t(child.second) >= child.first->GetSubElements().size())
        return 0;
    CXMLElement* element = child.first->GetSubElements()[std::size_t(child.second)];
    if (!(element->GetName() == name)) {
        const std::size_t count = element->GetSubElements().size();
        for (std::size_t i = 0; i < count; ++i)
            GetXPathElements2(ChildRef{element, int32_t(i)}, result, name, test, depth - 1);
    } else if (passes(*element, test)) {
        result.push_back(child);
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140::XML
