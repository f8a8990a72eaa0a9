#pragma once
// A pugixml writer into a memory block.

#include <cstddef>

#include <pugixml.hpp>

#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::PugiXML {

/** Appends everything pugixml writes to its block (AppendAndReserve). pugixml cannot be told of
    a failed append: the writer keeps the first code, and appends nothing after it. */
class pugi_xml_mem_obj_writer final : public pugi::xml_writer {
public:
    explicit pugi_xml_mem_obj_writer(Utils::ZCStMemObj& block) : fBlock(block) {}
    void write(const void* data, std::size_t size) override {
        if (fErrorCode == 0) fErrorCode = fBlock.AppendAndReserve(data, size);
    }
    /** 0, or the code of the first append that failed. */
    int GetErrorCode() const { return fErrorCode; }

private:
    Utils::ZCStMemObj& fBlock;
    int fErrorCode = 0;
};

} // namespace qrQuarviV12_6_0_140::PugiXML
