#pragma once
// The snapshot every undo step holds: a complete state of the algorithm that Execute restores,
// named after the user actions ("events") that led to it.
#include <cstdint>
#include <set>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"

namespace qrQuarviV12_6_0_140::Undo {

/** Chosen by whoever records a step; steps merge only when their types are equal. */
using EUndoType = uint32_t;
/** Ordered, without duplicates. */
using EventSet = std::set<ZCFixedString<63>>;

inline const ZCFixedString<255> kUndoCommandName_InitialSettings{"Initial Settings"};
/** The preset name follows. */
inline const ZCFixedString<255> kUndoCommandName_LoadPreset{"Load Preset: "};
inline const ZCFixedString<255> kUndoCommandName_SwitchSetup{"Switch Setup"};
inline const ZCFixedString<255> kUndoCommandName_Reset{"Reset"};
/** The name a snapshot has until its events rename it. */
inline constexpr const char* kSnapshotName = "Setup change";

class Command {
public:
    Command(const char* name, EUndoType type) : m_Name(name), m_UndoType(type) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    /** A step of the same kind, which a merging insert replaces instead of keeping. */
    virtual bool IsSameType(const Command* other) const = 0;
    /** The same restored state. */
    virtual bool operator==(const Command& other) const = 0;
    /** Restores the snapshot; an error code. */
    virtual int Execute() = 0;
    /** Keeps the events; the name stays. */
    virtual void SetEvents(const EventSet& events) { m_Events = events; }

    const ZCFixedString<255>& GetName() const { return m_Name; }
    EUndoType GetUndoType() const { return m_UndoType; }
    const EventSet& GetEvents() const { return m_Events; }

protected:
    /** Both of the same name and type. */
    bool hasSameNameAndType(const Command& other) const {
        return other.m_UndoType == m_UndoType && other.m_Name == m_Name;
    }

    ZCFixedString<255> m_Name;
    EUndoType m_UndoType;
    EventSet m_Events;
};

} // namespace qrQuarviV12_6_0_140::Undo
