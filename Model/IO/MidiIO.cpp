#include "Model/IO/MidiIO.h"

#include <atomic>

#include "Model/Project/MidiEvent.h"

namespace tonaro {

namespace {

std::atomic<MidiIO*> gTestInstance{nullptr};

constexpr uint8_t kDataBits = 7;
constexpr uint8_t kDataMask = 0x7F;

} // namespace

MidiIO& MidiIO::sharedInstance() {
    if (MidiIO* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static MidiIO* instance = new MidiIO(); // lives for the process
    return *instance;
}

void MidiIO::setSharedInstanceForTesting(MidiIO* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

std::vector<uint8_t> MidiIO::getSystemMessageBytes(const MidiEvent& event) {
    switch (event.type()) {
    case MidiEvent::kTimingClock: return {0xF8};
    case MidiEvent::kStart: return {0xFA};
    case MidiEvent::kContinue: return {0xFB};
    case MidiEvent::kStop: return {0xFC};
    case MidiEvent::kSongPosition:
        return {0xF2, uint8_t(event.pos() & kDataMask), uint8_t((event.pos() >> kDataBits) & kDataMask)};
    default: return {};
    }
}

} // namespace tonaro
