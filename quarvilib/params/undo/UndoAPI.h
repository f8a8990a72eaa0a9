#pragma once
// The exported entry points to an undo manager through opaque handles: codes are 0,
// eMemNullPointer for a null manager and eMemAddressSpaceError for an index out of range.
#include <cstddef>
#include <cstdint>

#include "quarvilib/params/undo/ZCUndoManagerAbs.h"

namespace qrQuarviV12_6_0_140::Undo {

/** The handles are the objects themselves. */
using ZTUndoManagerType = ZCUndoManagerAbs;
using ZTUndoCommandType = Command;

namespace API {

/** A new, empty manager at undo level 1; eMemNewFailed when it cannot be had. */
int CreateDefaultUndoManager(ZTUndoManagerType*& out);
/** Destroys the manager and its commands; the handle becomes null. */
int DisposeUndoManager(ZTUndoManagerType*& handle);
int SetUndoLevel(ZTUndoManagerType* handle, uint16_t level);
/** out is 1 until the manager answers. */
int GetUndoLevel(ZTUndoManagerType* handle, uint16_t& out);
bool CanUndo(ZTUndoManagerType* handle);
bool CanRedo(ZTUndoManagerType* handle);
std::size_t GetUndoStackSize(ZTUndoManagerType* handle);
std::size_t GetRedoStackSize(ZTUndoManagerType* handle);
/** out unchanged on failure. */
int GetUndoCommandName(ZTUndoManagerType* handle, std::size_t n, ZCFixedString<255>& out);
int GetRedoCommandName(ZTUndoManagerType* handle, std::size_t n, ZCFixedString<255>& out);
/** The current snapshot's name. */
int GetLastUndoCommandName(ZTUndoManagerType* handle, ZCFixedString<255>& out);
int AddUndoEvent(ZTUndoManagerType* handle, const ZCFixedString<63>& name);
int ClearUndoEvents(ZTUndoManagerType* handle);
uint32_t GetNumEvents(ZTUndoManagerType* handle);
bool IsDirty(ZTUndoManagerType* handle);
int SetClean(ZTUndoManagerType* handle);
int ExecuteUndo(ZTUndoManagerType* handle);
int ExecuteRedo(ZTUndoManagerType* handle);
/** The manager takes the command over; with a null manager it stays the caller's. */
int InsertCommand(ZTUndoManagerType* handle, ZTUndoCommandType* command, EInsertToStackType how);
/** The current snapshot is a preset load or the initial settings. */
bool IsPresetCommand(ZTUndoManagerType* handle);
void ClearUndoManager(ZTUndoManagerType* handle);

} // namespace API
} // namespace qrQuarviV12_6_0_140::Undo
