#pragma once
// The operations through which a record describes its XML form once, for reading and writing.

#include <map>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/ZCXMLSerializerBase.h"

namespace qrQuarviV12_6_0_140 {
class ZC16BytesID;
class ZCFourCC;
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::XML {

class ZCXMLable;
class ZTIntConvertorBase;

/** A record's SerializeXML calls these in one fixed order: the writer turns them into elements
    and attributes, the reader into lookups by name that fill fields. Whatever the reader does
    not find leaves its field as it was. Nested records deeper than kMaxObjectDepth are not
    entered; the serializer then answers eXMLNestingTooDeep from GetErrorCode. Used by one
    thread at a time. */
class ZCXMLSerializer : public ZCXMLSerializerBase {
public:
    using EnumMap = std::map<ZCFixedString<63>, int>;
    static constexpr int kMaxObjectDepth = 64;

    bool IsReading() const { return fReading; }
    /** 0, or eXMLNestingTooDeep once a record nested too deep was met. */
    int GetErrorCode() const { return fErrorCode; }

    virtual ZCXMLSerializer& element_name(const char* name, int index) = 0;
    virtual void filter_by_attrib(const char* name, const char* value) = 0;
    virtual ZCXMLSerializer& element_end() = 0;
    virtual ZCXMLSerializer& level_down() = 0;
    virtual ZCXMLSerializer& level_up() = 0;

    virtual ZCXMLSerializer& element_content(double& value) = 0;
    virtual ZCXMLSerializer& element_content(float& value) = 0;
    virtual ZCXMLSerializer& element_content(long long& value) = 0;
    virtual ZCXMLSerializer& element_content(int& value) = 0;
    virtual ZCXMLSerializer& element_content(short& value) = 0;
    virtual ZCXMLSerializer& element_content(unsigned long long& value) = 0;
    virtual ZCXMLSerializer& element_content(unsigned int& value) = 0;
    virtual ZCXMLSerializer& element_content(unsigned short& value) = 0;
    virtual ZCXMLSerializer& element_content(unsigned long& value) = 0;
    virtual ZCXMLSerializer& element_content(bool& value) = 0;
    /** A flag stored as the presence of an element: written when flag == value; a found
        element sets flag = value. */
    virtual ZCXMLSerializer& element_name_and_bool_if_exist(const char* name, bool& flag, bool value) = 0;
    /** The int as the first key (in key order) that maps to it. */
    virtual ZCXMLSerializer& element_content_enum(int& value, const EnumMap& names) = 0;
    /** An empty string writes no attribute. */
    virtual ZCXMLSerializer& attrib_content(const char* name, ZCFixedStringBase& value) = 0;
    virtual ZCXMLSerializer& attrib_content(const char* name, ZTIntConvertorBase* value) = 0;
    /** Writes only a value other than the default; reading never stores the default. */
    virtual ZCXMLSerializer& attrib_content(const char* name, ZTIntConvertorBase* value, int defaultValue) = 0;
    virtual ZCXMLSerializer& attrib_content_enum(const char* name, int& value, const EnumMap& names) = 0;
    virtual ZCXMLSerializer& element_content(ZCFixedStringBase& value) = 0;
    virtual ZCXMLSerializer& element_content(std::string& value) = 0;
    virtual ZCXMLSerializer& element_content(ZCFourCC& value) = 0;
    virtual ZCXMLSerializer& element_content(ZC16BytesID& value) = 0;
    /** Runs the record's SerializeXML one level down. */
    virtual ZCXMLSerializer& element_content(ZCXMLable& value) = 0;
    /** Whether the record behind the pointer is to be serialized now. */
    virtual bool can_do_element_content_from_pointer(const void* pointer) = 0;
    /** Whether the caller must create the record behind the pointer first. */
    virtual bool need_to_allocate(const void* pointer) = 0;
    /** The number of list items: the given count when writing, the elements found when reading. */
    virtual int get_num_array_elements(const char* name, int count) = 0;

protected:
    explicit ZCXMLSerializer(bool reading) : fReading(reading) {}

    /** Counts one more nested record; false (and the error code set) past the limit. */
    bool EnterObject() {
        if (fObjectDepth >= kMaxObjectDepth) {
            fErrorCode = eXMLNestingTooDeep;
            return false;
        }
        ++fObjectDepth;
        return true;
    }
    void LeaveObject() { --fObjectDepth; }

private:
    bool fReading;
    int fObjectDepth = 0;
    int fErrorCode = 0;
};

} // namespace qrQuarviV12_6_0_140::XML
