#include "quarvilib/foundation/resources/ZCResourceConfiguration.h"

#include <sstream>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;

namespace {

int32_t readYaml(ZCResourceConfiguration& configuration, const char* text) {
    std::istringstream in(text);
    return configuration.ReadFromYamlStream(in);
}

TEST(ZCResourceConfigurationTest, TheThreeMappingsOfTheYamlFile) {
    ZCResourceConfiguration configuration;
    ASSERT_EQ(readYaml(configuration, "Extensions: {PNG_: .png, XML_: .xml, XML_: .XML}\n"
                                      "Redirection: {PNG_/101.png: 100.png}\n"
                                      "Attributes: {'XML_:1:kind': main}\n"
                                      "Other: [ignored]\n"),
              0);
    EXPECT_STREQ(configuration.GetExtensionOfType(ZCFixedString<31>("PNG_")).c_str(), ".png");
    EXPECT_STREQ(configuration.GetExtensionOfType(ZCFixedString<31>("XML_")).c_str(),
                 ".XML"); // the later one
    EXPECT_TRUE(configuration.GetExtensionOfType(ZCFixedString<31>("DATA")).empty());
    EXPECT_STREQ(configuration.fRedirection.at(ZCFixedString<255>("PNG_/101.png")).c_str(), "100.png");
    EXPECT_STREQ(configuration.fAttributes.at(ZCFixedString<63>("XML_:1:kind")).c_str(), "main");
}

TEST(ZCResourceConfigurationTest, BadYamlAnswersACodeAndKeepsWhatWasThere) {
    const char* bad[] = {
        "Extensions: {PNG_: .png",      // not YAML
        "- a\n- b\n",                   // the root is no mapping
        "Extensions: [PNG_, .png]\n",   // an entry is no mapping
        "Extensions: {PNG_: [.png]}\n", // a value is no scalar
        "Redirection: {a: b}\nAttributes: 5\n",
    };
    for (const char* text : bad) {
        ZCResourceConfiguration configuration;
        readYaml(configuration, "Extensions: {XML_: .xml}\n");
        EXPECT_EQ(readYaml(configuration, text), eRMResConfigInvalid) << text;
        EXPECT_EQ(configuration.fExtensions.size(), 1u) << text;
        EXPECT_TRUE(configuration.fRedirection.empty()) << text;
    }
    ZCResourceConfiguration empty;
    EXPECT_EQ(readYaml(empty, ""), 0);
    EXPECT_EQ(empty.ReadFromYamlFile(FM::ZCStPath("/no/such/resource_config.yaml")), eFMFileNotFound);
}

TEST(ZCResourceConfigurationTest, WordPairsOfTheTextFiles) {
    tonaro::testing::TempHome home;
    platform::fs::writeFileAtomically(home.path() / "extensions.txt", "PNG_ .png\n  XML_\t.xml DATA");
    platform::fs::writeFileAtomically(home.path() / "attributes.txt",
                                      "PNG_:1:a one PNG_:1:a two " + std::string(70, 'k') + " long");
    ZCResourceConfiguration configuration;
    EXPECT_EQ(configuration.ReadExtensionsFromFile(FM::ZCStPath((home.path() / "extensions.txt").c_str())),
              0);
    EXPECT_EQ(configuration.ReadAttributesFromFile(FM::ZCStPath((home.path() / "attributes.txt").c_str())),
              0);
    EXPECT_EQ(configuration.fExtensions.size(), 2u); // the last word has no partner
    EXPECT_STREQ(configuration.GetExtensionOfType(ZCFixedString<31>("XML_")).c_str(), ".xml");
    EXPECT_STREQ(configuration.fAttributes.at(ZCFixedString<63>("PNG_:1:a")).c_str(), "two");
    EXPECT_STREQ(configuration.fAttributes.at(ZCFixedString<63>(std::string(63, 'k').c_str())).c_str(),
                 "long");
    EXPECT_EQ(configuration.ReadExtensionsFromFile(FM::ZCStPath((home.path() / "none.txt").c_str())),
              eFMFileNotFound);
}

} // namespace
