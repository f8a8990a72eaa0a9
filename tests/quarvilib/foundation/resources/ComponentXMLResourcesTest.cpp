// Component XML fetched with its templates expanded: the tree, the user's record of the resource,
// and what a failure leaves.
#include "quarvilib/foundation/resources/ComponentXMLResources.h"

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** "Root[Child a=1, Child a=2]" */
std::string Outline(const XML::CXMLElement& element) {
    std::string out = element.GetName().c_str();
    std::string children;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        children += (children.empty() ? "" : ", ") + std::string(child->GetName().c_str());
        const std::string a = child->GetAttribString("a").c_str();
        if (!a.empty()) children += " a=" + a;
    }
    return children.empty() ? out : out + "[" + children + "]";
}

class ComponentXMLResourcesTest : public tonaro::testing::ResourceManagerFixture {
protected:
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        writeResource("GUIXML/1000",
                      "<GUITree version=\"4\"><ConfigVar init=\"7\">v</ConfigVar>"
                      "<Template Name=\"T\"><Child a=\"$(v)\"/></Template>"
                      "<Plain a=\"$(v)\"/><Instance Template=\"T\"/><Instance Template=\"T\" v=\"2\"/>"
                      "<InstanceArray Template=\"T\" ArraySize=\"2\" ArrayVar=\"v\"/></GUITree>");
        writeResource("GUIXML/1001", "<GUITree><Template Name=\"T\"><Instance Template=\"T\"/></Template>"
                                         "<Instance Template=\"T\"/></GUITree>");
        writeResource("GUIXML/1002", "<GUITree><open>");
        ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0);
    }
    void TearDown() override {
        RM::CloseResContainer(container);
        ResourceManagerFixture::TearDown();
    }

    ZTResContainerType* container = nullptr;
    QuarviComponentInfo component;
};

TEST_F(ComponentXMLResourcesTest, TheTreeHasItsTemplatesExpandedAndTheUserKeepsTheResource) {
    RM::ZCResContainerUser user(container);
    XML::CXMLElement* element = nullptr;
    ASSERT_EQ(GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(user, ZCResKey("GUIXML", int16_t(1000)),
                                                                            component, element),
              0);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Outline(*element), "GUITree[Plain a=$(v), Child a=7, Child a=2, Child a=7, Child a=8]");
    EXPECT_EQ(std::string(element->GetAttribString("version").c_str()), "4");
    EXPECT_EQ(user.GetLoadedResources().size(), 1u);

    XML::CXMLElement* again = nullptr;
    ASSERT_EQ(GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(user, ZCResKey("GUIXML", int16_t(1000)),
                                                                            component, again),
              0);
    EXPECT_EQ(again, element) << "the loaded tree is shared";
    user.ReleaseAllLoadedResources();
    ZTResourceType* loaded = nullptr;
    EXPECT_FALSE(RM::IsResourceLoaded(container, ZCResKey("GUIXML", int16_t(1000)), loaded));
}

TEST_F(ComponentXMLResourcesTest, FailuresLeaveTheElementAndLoadNothing) {
    struct Case {
        const char* what;
        int16_t identifier;
        int result;
    };
    const Case cases[] = {
        {"no such resource", 999, eFMFileNotFound},
        {"an expansion that never ends", 1001, eXMLNestingTooDeep},
        {"a document that does not parse", 1002, -1},
    };
    for (const Case& c : cases) {
        RM::ZCResContainerUser user(container);
        auto* const before = reinterpret_cast<XML::CXMLElement*>(this);
        XML::CXMLElement* element = before;
        const ZCResKey key("GUIXML", c.identifier);
        const int result = GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(user, key, component, element);
        if (c.result == -1) EXPECT_NE(result, 0) << c.what;
        else EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(element, before) << c.what;
        EXPECT_TRUE(user.GetLoadedResources().empty()) << c.what;
        ZTResourceType* loaded = nullptr;
        EXPECT_FALSE(RM::IsResourceLoaded(container, key, loaded)) << c.what;
    }
}

} // namespace
