#pragma once

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"

namespace qrQuarviV12_6_0_140 {

/** An image that also names a file; the path is empty at construction and copied with it. */
class ZCBaseImageFromFile : public ZCBaseImage {
public:
    explicit ZCBaseImageFromFile(ZTResContainerType*& container) : ZCBaseImage(container) {}
    ZCBaseImageFromFile(const ZCBaseImageFromFile& other) = default;
    ~ZCBaseImageFromFile() override = default;

    ZCFixedString<1023> fFilePath;
};

} // namespace qrQuarviV12_6_0_140
