#pragma once
// One control's MIDI assignment as a preset stores it ("Control" element).
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}
namespace qrMIDI {
/** "Note Off" 1 ... "Universal RealTime System Exclusive" 9; any other text 0. */
uint32_t StringToMidiEventType(const char* text);
} // namespace qrMIDI

namespace Preset {

struct sPresetControlData {
    bool isLeadParam = false;
    bool latching = false;
    bool isKeyswitch = false;
    int32_t leadParam = -1;
    ZCFixedString<127> name;
    int32_t midiChannel = -1;
    int32_t midiEventType = 0;
    int32_t midiControlID = -1;
    int32_t onValue = -1;
    int32_t offValue = -1;
    int32_t transposedNote = -1;
    int32_t choiceID = -1;

    /** Fills the given "Control" element. */
    void WriteToXML(XML::CXMLElement& element) const;
    /** Reads over the current values; unknown children are skipped. */
    void ReadFromXML(const XML::CXMLElement& element);
};

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
