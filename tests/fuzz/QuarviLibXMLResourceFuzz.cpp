// The XML resources' converters: any stored bytes parse into a tree or answer a code and leave
// no object; a parsed tree or document is written back as one copy of its text however often
// asked, and released to nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResConvertObj.h"
#include "quarvilib/foundation/resources/ZCResData.h"

using namespace qrQuarviV12_6_0_140;

namespace {

std::string rawText(const RM::ZCResData& data) {
    return std::string(static_cast<const char*>(data.fRawData.GetPtr()), data.fRawData.GetPtrSize());
}

void convert(const RM::ZCResConvertObj& converter, const uint8_t* bytes, size_t size) {
    RM::ZCResData data;
    if (data.fRawData.Assign(bytes, size) != 0) return;
    if (converter.ConvertFromRawData(data) != 0) {
        if (data.fDataPtr != nullptr) __builtin_trap();
        return;
    }
    if (data.fDataPtr == nullptr || data.fDataSize != 1) __builtin_trap();
    if (converter.DeconvertToRawData(data) != 0) __builtin_trap();
    const std::string first = rawText(data);
    if (converter.DeconvertToRawData(data) != 0 || rawText(data) != first) __builtin_trap();
    converter.Release(data);
    if (data.fDataPtr != nullptr || data.fDataSize != 0) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    convert(*xml_res_converter(), data, size);
    convert(*pugi_xml_res_converter(), data, size);
    convert(*templated_xml_res_converter(), data, size);
    return 0;
}
