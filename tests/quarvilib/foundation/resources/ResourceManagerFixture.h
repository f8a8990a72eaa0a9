#pragma once
// A running resource manager over the tests' plug-in bundle, stopped after the test.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "tests/quarvilib/MyPluginBundle.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

class ResourceManagerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qrQuarviV12_6_0_140::RM::Init(0, "Tests"), 0); }
    void TearDown() override { qrQuarviV12_6_0_140::RM::Dispose(); }

    /** The loader handle of My.Plugin, whose bundle is the tests' plug-in bundle. */
    static qrQuarviV12_6_0_140::ZTNativeDLLRefType* pluginLibrary() {
        using namespace qrQuarviV12_6_0_140;
        static ZTNativeDLLRefType* handle = nullptr;
        if (handle == nullptr)
            Utils::LoadDLL(FM::ZCStPath(FM::ZCStPath(myPluginBundle().c_str()), "My.Plugin"), handle);
        return handle;
    }
    static qrQuarviV12_6_0_140::FM::ZCStPath pathOf(const std::filesystem::path& path) {
        return qrQuarviV12_6_0_140::FM::ZCStPath(path.c_str());
    }
    /** A writable copy of the bundle in the test's home, made on first use. */
    const std::filesystem::path& bundleCopy() {
        if (copy_.empty()) copy_ = copyOfMyPluginBundle(home_.path());
        return copy_;
    }
    /** Writes `text` as the file `relative` of the copy's resources folder. */
    void writeResource(const std::string& relative, const std::string& text) {
        const auto file = bundleCopy() / "TheResources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    TempHome home_;
    std::filesystem::path copy_;
};

} // namespace tonaro::testing
