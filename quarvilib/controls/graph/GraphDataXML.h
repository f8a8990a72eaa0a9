#pragma once
// The "DataSize" element of graph-data descriptions, and default elements.

#include <cstddef>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

class ZCGraphDataBase;

/** Each "DataSize" child of `element`, in document order, resizes `data` (text that is no
    number gives 0). A size beyond ZCGraphDataBase::kMaxDescribedSize is refused: the data are
    left empty and eOutOfRangeNumber answered. */
int ReadDataSizes(const XML::CXMLElement* element, ZCGraphDataBase& data);
/** Appends "DataSize" with `count` in decimal; answers the element (null stays null). */
XML::CXMLElement* WriteDataSize(XML::CXMLElement* element, std::size_t count);

/** A value-initialised T; types with other defaults specialise it. */
template <typename T> T GraphDataDefaultElement() { return T{}; }

} // namespace qrQuarviV12_6_0_140
