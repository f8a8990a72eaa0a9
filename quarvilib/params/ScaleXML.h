#pragma once
// The scale block of the parameter XML: "Minimum", "Maximum", "Var", "Resolution" and
// "ScaleType" with its "State" and "RealWorld" lists.

#include <cstddef>
#include <ios>
#include <vector>

#include "quarvilib/params/sSCALE_INFO.h"

namespace qrQuarviV12_6_0_140 {

class ZCFixedStringBase;
namespace XML {
class CXMLElement;
} // namespace XML

/** The scale numbers and lists a block carries. */
struct ScaleBlock {
    double m_Minimum;
    double m_Maximum;
    double m_Var;
    double m_Resolution;
    const char* m_TypeName;
    const std::vector<double>& m_States;
    const std::vector<double>& m_RealWorlds;
};

/** Reads the children of `element` into the record, a later child overriding an earlier one.
    Numbers that are not finite are refused (the member stays); after reading, a degenerate
    block (resolution not above 0, a toggle map whose lists cannot be evened out) is refused
    and the record becomes linear 0..1 with resolution 1; OverQuantize follows the resolution
    read. 0, or the first refusal's code
    (eNotANumber, eOutOfRangeNumber). */
int ReadFromXML_sSCALE_INFO(const XML::CXMLElement* element, sSCALE_INFO& scale);
/** Appends the block's children to `element` and answers it. */
XML::CXMLElement* WriteToXML_sSCALE_INFO(const sSCALE_INFO& scale, XML::CXMLElement* element);

/** A "ScaleType" element: the name from "Type" (or the text when it is absent); the lists its
    kind reads replace `states` and `realWorlds`. 0, or eNotANumber for a list holding a number
    that is not finite (that list stays). */
int ReadScaleTypeElement(const XML::CXMLElement& element, ZCFixedStringBase& typeName, std::vector<double>& states,
                         std::vector<double>& realWorlds);
/** 0, 1, ... length - 1. */
std::vector<double> CountingList(std::size_t length);
/** A toggle map's lists of different lengths evened out: an empty one counts along the other;
    two that are not empty are both emptied. */
void EvenOutToggleMapLists(std::vector<double>& states, std::vector<double>& realWorlds);
/** A child's text as a number (0 for no number); eNotANumber, `value` unchanged, when the
    number is not finite. */
int ReadFiniteNumber(const XML::CXMLElement& element, double& value);
/** Appends the block's children; numbers go through `manipulator` (null: whole numbers in the
    default notation, others with six decimals). */
void WriteScaleBlock(const ScaleBlock& block, XML::CXMLElement& element, std::ios_base& (*manipulator)(std::ios_base&));

} // namespace qrQuarviV12_6_0_140
