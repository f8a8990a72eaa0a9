/*
 * Converts one control's MIDI assignment between the struct and its XML element, and MIDI event
 * names to numbers. WriteToXML puts what identifies the control into attributes and the remaining
 * values into child elements; ReadFromXML takes them back by tag name, in whatever order they
 * come. The event type travels as text, so both directions go through the qrMIDI name functions.
 */
#include "quarvilib/params/presets/sPresetControlData.h"

#include <cstring>
#include <ios>

#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/utils/MidiEventType.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

uint32_t qrMIDI::StringToMidiEventType(const char* text) {
    static constexpr const char* kNames[] = {"Note Off",         "Note On",           "Polyphonic Key Pressure",
                                             "Control Change",   "Program Change",    "Channel Pressure",
                                             "Pitch Wheel Change", "System Exclusive",
                                             "Universal RealTime System Exclusive"};
    if (text == nullptr) return 0;
    // The array index plus one is the result, which leaves 0 free for null or unknown text:
    // "Control Change" sits at index 3 and gives 4. The order of kNames therefore fixes the
    // numbers.
    for (uint32_t i = 0; i < std::size(kNames); ++i)
        if (std::strcmp(text, kNames[i]) == 0) return i + 1;
    return 0;
}

namespace Preset {
namespace {

void addInt(XML::CXMLElement& element, const char* name, int32_t value) {
    element.push_back(new XML::CXMLElement(name, int(value), std::dec));
}

int32_t textInt(const XML::CXMLElement& element) {
    int value = 0;
    ZUAtoi(element.GetText().c_str(), value);
    return value;
}

} // namespace

void sPresetControlData::WriteToXML(XML::CXMLElement& element) const {
    if (isKeyswitch) {
        element.AddAttrib("Keyswitch", 1);
        addInt(element, "OnValue", onValue);
        addInt(element, "OffValue", offValue);
        addInt(element, "TransposedNote", transposedNote);
        addInt(element, "ChoiceID", choiceID);
    }
    // A control is identified either by leadParam or by its name, so just one of the two
    // attributes is written.
    if (isLeadParam) {
        element.AddAttrib("LeadParam", int(leadParam));
        element.push_back(new XML::CXMLElement("Latching", latching));
    } else {
        element.AddAttrib("Name", name.c_str());
    }
    addInt(element, "MIDIChannel", midiChannel);
    addInt(element, "MIDIControlID", midiControlID);
    ZCFixedString<63> type;
    qrMIDI::MidiEventTypeToString(uint32_t(midiEventType), type);
    element.push_back(new XML::CXMLElement("MIDIEventType", type.c_str()));
}

void sPresetControlData::ReadFromXML(const XML::CXMLElement& element) {
    // Presence alone counts, not the attribute's value; without it the flag keeps what it had.
    if (element.AttribExists("Keyswitch")) isKeyswitch = true;
    if (element.AttribExists("LeadParam")) {
        isLeadParam = true;
        leadParam = element.GetAttribInt("LeadParam");
    } else {
        element.GetAttrib("Name", name);
    }
    // A field whose child is absent keeps its earlier value, for example -1 for midiChannel in a
    // fresh struct.
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "MIDIChannel") midiChannel = textInt(*child);
        else if (tag == "MIDIControlID") midiControlID = textInt(*child);
        else if (tag == "OnValue") onValue = textInt(*child);
        else if (tag == "OffValue") offValue = textInt(*child);
        else if (tag == "TransposedNote") transposedNote = textInt(*child);
        else if (tag == "ChoiceID") choiceID = textInt(*child);
        else if (tag == "Latching") latching = child->GetText() == "true";
        else if (tag == "MIDIEventType") midiEventType = int32_t(qrMIDI::StringToMidiEventType(child->GetText().c_str()));
    }
}

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
