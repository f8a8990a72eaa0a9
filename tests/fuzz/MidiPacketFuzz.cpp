// MIDI packet lists as input ports deliver them, and the bytes of each packet as the MIDI
// input turns them into events.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Model/IO/MidiIO.h"
#include "platform/MidiPacketList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::MidiPacketList list(std::span(data, size));
    list.declaredCount();
    for (const platform::MidiPacket& packet : list) tonaro::MidiIO::convertPacketToEvents(packet.bytes);
    tonaro::MidiIO::convertPacketToEvents(std::span(data, size));
    return 0;
}
