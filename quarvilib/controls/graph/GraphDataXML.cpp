/*
 * Reads and writes the element count of graph data as "DataSize" children, checking a described
 * size against a limit before the data are resized.
 */
#include "quarvilib/controls/graph/GraphDataXML.h"

#include <memory>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/strings/NumberParsing.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr const char* kDataSizeElement = "DataSize";
}

int ReadDataSizes(const XML::CXMLElement* element, ZCGraphDataBase& data) {
    // The last "DataSize" decides the answer: a valid one after a refused one replaces the error,
    // and without any the result is eNoErr.
    int code = eNoErr;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (!(child->GetName() == kDataSizeElement)) continue;
        unsigned long long n = 0;
        if (ZUAtou(child->GetText().c_str(), n) != eNoErr) n = 0;
        if (n > ZCGraphDataBase::kMaxDescribedSize) {
            data.ResizeGraph(0);
            code = eOutOfRangeNumber;
            continue;
        }
        code = data.ResizeGraph(unsigned(n));
    }
    return code;
}

XML::CXMLElement* WriteDataSize(XML::CXMLElement* element, std::size_t count) {
    if (!element) return element;
    // The unique_ptr frees the child if push_back throws; release comes only after the element has
    // taken it.
    auto size = std::make_unique<XML::CXMLElement>(kDataSizeElement, static_cast<long>(count), std::dec);
    element->push_back(size.get());
    size.release(); // the element owns it now
    return element;
}

} // namespace qrQuarviV12_6_0_140
