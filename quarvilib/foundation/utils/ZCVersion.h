#pragma once
// A version number of up to four dotted parts.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace qrQuarviV12_6_0_140 {

/** Four unsigned numbers, most significant first; empty when all are 0. Its XML form is the
    element text "a.b.c.d". */
class ZCVersion final : public XML::ZCXMLable {
public:
    ZCVersion(uint32_t first = 0, uint32_t second = 0, uint32_t third = 0, uint32_t fourth = 0);
    explicit ZCVersion(const char* text);
    ZCVersion(const ZCVersion&) = default;
    ZCVersion& operator=(const ZCVersion&) = default;

    /** Reads up to four decimal numbers separated by "."; any other character ends the
        parse, and the fields not read are 0. */
    void ReadFromString(const char* text);
    /** The first `count` fields joined by "." (count 0: empty; above 4: all four). */
    ZCFixedString<63> GetString(int count) const;
    void SerializeXML(XML::ZCXMLSerializer& serializer) override;

    bool operator==(const ZCVersion& other) const;
    bool operator<(const ZCVersion& other) const;
    bool operator<=(const ZCVersion& other) const { return *this < other || *this == other; }
    /** a < b on the first `count` fields (0 and 1 compare the first only). */
    static bool less(const ZCVersion& a, const ZCVersion& b, int count);
    bool Empty() const;

    uint32_t GetNumber(int index) const { return fNumbers[index]; }
    /** first << 24 | second << 16 | third << 8 | fourth; each number is expected below 256. */
    uint32_t GetVersionAsBinaryNumber() const;
    /** first << 16 | second << 8 | third. */
    uint32_t GetVersionAsAUShellNumber() const;
    void SetVersionFromBinaryNumber(uint32_t number);

private:
    static constexpr int kFieldCount = 4;
    uint32_t fNumbers[kFieldCount];
};

} // namespace qrQuarviV12_6_0_140
