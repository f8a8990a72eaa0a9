#pragma once
// A fixture over a fresh copy of the test algorithm bundle: algorithms are made on its container.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

class AlgorithmBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qrQuarviV12_6_0_140::RM::Init(0, "Tests"), 0);
        bundle_ = home_.path() / "TestAlgorithm.bundle";
        std::filesystem::copy(fixturesDir() / "TestAlgorithm", bundle_, std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        algorithm_.reset();
        if (container_ != nullptr) qrQuarviV12_6_0_140::RM::CloseResContainer(container_);
        qrQuarviV12_6_0_140::RM::Dispose();
    }
    /** Replaces the bundle's parameter XML (before the container is opened). */
    void writeParamXML(const std::string& text) {
        std::ofstream(bundle_ / "TheResources" / "ParamXML" / "1000.xml", std::ios::binary) << text;
    }
    /** A new algorithm; the container is opened on first use. */
    TestAlgorithm& make() {
        if (container_ == nullptr)
            EXPECT_EQ(qrQuarviV12_6_0_140::RM::OpenResContainer(qrQuarviV12_6_0_140::FM::ZCStPath(bundle_.c_str()), 0,
                                                                container_, 0),
                      0);
        algorithm_ = std::make_unique<TestAlgorithm>(container_);
        return *algorithm_;
    }

    TempHome home_;
    std::filesystem::path bundle_;
    qrQuarviV12_6_0_140::ZTResContainerType* container_ = nullptr;
    std::unique_ptr<TestAlgorithm> algorithm_;
};

/** With a test host (8 states, 24 coefficients, 8 X and 8 Y words) whose buffers must all be
    freed when the test ends. */
class HostedAlgorithmTest : public AlgorithmBundleTest {
protected:
    void TearDown() override {
        EXPECT_EQ(host_.liveBuffers, 0) << "every buffer freed";
        AlgorithmBundleTest::TearDown();
    }
    TestProcessHost host_{8, 24, 8, 8};
};

} // namespace tonaro::testing
