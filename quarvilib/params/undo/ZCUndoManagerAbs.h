#pragma once
// What owners of an undo history call, without knowing the manager's class.
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/undo/Command.h"

namespace qrQuarviV12_6_0_140::Undo {

/** eInsertNew: a new step unless the state is unchanged; any other value: replace the current
    step when the new command is of the same type. */
enum EInsertToStackType : int { eInsertNew = 0, eInsertMergeSameType = 1 };

class ZCUndoManagerAbs {
public:
    ZCUndoManagerAbs() = default;
    virtual ~ZCUndoManagerAbs() = default;
    ZCUndoManagerAbs(const ZCUndoManagerAbs&) = delete;
    ZCUndoManagerAbs& operator=(const ZCUndoManagerAbs&) = delete;

    /** Takes cmd over as the snapshot of the current state. */
    virtual void InsertCommand(Command* cmd, EInsertToStackType how) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual std::size_t GetUndoStackSize() const = 0;
    virtual ZCFixedString<255> GetUndoCommandName(std::size_t n) const = 0;
    virtual ZCFixedString<255> GetLastUndoCommandName() const = 0;
    virtual std::size_t GetRedoStackSize() const = 0;
    virtual ZCFixedString<255> GetRedoCommandName(std::size_t n) const = 0;
    virtual void setUndoLevel(uint16_t level) = 0;
    virtual uint16_t getUndoLevel() const = 0;
    virtual void addEvent(const ZCFixedString<63>& name) = 0;
    virtual void addEvent(const char* name) = 0;
    virtual void clearEvents() = 0;
    virtual uint32_t getNumPendingEvents() const = 0;
    virtual bool IsDirty() const = 0;
    virtual void SetClean() = 0;
    virtual void Clear() = 0;
};

} // namespace qrQuarviV12_6_0_140::Undo
