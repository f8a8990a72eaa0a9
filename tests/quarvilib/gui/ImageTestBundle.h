#pragma once
// A bundle of image resources opened through the resource manager, for the image tests.

#include <string>
#include <vector>

#include "quarvilib/foundation/resources/RM.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"
#include "tests/quarvilib/gui/PngBytes.h"

namespace guitest {

/** PNG_ 301 RGBA 8 x 6 (alpha 0 on the diagonal), 302 RGB 8 x 6, 303 truncated, 304 with a
    wrong CRC, 305 a 65535 x 65535 header; webp 400; "size" attributes "120,48" for PNG_ 300
    (no file) and webp 400. */
class ImageBundleTest : public tonaro::testing::ResourceManagerFixture {
protected:
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        writeResource("resource_config.yaml",
                      "Extensions: {XML_: .xml, PNG_: .png, webp: .webp}\n"
                      "Attributes:\n  \"PNG_:300:size\": \"120,48\"\n  \"webp:400:size\": \"120,48\"\n");
        const std::vector<uint8_t> rgba = EncodePng(8, 6, 4);
        writePng(301, rgba);
        writePng(302, EncodePng(8, 6, 3));
        writePng(303, std::vector<uint8_t>(rgba.begin(), rgba.begin() + long(rgba.size() / 2)));
        writePng(304, WithWrongIdatCrc(rgba));
        writePng(305, PngHeaderOfSize(65535, 65535));
        writeResource("webp/400.webp", "RIFF....WEBP");
        ASSERT_EQ(qrQuarviV12_6_0_140::RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0);
    }
    void TearDown() override {
        qrQuarviV12_6_0_140::RM::CloseResContainer(container);
        ResourceManagerFixture::TearDown();
    }
    void writePng(int id, const std::vector<uint8_t>& bytes) {
        writeResource("PNG_/" + std::to_string(id) + ".png", std::string(bytes.begin(), bytes.end()));
    }

    qrQuarviV12_6_0_140::ZTResContainerType* container = nullptr;
};

} // namespace guitest
