#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/MidiEventType.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrMIDI;

TEST(MidiEventType, StatusBytesToTypesAndTypesToNames) {
    struct Case {
        uint8_t status;
        MidiEventType type;
        const char* name;
    };
    const Case cases[] = {
        {0x80, eMidiEventNoteOff, "Note Off"},
        {0x93, eMidiEventNoteOn, "Note On"},
        {0xA1, eMidiEventPolyphonicKeyPressure, "Polyphonic Key Pressure"},
        {0xBF, eMidiEventControlChange, "Control Change"},
        {0xC0, eMidiEventProgramChange, "Program Change"},
        {0xD5, eMidiEventChannelPressure, "Channel Pressure"},
        {0xE0, eMidiEventPitchWheelChange, "Pitch Wheel Change"},
        {0xF0, eMidiEventSystemExclusive, "System Exclusive"},
        {0xFF, eMidiEventSystemExclusive, "System Exclusive"},
        {0x45, eMidiEventNone, "Unknown"},
        {0x00, eMidiEventNone, "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MIDICommandToMidiEventType(c.status), c.type) << int(c.status);
        ZCFixedString<63> name("stale");
        MidiEventTypeToString(c.type, name);
        EXPECT_STREQ(name.c_str(), c.name) << int(c.status);
    }
    ZCFixedString<63> name;
    MidiEventTypeToString(9, name);
    EXPECT_STREQ(name.c_str(), "Universal RealTime System Exclusive");
    MidiEventTypeToString(10, name);
    EXPECT_STREQ(name.c_str(), "Unknown");
}

TEST(QuarviMidiEvent, ConstructionCopiesTheDataBytesAndKeepsTheLongerMessage) {
    const QuarviMidiEvent empty;
    EXPECT_EQ(empty.m_TimeStamp, 0u);
    EXPECT_EQ(empty.m_Type, 0u);
    EXPECT_EQ(empty.m_Channel, 1);
    EXPECT_EQ(empty.m_AdditionalData, nullptr);
    EXPECT_EQ(empty.GetEventDataLength(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.GetEventData()), 4), std::string(4, '\0'));

    const uint8_t bytes[4] = {0x90, 60, 100, 0};
    const uint8_t longer[3] = {0xF0, 1, 0xF7};
    QuarviMidiEvent event(1, 480, eMidiEventNoteOn, 3, bytes, longer);
    EXPECT_EQ(event.m_Leading, 1);
    EXPECT_EQ(event.m_TimeStamp, 480u);
    EXPECT_EQ(event.m_Type, uint32_t(eMidiEventNoteOn));
    EXPECT_EQ(event.m_Channel, 3);
    EXPECT_EQ(event.GetEventData()[1], 60);
    EXPECT_EQ(event.GetEventData()[2], 100);
    EXPECT_NE(event.GetEventData(), bytes);
    EXPECT_EQ(event.m_AdditionalData, longer);

    const QuarviMidiEvent copy(event);
    EXPECT_EQ(copy.m_TimeStamp, 480u);
    EXPECT_EQ(copy.GetEventData()[1], 60);
    EXPECT_EQ(copy.m_AdditionalData, longer);

    event.SetAll(1, 7, eMidiEventNoteOff, 2, nullptr, nullptr);
    EXPECT_EQ(event.m_TimeStamp, 7u);
    EXPECT_EQ(event.GetEventData()[0], 0);
    EXPECT_EQ(event.GetEventData()[1], 0);
    EXPECT_EQ(event.m_AdditionalData, nullptr);
}
