/*
 * Turns XML text into an element tree for tests and supplies subclasses whose static counters rise
 * in each constructor and fall in the destructor, so a test can tell whether copies and owned
 * objects were released. The extension makes the data through CreateData, and each class clones
 * itself through its copy constructor, so clones count too. The counters last for the whole
 * program and are not reset here: compare them with a value taken beforehand.
 */
#pragma once
// Shared pieces of the parameter tests: XML from text, and an extension and data that count
// their live objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/ZCParamExtension.h"

namespace tonaro::testing {

// A failed parse is recorded with the text as its message, and the root is still returned with
// whatever was built. ASSERT_EQ would not compile here, because it returns without a value.
inline qrQuarviV12_6_0_140::XML::CXMLElement ParseXML(const std::string& text) {
    qrQuarviV12_6_0_140::XML::CXMLElement root;
    qrQuarviV12_6_0_140::XML::CXMLTreeBuilder builder(root);
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0) << text;
    return root;
}

/** Data with one value; counts its live objects. */
class CountedData final : public qrQuarviV12_6_0_140::ZCParamExtension::Data {
public:
    CountedData() { ++sLive; }
    // The copy constructor has to count by hand: a generated one would leave sLive alone while the
    // destructor still lowered it, and the counter would drop below zero.
    CountedData(const CountedData& other) : Data(other), m_Value(other.m_Value) { ++sLive; }
    ~CountedData() override { --sLive; }
    std::unique_ptr<Data> CreateCopy() const override { return std::make_unique<CountedData>(*this); }
    // The cast is unchecked, so target must be a CountedData. No object is made, so sLive stays as
    // it is.
    void CopyContent(Data& target) const override { static_cast<CountedData&>(target).m_Value = m_Value; }

    int m_Value = 0;
    static inline int sLive = 0;
};

/** An extension that reads and writes its "Type" and a "Colour" attribute; counts its live
    objects. */
class CountedExtension final : public qrQuarviV12_6_0_140::ZCParamExtension {
public:
    CountedExtension() { ++sLive; }
    explicit CountedExtension(qrQuarviV12_6_0_140::ZTResContainerType*& container) : ZCParamExtension(container) {
        ++sLive;
    }
    CountedExtension(const CountedExtension& other) : ZCParamExtension(other), m_Colour(other.m_Colour) { ++sLive; }
    ~CountedExtension() override { --sLive; }
    int ReadFromXML(const qrQuarviV12_6_0_140::XML::CXMLElement* element) override {
        // The outcome of the lookup is ignored, and 0 is returned with or without a "Colour".
        element->GetAttrib("Colour", m_Colour);
        return 0;
    }
    qrQuarviV12_6_0_140::XML::CXMLElement* WriteToXML(qrQuarviV12_6_0_140::XML::CXMLElement* element) const override {
        element->SetAttrib("Type", "Counted");
        element->SetAttrib("Colour", m_Colour.c_str());
        return element;
    }
    std::unique_ptr<ZCParamExtension> CreateCopy() const override { return std::make_unique<CountedExtension>(*this); }
    std::unique_ptr<Data> CreateData() const override { return std::make_unique<CountedData>(); }

    std::string Colour() const { return m_Colour.c_str(); }
    static inline int sLive = 0;

private:
    qrQuarviV12_6_0_140::ZCFixedString<31> m_Colour;
};

/** Graph data of doubles that counts its live objects. */
class CountedGraph final : public qrQuarviV12_6_0_140::ZCGraphData<double> {
public:
    explicit CountedGraph(qrQuarviV12_6_0_140::ZTResContainerType*& container) : ZCGraphData(container) { ++sLive; }
    CountedGraph(const CountedGraph& other) : ZCGraphData(other) { ++sLive; }
    ~CountedGraph() override { --sLive; }
    std::unique_ptr<qrQuarviV12_6_0_140::ZCGraphDataBase> Clone() const override {
        return std::make_unique<CountedGraph>(*this);
    }
    static inline int sLive = 0;
};

} // namespace tonaro::testing
