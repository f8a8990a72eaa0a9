#pragma once
// The "Preset" element: one preset written in its fixed order and read in two passes (headers,
// then data).
#include "quarvilib/params/presets/CPresetInfo.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}
namespace Preset {

/** -1 first; false when absent; "SETUP_A" 0, "SETUP_B" 1, any other text -1. */
bool GetSetupAttrib(const XML::CXMLElement& element, const char* attribute, int32_t& setup);
void SetSetupAttrib(XML::CXMLElement& element, const char* attribute, int32_t setup);
int ReadFromXML_EPluginSetup(const XML::CXMLElement& element, int32_t& setup);
void WriteToXML_EPluginSetup(int32_t setup, XML::CXMLElement& element);
/** Name, type, header, message, side chain; one data (with its blocks) per "PresetData".
    Blocks refused by their reader are left out; the last refusal is the result. */
int ReadHeadersFromXML_CPresetInfo(const XML::CXMLElement& element, CPresetInfo& preset);
int ReadDataFromXML_CPresetInfo(const XML::CXMLElement& element, CPresetInfo& preset);
int ReadFromXML_sPresetData(const XML::CXMLElement& element, bool oldNumbers, sPresetData& data);
/** Fills the given "Preset" element; 0 or the first code of a block that could not be written. */
int WriteToXML_CPresetInfo(const CPresetInfo& preset, XML::CXMLElement& element);
void WriteToXML_sPresetData_RealWorld(const sPresetData& data, XML::CXMLElement& element);
void WriteToXML_Controls(const sPresetData& data, XML::CXMLElement& element);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
