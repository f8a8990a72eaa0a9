/*
 * Translates scale records to and from their XML block. Reading goes through the children in
 * document order, carries on after a refused number and remembers the first error code. Only then
 * is the block judged as a whole: toggle map lists are evened out, a degenerate record is
 * replaced, and OverQuantize is derived from the final Quantize. Writing goes through
 * WriteScaleBlock, which picks the form of "ScaleType" that ReadScaleTypeElement expects for the
 * kind.
 */
#include "quarvilib/params/ScaleXML.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/params/ScaleTypeNames.h"

namespace qrQuarviV12_6_0_140 {

namespace {

bool named(const XML::CXMLElement& element, const char* name) { return std::strcmp(element.GetName().c_str(), name) == 0; }

// Keeps the earliest code. The reading call is an argument and so runs even after a failure, which
// lets later children still take effect.
int firstFailure(int result, int code) { return result != eNoErr ? result : code; }

int readFiniteList(const XML::CXMLElement& element, std::vector<double>& values) {
    // Read into a local list first, so a refused list leaves the caller's as it was.
    std::vector<double> read;
    XML::ReadFromXML_Float_Vector(&element, read);
    if (!std::all_of(read.begin(), read.end(), [](double v) { return std::isfinite(v); })) return eNotANumber;
    values = std::move(read);
    return eNoErr;
}

bool isDegenerate(const sSCALE_INFO& scale) {
    // Negated so that NaN counts as degenerate too. It also guards the division by Quantize in
    // ReadFromXML_sSCALE_INFO.
    if (!(scale.Quantize > 0.0)) return true;
    const char* type = scale.m_ScaleType.c_str();
    if (ReadsStateList(type))
        return scale.m_dvState.empty() || scale.m_dvState.size() != scale.m_dvRealWorld.size();
    return IsScaleType(type, kScaleToggleRanges) && scale.m_dvRealWorld.empty();
}

// The assignment of a fresh record drops the lists and c as well; b = 0.001 then takes states 0 to
// 1000 to 0 to 1.
void makeUnitLinear(sSCALE_INFO& scale) {
    scale = sSCALE_INFO();
    scale.b = 0.001;
    scale.m_ScaleType = kScaleLinear;
}

void appendList(const char* name, const std::vector<double>& values, XML::CXMLElement& parent) {
    // An empty list gets no element.
    if (values.empty()) return;
    auto* child = new XML::CXMLElement(name, "");
    parent.push_back(child);
    XML::WriteToXML_Float_Vector(values, child);
}

} // namespace

std::vector<double> CountingList(std::size_t length) {
    std::vector<double> values(length);
    std::iota(values.begin(), values.end(), 0.0);
    return values;
}

// No states and three real-world values give states 0, 1, 2. Two filled lists of different lengths
// give no way to pair them; once emptied, they make isDegenerate refuse the block.
void EvenOutToggleMapLists(std::vector<double>& states, std::vector<double>& realWorlds) {
    if (states.size() == realWorlds.size()) return;
    if (realWorlds.empty()) {
        realWorlds = CountingList(states.size());
    } else if (states.empty()) {
        states = CountingList(realWorlds.size());
    } else {
        states.clear();
        realWorlds.clear();
    }
}

int ReadFiniteNumber(const XML::CXMLElement& element, double& value) {
    const double read = ZUStod(element.GetText().c_str());
    if (!std::isfinite(read)) return eNotANumber;
    value = read;
    return eNoErr;
}

int ReadScaleTypeElement(const XML::CXMLElement& element, ZCFixedStringBase& typeName, std::vector<double>& states,
                         std::vector<double>& realWorlds) {
    // Without the attribute the text is the whole description and child elements are not looked
    // at.
    if (!element.GetAttrib("Type", typeName)) {
        typeName = element.GetText().c_str();
        return eNoErr;
    }
    const bool readsStates = ReadsStateList(typeName.c_str());
    // Kinds that use no lists leave both vectors untouched, even when the element has list
    // children.
    if (!readsStates && !IsScaleType(typeName.c_str(), kScaleToggleRanges)) return eNoErr;
    int result = eNoErr;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        // Both names fill the same list, so the later of the two in the document wins.
        if (named(*child, "RealWorld") || named(*child, "RealWorldExact"))
            result = firstFailure(result, readFiniteList(*child, realWorlds));
        else if (readsStates && named(*child, "State"))
            result = firstFailure(result, readFiniteList(*child, states));
    }
    return result;
}

