#pragma once
// The serializer direction that builds elements and attributes below a root.

#include <vector>

#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** Appends one child per element_name below the element on top of its stack, in call order.
    The root is not owned. */
class ZCXMLSerializerWriter final : public ZCXMLSerializer {
public:
    explicit ZCXMLSerializerWriter(CXMLElement& root);

    /** The shortest exact text of a double: ten decimals when they read back to the value,
        otherwise the fewest digits that do. */
    static void FormatDouble(double value, std::string& text);

    ZCXMLSerializer& element_name(const char* name, int index) override;
    void filter_by_attrib(const char* name, const char* value) override;
    ZCXMLSerializer& element_end() override;
    ZCXMLSerializer& level_down() override;
    ZCXMLSerializer& level_up() override;
    ZCXMLSerializer& element_content(double& value) override;
    ZCXMLSerializer& element_content(float& value) override;
    ZCXMLSerializer& element_content(long long& value) override;
    ZCXMLSerializer& element_content(int& value) override;
    ZCXMLSerializer& element_content(short& value) override;
    ZCXMLSerializer& element_content(unsigned long long& value) override;
    ZCXMLSerializer& element_content(unsigned int& value) override;
    ZCXMLSerializer& element_content(unsigned short& value) override;
    ZCXMLSerializer& element_content(unsigned long& value) override;
    ZCXMLSerializer& element_content(bool& value) override;
    ZCXMLSerializer& element_name_and_bool_if_exist(const char* name, bool& flag, bool value) override;
    ZCXMLSerializer& element_content_enum(int& value, const EnumMap& names) override;
    ZCXMLSerializer& attrib_content(const char* name, ZCFixedStringBase& value) override;
    ZCXMLSerializer& attrib_content(const char* name, ZTIntConvertorBase* value) override;
    ZCXMLSerializer& attrib_content(const char* name, ZTIntConvertorBase* value, int defaultValue) override;
    ZCXMLSerializer& attrib_content_enum(const char* name, int& value, const EnumMap& names) override;
    ZCXMLSerializer& element_content(ZCFixedStringBase& value) override;
    ZCXMLSerializer& element_content(std::string& value) override;
    ZCXMLSerializer& element_content(ZCFourCC& value) override;
    ZCXMLSerializer& element_content(ZC16BytesID& value) override;
    ZCXMLSerializer& element_content(ZCXMLable& value) override;
    bool can_do_element_content_from_pointer(const void* pointer) override;
    bool need_to_allocate(const void* pointer) override;
    int get_num_array_elements(const char* name, int count) override;
    /** Sets the current element's text. */
    ZCXMLSerializer& element_content(const char* text);
    /** The element the next content or attribute goes to. */
    CXMLElement* GetCurrentElement() const { return fCurrent; }

private:
    ZCXMLSerializer& SetUnsignedText(unsigned long long value);
    ZCXMLSerializer& SetSignedText(long long value);

    CXMLElement* fCurrent;
    std::vector<CXMLElement*> fStack;
};

} // namespace qrQuarviV12_6_0_140::XML
