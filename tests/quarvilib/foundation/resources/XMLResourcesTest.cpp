/*
 * Checks that XML documents in a resource container come back as parsed trees, read either as
 * CXMLElement or as pugi documents, and that added or changed trees are written back as text. The
 * fixture puts small documents into a copy of the bundle and opens a container on it; the tests
 * then load, add, update, write and release through that container and look at references or at
 * the files on disk. The converter tests leave the container aside and work on a bare ZCResData,
 * which they release themselves.
 */
#include "quarvilib/foundation/resources/XMLResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResConvertPugiXML.h"
#include "quarvilib/foundation/resources/ZCResData.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

class XMLResourcesTest : public tonaro::testing::ResourceManagerFixture {
protected:
    // The documents cover the outcomes the tests need: 2 parses, 3 ends with its elements still
    // open, 4 closes an element under the wrong name. No 5.xml is written, so identifier 5 serves
    // as the absent file.
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        writeResource("XML_/2.xml", "<doc><item OS=\"iOS\">a</item><item>b</item></doc>");
        writeResource("XML_/3.xml", "<doc><open>");
        writeResource("XML_/4.xml", "<doc><a></b></doc>");
        ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0);
    }
    // The reverse of SetUp: the container is closed before the base fixture takes its own things
    // down.
    void TearDown() override {
        RM::CloseResContainer(container);
        ResourceManagerFixture::TearDown();
    }
    // Reads from disk and not through the container, so it shows what a write really left there.
    // Binary mode keeps the line ends as written; a file that cannot be opened gives an empty
    // text.
    std::string fileText(const char* relative) {
        std::ifstream in(bundleCopy() / "TheResources" / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ZTResContainerType* container = nullptr;
};

// The int16_t cast selects the numeric constructor; the number becomes the identifier text, here
// "2".
const ZCResKey kDoc("XML_", int16_t(2));

TEST_F(XMLResourcesTest, AnElementTreeIsLoadedOnceAndSharedBetweenUsers) {
    XML::CXMLElement* first = nullptr;
    XML::CXMLElement* second = nullptr;
    ZTResourceType* firstResource = nullptr;
    ZTResourceType* secondResource = nullptr;
    ASSERT_EQ(GetXMLResource(container, kDoc, first, firstResource), 0);
    ASSERT_EQ(GetXMLResource(container, kDoc, second, secondResource), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstResource, secondResource);
    EXPECT_STREQ(first->GetName().c_str(), "doc");
    EXPECT_EQ(first->GetSubElements().size(), 2u);
    {
        // The user takes a third reference to the same resource, so its own list holds one entry.
        // Leaving the block must give back just that one and keep the two taken above.
        RM::ZCResContainerUser user(container);
        XML::CXMLElement* third = nullptr;
        ASSERT_EQ(GetXMLResource(user, kDoc, third), 0);
        EXPECT_EQ(third, first);
        EXPECT_EQ(user.GetLoadedResources().size(), 1u);
    } // the user releases its reference
    // One of two references goes, so the resource has to stay loaded; the release of the second
    // one unloads it.
    EXPECT_EQ(RM::ReleaseResource(firstResource), 0);
    ZTResourceType* loaded = nullptr;
    EXPECT_TRUE(RM::IsResourceLoaded(container, kDoc, loaded));
    EXPECT_EQ(RM::ReleaseResource(secondResource), 0);
    EXPECT_FALSE(RM::IsResourceLoaded(container, kDoc, loaded));
}

// Runs the same broken and absent documents through both readers. After each failure the caller's
// outputs must be empty and the container must not keep a record for the key.
TEST_F(XMLResourcesTest, DocumentsThatDoNotParseLeaveNoResource) {
    struct Case {
        int16_t identifier;
        bool pugi;
        // Holds the library's own error codes as well as pugi parse statuses, because
        // GetPugiXMLResource hands the parser's status through. Documents 3 and 4 differ for the
        // element reader but give the same status in pugi.
        int result;
    } cases[] = {
        {3, false, eXMLElementIncomplete}, {4, false, eXMLParserFailed}, {5, false, eFMFileNotFound},
        {3, true, pugi::status_end_element_mismatch}, {4, true, pugi::status_end_element_mismatch},
        {5, true, eFMFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.identifier << (c.pugi ? " pugi" : " element"));
        const ZCResKey key("XML_", c.identifier);
        ZTResourceType* resource = nullptr;
        if (c.pugi) {
            pugi::xml_node node;
            EXPECT_EQ(GetPugiXMLResource(container, key, node, resource), c.result);
            EXPECT_TRUE(node.empty());
        } else {
            // A non-null start value that is not dereferenced here. With nullptr at the start, the
            // check below could not show that the failing call resets its output.
            XML::CXMLElement* element = reinterpret_cast<XML::CXMLElement*>(this);
            EXPECT_EQ(GetXMLResource(container, key, element, resource), c.result);
            EXPECT_EQ(element, nullptr);
        }
        EXPECT_EQ(resource, nullptr);
        ZTResourceType* loaded = nullptr;
        EXPECT_FALSE(RM::IsResourceLoaded(container, key, loaded));
    }
}

// Takes each converter through one load and release without a container. The type name is kept
// after the release with a suffix, as in "CXMLElement:Released", while pointer and size are
// cleared.
TEST_F(XMLResourcesTest, ReleasedResourcesNameTheirTypeAsReleased) {
    struct Case {
        std::shared_ptr<const RM::ZCResConvertObj> converter;
        const char* loaded;
    } cases[] = {{xml_res_converter(), "CXMLElement"}, {pugi_xml_res_converter(), "pugi::xml_document"}};
    for (const Case& c : cases) {
        RM::ZCResData data;
        const std::string text = "<doc><a/></doc>";
        ASSERT_EQ(data.fRawData.Assign(text.data(), text.size()), 0);
        ASSERT_EQ(c.converter->ConvertFromRawData(data), 0);
        EXPECT_STREQ(data.fDataTypeName.c_str(), c.loaded);
        // The size counts one tree or document, not the 15 bytes of the text.
        EXPECT_EQ(data.fDataSize, 1u);
        EXPECT_EQ(c.converter->Release(data), 0);
        EXPECT_EQ(std::string(data.fDataTypeName.c_str()), std::string(c.loaded) + ":Released");
        EXPECT_EQ(data.fDataPtr, nullptr);
        EXPECT_EQ(data.fDataSize, 0u);
    }
}

TEST_F(XMLResourcesTest, ThePugiConverterWritesOneCopyOfTheDocumentHoweverOftenAsked) {
    const std::string expected = "<doc>\n <a x=\"1\" />\n</doc>\n";
    // Parsed in place from its raw bytes, then added: each asked twice.
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        RM::ZCResData data;
        if (inPlace) {
            // A document parsed in place points into the raw bytes for its names and values.
            // Writing replaces those bytes, so the converter must keep the document readable; the
            // last expectation of the loop body checks that.
            const std::string text = "<doc><a x='1'/></doc>";
            ASSERT_EQ(data.fRawData.Assign(text.data(), text.size()), 0);
            ASSERT_EQ(pugi_xml_res_converter()->ConvertFromRawData(data), 0);
        } else {
            // load_string parses a private copy of the literal, so this document does not depend
            // on fRawData, which starts out empty here.
            auto* document = new pugi::xml_document;
            document->load_string("<doc><a x='1'/></doc>");
            data.fDataPtr = document;
            data.fDataSize = 1;
        }
        // The second round starts with the first round's text in fRawData. A converter that
        // appended instead of replacing would return the document twice.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(pugi_xml_res_converter()->DeconvertToRawData(data), 0);
            EXPECT_EQ(std::string(static_cast<const char*>(data.fRawData.GetPtr()), data.fRawData.GetPtrSize()),
                      expected);
        }
        // The document still reads after its old bytes went.
        EXPECT_STREQ(static_cast<pugi::xml_document*>(data.fDataPtr)->child("doc").child("a").attribute("x").value(),
                     "1");
        pugi_xml_res_converter()->Release(data);
    }
}

