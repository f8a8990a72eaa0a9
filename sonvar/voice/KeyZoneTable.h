#pragma once
// Per MIDI key the zones a note of that key reaches.

#include <cstdint>

namespace Sonvar {

class ZoneProcessor;

/** One entry of a zone in one key's list; each zone carries one per key, so entering and
    removing allocate nothing. */
struct ZoneKeyNode {
    ZoneProcessor* zone = nullptr;
    ZoneKeyNode* previous = nullptr;
    ZoneKeyNode* next = nullptr;
};

/** 128 lists threaded through the zones' own nodes; every entry holds a reference to its zone.
    Owned by a zone manager or by a MIDI module that routes the zones below it. */
struct KeyZoneTable {
    static constexpr int32_t kKeys = 128;

    KeyZoneTable() = default;
    KeyZoneTable(const KeyZoneTable&) = delete;
    KeyZoneTable& operator=(const KeyZoneTable&) = delete;
    /** Releases every entry. */
    ~KeyZoneTable();

    /** The zone in every key from clamp(low) to clamp(high), taking one reference per key; a
        reversed range enters no key. The zone's nodes say where it is. */
    void enter(ZoneProcessor* zone, int32_t low, int32_t high);
    /** Takes the zone out of every key it was entered in; false when it is not in this table. */
    bool remove(ZoneProcessor* zone);
    /** Releases every zone and empties the lists. */
    void clear();
    const ZoneKeyNode* first(int32_t key) const { return key >= 0 && key < kKeys ? heads[key] : nullptr; }
    int32_t zonesIn(int32_t key) const;

    /** Registered zones. */
    int64_t count = 0;
    ZoneKeyNode* heads[kKeys] = {};
    ZoneKeyNode* tails[kKeys] = {};
};

/** Releases every zone of the 128 lists and empties them. */
inline void clearKeyZoneTable(KeyZoneTable& table) {
    table.clear();
}

} // namespace Sonvar
