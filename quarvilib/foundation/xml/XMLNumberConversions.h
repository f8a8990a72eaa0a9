#pragma once
// Integers and lists of integers and floating-point numbers in XML element texts. Readers of a
// null element read nothing; writers into a null element write nothing and answer null.

#include <cstddef>
#include <vector>

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** value := the element's whole text by standard extraction. For long, unsigned long, int,
    short, unsigned int and unsigned short. */
template <typename T> void ReadFromXML_Int(const CXMLElement* element, T& value);
/** Appends the integers of the text as the tolerant scanner finds them (StringToIntVector).
    For short, signed char and int. */
template <typename T> void ReadFromXML_Int_Vector(const CXMLElement* element, std::vector<T>& values);
/** Appends the values to the text: decimal, one space apart, ten per line. For signed char,
    short, int and long long. */
template <typename T>
CXMLElement* WriteToXML_Int_Array(const T* values, std::size_t count, CXMLElement* element);
/** Appends all values to the text on one line, one space apart. For short, int and unsigned int. */
template <typename T> CXMLElement* WriteToXML_Int_Vector(const std::vector<T>& values, CXMLElement* element);

/** Appends the numbers of the text split at space, comma, tab, line feed and semicolon, each
    read by atof (0 for a piece that is no number). For float and double. */
template <typename T> void ReadFromXML_Float_Vector(const CXMLElement* element, std::vector<T>& values);
/** Appends the values with "%.20g", one space apart, ten per line. For float and double. */
template <typename T>
CXMLElement* WriteToXML_Float_Array(const T* values, std::size_t count, CXMLElement* element);
template <typename T>
CXMLElement* WriteToXML_Float_Vector(const std::vector<T>& values, CXMLElement* element);

} // namespace qrQuarviV12_6_0_140::XML