// Writes an added element tree, an added pugi document and a loaded, updated document, and
// compares each file with its exact text. The element tree comes out on one line, the pugi
// documents indented by one space per level.
TEST_F(XMLResourcesTest, AddedTreesAndDocumentsAreWrittenAsTheirText) {
    auto* element = new XML::CXMLElement("added", "text");
    ZTResourceType* resource = nullptr;
    ASSERT_EQ(AddXMLResource(container, ZCFixedString<31>("XML_"), int16_t(128), element, resource), 0);
    ZCResKey key;
    ASSERT_EQ(RM::GetResInfo(resource, key), 0);
    EXPECT_STREQ(key.fID.c_str(), "128");
    EXPECT_EQ(RM::WriteResource(resource), 0);
    EXPECT_EQ(fileText("XML_/128.xml"), "<added>text</added>\n");

    auto* document = new pugi::xml_document;
    document->load_string("<p><q/></p>");
    ZTResourceType* pugiResource = nullptr;
    ASSERT_EQ(AddPugiXMLResource(container, ZCResKey("XML_", int16_t(129)), document, pugiResource), 0);
    EXPECT_EQ(RM::WriteResource(pugiResource), 0);
    EXPECT_EQ(fileText("XML_/129.xml"), "<p>\n <q />\n</p>\n");

    // A loaded document written back after an update holds its text once.
    pugi::xml_node node;
    ZTResourceType* loaded = nullptr;
    ASSERT_EQ(GetPugiXMLResource(container, kDoc, node, loaded), 0);
    EXPECT_STREQ(node.name(), "doc");
    void* data = nullptr;
    // Passing back the pointer the record already holds marks the resource as changed without
    // exchanging the document. The 1 is again a count of documents.
    ASSERT_EQ(RM::GetResData(loaded, data), 0);
    ASSERT_EQ(RM::UpdateResource(loaded, data, 1), 0);
    EXPECT_EQ(RM::WriteResource(loaded), 0);
    // The stored text was a single line, so the indented form shows that the file was rewritten
    // from the document and that the old bytes are gone.
    EXPECT_EQ(fileText("XML_/2.xml"), "<doc>\n <item OS=\"iOS\">a</item>\n <item>b</item>\n</doc>\n");
    EXPECT_EQ(RM::ReleaseResource(loaded), 0);
}

} // namespace
