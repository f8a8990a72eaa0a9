#pragma once
// The scanning tests' plug-in bundles (tests/fixtures/ScanPlugins) copied into a temporary home,
// opened as resource containers, and the scan messages collected.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/TraceScan.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

using qrQuarviV12_6_0_140::ZTResContainerType;

/** The document element of an XML text; the test fails when it does not parse. */
inline qrQuarviV12_6_0_140::XML::CXMLElement ParsedElement(const std::string& text) {
    qrQuarviV12_6_0_140::XML::CXMLElement root;
    EXPECT_EQ(qrQuarviV12_6_0_140::XML::CXMLTreeBuilder(root).BuildFromSingleBuffer(text.data(), text.size()), 0)
        << text;
    return root;
}

class ScanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qrQuarviV12_6_0_140::RM::Init(0, "Tests"), 0);
        plugins_ = home_.path() / "Plugins";
        std::filesystem::copy(fixturesDir() / "ScanPlugins", plugins_, std::filesystem::copy_options::recursive);
        previousSink_ = qrQuarviV12_6_0_140::ZSC::SetMessageSink([this](std::string_view text) { messages_ += text; });
    }
    void TearDown() override {
        qrQuarviV12_6_0_140::SetTraceScanLevel(0);
        qrQuarviV12_6_0_140::ZSC::SetMessageSink(previousSink_);
        for (ZTResContainerType*& container : containers_) qrQuarviV12_6_0_140::RM::CloseResContainer(container);
        qrQuarviV12_6_0_140::RM::Dispose();
    }
    /** The opened container of a bundle of the copied folder. */
    ZTResContainerType*& Open(const char* bundle) {
        ZTResContainerType*& container = containers_.emplace_back(nullptr);
        EXPECT_EQ(qrQuarviV12_6_0_140::RM::OpenResContainer(qrQuarviV12_6_0_140::FM::ZCStPath((plugins_ / bundle).c_str()),
                                                            0, container, 0),
                  0);
        return container;
    }
    /** Sets the level without its own message in the collected text. */
    void TraceLevel(uint32_t level) {
        qrQuarviV12_6_0_140::SetTraceScanLevel(level);
        messages_.clear();
    }

    TempHome home_;
    std::filesystem::path plugins_;
    std::deque<ZTResContainerType*> containers_;
    qrQuarviV12_6_0_140::ZSC::MessageSink previousSink_;
    std::string messages_;
};

} // namespace tonaro::testing
