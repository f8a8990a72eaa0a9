/*
 * Moves numbers between C++ values and an element's text by handing that text to shared helpers.
 * Readers pass it on as a C string, while writers pass the string itself as the output, so new
 * numbers land directly in the element and no SetText call follows. The float reader is the
 * exception: it splits and converts the text here. The template bodies live in this source file,
 * so other code can link only against the instantiations listed at the end.
 */
#include "quarvilib/foundation/xml/XMLNumberConversions.h"

#include <cstdlib>
#include <string>

#include <boost/tokenizer.hpp>

#include "quarvilib/foundation/strings/NumberLists.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/StandardExtraction.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

constexpr const char* kListSeparator = " ";
constexpr int kValuesPerLine = 10;
// Contains kListSeparator, so values that the float writer sets apart come apart again on reading.
constexpr const char* kFloatListSeparators = " ,\t\n;";

} // namespace

// With no element, `value` keeps what the caller put there, so a default set beforehand survives.
template <typename T> void ReadFromXML_Int(const CXMLElement* element, T& value) {
    if (element) ExtractNumber(element->GetText().c_str(), value);
}

// Nothing is cleared first: a vector holding 1 and 2 that reads "3 4" ends with four values.
template <typename T> void ReadFromXML_Int_Vector(const CXMLElement* element, std::vector<T>& values) {
    if (element) StringToIntVector(element->GetText().c_str(), values);
}

template <typename T>
CXMLElement* WriteToXML_Int_Array(const T* values, std::size_t count, CXMLElement* element) {
    // A count of 23 gives lines of ten, ten and three values.
    if (element) IntArrayToString(values, count, kListSeparator, element->GetText(), kValuesPerLine);
    return element;
}

template <typename T> CXMLElement* WriteToXML_Int_Vector(const std::vector<T>& values, CXMLElement* element) {
    // Zero values per line turns line breaking off, in contrast to the array form.
    if (element) IntArrayToString(values.data(), values.size(), kListSeparator, element->GetText(), 0);
    return element;
}

template <typename T> void ReadFromXML_Float_Vector(const CXMLElement* element, std::vector<T>& values) {
    if (!element) return;
    const boost::char_separator<char> separators(kFloatListSeparators);
    // The tokenizer stores only iterators into its string, so this relies on GetText() answering a
    // reference to the element's own text, not a temporary. Empty pieces are dropped: "1, 2" gives
    // two numbers although two separators stand between them.
    const boost::tokenizer<boost::char_separator<char>> pieces(element->GetText(), separators);
    // The comma always separates and is no decimal sign: "1,5" appends 1 and 5, while "1.5;2"
    // appends 1.5 and 2.
    for (const std::string& piece : pieces)
        values.push_back(T(std::atof(piece.c_str())));
}

template <typename T>
CXMLElement* WriteToXML_Float_Array(const T* values, std::size_t count, CXMLElement* element) {
    if (element) FloatArrayToString(values, count, kListSeparator, element->GetText(), kValuesPerLine);
    return element;
}

// Null handling and line breaks come from the array form, so float vectors wrap after ten values
// where integer vectors do not.
template <typename T>
CXMLElement* WriteToXML_Float_Vector(const std::vector<T>& values, CXMLElement* element) {
    return WriteToXML_Float_Array(values.data(), values.size(), element);
}

// A further number type needs its own line in these lists; without one, callers compile against
// the header but fail to link.
template void ReadFromXML_Int<long>(const CXMLElement*, long&);
template void ReadFromXML_Int<unsigned long>(const CXMLElement*, unsigned long&);
template void ReadFromXML_Int<int>(const CXMLElement*, int&);
template void ReadFromXML_Int<short>(const CXMLElement*, short&);
template void ReadFromXML_Int<unsigned int>(const CXMLElement*, unsigned int&);
template void ReadFromXML_Int<unsigned short>(const CXMLElement*, unsigned short&);

template void ReadFromXML_Int_Vector<short>(const CXMLElement*, std::vector<short>&);
template void ReadFromXML_Int_Vector<signed char>(const CXMLElement*, std::vector<signed char>&);
template void ReadFromXML_Int_Vector<int>(const CXMLElement*, std::vector<int>&);

template CXMLElement* WriteToXML_Int_Array<signed char>(const signed char*, std::size_t, CXMLElement*);
template CXMLElement* WriteToXML_Int_Array<short>(const short*, std::size_t, CXMLElement*);
template CXMLElement* WriteToXML_Int_Array<int>(const int*, std::size_t, CXMLElement*);
template CXMLElement* WriteToXML_Int_Array<long long>(const long long*, std::size_t, CXMLElement*);

template CXMLElement* WriteToXML_Int_Vector<short>(const std::vector<short>&, CXMLElement*);
template CXMLElement* WriteToXML_Int_Vector<int>(const std::vector<int>&, CXMLElement*);
template CXMLElement* WriteToXML_Int_Vector<unsigned int>(const std::vector<unsigned int>&, CXMLElement*);

template void ReadFromXML_Float_Vector<float>(const CXMLElement*, std::vector<float>&);
template void ReadFromXML_Float_Vector<double>(const CXMLElement*, std::vector<double>&);
template CXMLElement* WriteToXML_Float_Array<float>(const float*, std::size_t, CXMLElement*);
template CXMLElement* WriteToXML_Float_Array<double>(const double*, std::size_t, CXMLElement*);
template CXMLElement* WriteToXML_Float_Vector<float>(const std::vector<float>&, CXMLElement*);
template CXMLElement* WriteToXML_Float_Vector<double>(const std::vector<double>&, CXMLElement*);

} // namespace qrQuarviV12_6_0_140::XML
