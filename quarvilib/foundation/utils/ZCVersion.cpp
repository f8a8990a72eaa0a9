/*
 * Converts a four-part version number between text, packed integers and XML, and orders versions.
 * Parsing clears the fields first, so short input leaves zeros behind. Equality and ordering both
 * rest on less, which the first differing field decides.
 */
#include "quarvilib/foundation/utils/ZCVersion.h"

#include <sstream>
#include <string>

#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140 {

ZCVersion::ZCVersion(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth)
    : fNumbers{first, second, third, fourth} {}

ZCVersion::ZCVersion(const char* text) : fNumbers{0, 0, 0, 0} { ReadFromString(text); }

void ZCVersion::ReadFromString(const char* text) {
    for (uint32_t& number : fNumbers) number = 0;
    if (text == nullptr) return;
    std::istringstream in(text);
    for (uint32_t& number : fNumbers) {
        if (!(in >> number)) {
            // A failed extraction may have stored a value, such as the largest one on overflow, so
            // the field is cleared again.
            number = 0;
            return;
        }
        char separator = '\0';
        // "12.6b3" stops at the b and gives 12.6.0.0.
        if (!in.get(separator) || separator != '.') return;
    }
}

ZCFixedString<63> ZCVersion::GetString(int count) const {
    ZCFixedString<63> text;
    for (int i = 0; i < count && i < kFieldCount; ++i) {
        if (i > 0) text << '.';
        text << static_cast<unsigned>(fNumbers[i]);
    }
    return text;
}

void ZCVersion::SerializeXML(XML::ZCXMLSerializer& serializer) {
    // Starts from the current value, which is what gets written; when reading, the text is parsed
    // back into the fields.
    std::string text = GetString(kFieldCount).c_str();
    serializer.element_content(text);
    if (serializer.IsReading()) ReadFromString(text.c_str());
}

bool ZCVersion::operator==(const ZCVersion& other) const { return !less(*this, other, 4) && !less(other, *this, 4); }

bool ZCVersion::operator<(const ZCVersion& other) const { return less(*this, other, kFieldCount); }

bool ZCVersion::less(const ZCVersion& a, const ZCVersion& b, int count) {
    // Held between 1 and 4, so the loop stays inside the array.
    int fields = count < 1 ? 1 : (count > kFieldCount ? kFieldCount : count);
    for (int i = 0; i < fields; ++i) {
        if (a.fNumbers[i] != b.fNumbers[i]) return a.fNumbers[i] < b.fNumbers[i];
    }
    return false;
}

bool ZCVersion::Empty() const { return *this == ZCVersion(); }

uint32_t ZCVersion::GetVersionAsBinaryNumber() const {
    return fNumbers[0] << 24 | fNumbers[1] << 16 | fNumbers[2] << 8 | fNumbers[3];
}

uint32_t ZCVersion::GetVersionAsAUShellNumber() const { return fNumbers[0] << 16 | fNumbers[1] << 8 | fNumbers[2]; }

void ZCVersion::SetVersionFromBinaryNumber(uint32_t number) {
    fNumbers[0] = number >> 24 & 0xFF;
    fNumbers[1] = number >> 16 & 0xFF;
    fNumbers[2] = number >> 8 & 0xFF;
    fNumbers[3] = number & 0xFF;
}

} // namespace qrQuarviV12_6_0_140