int ReadFromXML_sSCALE_INFO(const XML::CXMLElement* element, sSCALE_INFO& scale) {
    if (!element) return eMemNullPointer;
    int result = eNoErr;
    // A member whose child is absent keeps the value it had on entry, so the caller's record
    // supplies the defaults.
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (named(*child, "Minimum"))
            result = firstFailure(result, ReadFiniteNumber(*child, scale.a));
        else if (named(*child, "Maximum"))
            result = firstFailure(result, ReadFiniteNumber(*child, scale.b));
        else if (named(*child, "Var"))
            result = firstFailure(result, ReadFiniteNumber(*child, scale.c));
        else if (named(*child, "Resolution"))
            result = firstFailure(result, ReadFiniteNumber(*child, scale.Quantize));
        else if (named(*child, "ScaleType"))
            result = firstFailure(result, ReadScaleTypeElement(*child, scale.m_ScaleType, scale.m_dvState,
                                                               scale.m_dvRealWorld));
    }
    // Has to come before the degenerate test, or a toggle map that gives only "RealWorld" would be
    // refused for its unequal lengths.
    if (IsScaleType(scale.m_ScaleType.c_str(), kScaleToggleMap)) EvenOutToggleMapLists(scale.m_dvState, scale.m_dvRealWorld);
    if (isDegenerate(scale)) {
        makeUnitLinear(scale);
        // An eNotANumber from a child takes precedence over the range code, though the record is
        // replaced either way.
        return firstFailure(result, eOutOfRangeNumber);
    }
    // Derived after the loop because a later "Resolution" can override an earlier one; 0.25 gives
    // 4. If the reciprocal overflows to infinity, the rounding in ScaleFunctions.cpp leaves values
    // as they are.
    scale.OverQuantize = 1.0 / scale.Quantize;
    return result;
}

void WriteScaleBlock(const ScaleBlock& block, XML::CXMLElement& element, std::ios_base& (*manipulator)(std::ios_base&)) {
    element.push_back(new XML::CXMLElement("Minimum", block.m_Minimum, manipulator));
    element.push_back(new XML::CXMLElement("Maximum", block.m_Maximum, manipulator));
    if (block.m_Var != 0.0) element.push_back(new XML::CXMLElement("Var", block.m_Var, manipulator));
    element.push_back(new XML::CXMLElement("Resolution", block.m_Resolution, manipulator));
    // Kinds without lists carry their name as text, which ReadScaleTypeElement takes when "Type"
    // is absent. The list kinds need the attribute, since only then are their children read.
    if (!IsListScaleType(block.m_TypeName)) {
        element.push_back(new XML::CXMLElement("ScaleType", block.m_TypeName));
        return;
    }
    auto* scaleType = new XML::CXMLElement("ScaleType", "");
    element.push_back(scaleType);
    scaleType->SetAttrib("Type", block.m_TypeName);
    appendList("State", block.m_States, *scaleType);
    appendList("RealWorld", block.m_RealWorlds, *scaleType);
}

XML::CXMLElement* WriteToXML_sSCALE_INFO(const sSCALE_INFO& scale, XML::CXMLElement* element) {
    if (!element) return nullptr;
    // The order follows the members of ScaleBlock, so a lands in "Minimum" and b in "Maximum" for
    // each kind. The block only refers to the record's lists and name and must not outlive this
    // call.
    WriteScaleBlock({scale.a, scale.b, scale.c, scale.Quantize, scale.m_ScaleType.c_str(), scale.m_dvState,
                     scale.m_dvRealWorld},
                    *element, nullptr);
    return element;
}

} // namespace qrQuarviV12_6_0_140
