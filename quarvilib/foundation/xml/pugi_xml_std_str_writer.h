#pragma once
// A pugixml writer into a standard string.

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace qrQuarviV12_6_0_140::PugiXML {

/** Appends everything pugixml writes to its string. */
class pugi_xml_std_str_writer final : public pugi::xml_writer {
public:
    explicit pugi_xml_std_str_writer(std::string& text) : fText(text) {}
    void write(const void* data, std::size_t size) override { fText.append(static_cast<const char*>(data), size); }

private:
    std::string& fText;
};

} // namespace qrQuarviV12_6_0_140::PugiXML
