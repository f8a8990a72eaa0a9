#pragma once

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {

/** A file type of the file dialogs: a description, an extension and two four-character codes. */
struct ZCFileType {
    /** The texts are cut to their capacities; a null text leaves its field empty. */
    ZCFileType(const char* description, const char* extension, ZCFourCC type, ZCFourCC creator)
        : description(description), extension(extension), typeCode(type), creatorCode(creator) {}

    ZCFixedString<63> description;
    ZCFixedString<31> extension;
    ZCFourCC typeCode;
    ZCFourCC creatorCode;
};

} // namespace qrQuarviV12_6_0_140
