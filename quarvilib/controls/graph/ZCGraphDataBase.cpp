/*
 * Reads and writes the description fields that all graph data share and supplies neutral answers
 * for the element operations. Reading passes over children it does not know, so a derived class
 * can call it first and then look for its own in the same element. Writing returns the element it
 * was given, which lets a derived class go on appending to it.
 */
#include "quarvilib/controls/graph/ZCGraphDataBase.h"

#include <memory>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr const char* kTypeAttribute = "Type";
constexpr const char* kDataTypeAttribute = "DataType";
constexpr const char* kFontElement = "Font";
constexpr const char* kGraphColorElement = "GraphColor";
constexpr const char* kPositionRectElement = "PositionRect";

/** Appends a new child named `name`, filled by `fill`. */
template <typename Fill> void AppendChild(XML::CXMLElement* element, const char* name, Fill&& fill) {
    // The unique_ptr owns the child until push_back has returned, so an exception from the fill or
    // from push_back does not leak it.
    auto child = std::make_unique<XML::CXMLElement>(name, "");
    fill(child.get());
    element->push_back(child.get());
    child.release(); // the element owns it now
}

bool IsAllZero(const ZURect<short>& r) { return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0; }
} // namespace

ZCGraphDataBase::ZCGraphDataBase(ZTResContainerType*& container) : CDrawable(container) {}

int ZCGraphDataBase::ReadFromXML(const XML::CXMLElement* element) {
    // A null element is an error when reading, whereas WriteToXML just hands the null back.
    if (!element) return eMemNullPointer;
    element->GetAttrib(kTypeAttribute, m_TypeName);
    element->GetAttrib(kDataTypeAttribute, m_DataTypeName);
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == kFontElement) {
            m_Font.ReadFromXML(child);
        } else if (name == kGraphColorElement) {
            XML::ReadFromXML_ZCRGBAColor(child, m_GraphColor);
        } else if (name == kPositionRectElement) {
            // Reading starts from the current rectangle, so a side that the conversion leaves
            // untouched keeps its value.
            ZURect<short> rect = GetDrawableRect();
            XML::ReadFromXML_ZURect(child, rect);
            SetDrawableRect(rect);
        }
    }
    return eNoErr;
}

XML::CXMLElement* ZCGraphDataBase::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    element->SetAttrib(kTypeAttribute, m_TypeName.c_str());
    if (!m_DataTypeName.empty()) element->SetAttrib(kDataTypeAttribute, m_DataTypeName.c_str());
    AppendChild(element, kFontElement, [&](XML::CXMLElement* font) { m_Font.WriteToXML(font); });
    if (!IsAllZero(GetDrawableRect()))
        AppendChild(element, kPositionRectElement,
                    [&](XML::CXMLElement* rect) { XML::WriteToXML_ZURect(GetDrawableRect(), rect); });
    AppendChild(element, kGraphColorElement,
                [&](XML::CXMLElement* color) { XML::WriteToXML_ZCRGBAColor(m_GraphColor, color); });
    return element;
}

int ZCGraphDataBase::ResizeGraph(unsigned) { return eNoErr; }

double ZCGraphDataBase::GetAmpOfFreq(double) const { return 0.0; }

// The base holds no elements, so success here means that nothing was written.
int ZCGraphDataBase::GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter&) { return eNoErr; }

} // namespace qrQuarviV12_6_0_140
