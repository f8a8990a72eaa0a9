#pragma once
// Shared pieces of the preset tests: XML from text and back, files in the test's home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/presets/CPresetsFileInfo.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace tonaro::testing {

inline qrQuarviV12_6_0_140::XML::CXMLElement PresetXML(const std::string& text) {
    qrQuarviV12_6_0_140::XML::CXMLElement root;
    qrQuarviV12_6_0_140::XML::CXMLTreeBuilder builder(root);
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), 0) << text;
    return root;
}

inline std::string XMLText(const qrQuarviV12_6_0_140::XML::CXMLElement& element) {
    std::ostringstream out;
    out << element;
    return out.str();
}

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/** A user preset origin of that path and format. */
inline qrQuarviV12_6_0_140::Preset::CPresetsFileInfo UserPresetOrigin(const std::filesystem::path& path, int32_t format) {
    qrQuarviV12_6_0_140::Preset::CPresetsFileInfo info{qrQuarviV12_6_0_140::FM::ZCStPath(path.c_str())};
    info.section = qrQuarviV12_6_0_140::Preset::eUserSection;
    info.format = format;
    return info;
}

/** A test algorithm of type "Tst1" (sub-type "TsAl") and its facade. */
class PresetAlgorithmTest : public AlgorithmBundleTest {
protected:
    void SetUp() override {
        AlgorithmBundleTest::SetUp();
        prepareBundle();
        make().SetAlgType(qrQuarviV12_6_0_140::ZCFourCC("Tst1"));
        alg_ = std::make_unique<qrQuarviV12_6_0_140::CPublicAlg>(algorithm_.get());
    }
    /** Runs before the bundle's container is opened. */
    virtual void prepareBundle() {}

    std::unique_ptr<qrQuarviV12_6_0_140::CPublicAlg> alg_;
};

} // namespace tonaro::testing
