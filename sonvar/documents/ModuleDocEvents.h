#pragma once
// The events of the bus, effect module, MIDI module and zone documents.

#include <cstdint>

#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class IBusDoc;
class IMidiModuleDoc;
class IWavetableSetDoc;

/** The mask of every destination change (audio destination, send, wavetable set). */
inline constexpr uint64_t kDestinationChangedMask = 0x1000800;

struct BypassMaskChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 3;
    BypassMaskChangedEvent() : DocEvent(kKind, 0x800) {}
};

struct AudioDestinationChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 10;
    explicit AudioDestinationChangedEvent(IBusDoc* previous) : DocEvent(kKind, kDestinationChangedMask), previous(previous) {}
    IBusDoc* previous;
};

struct MidiSourceChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 16;
    explicit MidiSourceChangedEvent(IMidiModuleDoc* previous) : DocEvent(kKind, 0x800), previous(previous) {}
    IMidiModuleDoc* previous;
};

/** The four range values as they were before the change. */
struct RangeChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 17;
    RangeChangedEvent(int32_t keyLo, int32_t keyHi, int32_t velLo, int32_t velHi)
        : DocEvent(kKind, 0x100), keyLo(keyLo), keyHi(keyHi), velLo(velLo), velHi(velHi) {}
    int32_t keyLo, keyHi, velLo, velHi;
};

struct SendDestChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 23;
    SendDestChangedEvent(int32_t index, IBusDoc* previous)
        : DocEvent(kKind, kDestinationChangedMask), index(index), previous(previous) {}
    int32_t index;
    IBusDoc* previous;
};

/** Holds a reference to the previous set for the notification. */
struct WavetableSetChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 27;
    explicit WavetableSetChangedEvent(IWavetableSetDoc* previous);
    ~WavetableSetChangedEvent() override;
    WavetableSetChangedEvent(const WavetableSetChangedEvent&) = delete;
    WavetableSetChangedEvent& operator=(const WavetableSetChangedEvent&) = delete;
    IWavetableSetDoc* previous;
};

/** The row events of a zone's modulation matrix. */
struct MatrixRowEvent final : DocEvent {
    static constexpr int32_t kParamChanged = 18;
    static constexpr int32_t kInserted = 19;
    static constexpr int32_t kRemoved = 20;
    static constexpr int32_t kReplaced = 21;
    static constexpr int32_t kModModuleChanged = 22;
    static constexpr uint64_t kMask = 0x1000000;
    /** `detail`: the row parameter id, or the source number of a module change. */
    MatrixRowEvent(int32_t kind, uint64_t mask, int32_t row, int32_t detail = 0)
        : DocEvent(kind, mask), row(row), detail(detail) {}
    int32_t row;
    int32_t detail;
};

/** Stores `source` (retained) in `field`, announces the change with the previous source to the
    observers of `doc`, then releases the previous one. Nothing for the current source. */
void replaceMidiSource(IObjectDoc* doc, IMidiModuleDoc*& field, IMidiModuleDoc* source);

} // namespace Sonvar
