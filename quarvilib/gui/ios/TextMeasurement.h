#pragma once
// Text measured with the platform's fixed font table.

#include <cstdint>
#include <memory>
#include <string>

#include "quarvilib/foundation/utils/ZCSize2D.h"

namespace platform {
class Font;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

class ZCFontDescription;

/** platform::Font::named, looked up once and kept (the last few): for text drawn and measured
    at every change. Any thread. */
std::shared_ptr<platform::Font> NamedFont(const char* name, double points);

/** Mac Roman text as UTF-8. */
std::string MacRomanToUTF8(const char* text);

/** Width and height, truncated, of Mac Roman text in the first face of the font's family
    whose bold and italic traits equal the font's flags; 0 x 0 when no face matches. */
ZCSize2D<std::uint16_t> MeasureMacRomanText(const ZCFontDescription& font, const char* text);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
