#pragma once
// The serializer direction that fills fields from an element tree, by element names.

#include <memory>
#include <vector>

#include "quarvilib/foundation/xml/CMapNames.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** On each level an index maps child names to children, so element_name (name, i) finds the
    i-th child of that name wherever it stands; a missing element or attribute leaves its field
    unchanged. The tree is not owned and must not change while the reader lives. */
class ZCXMLSerializerReader final : public ZCXMLSerializer {
public:
    explicit ZCXMLSerializerReader(const CXMLElement& root);
    ~ZCXMLSerializerReader() override;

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

    /** The element the next content or attribute is read from; null for one not found. */
    const CXMLElement* GetCurrentElement() const { return fCurrent; }

private:
    template <typename T> ZCXMLSerializer& ReadSigned(T& value);
    template <typename T> ZCXMLSerializer& ReadUnsigned(T& value);
    const CMapNames& TopIndex() const { return *fIndexes.back(); }

    const CXMLElement* fCurrent;
    std::vector<std::unique_ptr<CMapNames>> fIndexes; // the root's index at the bottom
};

} // namespace qrQuarviV12_6_0_140::XML
