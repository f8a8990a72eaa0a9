#pragma once

#include <cstdint>

namespace tonaro {

/** The target id of an effect slot, as automation lanes and editor panels keep it:
    t·100 + s + 1 for insert slot s of track t, −(100·b + s + 1) for slot s of output bus b
    (the master bus is 1), −(10100 + 100·i) for the effect of send bus i; 0 addresses none. */
struct EffectTarget final {
    enum class Kind { None, Track, OutputBus, SendBus };

    static constexpr int32_t kNone = 0;
    static constexpr int32_t kStep = 100;
    static constexpr int32_t kSendBase = 10000;

    Kind kind = Kind::None;
    /** Track number, output-bus number or send-bus index. */
    uint32_t owner = 0;
    /** Slot on the bus; −1 for an id that names the track or bus itself. */
    int32_t slot = -1;

    static int32_t trackSlot(uint16_t trackNumber, uint32_t slot) { return int32_t(trackNumber) * kStep + int32_t(slot) + 1; }
    static int32_t outputBusSlot(uint8_t bus, uint32_t slot) { return -(int32_t(bus) * kStep + int32_t(slot) + 1); }
    static int32_t sendBus(uint32_t index) { return -(kSendBase + kStep + kStep * int32_t(index)); }

    /** Decodes an id; −100..99 give Kind::None. */
    static EffectTarget decode(int32_t id) {
        EffectTarget t;
        const int64_t v = id;
        if (v >= kStep) {
            t.kind = Kind::Track;
            t.owner = uint32_t(v / kStep) & 0xFFFF;
            t.slot = int32_t(v - int64_t(kStep) * (v / kStep) - 1);
        } else if (v >= -kSendBase && v <= -(kStep + 1)) {
            t.kind = Kind::OutputBus;
            const int64_t b = -v / kStep;
            t.owner = uint32_t(b) & 0xFF;
            t.slot = int32_t((-v - 1) - kStep * b);
        } else if (v <= -(kSendBase + 1)) {
            const int64_t i = (-v - kSendBase) / kStep - 1;
            if (i >= 0) {
                t.kind = Kind::SendBus;
                t.owner = uint32_t(i);
                t.slot = 0;
            }
        }
        return t;
    }

    /** The step that moves an id one slot up its chain: +1 on a track, −1 on an output bus
        (ids count downwards), −100 for a send effect. */
    static int32_t slotStep(int32_t id) {
        if (id % kStep == 0 && id < -(kSendBase - 1)) return -kStep;
        if (id < -(kStep - 1)) return -1;
        return 1;
    }
};

} // namespace tonaro
